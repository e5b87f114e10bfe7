#pragma once

#include "smc/SMCDriver.h"
#include "smc/SMCParamStruct.h"

#include <QByteArray>

#include <functional>
#include <vector>

namespace tarvik::test {

// A driver that logs every request and answers through `answer` (by default: the recording it
// wraps, or kSMCKeyNotFound for everything).
class ScriptedSMCDriver final : public SMCDriver {
public:
    struct Request {
        quint32 selector;
        QByteArray bytes;      // as sent
        SMCParamStruct record; // parsed in the host layout
    };
    using Answer = std::function<SMCDriverAnswer(quint32 selector, const SMCParamStruct& request)>;

    explicit ScriptedSMCDriver(Answer answer = {});
    // Answers as `inner` does, logging each request on the way.
    static std::shared_ptr<ScriptedSMCDriver> wrapping(std::shared_ptr<SMCDriver> inner);

    SMCDriverAnswer call(quint32 selector, const QByteArray& input) override;
    std::vector<Request> requests;

private:
    Answer m_answer;
};

// An answer record in the host layout: status 0 and `record`.
SMCDriverAnswer answerWith(const SMCParamStruct& record, qint32 status = 0);

// An opener of the recorded driver over `recording`, written in the recording format.
SMCDriverOpener recordingOpener(const QByteArray& recording);

// The path of a recording shipped in resources/smc.
QString shippedRecording(const QString& name);

// Opens SMCKit on `opener` for the life of a test and closes it afterwards.
class SMCSession final {
public:
    explicit SMCSession(const SMCDriverOpener& opener);
    explicit SMCSession(std::shared_ptr<SMCDriver> driver);
    ~SMCSession();
    SMCSession(const SMCSession&) = delete;
    SMCSession& operator=(const SMCSession&) = delete;
};

} // namespace tarvik::test
