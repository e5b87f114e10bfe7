/*
 * Runs DesktopNotifier against a recording notification service on a private session bus that each
 * test starts for itself. NotificationServer is exported on its own connection and registered
 * under the standard service name, so the notifier, on a separately named connection, reaches it
 * only through the bus. Every Notify call lands in `calls`, and the id it returns drives
 * replacement. The first test checks that a second notification for the same key replaces the
 * first while another key starts fresh. The second checks that `delivered` never fires when no
 * service is registered.
 */
#include "monitor/DesktopNotifier.h"

#include "support/EventWait.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QVariantMap>

#include <gtest/gtest.h>

using namespace tarvik;

namespace {

// The notification service as a desktop runs it, reduced to what it was asked.
class NotificationServer final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // Holds the arguments of one Notify call that the assertions read; the icon, actions and
    // timeout arguments are dropped.
    struct Call {
        QString appName;
        uint replacesId;
        QString summary;
        QString body;
        QVariantMap hints;
    };
    std::vector<Call> calls;

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap& hints, int) {
        calls.push_back({appName, replacesId, summary, body, hints});
        // A nonzero replacesId comes back unchanged; otherwise the id is the call count plus 40,
        // so the first new notification gets 41, the id the test later expects as replacesId.
        return replacesId != 0 ? replacesId : uint(calls.size() + 40);
    }
};

// A session bus of the test's own: dbus-daemon started for it and ended by its pid.
class PrivateBus final {
public:
    // dbus-daemon runs in the foreground and prints its address as its first stdout line. The
    // constructor waits up to 10 s for the start, then for a line or for the process to exit. If
    // either fails, m_address stays empty, which each test asserts against before going on.
    PrivateBus() {
        m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                       QStringLiteral("--print-address")});
        if (m_daemon.waitForStarted(10000)) {
            test::waitUntil([this] { return m_daemon.canReadLine() || m_daemon.state() == QProcess::NotRunning; }, 10000);
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        }
    }
    // The daemon is killed, not asked to quit, and the wait of up to 5 s keeps it from outliving
    // the test.
    ~PrivateBus() {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;
    const QString& address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

} // namespace

TEST(DesktopNotifier, SendsNotificationsAndReplacesItsOwn) {
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    // The service uses a connection name distinct from the notifier's, so the two are separate bus
    // clients and each can be dropped by name at the end.
    QDBusConnection service = QDBusConnection::connectToBus(bus.address(), QStringLiteral("notification-service"));
    ASSERT_TRUE(service.isConnected());
    NotificationServer server;
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                       QDBusConnection::ExportAllSlots));
    // Owning the well-known name is what lets the notifier find the server; without it the
    // notifier is in the second test's situation.
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.Notifications")));

    {
        DesktopNotifier notifier(QDBusConnection::connectToBus(bus.address(), QStringLiteral("tarvik")));
        int delivered = 0;
        // Calls go over the bus asynchronously, so the test waits on this count of replies rather
        // than reading server.calls straight after notify.
        QObject::connect(&notifier, &DesktopNotifier::delivered, [&delivered](uint) { ++delivered; });
        notifier.notify(QStringLiteral("CPU_0_DIE"), QStringLiteral("CPU_0_DIE 91℃"), QStringLiteral("above 90℃"),
                        DesktopNotifier::Urgency::critical);
        // Waiting here lets the id returned for CPU_0_DIE (41) arrive before the second CPU_0_DIE
        // notification is sent, which the replacesId check below relies on.
        ASSERT_TRUE(test::waitUntil([&] { return delivered == 1; }, 10000));
        notifier.notify(QStringLiteral("CPU_0_DIE"), QStringLiteral("CPU_0_DIE 80℃"), QStringLiteral("back"));
        // A different key, so it carries replacesId 0 even though a notification is already
        // showing.
        notifier.notify(QStringLiteral("Fan00"), QStringLiteral("Fan00 200"), QStringLiteral("below 300"));
        ASSERT_TRUE(test::waitUntil([&] { return delivered == 3; }, 10000));
    }
    // These checks run after the notifier's scope has closed, and only once all three replies were
    // counted.
    ASSERT_EQ(server.calls.size(), 3u);
    EXPECT_EQ(server.calls[0].appName, QStringLiteral("Tarvik"));
    EXPECT_EQ(server.calls[0].summary, QStringLiteral("CPU_0_DIE 91℃"));
    EXPECT_EQ(server.calls[0].replacesId, 0u);
    // The urgency hint is read as a byte; Urgency::critical must arrive as 2.
    EXPECT_EQ(server.calls[0].hints.value(QStringLiteral("urgency")).value<uchar>(), 2);
    EXPECT_EQ(server.calls[1].replacesId, 41u) << "the same sensor's notification is replaced";
    EXPECT_EQ(server.calls[2].replacesId, 0u);

    // Qt keeps named connections cached until they are disconnected. Dropping them keeps a later
    // test from getting a connection to a daemon that has already been killed.
    QDBusConnection::disconnectFromBus(QStringLiteral("tarvik"));
    QDBusConnection::disconnectFromBus(QStringLiteral("notification-service"));
}

TEST(DesktopNotifier, WithoutAServiceNothingHappens) {
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    DesktopNotifier notifier(QDBusConnection::connectToBus(bus.address(), QStringLiteral("lonely")));
    bool delivered = false;
    QObject::connect(&notifier, &DesktopNotifier::delivered, [&delivered](uint) { delivered = true; });
    notifier.notify(QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("y"));
    // The condition is never true, so this is a plain 300 ms wait that gives any stray reply time
    // to arrive before checking that none did.
    test::waitUntil([] { return false; }, 300);
    EXPECT_FALSE(delivered);
    QDBusConnection::disconnectFromBus(QStringLiteral("lonely"));
}

#include "DesktopNotifierTest.moc"
