/*
 * Tints an image by converting a copy to premultiplied ARGB and filling it with the colour "source
 * atop"; the pixmap version goes through an image and keeps the device pixel ratio.
 */
#include "widgets/ImageTint.h"

#include <QPainter>

namespace tarvik {

QImage tintedImage(const QImage& image, const QColor& color) {
    // A conversion that fails gives a null image, which is returned without painting.
    QImage copy = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (copy.isNull()) {
        return copy;
    }
    QPainter painter(&copy);
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(copy.rect(), color);
    painter.end();
    return copy;
}

QPixmap tintedPixmap(const QPixmap& pixmap, const QColor& color) {
    QPixmap tinted = QPixmap::fromImage(tintedImage(pixmap.toImage(), color));
    tinted.setDevicePixelRatio(pixmap.devicePixelRatio());
    return tinted;
}

} // namespace tarvik
