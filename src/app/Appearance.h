#pragma once

#include <QPalette>

namespace tarvik {

// The application's appearance. It is detected once at start-up; pages choose colours and the
// dark variants of pictures from it. Named dynamic colours (Colors.h) follow later changes.
enum class OSAppearance { light, dark };

// Dark when the palette draws light text on a darker window: that is what a dark desktop theme
// (or a dark Fusion palette) gives the application.
OSAppearance appearanceOf(const QPalette& palette);

// A dark Fusion palette: what the screenshot tool and the tests switch to for the dark appearance.
QPalette darkFusionPalette();

} // namespace tarvik
