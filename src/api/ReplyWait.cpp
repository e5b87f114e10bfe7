/*
 * Waits for one scoring-server request on a local event loop and turns a reply into one line for
 * the user. waitForReply hands `send` a handler that stores the reply in shared state and quits
 * the loop. The loop runs only when no reply came during `send` itself. A guard timer set five
 * seconds past the client's deadline ends the loop if no reply ever comes.
 */
#include "api/ReplyWait.h"

#include "api/NetworkTools.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace tarvik {

MDRequest::Reply waitForReply(const std::function<void(MDRequest::ReplyHandler)>& send) {
    if (QCoreApplication::instance() == nullptr) {
        return MDRequest::Reply{MDRequest::Reply::Kind::failed, NetworkTools::kFailureCode,
                                QStringLiteral("not sent: no event loop")};
    }
    struct State {
        bool done = false;
        MDRequest::Reply reply;
    };
    // The state is shared with the handler, so a reply that comes after this function has returned
    // writes into an object that still exists, not into a gone stack frame.
    auto state = std::make_shared<State>();
    QEventLoop loop;
    // QPointer becomes null once the loop is destroyed, so a late handler call skips quit()
    // instead of touching a destroyed loop.
    QPointer<QEventLoop> waiting(&loop);
    send([state, waiting](const MDRequest::Reply& reply) {
        state->done = true;
        state->reply = reply;
        if (waiting) {
            waiting->quit();
        }
    });
    // A handler called synchronously inside `send` has already set done. Its quit() came before
    // exec() and would not end a later exec(), so the wait would last until the guard fired.
    if (!state->done) {
        // The client's deadline ends the request; this guard only keeps a lost reply from
        // holding the front end for ever.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(NetworkTools::requestDeadline() + std::chrono::seconds(5));
        loop.exec();
    }
    // Only the guard ended the loop. The message gives the client's deadline, not the guard's
    // time: with a 30 s deadline it reads "no answer within 30 s" after a 35 s wait.
    if (!state->done) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(NetworkTools::requestDeadline());
        return MDRequest::Reply{MDRequest::Reply::Kind::failed, NetworkTools::kFailureCode,
                                QStringLiteral("no answer within %1 s").arg(seconds.count())};
    }
    return state->reply;
}

QString describeReply(const MDRequest::Reply& reply) {
    switch (reply.kind) {
    // The text says code 1 whatever reply.code holds.
    case MDRequest::Reply::Kind::accepted:
        return QStringLiteral("accepted (code 1)");
    case MDRequest::Reply::Kind::refused:
        return QStringLiteral("refused (code %1: \"%2\")").arg(reply.code).arg(reply.message);
    // A failed reply leaves the switch and gets the common text below, as does any value outside
    // the enum.
    case MDRequest::Reply::Kind::failed:
        break;
    }
    return QStringLiteral("failed: ") + reply.message;
}

} // namespace tarvik
