#pragma once

#include "widgets/Appearance.h"

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QString>

class QWidget;

namespace tarvik {

// A named colour with a light and a dark variant, resolved each time it is used against the
// appearance of the application palette at that moment, so a theme change shows at the next
// redraw. The light variant is a grey; the dark one has equal red and green and its own blue.
class DynamicColor final {
public:
    DynamicColor(QString name, int lightGrey, int darkRedGreen, int darkBlue);
    DynamicColor(QString name, QColor light, QColor dark);

    const QString& name() const { return m_name; }
    QColor light() const { return m_light; }
    QColor dark() const { return m_dark; }

    QColor resolve(OSAppearance appearance) const;
    QColor resolve(const QPalette& palette) const;
    // Against the application palette now.
    QColor resolve() const;

private:
    QString m_name;
    QColor m_light;
    QColor m_dark;
};

// The shared colour catalogue.
namespace colors {
// Side-bar background, "TRVKLeft": (243, 243, 243) / (23, 23, 24).
const DynamicColor& trvkLeft();
// Page background, "TRVKRight": (250, 250, 250) / (30, 30, 31).
const DynamicColor& trvkRight();
// Page text: unselected side-bar and table rows, panel titles. (51, 51, 51) / white.
const DynamicColor& pageText();
// Selected rows, unselected side-bar icons, use-bar fill: (38, 145, 255) in both appearances.
QColor highlight();
// The dashed-border view's line: (221, 221, 221).
QColor dashedBorder();
} // namespace colors

// Tells whoever listens that the application palette changed (a theme switch). Widgets that put
// a dynamic colour into their palette re-apply it then; widgets that paint with one just repaint.
class AppearanceWatcher final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppearanceWatcher)

public:
    // The watcher of the running application (created on first use, owned by the application).
    static AppearanceWatcher& instance();

signals:
    void paletteChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit AppearanceWatcher(QObject* parent);
};

// Puts `color` into `role` of the widget's palette now and again after every palette change.
void bindDynamicColor(QWidget* widget, QPalette::ColorRole role, const DynamicColor& color);

} // namespace tarvik
