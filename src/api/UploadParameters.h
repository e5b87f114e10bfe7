#pragma once

#include "api/Common.h"

#include <QString>

#include <optional>

namespace tarvik {

class HardwareInfoSource;
class UserDefaults;

// The generated, signed part of every request: the device identifier (empty when there is
// none), a 10-character nonce and the request time.
struct RequestStamp {
    QString uuid;
    QString nonce;
    QString time;
    static RequestStamp now(const std::optional<QString>& deviceIdentifier);
};

// A score as the uploads write it: printf's "%.0f".
QString scoreText(double score);

// The device report: "uuid", "nonce", "time", "cpu", "mbid", "video", "memory", "display",
// "hdisk", "ver" = "1.0.0", "sign" over those ten, "userid" = "0", "username" = "". Stored names
// that are missing are sent empty.
Parameters deviceReportParameters(const RequestStamp& stamp, const QString& boardId, const QString& firstDisplayName,
                                  const UserDefaults& defaults,
                                  const SigningKeys& signing = SigningKeys::fromEnvironment());
// The same for this machine: its identifier, its board read again and its first screen's name.
Parameters deviceReportParameters(HardwareInfoSource& source, const UserDefaults& defaults);

// The score uploads all start with "type", "uuid", "nonce", "time", "ver" = "1.0.0", "sign" over
// those five, "userid" = "0", "username" = "N/A" and "cpuname" (K_CPU_NAME, "Unknow" when absent).
// CPU run: type "1", "singlecore" and "totalscore" ("%.0f").
Parameters cpuScoreParameters(const RequestStamp& stamp, const UserDefaults& defaults, double singleCoreScore,
                              double multiCoreScore, const SigningKeys& signing = SigningKeys::fromEnvironment());
// Memory run: type "2", "totalscore", "size" (K_MEM_SIZE) and "channel" (K_MEM_CHANNEL), "0" when absent.
Parameters memoryScoreParameters(const RequestStamp& stamp, const UserDefaults& defaults, qint64 memoryScore,
                                 const SigningKeys& signing = SigningKeys::fromEnvironment());
// After every disk run: type "1", "cpuscore", "videoscore", "memoryscore" and "diskscore" from the
// stored CPU_TOTAL_SCORE, GPU_TOTAL_SCORE, MEM_TOTAL_SCORE and HDD_TOTAL_SCORE (0 when absent), "%.0f".
Parameters allTestScoreParameters(const RequestStamp& stamp, const UserDefaults& defaults,
                                  const SigningKeys& signing = SigningKeys::fromEnvironment());

} // namespace tarvik
