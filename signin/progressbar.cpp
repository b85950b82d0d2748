/*
 * Paints the bar from two pictures, with fillWidth turning the value into the number of foreground
 * pixels that paintEvent shows.
 */
#include "progressbar.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>

ProgressBar::ProgressBar(QWidget *parent)
    : QProgressBar(parent)
{}

int ProgressBar::fillWidth(int width, int value, int minimum, int maximum)
{
    // A busy bar (0 to 0) has no width to compute.
    if (maximum <= minimum)
        return 0;
    // 64 bits keep width times value from overflowing; 200 pixels at 50 of 0 to 100 give 100.
    const qint64 fill = qint64(width) * value / (qint64(maximum) - minimum);
    return int(std::clamp<qint64>(fill, 0, width));
}

void ProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), QPixmap(QStringLiteral(":/img/upgrader/bg_progress.png")));
    const int fill = fillWidth(width(), value(), minimum(), maximum());
    if (fill <= 0)
        return;
    const QRect filled(0, 0, fill, height());
    // Source and target are the same rectangle, so the foreground is cut off and not squeezed.
    painter.drawPixmap(filled, QPixmap(QStringLiteral(":/img/upgrader/fg_progress.png")), filled);
}
