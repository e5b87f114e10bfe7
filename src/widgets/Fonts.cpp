/*
 * Sets the application-wide font family once, if installed, and derives pixel-sized fonts from
 * whatever application font is current when systemFont is called, so applyApplicationFont has to
 * run first for them to carry that family.
 */
#include "widgets/Fonts.h"

#include <QApplication>
#include <QFontDatabase>

namespace tarvik {

void applyApplicationFont() {
    const QString family = QStringLiteral("Noto Sans CJK SC");
    if (!QFontDatabase::families().contains(family)) {
        return;
    }
    QFont font = QApplication::font();
    font.setFamilies({family});
    QApplication::setFont(font);
}

QFont systemFont(int size) {
    QFont font = QApplication::font();
    font.setPixelSize(size);
    font.setBold(false);
    return font;
}

QFont boldSystemFont(int size) {
    QFont font = systemFont(size);
    font.setBold(true);
    return font;
}

} // namespace tarvik
