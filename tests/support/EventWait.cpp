/*
 * Implements the event-loop wait. The condition is checked once before any loop, then every 5 ms
 * from a timer, while a one-shot timer quits the loop at the limit.
 */
#include "support/EventWait.h"

#include <QEventLoop>
#include <QTimer>

namespace tarvik::test {

bool waitUntil(const std::function<bool()>& done, int limitMilliseconds) {
    if (done()) {
        return true;
    }
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    QTimer::singleShot(limitMilliseconds, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return done();
}

} // namespace tarvik::test
