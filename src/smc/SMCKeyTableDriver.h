#pragma once

#include "smc/SMCDriver.h"
#include "smc/SMCTypes.h"

#include <functional>
#include <map>
#include <optional>

namespace tarvik {

// One key a substitute driver answers: its type, and how to get its data bytes now (at most 32;
// nothing when the source cannot be read at this moment).
struct SMCKeyEntry {
    DataType type;
    std::function<std::optional<QByteArray>()> read;
};
using SMCKeyTable = std::map<FourCharCode, SMCKeyEntry>;

// A driver that answers from a table of keys, in the record layout: a key-information request
// (data8 kSMCGetKeyInfo) answers the key's type and size; a read (kSMCReadKey) answers the key's
// own bytes whatever size the request states, or result kSMCError when the source cannot be read;
// every other key or operation answers kSMCKeyNotFound (132). A selector other than
// kSMCHandleYPCEvent, or a request record of the wrong size, is refused with kIOReturnBadArgument.
class SMCKeyTableDriver final : public SMCDriver {
public:
    explicit SMCKeyTableDriver(SMCKeyTable table);
    SMCDriverAnswer call(quint32 selector, const QByteArray& input) override;
    const SMCKeyTable& table() const { return m_table; }

private:
    SMCKeyTable m_table;
};

} // namespace tarvik
