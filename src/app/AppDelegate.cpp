/*
 * Keeps the application delegate that pages reach through shared(), in a file-local pointer. The
 * constructor registers its osAppearance field as the source that currentAppearance() reads, and
 * the destructor removes that registration.
 */
#include "app/AppDelegate.h"

#include <QApplication>

namespace tarvik {

namespace {
AppDelegate* sharedDelegate = nullptr;
}

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent) {
    // The most recently constructed delegate replaces any earlier one.
    sharedDelegate = this;
    setCurrentAppearanceSource(&osAppearance);
}

AppDelegate::~AppDelegate() {
    // Cleared only if this delegate is still the shared one, so destroying an older delegate
    // leaves a newer one in place.
    if (sharedDelegate == this) {
        sharedDelegate = nullptr;
    }
    if (currentAppearanceSource() == &osAppearance) {
        setCurrentAppearanceSource(nullptr);
    }
}

void AppDelegate::applicationDidFinishLaunching() {
    // Read once from the palette; the field is not updated afterwards.
    osAppearance = appearanceOf(QApplication::palette());
    QApplication::setQuitOnLastWindowClosed(applicationShouldTerminateAfterLastWindowClosed());
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
}

void AppDelegate::applicationWillTerminate() {}

bool AppDelegate::applicationShouldTerminateAfterLastWindowClosed() const {
    return true;
}

AppDelegate* AppDelegate::shared() {
    return sharedDelegate;
}

OSAppearance AppDelegate::currentAppearance() {
    return tarvik::currentAppearance();
}

} // namespace tarvik
