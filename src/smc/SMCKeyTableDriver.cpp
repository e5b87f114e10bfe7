#include "smc/SMCKeyTableDriver.h"

#include "smc/SMCParamStruct.h"

#include <algorithm>

namespace tarvik {

SMCKeyTableDriver::SMCKeyTableDriver(SMCKeyTable table)
    : m_table(std::move(table)) {}

SMCDriverAnswer SMCKeyTableDriver::call(quint32 selector, const QByteArray& input) {
    const SMCRecordLayout layout = hostRecordLayout();
    SMCParamStruct output;
    const auto request = SMCParamStruct::parse(input, layout);
    if (selector != static_cast<quint8>(Selector::kSMCHandleYPCEvent) || !request) {
        return SMCDriverAnswer{kIOReturnBadArgument, *output.serialise(layout)};
    }
    output.key = request->key;
    const auto entry = m_table.find(request->key);
    const quint8 operation = request->data8;
    if (entry == m_table.end() || (operation != static_cast<quint8>(Selector::kSMCGetKeyInfo) &&
                                   operation != static_cast<quint8>(Selector::kSMCReadKey))) {
        output.result = static_cast<quint8>(Result::kSMCKeyNotFound);
        return SMCDriverAnswer{0, *output.serialise(layout)};
    }
    output.keyInfo.dataSize = entry->second.type.size;
    output.keyInfo.dataType = entry->second.type.type;
    if (operation == static_cast<quint8>(Selector::kSMCReadKey)) {
        const std::optional<QByteArray> bytes = entry->second.read ? entry->second.read() : std::nullopt;
        if (!bytes) {
            output.result = static_cast<quint8>(Result::kSMCError);
            return SMCDriverAnswer{0, *output.serialise(layout)};
        }
        std::copy_n(bytes->constData(), std::min<qsizetype>(bytes->size(), output.bytes.size()), output.bytes.begin());
    }
    output.result = static_cast<quint8>(Result::kSMCSuccess);
    return SMCDriverAnswer{0, *output.serialise(layout)};
}

} // namespace tarvik
