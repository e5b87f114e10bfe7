#pragma once

#include "widgets/Appearance.h"

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

class QMovie;
class QObject;

namespace tarvik {

// The application's named images: each name is a resource alias under ":/images/" (an SVG
// drawing, or an animated GIF for the benchmark pictures).

QString imagePath(const QString& name);
bool hasImage(const QString& name);

// The named image drawn at `size` device-independent pixels for a screen of `devicePixelRatio`;
// a null image when the name is unknown.
QImage namedImage(const QString& name, const QSize& size, qreal devicePixelRatio = 1.0);
QPixmap namedPixmap(const QString& name, const QSize& size, qreal devicePixelRatio = 1.0);
// The size the drawing was made for.
QSize naturalImageSize(const QString& name);

// The animated picture of that name (nullptr when unknown), not yet started.
QMovie* namedMovie(const QString& name, QObject* parent);

// "name" for the light appearance, "name_dark" for the dark one.
QString appearanceVariant(const QString& name, OSAppearance appearance);

} // namespace tarvik
