#pragma once

// Reading colours off screenshots.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QtGlobal>

namespace PixelChecks {

inline bool near(const QColor &a, const QColor &b, int tolerance = 40)
{
    return qAbs(a.red() - b.red()) < tolerance && qAbs(a.green() - b.green()) < tolerance
        && qAbs(a.blue() - b.blue()) < tolerance;
}

// Pixels of `area` that show a colour rather than white or grey.
inline int colouredPixels(const QImage &picture, const QRect &area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom() && y < picture.height(); ++y) {
        for (int x = area.left(); x <= area.right() && x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            n += qMax(c.red(), qMax(c.green(), c.blue())) - qMin(c.red(), qMin(c.green(), c.blue())) > 80;
        }
    }
    return n;
}

inline int pixelsNear(const QImage &picture, const QRect &area, const QColor &colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom() && y < picture.height(); ++y) {
        for (int x = area.left(); x <= area.right() && x < picture.width(); ++x)
            n += near(picture.pixelColor(x, y), colour, 30);
    }
    return n;
}

// The darkest pixel of a row band: text shows dark, greyed text light.
inline int darkest(const QImage &picture, const QRect &area)
{
    int value = 255;
    for (int y = area.top(); y <= area.bottom() && y < picture.height(); ++y) {
        for (int x = area.left(); x <= area.right() && x < picture.width(); ++x)
            value = qMin(value, qGray(picture.pixel(x, y)));
    }
    return value;
}

} // namespace PixelChecks
