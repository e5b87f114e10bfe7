#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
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

// The ranking boards, each keeping every device's best ranked result. The numbers are stored.
enum class Board {
    Overall = 0,
    CpuMulti = 1,
    CpuSingle = 2,
    Memory = 3,
    Disk = 4,
};
inline constexpr Board kBoards[] = {Board::Overall, Board::CpuMulti, Board::CpuSingle, Board::Memory, Board::Disk};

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
