#pragma once

#include <QList>
#include <QString>

#include <variant>

namespace tarvik::server {

// What every accepted request carries besides its own fields.
struct Envelope {
    QString uuid;
    QString nonce;
    qint64 time = 0;
    QString ver;
    QString userid;
    QString username;
};

// The device report of /mac/config/info.ashx: the device's component names.
struct DeviceReport {
    Envelope envelope;
    QString cpu;
    QString mbid;
    QString video;
    QString memory;
    QString display;
    QString hdisk;
};

// The three score uploads of /mac/score/info.ashx.
struct CpuUpload {
    Envelope envelope;
    QString cpuname;
    qint64 singlecore = 0;
    qint64 totalscore = 0;
};

struct MemoryUpload {
    Envelope envelope;
    QString cpuname;
    qint64 totalscore = 0;
    qint64 size = 0;
    qint64 channel = 0;
};

struct AllTestUpload {
    Envelope envelope;
    QString cpuname;
    qint64 cpuscore = 0;
    qint64 videoscore = 0;
    qint64 memoryscore = 0;
    qint64 diskscore = 0;
};

using ScoreUpload = std::variant<CpuUpload, MemoryUpload, AllTestUpload>;

// One line of a ranking board: a device's best result.
struct RankEntry {
    QString processor;
    qint64 score = 0;
};

// The best result per device on each board, highest first.
struct Ranking {
    QList<RankEntry> allTest;
    QList<RankEntry> cpuMulti;
    QList<RankEntry> cpuSingle;
    QList<RankEntry> memory;
    QList<RankEntry> disk;
    qint64 devices = 0;
};

// Row counts, for checks that nothing was lost or stored.
struct StoreCounts {
    qint64 devices = 0;
    qint64 cpuScores = 0;
    qint64 memoryScores = 0;
    qint64 allTestScores = 0;
    qint64 nonces = 0;
    qint64 scores() const { return cpuScores + memoryScores + allTestScores; }
};

} // namespace tarvik::server
