/*
 * Decides from three environment variables alone whether a window can open, and gives the text to
 * print when it cannot. Any non-empty value of DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM counts,
 * whatever it says.
 */
#include "app/DisplayCheck.h"

#include <QtGlobal>

namespace tarvik {

bool canShowWindows() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

QString noDisplayMessage() {
    return QStringLiteral("tarvik: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set), so the window "
                          "cannot open.\n"
                          "Run it on a desktop session, under 'xvfb-run -a', or use the command-line front end:\n"
                          "  tarvik-cli usage | sensors | overview | bench ... (tarvik-cli --help lists them)\n");
}

} // namespace tarvik
