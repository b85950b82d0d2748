/*
 * Drags a window by filtering its mouse events and adding the cursor's movement since the last
 * handled event to the window's position. The press starts the drag and the release ends it.
 * Events still reach the widget, as the base filter returns false.
 */
#include "kvframelesshelper.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

KvFramelessHelper::KvFramelessHelper(QWidget *widget, bool freeMove)
    : QObject(widget)
    , m_widget(widget)
    , m_freeMove(freeMove)
{
    widget->installEventFilter(this);
    widget->setMouseTracking(true);
}

bool KvFramelessHelper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_widget)
        return QObject::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_lastGlobalPos = static_cast<QMouseEvent *>(event)->globalPos();
        m_pressed = true;
        m_widget->setCursor(Qt::ClosedHandCursor);
        break;
    case QEvent::MouseButtonRelease:
        m_pressed = false;
        m_widget->setCursor(Qt::ArrowCursor);
        break;
    case QEvent::MouseMove: {
        // The closed hand set on press is also a condition for dragging: if other code changes the
        // cursor meanwhile, the window stops following.
        if (!m_pressed || m_widget->cursor().shape() != Qt::ClosedHandCursor || m_widget->isMaximized())
            break;
        const QPoint globalPos = static_cast<QMouseEvent *>(event)->globalPos();
        QPoint target = m_widget->pos() + (globalPos - m_lastGlobalPos);
        if (!m_freeMove) {
            if (const QScreen *screen = QGuiApplication::primaryScreen()) {
                // Lower bound first: a window wider than the screen ends at a negative x.
                const QRect screenRect = screen->geometry();
                // On a screen 1920 wide, a window 400 wide aimed at x = 1700 stops at 1520, and
                // one aimed at -30 stops at 0.
                target.setX(std::min(std::max(target.x(), 0), screenRect.width() - m_widget->width()));
                target.setY(std::min(std::max(target.y(), 0), screenRect.height() - m_widget->height()));
            }
        }
        m_widget->move(target);
        // Advances even when the target was clamped, so the window turns back as soon as the
        // cursor does.
        m_lastGlobalPos = globalPos;
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
