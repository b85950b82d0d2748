/*
 * Paints over the stock combo box and repositions its popup. A non-editable box gets an icon,
 * divider and arrow; an editable one sets the popup's width as it paints and, with focus, adds the
 * glow. Opening the popup only moves it.
 */
#include "kvcombobox.h"

#include <QListView>
#include <QPainter>

KvComboBox::KvComboBox(QWidget *parent)
    : QComboBox(parent)
{
    auto *list = new QListView(this);
    // Moves the list into the popup's container, so view()->parentWidget() below is that
    // container, not this box.
    setView(list);
    list->setFocusPolicy(Qt::NoFocus);
}

void KvComboBox::paintFocusGlow(QPainter &painter, const QRect &rect)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QColor(QStringLiteral("#0560dbf1")));
    // A one-pixel outline covers one pixel more than its size: 100 by 30 is drawn as 99 by 29.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.setPen(QColor(QStringLiteral("#2260dbf1")));
    painter.drawRect(rect.adjusted(1, 1, -2, -2));
    painter.setPen(QColor(QStringLiteral("#8860dbf1")));
    painter.drawRect(rect.adjusted(2, 2, -3, -3));
}

void KvComboBox::paintEvent(QPaintEvent *event)
{
    QComboBox::paintEvent(event);

    QPainter painter(this);
    const int h = height();
    if (!isEditable()) {
        // The icon's resource path names no picture, so Pw = Ph = 0 as a rule.
        const QPixmap icon(QStringLiteral(":/login/user-icon.png"));
        const int iconWidth = icon.width();
        painter.drawPixmap(10, (h - icon.height()) / 2, icon);
        const QColor grey(QStringLiteral("#D1D1D1"));
        painter.setPen(grey);
        painter.drawLine(iconWidth + 22, 10, iconWidth + 22, h - 10);
        // With h = 30 the corners lie at y = 10, 15 and 20.
        const QPointF triangle[3] = {
            QPointF(iconWidth + 23, (h - 10) / 2),
            QPointF(iconWidth + 25, h / 2),
            QPointF(iconWidth + 23, h - (h - 10) / 2),
        };
        painter.setBrush(grey);
        painter.drawPolygon(triangle, 3);
        return;
    }

    if (QWidget *container = view()->parentWidget())
        container->setFixedWidth(width() - 3);
    if (hasFocus())
        paintFocusGlow(painter, rect());
}

void KvComboBox::showPopup()
{
    // Hidden until the container has moved, so the list does not show at the base class's
    // position.
    view()->hide();
    QComboBox::showPopup();
    if (QWidget *container = view()->parentWidget())
        container->move(mapToGlobal(QPoint(-1, height() - 1)));
    view()->show();
}
