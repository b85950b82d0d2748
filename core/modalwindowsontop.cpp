#include "modalwindowsontop.h"

#include "platform/nativewindows.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

quint32 nativeId(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle ? quint32(handle->winId()) : 0;
}

} // namespace

ModalWindowsOnTop::ModalWindowsOnTop(QObject *parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

ModalWindowsOnTop::~ModalWindowsOnTop()
{
    // The windows still lifted are kept on top no longer than this lives.
    const QList<QPointer<QWidget>> lifted = m_lifted;
    for (const QPointer<QWidget> &window : lifted) {
        if (window)
            release(window);
    }
}

bool ModalWindowsOnTop::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (!widget->isWindow())
        return false;
    // A window's show event comes before the window is mapped: the window
    // manager takes it in with the state it is given here.
    if (type == QEvent::Show && widget->isModal() && !isKeptOnTop(widget) && keptOnTopShowsBeside(widget))
        lift(widget);
    else if (type == QEvent::Hide && m_lifted.contains(widget))
        release(widget);
    return false;
}

bool ModalWindowsOnTop::isKeptOnTop(const QWidget *window)
{
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

bool ModalWindowsOnTop::keptOnTopShowsBeside(const QWidget *window)
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (const QWidget *other : windows) {
        if (other != window && other->isVisible() && !other->testAttribute(Qt::WA_DontShowOnScreen)
            && isKeptOnTop(other))
            return true;
    }
    return false;
}

void ModalWindowsOnTop::lift(QWidget *window)
{
    // The native window only: Qt makes a window anew whose own flag changes.
    const quint32 id = nativeId(window);
    if (id == 0)
        return;
    platform::NativeWindows::keepAbove(id, true);
    m_lifted.removeAll(nullptr);
    m_lifted << window;
}

void ModalWindowsOnTop::release(QWidget *window)
{
    m_lifted.removeAll(window);
    platform::NativeWindows::keepAbove(nativeId(window), false);
}
