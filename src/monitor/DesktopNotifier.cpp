/*
 * Sends each notification as an asynchronous Notify call on the bus it was given and, when the
 * service answers, records the returned id under the caller's key so the next notify() with that
 * key passes it as the id to replace. A missing bus and a failed call share one flag, so only the
 * first failure of either kind is logged for the notifier's lifetime.
 */
#include "monitor/DesktopNotifier.h"

#include "util/Logging.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace tarvik {

namespace {

constexpr int kExpireDefault = -1; // the server's own timeout

} // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus)) {}

void DesktopNotifier::notify(const QString& key, const QString& summary, const QString& body, Urgency urgency) {
    if (!m_bus.isConnected()) {
        if (!m_failureLogged) {
            m_failureLogged = true;
            qCWarning(lcNotify) << "no session bus; desktop notifications are off";
        }
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The specification carries urgency as a byte, so the enum's underlying value (0, 1 or 2) is
    // wrapped as uchar.
    const QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue(uchar(urgency))},
                            {QStringLiteral("desktop-entry"), QStringLiteral("org.tarvik.Tarvik")},
                            {QStringLiteral("category"), QStringLiteral("device")}};
    // Arguments follow the freedesktop Notify signature: application name, id to replace (0 while
    // the key has no recorded id, which asks for a new notification), icon, summary, body, no
    // actions, hints and expiry.
    call << QStringLiteral("Tarvik") << m_shown.value(key, 0u) << QStringLiteral("org.tarvik.Tarvik") << summary << body
         << QStringList() << hints << kExpireDefault;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, key] {
        // The reply is copied out before deleteLater, which frees the watcher only once control is
        // back in the event loop.
        const QDBusPendingReply<uint> reply = *watcher;
        watcher->deleteLater();
        if (reply.isError()) {
            if (!m_failureLogged) {
                m_failureLogged = true;
                qCWarning(lcNotify).noquote() << "desktop notification not shown:" << reply.error().message();
            }
            return;
        }
        // The id is recorded only when the answer arrives, and a later answer for the same key
        // overwrites it.
        m_shown.insert(key, reply.value());
        qCDebug(lcNotify) << "notification" << reply.value() << "shown";
        emit delivered(reply.value());
    });
}

} // namespace tarvik
