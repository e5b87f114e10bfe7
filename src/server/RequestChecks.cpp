/*
 * Turns form-encoded request bodies into checked records. parseFormBody decodes the body into
 * Parameters, refusing bad escapes, non-UTF-8 text, odd field names and repeats. RequestChecker
 * then reads each endpoint's own fields through a FieldReader, which keeps only the first refusal.
 * After that it runs checkSigned, which validates the common envelope fields, compares the MD5
 * signature over a fixed subset of keys, and checks the request time against the window. Names are
 * passed through cleanName only after the signature check, because the signature is computed over
 * the raw field values.
 */
#include "server/RequestChecks.h"

#include "api/BodySignature.h"
#include "server/NameText.h"
#include "util/Utf8.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace tarvik::server {

namespace {

// Field names are limited to 32 characters, each a letter, digit or "_".
constexpr int kMaxKeyLength = 32;
constexpr int kMaxNameLength = 256;
// Twelve digits is at most 999,999,999,999, and the eighteen of kMaxTimeDigits stay below the
// qint64 maximum of about 9.22e18, so toLongLong on an accepted field cannot overflow.
constexpr int kMaxScoreDigits = 12;
constexpr int kMaxTimeDigits = 18;

// Returns -1 for any character that is not a hex digit, which percentDecode takes as a bad escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// "+" becomes a space and "%XX" becomes one byte. A "%" without two hex digits after it refuses
// the whole text. For example, "a%2Bb+c" decodes to "a+b c", while "50%" and "%G1" give nothing.
std::optional<QByteArray> percentDecode(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.append(' ');
        } else if (c == '%') {
            if (i + 2 >= text.size()) {
                return std::nullopt;
            }
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            out.append(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.append(c);
        }
    }
    return out;
}

enum class Shape {
    Name,      // any text without control characters
    Printable, // ASCII 0x20 to 0x7E
    Digits,
    Alphanumeric,
    Hex,
};

bool fits(QChar c, Shape shape) {
    const char16_t u = c.unicode();
    switch (shape) {
    case Shape::Name:
        // Name refuses the C0 controls below 0x20, DEL, and the C1 range 0x80 to 0x9F. It tests
        // each UTF-16 unit, so characters outside the BMP pass as surrogate pairs.
        return !(u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0));
    case Shape::Printable:
        return u >= 0x20 && u <= 0x7E;
    case Shape::Digits:
        return u >= '0' && u <= '9';
    case Shape::Alphanumeric:
        return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
    case Shape::Hex:
        return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
    }
    return false;
}

const char* describe(Shape shape) {
    switch (shape) {
    case Shape::Name:
        return "must not contain control characters";
    case Shape::Printable:
        return "must be printable ASCII";
    case Shape::Digits:
        return "must be a whole decimal number";
    case Shape::Alphanumeric:
        return "must be letters and digits";
    case Shape::Hex:
        return "must be hexadecimal";
    }
    return "";
}

// Reads fields one after another and keeps the first reason to refuse.
class FieldReader final {
public:
    explicit FieldReader(const Parameters& fields)
        : m_fields(fields) {}

    // Once anything has been refused, every later read returns an empty string without looking at
    // the field. An absent optional field also returns empty, so callers cannot tell "absent" from
    // "sent empty" by the value; has() can.
    QString text(const char* key, Shape shape, int minLength, int maxLength, bool required = true) {
        if (m_refused) {
            return {};
        }
        const QString name = QString::fromLatin1(key);
        const auto it = m_fields.constFind(name);
        if (it == m_fields.cend()) {
            if (required) {
                refuse(QStringLiteral("field \"%1\" is missing").arg(name));
            }
            return {};
        }
        const QString& value = it.value();
        // Name lengths are counted with characterCount; every other shape counts UTF-16 units,
        // which equal characters for the ASCII-only shapes.
        const qsizetype length = shape == Shape::Name ? characterCount(value) : value.size();
        if (length < minLength || length > maxLength) {
            // The message names one length when the bounds are equal, as for the 32-digit "sign",
            // and a range otherwise.
            refuse(minLength == maxLength
                       ? QStringLiteral("field \"%1\" must have %2 characters").arg(name).arg(minLength)
                       : QStringLiteral("field \"%1\" must have %2 to %3 characters")
                             .arg(name)
                             .arg(minLength)
                             .arg(maxLength));
            return {};
        }
        for (QChar c : value) {
            if (!fits(c, shape)) {
                refuse(QStringLiteral("field \"%1\" %2").arg(name, QString::fromLatin1(describe(shape))));
                return {};
            }
        }
        return value;
    }

    // The field must be 1 to maxDigits ASCII digits, so signs, spaces and empty values are
    // refused. A refusal yields 0.
    qint64 number(const char* key, int maxDigits = kMaxScoreDigits) {
        const QString digits = text(key, Shape::Digits, 1, maxDigits);
        return m_refused ? 0 : digits.toLongLong();
    }

    // A present but empty field is refused rather than treated as absent, because number needs at
    // least one digit.
    std::optional<qint64> optionalNumber(const char* key) {
        return has(key) ? std::optional<qint64>(number(key)) : std::nullopt;
    }

    // A non-negative decimal figure such as "20.5"; nothing when absent.
    std::optional<double> optionalFigure(const char* key) {
        if (!has(key)) {
            return std::nullopt;
        }
        // The regex allows at most 12 + 1 + 9 = 22 characters, inside the 24 that text allows.
        // "20.5" and "7" pass; ".5", "1." and "1e3" are refused.
        const QString value = text(key, Shape::Printable, 1, 24);
        static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,12}(\\.[0-9]{1,9})?$"));
        if (!m_refused && !decimal.match(value).hasMatch()) {
            refuse(QStringLiteral("field \"%1\" must be a decimal number").arg(QString::fromLatin1(key)));
        }
        return m_refused ? std::nullopt : std::optional<double>(value.toDouble());
    }

    bool has(const char* key) const { return m_fields.contains(QString::fromLatin1(key)); }
    // Only the first refusal is kept, so the message always names the earliest bad field in
    // reading order.
    void refuse(const QString& message) {
        if (!m_refused) {
            m_refused = Refused{Refusal::Malformed, message};
        }
    }
    const std::optional<Refused>& refused() const { return m_refused; }

private:
    const Parameters& m_fields;
    std::optional<Refused> m_refused;
};

// Compares without an early exit, so the time taken says nothing about how much matched.
bool sameSignature(const QString& given, const QString& expected) {
    // Only the client's value is upper-cased; the expected value is compared exactly as
    // signParameters returns it. The length check returns early, but lengths are not secret:
    // "sign" was already checked to be 32 characters.
    const QByteArray a = given.toUpper().toLatin1();
    const QByteArray b = expected.toLatin1();
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

// The keys covered by the MD5 signature, per endpoint. A listed key that is absent is signed as an
// empty value. Score figures are not in kScoreSigned.
const QStringList kDeviceReportSigned = {"uuid",  "nonce",  "time",    "cpu",   "mbid",
                                         "video", "memory", "display", "hdisk", "ver"};
const QStringList kScoreSigned = {"type", "uuid", "nonce", "time", "ver"};

} // namespace

std::variant<Parameters, Refused> parseFormBody(const QByteArray& body, int maxFields) {
    Parameters fields;
    // An empty body gives no fields; the checkers then refuse it for its missing required fields.
    if (body.isEmpty()) {
        return fields;
    }
    const QList<QByteArray> pairs = body.split('&');
    // The count includes empty pairs, so "a=1&&b=2" counts as three pairs against maxFields even
    // though only two fields come out.
    if (pairs.size() > maxFields) {
        return Refused{Refusal::Malformed, QStringLiteral("more than %1 fields").arg(maxFields)};
    }
    for (const QByteArray& pair : pairs) {
        if (pair.isEmpty()) {
            continue;
        }
        // A pair without "=" becomes a key with an empty value; only the first "=" splits, so
        // "k=a=b" gives the value "a=b".
        const qsizetype equals = pair.indexOf('=');
        const auto rawKey = percentDecode(equals < 0 ? pair : pair.left(equals));
        const auto rawValue = percentDecode(equals < 0 ? QByteArray() : pair.mid(equals + 1));
        if (!rawKey || !rawValue) {
            return Refused{Refusal::Malformed, QStringLiteral("bad percent escape in the form body")};
        }
        const auto key = decodeUtf8(*rawKey);
        const auto value = decodeUtf8(*rawValue);
        if (!key || !value) {
            return Refused{Refusal::Malformed, QStringLiteral("form body is not UTF-8")};
        }
        // Keys are checked after decoding, so "%5F" is accepted as "_", while an escaped "-" is
        // still refused.
        if (key->isEmpty() || key->size() > kMaxKeyLength || !std::all_of(key->cbegin(), key->cend(), [](QChar c) {
                return fits(c, Shape::Alphanumeric) || c == u'_';
            })) {
            return Refused{Refusal::Malformed,
                           QStringLiteral("field names must be 1 to %1 letters, digits or \"_\"").arg(kMaxKeyLength)};
        }
        // A repeated key refuses the body rather than keeping one of the values, so two copies of
        // a field can never disagree with what was signed.
        if (fields.contains(*key)) {
            return Refused{Refusal::Malformed, QStringLiteral("field \"%1\" is repeated").arg(*key)};
        }
        fields.insert(*key, *value);
    }
    return fields;
}

RequestChecker::RequestChecker(SigningKeys keys, qint64 timeWindowSeconds)
    : m_keys(std::move(keys))
    , m_window(timeWindowSeconds) {}

// Reads the envelope fields into envelope, then verifies the signature, then the time, in that
// order. A forged request that is also stale is therefore reported as BadSignature. envelope may
// be partly filled when a refusal is returned.
std::optional<Refused> RequestChecker::checkSigned(const Parameters& fields, const QStringList& signedKeys, qint64 now,
                                                   Envelope& envelope) const {
    FieldReader reader(fields);
    // "uuid" must be present but may be empty; limitDevice and authenticate in the request handler
    // treat an empty uuid specially.
    envelope.uuid = reader.text("uuid", Shape::Printable, 0, 128);
    envelope.nonce = reader.text("nonce", Shape::Alphanumeric, 8, 64);
    envelope.time = reader.number("time", kMaxTimeDigits);
    envelope.ver = reader.text("ver", Shape::Printable, 1, 32);
    envelope.userid = reader.text("userid", Shape::Digits, 1, 20, false);
    envelope.username = reader.text("username", Shape::Name, 0, 64, false);
    // "fr" and the body signature field are read only so that their format is checked; their
    // values are not kept here.
    reader.text("fr", Shape::Printable, 0, 32, false);
    const QString sign = reader.text("sign", Shape::Hex, 32, 32);
    envelope.grade = reader.text("grade", Shape::Printable, 0, 16, false).toLower();
    // The key is optional; when absent the empty string decodes to an empty publicKey, which is
    // what marks "no key".
    const QString publicKey = reader.text(kPublicKeyField, Shape::Hex, 2 * kPublicKeyBytes, 2 * kPublicKeyBytes, false);
    reader.text(kBodySignatureField, Shape::Hex, 2 * kBodySignatureBytes, 2 * kBodySignatureBytes, false);
    if (reader.refused()) {
        return reader.refused();
    }
    // An absent or empty userid is stored as "0".
    if (envelope.userid.isEmpty()) {
        envelope.userid = QStringLiteral("0");
    }
    envelope.username = cleanName(envelope.username);
    envelope.publicKey = QByteArray::fromHex(publicKey.toLatin1());
    envelope.bodySigned = reader.has(kBodySignatureField);
    // Only the presence of the body-signature field is recorded; the signature itself is verified
    // by the request handler, which needs this key to do so.
    if (envelope.bodySigned && envelope.publicKey.isEmpty()) {
        return Refused{Refusal::Malformed, QStringLiteral("a body signature needs the device's public key")};
    }

    Parameters signedPart;
    // Values come from the original fields, not from the reader, so the signature covers exactly
    // what the client sent, before cleanName.
    for (const QString& key : signedKeys) {
        signedPart.insert(key, fields.value(key));
    }
    if (!sameSignature(sign, Common::signParameters(signedPart, m_keys))) {
        return Refused{Refusal::BadSignature, QStringLiteral("signature does not match")};
    }
    // For example, with a window of 300 and now at 1000, a time of 700 or 1300 passes, while 1301
    // gives 301 and is refused.
    if (std::llabs(now - envelope.time) > m_window) {
        return Refused{Refusal::StaleTime,
                       QStringLiteral("time is more than %1 seconds away from the server's clock").arg(m_window)};
    }
    return std::nullopt;
}

// The component names are read first, so a bad component field is reported before any envelope or
// signature problem.
std::variant<DeviceReport, Refused> RequestChecker::checkDeviceReport(const Parameters& fields, qint64 now) const {
    DeviceReport report;
    FieldReader reader(fields);
    report.cpu = reader.text("cpu", Shape::Name, 0, kMaxNameLength);
    report.mbid = reader.text("mbid", Shape::Name, 0, kMaxNameLength);
    report.video = reader.text("video", Shape::Name, 0, kMaxNameLength);
    report.memory = reader.text("memory", Shape::Name, 0, kMaxNameLength);
    report.display = reader.text("display", Shape::Name, 0, kMaxNameLength);
    report.hdisk = reader.text("hdisk", Shape::Name, 0, kMaxNameLength);
    if (reader.refused()) {
        return *reader.refused();
    }
    if (auto refused = checkSigned(fields, kDeviceReportSigned, now, report.envelope)) {
        return *refused;
    }
    for (QString* name : {&report.cpu, &report.mbid, &report.video, &report.memory, &report.display, &report.hdisk}) {
        *name = cleanName(*name);
    }
    return report;
}

std::variant<ScoreUpload, Refused> RequestChecker::checkScoreUpload(const Parameters& fields, qint64 now) const {
    FieldReader reader(fields);
    // The type must be a single digit: "1" with a "cpuscore" field is a whole-run upload, "1"
    // without it a CPU upload, "2" a memory upload, and any other digit is refused.
    const QString type = reader.text("type", Shape::Digits, 1, 1);
    // cpuname is read before the type is known, since every upload kind carries it.
    const QString cpuname = cleanName(reader.text("cpuname", Shape::Name, 0, kMaxNameLength));
    ScoreUpload upload;
    if (type == QLatin1String("1") && reader.has("cpuscore")) {
        AllTestUpload allTest;
        // The optional figures are read first; a present but malformed one refuses the upload like
        // a required field would.
        allTest.singlecore = reader.optionalNumber("singlecore");
        allTest.totalscore = reader.optionalNumber("totalscore");
        allTest.cpuname = cpuname;
        allTest.cpuscore = reader.number("cpuscore");
        allTest.videoscore = reader.number("videoscore");
        allTest.memoryscore = reader.number("memoryscore");
        allTest.diskscore = reader.number("diskscore");
        upload = allTest;
    } else if (type == QLatin1String("1")) {
        CpuUpload cpu;
        cpu.cpuname = cpuname;
        cpu.singlecore = reader.number("singlecore");
        cpu.totalscore = reader.number("totalscore");
        upload = cpu;
    } else if (type == QLatin1String("2")) {
        MemoryUpload memory;
        memory.cpuname = cpuname;
        memory.totalscore = reader.number("totalscore");
        memory.size = reader.number("size");
        memory.channel = reader.number("channel");
        memory.readFigure = reader.optionalFigure("memread");
        memory.writeFigure = reader.optionalFigure("memwrite");
        upload = memory;
    } else {
        reader.refuse(QStringLiteral("field \"type\" must be 1 or 2"));
    }
    if (reader.refused()) {
        return *reader.refused();
    }
    Envelope envelope;
    // The envelope is checked only after the kind's own fields, then copied into whichever record
    // the variant holds.
    if (auto refused = checkSigned(fields, kScoreSigned, now, envelope)) {
        return *refused;
    }
    std::visit([&envelope](auto& record) { record.envelope = envelope; }, upload);
    return upload;
}

} // namespace tarvik::server
