/*
 * Paints QLabel's own content first and then an overlay over it, chosen by m_mode: the section
 * text on a half-transparent dark fill, a grey no-course text, or the section plus a badge. The
 * setters store a value and call update(), so several in a row lead to one repaint.
 */
#include "kvlabel.h"

#include <QPainter>

namespace {

QFont overlayFont(const QFont &base, int pixelSize)
{
    QFont font = base;
    font.setFamily(QStringLiteral("微软雅黑"));
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

KvLabel::KvLabel(QWidget *parent)
    : QLabel(parent)
{}

void KvLabel::setSectionText(const QString &text)
{
    m_sectionText = text;
    update();
}

void KvLabel::setBadgeText(const QString &text)
{
    m_badgeText = text;
    update();
}

void KvLabel::setMode(int mode)
{
    m_mode = mode;
    update();
}

void KvLabel::setShowBadge(bool show)
{
    m_showBadge = show;
    update();
}

void KvLabel::paintSection(QPainter &painter, const QRect &area)
{
    painter.fillRect(area, QColor(QStringLiteral("#7f000000")));
    painter.setPen(QColor(QStringLiteral("#ffffff")));
    painter.setFont(overlayFont(painter.font(), 16));
    painter.drawText(area.translated(1, 1), Qt::AlignCenter, tr("Current: %1").arg(m_sectionText));
}

void KvLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);

    QPainter painter(this);
    const QRect area = rect();
    switch (m_mode) {
    case SectionMode:
        paintSection(painter, area);
        break;
    case NoCourseMode:
        painter.setPen(QColor(QStringLiteral("#999999")));
        painter.setFont(overlayFont(painter.font(), 16));
        painter.drawText(area, Qt::AlignCenter, tr("No Course is available~"));
        break;
    case MultiPlayMode:
        paintSection(painter, area);
        painter.setFont(overlayFont(painter.font(), 12));
        if (m_showBadge) {
            // The top edge lies 17 above the label and is clipped. For a label of 140 by 90 the
            // visible box is 70 wide and 35 high; the text rectangle runs from -17 to 50, which
            // centres the words near the middle of that box.
            painter.fillRect(area.adjusted(0, -17, -70, -55), QColor(QStringLiteral("#1BBCF1")));
            painter.setPen(QColor(QStringLiteral("#ffffff")));
            painter.drawText(area.adjusted(4, -17, -75, -40), Qt::AlignCenter, m_badgeText);
        }
        break;
    default:
        break;
    }
}
