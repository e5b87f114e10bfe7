#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>

namespace tarvik {

// Shows desktop notifications through the freedesktop notification service
// (org.freedesktop.Notifications on the session bus). Calls are asynchronous, so a slow or absent
// service never holds the interface; a notification with the key of an earlier one replaces it
// rather than stacking up. Without a service the failure is logged once (tarvik.notify) and
// nothing else happens.
class DesktopNotifier final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopNotifier)

public:
    enum class Urgency : uchar { low = 0, normal = 1, critical = 2 };

    explicit DesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    void notify(const QString& key, const QString& summary, const QString& body, Urgency urgency = Urgency::normal);

signals:
    // The service answered a notification with its id (tests and diagnostics).
    void delivered(uint id);

private:
    QDBusConnection m_bus;
    QHash<QString, uint> m_shown;
    bool m_failureLogged = false;
};

} // namespace tarvik
