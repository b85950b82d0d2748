/*
 * Chooses the painting by mode on every paint event. The back and tab modes draw the whole button
 * themselves, while a mode outside the enum, such as the initial 3, gets the normal push button
 * look.
 */
#include "pushbuttonlivingcourse.h"

#include <QPainter>
#include <QPainterPath>

PushButtonLivingCourse::PushButtonLivingCourse(QWidget *parent)
    : QPushButton(parent)
{
    setAutoFillBackground(false);
    setContentsMargins(0, 0, 0, 0);
    setCursor(Qt::PointingHandCursor);
}

void PushButtonLivingCourse::setMode(int mode)
{
    m_mode = mode;
    // Schedules a repaint, as the mode only takes effect in paintEvent.
    update();
}

// paintTab draws with this same font, so a width measured with it fits the drawn text.
QFont PushButtonLivingCourse::tabFont()
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(12);
    return font;
}

void PushButtonLivingCourse::paintEvent(QPaintEvent *event)
{
    switch (m_mode) {
    case InvisibleMode:
        // Only the painting is skipped; the mode itself does not stop the button from taking
        // clicks.
        return;
    case BackMode: {
        QPainter painter(this);
        paintBack(painter);
        return;
    }
    case TabMode: {
        QPainter painter(this);
        paintTab(painter);
        return;
    }
    default:
        QPushButton::paintEvent(event);
    }
}

void PushButtonLivingCourse::paintBack(QPainter &painter)
{
    painter.setPen(Qt::white);
    painter.setBrush(Qt::white);
    // An outline drawn by a 1 px pen reaches one pixel past the rectangle's width and height,
    // hence the -1 to stay inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setRenderHint(QPainter::Antialiasing);
    QPen chevron(QColor(QStringLiteral("#FFAA7F")));
    chevron.setWidthF(2);
    painter.setPen(chevron);
    painter.setBrush(Qt::NoBrush);
    QPainterPath path;
    // On a button 30 px high the chevron runs from (10, 8) to (0, 15) and back to (10, 22).
    path.moveTo(10, 8);
    path.lineTo(0, height() / 2.0);
    path.lineTo(10, height() - 8);
    painter.drawPath(path);
    painter.setPen(palette().color(QPalette::ButtonText));
    // The 20 px indent keeps the text clear of the chevron.
    painter.drawText(rect().adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
}

void PushButtonLivingCourse::paintTab(QPainter &painter)
{
    const QColor line(QStringLiteral("#dddddd"));
    const QRect area = rect();
    painter.setFont(tabFont());
    if (isChecked()) {
        painter.fillRect(area, Qt::white);
        painter.setPen(line);
        painter.drawLine(area.topLeft(), area.bottomLeft());
        painter.drawLine(area.topRight(), area.bottomRight());
        const QColor accent(QStringLiteral("#fe8135"));
        // Painted after the side lines, so the 4 px bar covers their top ends.
        painter.fillRect(QRect(0, 0, area.width(), 4), accent);
        painter.setPen(accent);
    } else {
        painter.fillRect(area, QColor(QStringLiteral("#fafafa")));
        painter.setPen(line);
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        painter.setPen(QColor(QStringLiteral("#666666")));
    }
    painter.drawText(area, Qt::AlignCenter, text());
}
