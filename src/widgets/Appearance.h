#pragma once

#include <QPalette>

namespace tarvik {

// The application's appearance. It is detected once at start-up; pages choose colours and the
// dark variants of pictures from it. Named dynamic colours (Colors.h) follow later changes.
enum class OSAppearance { light, dark };

// Dark when the palette draws light text on a darker window: that is what a dark desktop theme
// (or a dark Fusion palette) gives the application.
OSAppearance appearanceOf(const QPalette& palette);

// The appearance the application runs in: the one the application delegate detected at start-up,
// light while there is none. Pages read it here, below the frame that detects it.
OSAppearance currentAppearance();
// Makes currentAppearance() read `*source` from now on (nullptr: light again). The application
// delegate installs its own field while it lives.
void setCurrentAppearanceSource(const OSAppearance* source);
// The installed source, or nullptr.
const OSAppearance* currentAppearanceSource();

// A dark Fusion palette: what the screenshot tool and the tests switch to for the dark appearance.
QPalette darkFusionPalette();

} // namespace tarvik
