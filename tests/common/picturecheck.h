#pragma once

// Telling a picture from a flat fill in screenshots of video tiles.

#include <QImage>
#include <QRect>
#include <QSet>

namespace PictureCheck {

// How many colours (to four bits a channel) a sampled area holds: a flat
// fill has one or two, a test picture or a camera frame many.
inline int distinctColours(const QImage &image, const QRect &area)
{
    QSet<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); y += 4) {
        for (int x = area.left(); x <= area.right(); x += 4)
            colours.insert(image.pixel(x, y) & 0xF0F0F0);
    }
    return colours.size();
}

} // namespace PictureCheck
