#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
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
    // The client's grade of the run (after the specified fields; empty when not sent), lower case.
    QString grade;
    // The device's Ed25519 public key (32 bytes), empty when the request carries none.
    QByteArray publicKey;
    // Whether the request carries a whole-body signature; the server checks it against the body.
    bool bodySigned = false;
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
    // The read and write figures (GB/s) the score was computed from, when the client sends them.
    std::optional<double> readFigure;
    std::optional<double> writeFigure;
};

struct AllTestUpload {
    Envelope envelope;
    QString cpuname;
    qint64 cpuscore = 0;
    qint64 videoscore = 0;
    qint64 memoryscore = 0;
    qint64 diskscore = 0;
    // The single-core score and the overall score the client showed, when it sends them.
    std::optional<qint64> singlecore;
    std::optional<qint64> totalscore;
};

using ScoreUpload = std::variant<CpuUpload, MemoryUpload, AllTestUpload>;

// The ranking boards, each keeping every device's best ranked result.
enum class Board {
    Overall = 0,
    CpuMulti = 1,
    CpuSingle = 2,
    Memory = 3,
    Disk = 4,
};

// How a stored result counts: a result that is not ranked (quarantined, with the reason why, or
// unsigned, or graded below valid by its client) is kept but never enters a board.
struct ResultStanding {
    bool ranked = true;
    QString quarantineReason;
};

// The ranked results of one processor model on one board: one figure per device (its best).
struct ModelSample {
    QList<qint64> scores;
};

// A stored result held back from the boards, for the operator's list.
struct QuarantinedResult {
    qint64 id = 0;
    QString kind; // "cpu", "memory" or "alltest"
    QString uuid;
    QString cpuname;
    qint64 score = 0; // the figure of its main board
    QString reason;
    QString grade;
    qint64 receivedAt = 0;
};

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
