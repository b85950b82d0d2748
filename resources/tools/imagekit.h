#pragma once

// What the picture generators share: a transparent canvas, a round pen, and
// writing a picture into the output folder.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <cstdio>
#include <functional>

namespace ImageKit {

inline QImage canvas(int width, int height, const QColor &fill = Qt::transparent)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

inline QPen roundPen(const QColor &color, double width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Writes `image` as `folder`/`name`, making the folders on the way.
inline void save(const QImage &image, const QString &folder, const QString &name)
{
    const QString path = folder + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

using Drawing = std::function<void(QPainter &)>;

// An antialiased transparent picture of the given size, drawn by `drawing`.
inline QImage paint(int width, int height, const Drawing &drawing)
{
    QImage image = canvas(width, height);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawing(p);
    p.end();
    return image;
}

} // namespace ImageKit
