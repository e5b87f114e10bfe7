#include "platform/linux/LinuxSmbios.h"

#include <QString>

namespace tarvik {

namespace {

constexpr quint8 kMemoryDevice = 17;
constexpr quint8 kEndOfTable = 127;

// Field offsets of the memory-device record.
constexpr int kSize = 0x0C;
constexpr int kMemoryType = 0x12;
constexpr int kSpeed = 0x15;
constexpr int kDeviceLocator = 0x10;
constexpr int kManufacturer = 0x17;
constexpr int kPartNumber = 0x1A;
constexpr int kExtendedSize = 0x1C;
constexpr int kConfiguredSpeed = 0x20;
constexpr int kExtendedSpeed = 0x54;
constexpr int kExtendedConfiguredSpeed = 0x58;

quint32 readLe(const QByteArray& bytes, int offset, int width) {
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<quint8>(bytes.at(offset + i));
    }
    return value;
}

QString memoryTypeName(quint8 code) {
    switch (code) {
    case 0x0F:
        return QStringLiteral("SDRAM");
    case 0x12:
        return QStringLiteral("DDR");
    case 0x13:
        return QStringLiteral("DDR2");
    case 0x14:
        return QStringLiteral("DDR2 FB-DIMM");
    case 0x18:
        return QStringLiteral("DDR3");
    case 0x1A:
        return QStringLiteral("DDR4");
    case 0x1B:
        return QStringLiteral("LPDDR");
    case 0x1C:
        return QStringLiteral("LPDDR2");
    case 0x1D:
        return QStringLiteral("LPDDR3");
    case 0x1E:
        return QStringLiteral("LPDDR4");
    case 0x20:
        return QStringLiteral("HBM");
    case 0x21:
        return QStringLiteral("HBM2");
    case 0x22:
        return QStringLiteral("DDR5");
    case 0x23:
        return QStringLiteral("LPDDR5");
    case 0x24:
        return QStringLiteral("HBM3");
    default:
        return QString();
    }
}

QString sizeText(quint64 megabytes) {
    if (megabytes >= 1024 && megabytes % 1024 == 0) {
        return QStringLiteral("%1 GB").arg(megabytes / 1024);
    }
    return QStringLiteral("%1 MB").arg(megabytes);
}

// Size in megabytes; 0 for an empty slot or an unknown size.
quint64 moduleMegabytes(const QByteArray& record) {
    const int length = record.size();
    if (length < kSize + 2) {
        return 0;
    }
    const quint32 size = readLe(record, kSize, 2);
    if (size == 0 || size == 0xFFFF) {
        return 0;
    }
    if (size == 0x7FFF) {
        return length >= kExtendedSize + 4 ? (readLe(record, kExtendedSize, 4) & 0x7FFFFFFF) : 0;
    }
    // Bit 15 set: the size is in kilobytes.
    return (size & 0x8000) != 0 ? (size & 0x7FFF) / 1024 : size;
}

quint32 speedField(const QByteArray& record, int offset, int extendedOffset) {
    if (record.size() < offset + 2) {
        return 0;
    }
    const quint32 speed = readLe(record, offset, 2);
    if (speed == 0xFFFF) {
        return record.size() >= extendedOffset + 4 ? readLe(record, extendedOffset, 4) & 0x7FFFFFFF : 0;
    }
    return speed;
}

} // namespace

QList<MemoryModule> parseSmbiosMemoryDevices(const QByteArray& table) {
    QList<MemoryModule> modules;
    qsizetype offset = 0;
    while (offset + 4 <= table.size()) {
        const quint8 type = static_cast<quint8>(table.at(offset));
        const quint8 length = static_cast<quint8>(table.at(offset + 1));
        if (length < 4 || offset + length > table.size()) {
            break;
        }
        // The record's strings follow its formatted part and end with two zero bytes.
        const qsizetype stringsStart = offset + length;
        const qsizetype stringsEnd = table.indexOf(QByteArray("\0\0", 2), stringsStart);
        if (stringsEnd < 0) {
            break;
        }
        if (type == kMemoryDevice) {
            const QByteArray record = table.mid(offset, length);
            const QList<QByteArray> strings = table.mid(stringsStart, stringsEnd - stringsStart).split('\0');
            auto stringAt = [&](int fieldOffset) {
                if (record.size() <= fieldOffset) {
                    return QString();
                }
                const int index = static_cast<quint8>(record.at(fieldOffset));
                return index >= 1 && index <= strings.size() ? QString::fromLatin1(strings.at(index - 1)).trimmed()
                                                             : QString();
            };
            const quint64 megabytes = moduleMegabytes(record);
            if (megabytes > 0) {
                quint32 speed = speedField(record, kConfiguredSpeed, kExtendedConfiguredSpeed);
                if (speed == 0) {
                    speed = speedField(record, kSpeed, kExtendedSpeed);
                }
                MemoryModule module;
                module.manufacturer = stringAt(kManufacturer);
                module.size = sizeText(megabytes);
                module.speed = speed > 0 ? QStringLiteral("%1 MHz").arg(speed) : QString();
                module.type = record.size() > kMemoryType ? memoryTypeName(static_cast<quint8>(record.at(kMemoryType)))
                                                          : QString();
                module.slot = stringAt(kDeviceLocator);
                module.partNumber = stringAt(kPartNumber);
                modules.append(module);
            }
        }
        if (type == kEndOfTable) {
            break;
        }
        offset = stringsEnd + 2;
    }
    return modules;
}

} // namespace tarvik
