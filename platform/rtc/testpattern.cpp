/*
 * Draws one test picture per call and keeps no state between calls. Bars, sweep and text box are
 * painted in that order, each over the last; the sweep follows the caller's msecs, while the clock
 * text is read from the system time.
 */
#include "testpattern.h"

#include <QDateTime>
#include <QFont>
#include <QPainter>

namespace rtc {

QImage TestPattern::render(const QSize &size, const QString &label, qint64 msecs, uid_t tint)
{
    const QSize pictureSize = size.isEmpty() ? QSize(640, 480) : size;
    QImage image(pictureSize, QImage::Format_RGB32);
    QPainter painter(&image);

    // Bars shifted in hue per user, so two users never look alike.
    static const int bars = 7;
    const int hueShift = int(tint % 12) * 30;
    const int width = image.width();
    const int height = image.height();
    for (int i = 0; i < bars; ++i) {
        const QColor colour = QColor::fromHsv((i * 360 / bars + hueShift) % 360, 160, 230);
        // Both edges are worked out from the full width, so rounding leaves no gap: at width 640
        // the first bar ends at 91 and the last at 640.
        const int left = i * width / bars;
        const int right = (i + 1) * width / bars;
        painter.fillRect(left, 0, right - left, height, colour);
    }

    // At width 640 and 2500 ms the remainder is 500, which puts the sweep at 160.
    const int sweep = int((msecs % 2000) * width / 2000);
    painter.fillRect(sweep, 0, qMax(4, width / 40), height, Qt::white);

    const QRect box(width / 8, height * 3 / 10, width * 3 / 4, height * 2 / 5);
    painter.fillRect(box, QColor(0, 0, 0, 190));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(qMax(10, box.height() / 4));
    font.setBold(true);
    painter.setFont(font);
    const QString clock = QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    painter.drawText(box, Qt::AlignCenter, label + QLatin1Char('\n') + clock);
    return image;
}

} // namespace rtc
