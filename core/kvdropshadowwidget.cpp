/*
 * Paints a white body with a shadow that fades outward into the translucent margin, and moves the
 * window while the left button is held. Press, move and release share the drag flag and the
 * cursor's offset from the window's corner.
 */
#include "kvdropshadowwidget.h"

#include "kvopaqueshape.h"
#include "kvwindowposition.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

KvDropShadowWidget::KvDropShadowWidget(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    KvWindowPosition::follow(this);
    // The shadow would draw black where no compositing manager runs.
    KvOpaqueShape::follow(this);
}

void KvDropShadowWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = true;
    // With the window at (100, 50), a press at (130, 90) stores (30, 40); moving to (150, 100)
    // then puts the window at (120, 60).
    m_dragOffset = event->globalPos() - pos();
}

void KvDropShadowWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        move(event->globalPos() - m_dragOffset);
}

void KvDropShadowWidget::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
}

void KvDropShadowWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(ShadowWidth, ShadowWidth, width() - 2 * ShadowWidth, height() - 2 * ShadowWidth, Qt::white);
    for (int i = 0; i < ShadowWidth; ++i) {
        // Each outline lies one pixel further out and is fainter: alpha is 150 at i = 0, 50 at i =
        // 4 and 0 at i = 9. A larger ShadowWidth would make it negative.
        const int alpha = int(150 - 50 * std::sqrt(double(i)));
        painter.setPen(QColor(0, 0, 0, alpha));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(ShadowWidth - i, ShadowWidth - i, width() - 2 * ShadowWidth + 2 * i,
                         height() - 2 * ShadowWidth + 2 * i);
    }
}
