/*
 * Answers serialised SMC requests from an in-memory key table. call parses the request with the
 * host record layout, finds the key, and for a read, or for any request on a key that is absent
 * when unreadable, calls the entry's read callback. For the latter kind of key, it records whether
 * its latest read failed. That map is guarded by a mutex, so unreadable() can run while other
 * threads call. Every answer is serialised with the same layout.
 */
#include "smc/SMCKeyTableDriver.h"

#include "smc/SMCParamStruct.h"

#include <algorithm>

namespace tarvik {

SMCKeyEntry::SMCKeyEntry(DataType type, std::function<std::optional<QByteArray>()> read, bool absentWhenUnreadable,
                         QString source)
    : type(type)
    , read(std::move(read))
    , absentWhenUnreadable(absentWhenUnreadable)
    , source(std::move(source)) {}

SMCKeyTableDriver::SMCKeyTableDriver(SMCKeyTable table)
    : m_table(std::move(table)) {}

SMCDriverAnswer SMCKeyTableDriver::call(quint32 selector, const QByteArray& input) {
    const SMCRecordLayout layout = hostRecordLayout();
    SMCParamStruct output;
    const auto request = SMCParamStruct::parse(input, layout);
    if (selector != static_cast<quint8>(Selector::kSMCHandleYPCEvent) || !request) {
        // The answer is a default-constructed record, because there was no valid request to echo.
        return SMCDriverAnswer{kIOReturnBadArgument, *output.serialise(layout)};
    }
    // From here on, every answer echoes the requested key.
    output.key = request->key;
    const auto entry = m_table.find(request->key);
    // data8 carries the operation, either a key-information request or a read.
    const quint8 operation = request->data8;
    if (entry == m_table.end() || (operation != static_cast<quint8>(Selector::kSMCGetKeyInfo) &&
                                   operation != static_cast<quint8>(Selector::kSMCReadKey))) {
        output.result = static_cast<quint8>(Result::kSMCKeyNotFound);
        return SMCDriverAnswer{0, *output.serialise(layout)};
    }
    const SMCKeyEntry& key = entry->second;
    // A key-information request on an absent-when-unreadable key also reads, so that a sleeping
    // sensor answers not-found to a probe instead of looking present.
    if (operation == static_cast<quint8>(Selector::kSMCReadKey) || key.absentWhenUnreadable) {
        // An entry without a read function counts as unreadable.
        const std::optional<QByteArray> bytes = key.read ? key.read() : std::nullopt;
        if (key.absentWhenUnreadable) {
            // Only the map update is locked; the read callback above has already run outside the
            // lock.
            std::lock_guard lock(m_mutex);
            if (bytes) {
                m_unreadable.erase(request->key);
            } else {
                m_unreadable[request->key] = key.source;
            }
        }
        if (!bytes) {
            output.result = static_cast<quint8>(key.absentWhenUnreadable ? Result::kSMCKeyNotFound : Result::kSMCError);
            return SMCDriverAnswer{0, *output.serialise(layout)};
        }
        if (operation == static_cast<quint8>(Selector::kSMCReadKey)) {
            // Copies at most the record's buffer size, so longer source bytes are cut off. The
            // size stated in the request plays no part.
            std::copy_n(bytes->constData(), std::min<qsizetype>(bytes->size(), output.bytes.size()),
                        output.bytes.begin());
        }
    }
    // Size and type come from the table entry for both operations.
    output.keyInfo.dataSize = key.type.size;
    output.keyInfo.dataType = key.type.type;
    output.result = static_cast<quint8>(Result::kSMCSuccess);
    return SMCDriverAnswer{0, *output.serialise(layout)};
}

std::map<FourCharCode, QString> SMCKeyTableDriver::unreadable() const {
    std::lock_guard lock(m_mutex);
    return m_unreadable;
}

} // namespace tarvik
