/*
 * Decodes the identity part of an EDID 1.x base block: the packed manufacturer letters, the
 * product code, and the name and serial texts of the four 18-byte descriptors that start at byte
 * 54. parseEdidIdentity checks the size and header first, and every later fixed-offset read falls
 * inside the first 128 bytes it checked. Name parts are read per descriptor and then joined.
 * pnpVendorName and edidDisplayName turn the identity into a name to show, falling back from
 * product name to maker name to PNP id.
 */
#include "platform/linux/LinuxEdid.h"

#include <QStringList>

namespace tarvik {

namespace {

constexpr int kBlockSize = 128;
constexpr int kFirstDescriptor = 54;
constexpr int kDescriptorSize = 18;
constexpr int kDescriptorCount = 4;
// The text takes bytes 5–17 of a descriptor, 5 + 13 = 18, after the zero clock bytes, a reserved
// zero, the tag and another reserved byte.
constexpr int kTextOffset = 5;
constexpr int kTextSize = 13;
constexpr quint8 kProductNameTag = 0xFC;
constexpr quint8 kSerialTag = 0xFF;

struct DescriptorText {
    QString text;
    bool filled = false; // all 13 bytes used, with no 0x0A: the text may go on in the next descriptor
};

// Keeps bytes up to the first one outside printable ASCII 0x20–0x7E, such as 0x0A, NUL or 0xFF.
// The field filled is true only when all 13 bytes were printable.
DescriptorText descriptorText(const QByteArray& bytes) {
    DescriptorText result;
    QByteArray text;
    int i = 0;
    for (; i < bytes.size(); ++i) {
        const auto c = static_cast<quint8>(bytes.at(i));
        if (c < 0x20 || c > 0x7E) {
            break;
        }
        text += static_cast<char>(c);
    }
    result.filled = i == bytes.size();
    result.text = QString::fromLatin1(text).trimmed();
    return result;
}

// The texts of the display descriptors with `tag`, in block order.
QList<DescriptorText> descriptorTexts(const QByteArray& edid, quint8 tag) {
    QList<DescriptorText> texts;
    for (int n = 0; n < kDescriptorCount; ++n) {
        // The last descriptor sits at 54 + 3 × 18 = 108 and ends at 126, inside the 128 bytes
        // checked.
        const int offset = kFirstDescriptor + n * kDescriptorSize;
        // A display descriptor has a zero pixel clock and a zero byte before its tag.
        if (edid.at(offset) != 0 || edid.at(offset + 1) != 0 || edid.at(offset + 2) != 0 ||
            static_cast<quint8>(edid.at(offset + 3)) != tag) {
            continue;
        }
        texts.append(descriptorText(edid.mid(offset + kTextOffset, kTextSize)));
    }
    return texts;
}

// A part that follows a filled part continues it without a space; otherwise a space separates
// them. "ABCDEFGHIJKLM" (filled) then "NO" -> "ABCDEFGHIJKLMNO", but "ABC" then "XYZ" -> "ABC
// XYZ". An empty part breaks a run.
std::optional<QString> joined(const QList<DescriptorText>& texts) {
    QString name;
    bool runsOn = false;
    for (const DescriptorText& part : texts) {
        if (part.text.isEmpty()) {
            runsOn = false;
            continue;
        }
        if (!name.isEmpty() && !runsOn) {
            name += u' ';
        }
        name += part.text;
        runsOn = part.filled;
    }
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

} // namespace

std::optional<EdidIdentity> parseEdidIdentity(const QByteArray& edid) {
    static const QByteArray header("\x00\xff\xff\xff\xff\xff\xff\x00", 8);
    if (edid.size() < kBlockSize || !edid.startsWith(header)) {
        return std::nullopt;
    }
    // Big-endian: a reserved zero bit, then three five-bit letters, 1 = 'A'.
    const quint16 maker =
        static_cast<quint16>((static_cast<quint8>(edid.at(8)) << 8) | static_cast<quint8>(edid.at(9)));
    QString id;
    // For example, the letters 1, 2, 3 are packed as (1 << 10) | (2 << 5) | 3 = 0x0443 and read
    // back as "ABC".
    for (const int shift : {10, 5, 0}) {
        const int letter = (maker >> shift) & 0x1F;
        // A letter of 0 or 27–31 rejects the whole block.
        if (letter < 1 || letter > 26) {
            return std::nullopt;
        }
        id += QChar(u'A' + letter - 1);
    }
    EdidIdentity identity;
    identity.manufacturerId = id;
    // Little-endian: bytes 0x47, 0x07 -> 0x0747.
    identity.productCode =
        static_cast<quint16>(static_cast<quint8>(edid.at(10)) | (static_cast<quint8>(edid.at(11)) << 8));
    identity.productName = joined(descriptorTexts(edid, kProductNameTag));
    const QList<DescriptorText> serials = descriptorTexts(edid, kSerialTag);
    // Only the first serial descriptor counts, and only when its text is not empty.
    if (!serials.isEmpty() && !serials.first().text.isEmpty()) {
        identity.serialText = serials.first().text;
    }
    return identity;
}

std::optional<QString> parseEdidProductName(const QByteArray& edid) {
    const auto identity = parseEdidIdentity(edid);
    return identity ? identity->productName : std::nullopt;
}

// Finds the id followed by a tab at the start of the data or of any line, matching case exactly.
// The name runs to the line's end and is trimmed, which also drops a carriage return.
std::optional<QString> pnpVendorName(const QByteArray& pnpIds, const QString& id) {
    if (id.size() != 3) {
        return std::nullopt;
    }
    const QByteArray key = id.toLatin1() + '\t';
    qsizetype at = 0;
    if (pnpIds.startsWith(key)) {
        at = key.size();
    } else if (const qsizetype line = pnpIds.indexOf('\n' + key); line >= 0) {
        at = line + 1 + key.size();
    } else {
        return std::nullopt;
    }
    qsizetype end = pnpIds.indexOf('\n', at);
    if (end < 0) {
        end = pnpIds.size();
    }
    const QString name = QString::fromUtf8(pnpIds.mid(at, end - at)).trimmed();
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
}

QString edidDisplayName(const EdidIdentity& identity, const std::optional<QString>& vendorName) {
    if (identity.productName) {
        return *identity.productName;
    }
    // The digits are uppercased but "0x" is not. For example, no vendor name, id "ABC" and code
    // 0x747 -> "ABC 0x0747".
    return vendorName.value_or(identity.manufacturerId) + QStringLiteral(" 0x") +
           QStringLiteral("%1").arg(identity.productCode, 4, 16, QChar(u'0')).toUpper();
}

} // namespace tarvik
