/*
 * Paints over a course picture: in one mode a kind badge in the corner, in the other a bar whose
 * length is m_progress times the width. Other modes, and kinds without badge text, show the plain
 * label.
 */
#include "labellivingcourse.h"

#include <QPainter>

#include <algorithm>

LabelLivingCourse::LabelLivingCourse(QWidget *parent)
    : QLabel(parent)
{
    setMinimumWidth(100);
}

void LabelLivingCourse::setKind(int kind)
{
    m_kind = kind;
    update();
}

void LabelLivingCourse::setMode(int mode)
{
    m_mode = mode;
    update();
}

void LabelLivingCourse::setProgress(float progress)
{
    m_progress = progress;
    update();
}

QString LabelLivingCourse::badgeText() const
{
    switch (m_kind) {
    case 2:
        return tr("Record");
    case 3:
        return tr("Offline");
    default:
        // Live courses are the rule and carry no badge.
        return QString();
    }
}

void LabelLivingCourse::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    if (m_mode == KindBadgeMode)
        paintBadge(painter);
    else if (m_mode == ProgressMode)
        paintProgress(painter);
}

void LabelLivingCourse::paintBadge(QPainter &painter)
{
    const QString text = badgeText();
    if (text.isEmpty())
        return;
    // The right quarter of the width and a seventh of the height, at least one pixel: a label of
    // 200 by 140 gets a box of 50 by 20 at x 150.
    const int left = width() * 3 / 4;
    const QRect box(left, 0, width() - left, std::max(height() / 7, 1));
    painter.fillRect(box, m_kind == 2 ? QColor(QStringLiteral("#26ac3d")) : QColor(QStringLiteral("#4c4781")));
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, text);
}

void LabelLivingCourse::paintProgress(QPainter &painter)
{
    const qreal filled = qreal(m_progress) * width();
    // Also keeps the division below from dividing by zero.
    if (filled <= 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor green(QStringLiteral("#14c33c"));
    painter.setPen(green);
    painter.setBrush(green);
    // The radius is a percentage of half the bar's width, so 500 / filled comes to 2.5 pixels at
    // any length: 100 filled gives 5 percent of 50. The cap takes over below about 5 pixels.
    const qreal xRound = std::min(500.0 / filled, 99.0);
    painter.drawRoundedRect(QRectF(0, 0, filled, height()), xRound, 99, Qt::RelativeSize);
}
