/*
 * Hands closures to the application's event loop or to Qt's global thread pool; neither call waits
 * for the work to run.
 */
#include "util/Dispatch.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace tarvik {

void postToMain(std::function<void()> work) {
    QCoreApplication* app = QCoreApplication::instance();
    // With no application object there is no loop to post to, so the work is dropped unrun.
    if (app == nullptr) {
        return;
    }
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

QThreadPool& backgroundPool() {
    return *QThreadPool::globalInstance();
}

void runInBackground(std::function<void()> work) {
    backgroundPool().start(std::move(work));
}

} // namespace tarvik
