/*
 * Builds the parameter maps that the scoring-server uploads send: the device report and three
 * score uploads. Each map starts from a RequestStamp's fields. Common::signParameters then signs
 * the map as it stands at that point, and further fields are inserted after it: userid and
 * username, and for score uploads cpuname and the run's own values. Scores go out as whole-number
 * text through scoreText.
 */
#include "api/UploadParameters.h"

#include "platform/HardwareInfo.h"
#include "util/StoredKeys.h"
#include "util/UserDefaults.h"

#include <cstdio>

namespace tarvik {

namespace {

constexpr int kNonceLength = 10;

QString version() {
    return QStringLiteral("1.0.0");
}

// A name for the device report: the stored one, empty when none was stored.
QString reportedName(const UserDefaults& defaults, const TextKey& key) {
    // The stored string, or an empty one when the key has none.
    return defaults.string(key.name, QString());
}

// type, uuid, nonce, time, ver, sign, then the unsigned userid, username and cpuname.
Parameters scoreUpload(const QString& type, const RequestStamp& stamp, const UserDefaults& defaults,
                       const SigningKeys& signing) {
    Parameters parameters{{QStringLiteral("type"), type},
                          {QStringLiteral("uuid"), stamp.uuid},
                          {QStringLiteral("nonce"), stamp.nonce},
                          {QStringLiteral("time"), stamp.time},
                          {QStringLiteral("ver"), version()}};
    // The signature covers only the five fields inserted so far. Everything inserted below, here
    // and by the callers, comes after the signature was computed.
    parameters.insert(QStringLiteral("sign"), Common::signParameters(parameters, signing));
    parameters.insert(QStringLiteral("userid"), QStringLiteral("0"));
    parameters.insert(QStringLiteral("username"), QStringLiteral("N/A"));
    parameters.insert(QStringLiteral("cpuname"), readStored(defaults, StoredKeys::cpuName));
    return parameters;
}

} // namespace

// A missing identifier and a failed random string both become empty strings rather than an error.
RequestStamp RequestStamp::now(const std::optional<QString>& deviceIdentifier) {
    return RequestStamp{deviceIdentifier.value_or(QString()), Common::randomString(kNonceLength).value_or(QString()),
                        Common::requestTime()};
}

QString scoreText(double score) {
    // The buffer holds the longest "%.0f" of any finite double: DBL_MAX has 309 integer digits,
    // plus the sign and the terminator.
    char text[400];
    // Rounds to a whole number with no decimal point: 1234.6 gives "1235".
    std::snprintf(text, sizeof text, "%.0f", score);
    return QString::fromLatin1(text);
}

Parameters deviceReportParameters(const RequestStamp& stamp, const QString& boardId, const QString& firstDisplayName,
                                  const UserDefaults& defaults, const SigningKeys& signing) {
    // Ten fields go into the signature here: the three stamp fields, the five stored or passed
    // hardware names, the board id and the version.
    Parameters parameters{{QStringLiteral("uuid"), stamp.uuid},
                          {QStringLiteral("nonce"), stamp.nonce},
                          {QStringLiteral("time"), stamp.time},
                          {QStringLiteral("cpu"), reportedName(defaults, StoredKeys::cpuName)},
                          {QStringLiteral("mbid"), boardId},
                          {QStringLiteral("video"), reportedName(defaults, StoredKeys::gpuName)},
                          {QStringLiteral("memory"), reportedName(defaults, StoredKeys::memName)},
                          {QStringLiteral("display"), firstDisplayName},
                          {QStringLiteral("hdisk"), reportedName(defaults, StoredKeys::hddName)},
                          {QStringLiteral("ver"), version()}};
    parameters.insert(QStringLiteral("sign"), Common::signParameters(parameters, signing));
    parameters.insert(QStringLiteral("userid"), QStringLiteral("0"));
    // Unlike the score uploads, the device report sends an empty username.
    parameters.insert(QStringLiteral("username"), QString());
    return parameters;
}

Parameters deviceReportParameters(HardwareInfoSource& source, const UserDefaults& defaults) {
    // A fresh stamp on each call, so every report gets a new nonce and time. Signing uses the
    // default keys from the environment.
    const RequestStamp stamp = RequestStamp::now(Common::deviceIdentifier(source));
    const QStringList displays = source.displayNames();
    // A machine with no displays gives an empty display name through value(0).
    return deviceReportParameters(stamp, source.boardId(), displays.value(0), defaults);
}

Parameters cpuScoreParameters(const RequestStamp& stamp, const UserDefaults& defaults, double singleCoreScore,
                              double multiCoreScore, const SigningKeys& signing) {
    // Type "1" is also the type of the all-test upload below; the two differ only in their score
    // fields.
    Parameters parameters = scoreUpload(QStringLiteral("1"), stamp, defaults, signing);
    parameters.insert(QStringLiteral("singlecore"), scoreText(singleCoreScore));
    parameters.insert(QStringLiteral("totalscore"), scoreText(multiCoreScore));
    return parameters;
}

Parameters memoryScoreParameters(const RequestStamp& stamp, const UserDefaults& defaults, qint64 memoryScore,
                                 const SigningKeys& signing) {
    Parameters parameters = scoreUpload(QStringLiteral("2"), stamp, defaults, signing);
    parameters.insert(QStringLiteral("totalscore"), QString::number(memoryScore));
    // Size and channel are read with readStored and sent as plain integers.
    parameters.insert(QStringLiteral("size"), QString::number(readStored(defaults, StoredKeys::memSize)));
    parameters.insert(QStringLiteral("channel"), QString::number(readStored(defaults, StoredKeys::memChannel)));
    return parameters;
}

Parameters allTestScoreParameters(const RequestStamp& stamp, const UserDefaults& defaults, const SigningKeys& signing) {
    Parameters parameters = scoreUpload(QStringLiteral("1"), stamp, defaults, signing);
    // The CPU and GPU totals are read through readStored and formatted with "%.0f" like the other
    // scores.
    parameters.insert(QStringLiteral("cpuscore"), scoreText(readStored(defaults, StoredKeys::cpuTotalScore)));
    parameters.insert(QStringLiteral("videoscore"), scoreText(readStored(defaults, StoredKeys::gpuTotalScore)));
    // The integer scores are read as any number, so that a fractional value stored by hand still goes out.
    parameters.insert(QStringLiteral("memoryscore"), scoreText(defaults.real(StoredKeys::memTotalScore.name, 0)));
    parameters.insert(QStringLiteral("diskscore"), scoreText(defaults.real(StoredKeys::hddTotalScore.name, 0)));
    return parameters;
}

} // namespace tarvik
