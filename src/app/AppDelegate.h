#pragma once

#include "widgets/Appearance.h"

#include <QObject>

namespace tarvik {

// The application delegate: holds the appearance detected at start-up and makes closing the main
// window quit the application. One delegate exists at a time; pages find it through shared().
class AppDelegate final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppDelegate)

public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // Detects the appearance from the application palette, once: later theme changes do not
    // change it. Call after the QApplication exists.
    void applicationDidFinishLaunching();
    void applicationWillTerminate();
    bool applicationShouldTerminateAfterLastWindowClosed() const;

    // The delegate alive now, or nullptr.
    static AppDelegate* shared();
    // The shared delegate's appearance; light when there is no delegate.
    static OSAppearance currentAppearance();

    OSAppearance osAppearance = OSAppearance::light;
};

} // namespace tarvik
