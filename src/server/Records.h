#pragma once

#include <QList>
#include <QMap>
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

// The ranking boards, each keeping every device's best ranked result. The numbers are stored.
enum class Board {
    Overall = 0,
    CpuMulti = 1,
    CpuSingle = 2,
    Memory = 3,
    Disk = 4,
};
inline constexpr Board kBoards[] = {Board::Overall, Board::CpuMulti, Board::CpuSingle, Board::Memory, Board::Disk};

// How a stored result counts: a result that is not ranked (quarantined, with the reason why) is
// kept but never enters a board.
struct ResultStanding {
    bool ranked = true;
    QString quarantineReason;
};

// One ranked line of a board page.
struct BoardLine {
    qint64 rank = 0;
    QString processor;
    qint64 score = 0;
};

// A page of one board. `entries` is the board's length at the last statistics refresh (-1 before
// the first); `changedAt` the newest change of the board or that refresh, in Unix seconds.
struct BoardPage {
    QList<BoardLine> lines;
    qint64 entries = -1;
    qint64 changedAt = 0;
};

// The spread of one board's scores for one processor model (nearest-rank percentiles).
struct ScoreSpread {
    qint64 count = 0;
    qint64 p10 = 0;
    qint64 median = 0;
    qint64 p90 = 0;
};

struct ModelStatistics {
    QString processor;
    qint64 devices = 0;
    // By board; a board without a result of this model is absent.
    QMap<Board, ScoreSpread> boards;
};

// A page of models, most devices first, as of the last statistics refresh.
struct ModelPage {
    QList<ModelStatistics> models;
    qint64 total = 0;
    qint64 refreshedAt = 0;
};

// A device's best score on a board and the share of the board's devices that scored lower.
struct DeviceBoardStanding {
    qint64 score = 0;
    double percentile = 0;
};

struct DeviceStanding {
    QString processor;
    QMap<Board, DeviceBoardStanding> boards;
    qint64 changedAt = 0;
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
