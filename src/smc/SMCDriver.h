#pragma once

#include "smc/SMCError.h"

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace tarvik {

// What a driver call returns: the kIOReturn-style status (0 for success) and the answer record.
struct SMCDriverAnswer {
    qint32 status = 0;
    QByteArray output;
};

// The seam below SMCKit: a connection to something that answers SMC requests. It receives the
// selector and the serialised request record (host layout, see SMCParamStruct) and answers with a
// status and a serialised record, exactly as the platform's SMC driver does, so every substitute
// speaks the record layout.
class SMCDriver {
public:
    virtual ~SMCDriver() = default;
    virtual SMCDriverAnswer call(quint32 selector, const QByteArray& input) = 0;
};

// Opens a driver connection, or says why not (driverNotFound or failedToOpen).
using SMCDriverOpener = std::function<SMCExpected<std::shared_ptr<SMCDriver>>()>;

} // namespace tarvik
