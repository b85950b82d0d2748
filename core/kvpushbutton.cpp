/*
 * Paints a button in two passes: the style draws frame and text around a transparent icon, then
 * the real icon and the caption go on top. Enter and leave events keep the hover flag that selects
 * the icon's picture; without an icon the base class paints everything.
 */
#include "kvpushbutton.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

KvPushButton::KvPushButton(QWidget *parent)
    : QPushButton(parent)
{}

void KvPushButton::SetButtonText(const QString &caption)
{
    m_caption = caption;
    update();
}

QIcon::Mode KvPushButton::iconMode(bool enabled, bool hover)
{
    // Hover is tested first, so it wins even on a disabled button.
    if (hover)
        return QIcon::Active;
    return enabled ? QIcon::Normal : QIcon::Disabled;
}

QIcon::State KvPushButton::iconState(bool checked, bool hover)
{
    return hover || checked ? QIcon::On : QIcon::Off;
}

void KvPushButton::enterEvent(QEvent *event)
{
    QPushButton::enterEvent(event);
    m_hover = true;
}

void KvPushButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    m_hover = false;
}

void KvPushButton::paintEvent(QPaintEvent *event)
{
    if (icon().isNull()) {
        QPushButton::paintEvent(event);
        return;
    }

    // The style draws the button with an invisible icon of the same size,
    // so its frame and text keep their places; the icon and caption follow.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    QPixmap transparent(iconSize());
    transparent.fill(QColor(QStringLiteral("#00ffffff")));
    option.icon = QIcon(transparent);
    painter.drawControl(QStyle::CE_PushButton, option);

    const QPixmap picture = icon().pixmap(iconSize(), iconMode(isEnabled(), m_hover), iconState(isChecked(), m_hover));
    painter.drawPixmap(QRect(QPoint((width() - iconSize().width()) / 2, 10), iconSize()), picture);

    painter.setFont(font());
    const int captionWidth = fontMetrics().horizontalAdvance(m_caption);
    // The y value is the text's baseline, 20 pixels below the icon, whose top is at 10: a 40 pixel
    // high icon ends at 50 and the baseline lies at 70.
    painter.drawText((width() - captionWidth) / 2, iconSize().height() + 30, m_caption);
}
