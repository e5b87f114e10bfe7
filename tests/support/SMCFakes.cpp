#include "support/SMCFakes.h"

#include "smc/RecordedSMCDriver.h"
#include "smc/SMCKit.h"

#include <QDir>

namespace tarvik::test {

ScriptedSMCDriver::ScriptedSMCDriver(Answer answer)
    : m_answer(std::move(answer)) {}

std::shared_ptr<ScriptedSMCDriver> ScriptedSMCDriver::wrapping(std::shared_ptr<SMCDriver> inner) {
    auto driver = std::make_shared<ScriptedSMCDriver>();
    // The wrapped driver gets the record re-serialised from its parsed form, not the bytes that
    // were originally sent.
    driver->m_answer = [inner](quint32 selector, const SMCParamStruct& request) {
        return inner->call(selector, *request.serialise());
    };
    return driver;
}

SMCDriverAnswer ScriptedSMCDriver::call(quint32 selector, const QByteArray& input) {
    const auto record = SMCParamStruct::parse(input);
    // A record that does not parse ends the whole run, naming its size.
    if (!record) {
        qFatal("SMCKit sent a record of %lld bytes", static_cast<long long>(input.size()));
    }
    // Each request is logged before it is answered, so the log keeps it even when the answer
    // callback fails the test.
    requests.push_back(Request{selector, input, *record});
    if (m_answer) {
        return m_answer(selector, *record);
    }
    // With no callback, every key is answered as unknown: a default record with only its result
    // field set, sent with status 0.
    SMCParamStruct notFound;
    notFound.result = static_cast<quint8>(Result::kSMCKeyNotFound);
    return answerWith(notFound);
}

SMCDriverAnswer answerWith(const SMCParamStruct& record, qint32 status) {
    return SMCDriverAnswer{status, *record.serialise()};
}

SMCDriverOpener recordingOpener(const QByteArray& recording) {
    return [recording]() -> SMCExpected<std::shared_ptr<SMCDriver>> {
        const auto parsed = parseSMCRecording(recording);
        // A malformed recording ends the run; the variant's int alternative is the line that
        // failed to parse.
        if (!std::holds_alternative<SMCRecording>(parsed)) {
            qFatal("malformed test recording, line %d", std::get<int>(parsed));
        }
        return recordedSMCDriver(std::get<SMCRecording>(parsed));
    };
}

QString shippedRecording(const QString& name) {
    // Resolves two folders above the fixtures folder, then into resources/smc; cleanPath folds the
    // ".." parts away.
    return QDir::cleanPath(QStringLiteral(TARVIK_TEST_FIXTURES "/../../resources/smc/") + name);
}

SMCSession::SMCSession(const SMCDriverOpener& opener) {
    if (const auto error = SMCKit::open(opener)) {
        qFatal("cannot open the test SMC: %s", qPrintable(error->description()));
    }
}

SMCSession::SMCSession(std::shared_ptr<SMCDriver> driver)
    : SMCSession([driver]() -> SMCExpected<std::shared_ptr<SMCDriver>> { return driver; }) {}

SMCSession::~SMCSession() {
    SMCKit::close();
}

} // namespace tarvik::test
