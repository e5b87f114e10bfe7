/*
 * Dynamic colours hold a light and a dark QColor and pick one from a palette's lightness, by
 * default the application palette at call time. The catalogue hands out function-local statics.
 * AppearanceWatcher filters the application object's events and turns palette changes into a
 * signal, which bindDynamicColor uses to write a colour into a widget's palette again.
 */
#include "widgets/Colors.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

namespace tarvik {

// For example ("TRVKLeft", 243, 23, 24) gives light (243, 243, 243) and dark (23, 23, 24).
DynamicColor::DynamicColor(QString name, int lightGrey, int darkRedGreen, int darkBlue)
    : m_name(std::move(name))
    , m_light(lightGrey, lightGrey, lightGrey)
    , m_dark(darkRedGreen, darkRedGreen, darkBlue) {}

DynamicColor::DynamicColor(QString name, QColor light, QColor dark)
    : m_name(std::move(name))
    , m_light(light)
    , m_dark(dark) {}

QColor DynamicColor::resolve(OSAppearance appearance) const {
    return appearance == OSAppearance::light ? m_light : m_dark;
}

QColor DynamicColor::resolve(const QPalette& palette) const {
    return resolve(appearanceOf(palette));
}

QColor DynamicColor::resolve() const {
    return resolve(QGuiApplication::palette());
}

namespace colors {

const DynamicColor& trvkLeft() {
    static const DynamicColor color(QStringLiteral("TRVKLeft"), 243, 23, 24);
    return color;
}

const DynamicColor& trvkRight() {
    static const DynamicColor color(QStringLiteral("TRVKRight"), 250, 30, 31);
    return color;
}

const DynamicColor& pageText() {
    // Carries the same name as the page background: both are looked up as "TRVKRight".
    static const DynamicColor color(QStringLiteral("TRVKRight"), 51, 255, 255);
    return color;
}

QColor highlight() {
    return QColor(38, 145, 255);
}

QColor dashedBorder() {
    return QColor(221, 221, 221);
}

} // namespace colors

AppearanceWatcher::AppearanceWatcher(QObject* parent)
    : QObject(parent) {
    parent->installEventFilter(this);
}

AppearanceWatcher& AppearanceWatcher::instance() {
    // Owned by the application object, so a test run that makes a new application gets a new one.
    static QPointer<AppearanceWatcher> watcher;
    // A watcher of an earlier application was deleted with it or has another parent; either way a
    // new one is made for the current application object, which must exist.
    if (watcher.isNull() || watcher->parent() != QCoreApplication::instance()) {
        watcher = new AppearanceWatcher(QCoreApplication::instance());
    }
    return *watcher;
}

bool AppearanceWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::ApplicationPaletteChange) {
        emit paletteChanged();
    }
    // Returns false so the event still reaches the application.
    return false;
}

void bindDynamicColor(QWidget* widget, QPalette::ColorRole role, const DynamicColor& color) {
    // Captures a copy of the colour; with the widget as the connection's context, the re-apply
    // stops when the widget is destroyed.
    auto apply = [widget, role, color] {
        QPalette palette = widget->palette();
        palette.setColor(role, color.resolve());
        widget->setPalette(palette);
    };
    apply();
    QObject::connect(&AppearanceWatcher::instance(), &AppearanceWatcher::paletteChanged, widget, apply);
}

} // namespace tarvik
