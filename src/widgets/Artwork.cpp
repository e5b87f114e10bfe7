/*
 * Resolves image names to Qt resource paths and turns them into sizes, rendered images or movies.
 * Every lookup goes through imagePath, which first registers the compiled-in resources; unknown
 * names give null or empty results rather than errors. SVG files, recognised by their first bytes,
 * are rendered with QSvgRenderer, anything else is read with QImageReader.
 */
#include "widgets/Artwork.h"

#include <QFile>
#include <QImageReader>
#include <QMovie>
#include <QPainter>
#include <QSvgRenderer>

// The images are compiled into the widget library, a static library: referencing the resource's
// initialiser is what keeps them in the executable.
static void initArtworkResources() {
    // Q_INIT_RESOURCE cannot be used inside a namespace, hence this function at file scope.
    Q_INIT_RESOURCE(tarvik);
}

namespace tarvik {

namespace {

void ensureResources() {
    // A function-local static runs the registration once, even when several threads ask at the
    // same time.
    static const bool done = [] {
        initArtworkResources();
        return true;
    }();
    (void)done;
}

bool isSvg(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray head = file.read(256);
    // Sniffs the first 256 bytes rather than relying on the name.
    return head.contains("<svg") || head.startsWith("<?xml");
}

} // namespace

QString imagePath(const QString& name) {
    ensureResources();
    return QStringLiteral(":/images/") + name;
}

bool hasImage(const QString& name) {
    return !name.isEmpty() && QFile::exists(imagePath(name));
}

QSize naturalImageSize(const QString& name) {
    const QString path = imagePath(name);
    if (!hasImage(name)) {
        return {};
    }
    if (isSvg(path)) {
        return QSvgRenderer(path).defaultSize();
    }
    return QImageReader(path).size();
}

QImage namedImage(const QString& name, const QSize& size, qreal devicePixelRatio) {
    const QString path = imagePath(name);
    if (!hasImage(name) || size.isEmpty()) {
        return {};
    }
    // At a ratio of 2.0 a 100x50 request renders 200x100 pixels; setting the ratio on the image
    // makes it paint back at 100x50.
    const QSize pixels = (QSizeF(size) * devicePixelRatio).toSize();
    QImage image;
    if (isSvg(path)) {
        QSvgRenderer renderer(path);
        image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    } else {
        QImageReader reader(path);
        reader.setScaledSize(pixels);
        image = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QPixmap namedPixmap(const QString& name, const QSize& size, qreal devicePixelRatio) {
    return QPixmap::fromImage(namedImage(name, size, devicePixelRatio));
}

QMovie* namedMovie(const QString& name, QObject* parent) {
    if (!hasImage(name)) {
        return nullptr;
    }
    auto* movie = new QMovie(imagePath(name), QByteArray(), parent);
    movie->setCacheMode(QMovie::CacheAll);
    return movie;
}

QString appearanceVariant(const QString& name, OSAppearance appearance) {
    return appearance == OSAppearance::dark ? name + QStringLiteral("_dark") : name;
}

} // namespace tarvik
