/*
 * Draws the day panel over an ordinary text edit, from strings that the setters store without
 * repainting. The press area is computed apart from the drawn link text, so moving one means
 * moving the other.
 */
#include "obstextedit.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kTextColor(QStringLiteral("#3d4557"));

} // namespace

OBSTextEdit::OBSTextEdit(QWidget *parent)
    : QTextEdit(parent)
{}

QRect OBSTextEdit::backTodayArea() const
{
    // A 300 by 300 panel gives an area 90 wide and 135 high at (10, 5).
    return rect().adjusted(10, 5, -200, -160);
}

void OBSTextEdit::paintEvent(QPaintEvent *event)
{
    // The base class paints first so that the labels lie on top. A scroll area's contents are
    // painted on the viewport, so the painter opens there.
    QTextEdit::paintEvent(event);

    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area = rect();
    const int w = area.width();
    const int h = area.height();

    painter.save();
    painter.setPen(kTextColor);
    QFont font = painter.font();
    font.setPixelSize(14);
    painter.setFont(font);
    // A box 50 wide and 35 high that ends 5 px above the bottom right corner.
    painter.drawText(QRectF(area.adjusted(w - 50, h - 40, 0, -5)), m_countText + m_countSuffix, QTextOption());
    painter.restore();

    painter.save();
    painter.setPen(QColor(QStringLiteral("#333333")));
    font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.drawText(QRectF(area.adjusted(10, 5, -100, -100)), tr("BackToday"), QTextOption());
    painter.restore();

    painter.save();
    painter.setPen(kTextColor);
    painter.drawText(QRectF(area.left() + w - 50, area.top() + 5, 50, 35), m_weekText, QTextOption());
    painter.restore();

    painter.save();
    font = painter.font();
    font.setPixelSize(70);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(kTextColor);
    QRect square(0, 0, 100, 100);
    square.moveCenter(area.center());
    painter.drawText(square, Qt::AlignCenter, m_dayText);
    painter.restore();
}

void OBSTextEdit::mousePressEvent(QMouseEvent *event)
{
    QTextEdit::mousePressEvent(event);
    // Set before the emit, since receivers get a reference to this member and can change it.
    m_backToTodayInfo = true;
    if (backTodayArea().contains(event->pos()))
        emit BackToToday(m_backToTodayInfo);
}
