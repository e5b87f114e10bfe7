#pragma once

#include "smc/SMCDriver.h"
#include "smc/SMCTypes.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace tarvik {

// One key a substitute driver answers: its type, and how to get its data bytes now (at most 32;
// nothing when the source cannot be read at this moment). A key whose source may be unreadable for
// a while (a sensor that sleeps) sets `absentWhenUnreadable` and names its `source`.
struct SMCKeyEntry {
    SMCKeyEntry(DataType type, std::function<std::optional<QByteArray>()> read, bool absentWhenUnreadable = false,
                QString source = QString());

    DataType type;
    std::function<std::optional<QByteArray>()> read;
    bool absentWhenUnreadable = false;
    QString source;
};
using SMCKeyTable = std::map<FourCharCode, SMCKeyEntry>;

// A driver that answers from a table of keys, in the record layout: a key-information request
// (data8 kSMCGetKeyInfo) answers the key's type and size; a read (kSMCReadKey) answers the key's
// own bytes whatever size the request states, or result kSMCError when the source cannot be read;
// every other key or operation answers kSMCKeyNotFound (132). A selector other than
// kSMCHandleYPCEvent, or a request record of the wrong size, is refused with kIOReturnBadArgument.
//
// A key that is absent when unreadable is read for its key information too, and while its source
// cannot be read it answers kSMCKeyNotFound to both requests: a probe passes it over and the
// other keys are still answered.
class SMCKeyTableDriver final : public SMCDriver {
public:
    explicit SMCKeyTableDriver(SMCKeyTable table);
    SMCDriverAnswer call(quint32 selector, const QByteArray& input) override;
    const SMCKeyTable& table() const { return m_table; }
    // The keys answered as absent because their source could not be read on their latest request,
    // with that source.
    std::map<FourCharCode, QString> unreadable() const;

private:
    SMCKeyTable m_table;
    mutable std::mutex m_mutex;
    std::map<FourCharCode, QString> m_unreadable;
};

} // namespace tarvik
