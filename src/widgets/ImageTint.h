#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>

namespace tarvik {

// A copy of the image in which every drawn pixel takes `color`, keeping its coverage: the colour
// is composed "source atop" the image, so transparent pixels stay transparent and a pixel that
// was half covered stays half covered.
QImage tintedImage(const QImage& image, const QColor& color);
QPixmap tintedPixmap(const QPixmap& pixmap, const QColor& color);

} // namespace tarvik
