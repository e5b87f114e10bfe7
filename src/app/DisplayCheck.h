#pragma once

#include <QString>

namespace tarvik {

// Whether a window can be shown: a display server is named, or Qt is told to use a platform that
// needs none (offscreen, vnc, ...). When not, the text to print instead.
bool canShowWindows();
QString noDisplayMessage();

} // namespace tarvik
