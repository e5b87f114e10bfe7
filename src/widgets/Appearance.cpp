/*
 * Keeps the application's appearance behind a pointer that a caller installs, decides light or
 * dark from a palette, and builds the dark palette. currentAppearance dereferences the installed
 * pointer at each call, so later writes to the pointed-to field show without installing it again.
 */
#include "widgets/Appearance.h"

#include <QColor>

namespace tarvik {

namespace {
// Not owned: whoever installs a field must keep it alive until it is replaced or set back to
// nullptr.
const OSAppearance* appearanceSource = nullptr;
}

OSAppearance currentAppearance() {
    return appearanceSource != nullptr ? *appearanceSource : OSAppearance::light;
}

void setCurrentAppearanceSource(const OSAppearance* source) {
    appearanceSource = source;
}

const OSAppearance* currentAppearanceSource() {
    return appearanceSource;
}

OSAppearance appearanceOf(const QPalette& palette) {
    const int window = palette.color(QPalette::Active, QPalette::Window).lightness();
    const int text = palette.color(QPalette::Active, QPalette::WindowText).lightness();
    // Compares HSL lightness: with darkFusionPalette the window is about 45 against text at 235,
    // giving dark. Equal lightness counts as light.
    return window < text ? OSAppearance::dark : OSAppearance::light;
}

QPalette darkFusionPalette() {
    const QColor window(45, 45, 46);
    const QColor base(30, 30, 31);
    const QColor text(235, 235, 235);
    const QColor disabledText(128, 128, 128);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::Light, QColor(70, 70, 72));
    palette.setColor(QPalette::Midlight, QColor(58, 58, 60));
    palette.setColor(QPalette::Mid, QColor(38, 38, 40));
    palette.setColor(QPalette::Dark, QColor(20, 20, 21));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Link, QColor(38, 145, 255));
    palette.setColor(QPalette::Highlight, QColor(38, 145, 255));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    // Set after the all-group colours, so these override them for the disabled group only.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    return palette;
}

} // namespace tarvik
