#include "kvwindowposition.h"

#include "platform/nativewindowgeometry.h"

#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <utility>

namespace {

constexpr int GiveUpMs = 2000;

KvWindowPosition *followerOf(const QWidget *window)
{
    return window ? window->findChild<KvWindowPosition *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

KvWindowPosition::KvWindowPosition(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
    m_giveUp.setSingleShot(true);
    m_giveUp.setInterval(GiveUpMs);
    connect(&m_giveUp, &QTimer::timeout, this, &KvWindowPosition::stopWaiting);
}

KvWindowPosition *KvWindowPosition::follow(QWidget *window)
{
    if (KvWindowPosition *follower = followerOf(window))
        return follower;
    return new KvWindowPosition(window);
}

void KvWindowPosition::centreOver(QWidget *window, const QWidget *over)
{
    const QWidget *anchor = over ? over->window() : nullptr;
    const QScreen *screen = anchor ? anchor->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Laid out first: a window never shown yet has its form's size.
    if (QLayout *layout = window->layout())
        layout->activate();
    const QRect area = screen->availableGeometry();
    // Mapped, not minimised: what the window manager shows, whatever Qt's
    // idea of the window's state.
    const bool onScreen = anchor && anchor->isVisible() && anchor->windowHandle()
        && anchor->windowHandle()->isExposed();
    const QRect target = onScreen ? anchor->frameGeometry() : area;
    QRect placed = window->frameGeometry();
    placed.moveCenter(target.center());
    // Whole on the screen, its top left corner first.
    placed.moveRight(qMin(placed.right(), area.right()));
    placed.moveBottom(qMin(placed.bottom(), area.bottom()));
    placed.moveLeft(qMax(placed.left(), area.left()));
    placed.moveTop(qMax(placed.top(), area.top()));
    window->move(placed.topLeft());
}

void KvWindowPosition::whenPlaced(QWidget *window, QObject *context, std::function<void()> action)
{
    KvWindowPosition *follower = followerOf(window);
    if (!follower || !follower->m_pending) {
        action();
        return;
    }
    // Queued: the check runs inside the window's exposure, which a modal
    // box opened from there would hold up, leaving the window unpainted.
    auto pending = std::make_shared<std::function<void()>>(std::move(action));
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(
        follower, &KvWindowPosition::placed, context,
        [once, pending] {
            QObject::disconnect(*once);
            const std::function<void()> run = std::exchange(*pending, nullptr);
            if (run)
                run();
        },
        Qt::QueuedConnection);
}

bool KvWindowPosition::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::Show) {
            // Every mapping is a new placement by the window manager.
            m_pending = true;
            if (QWindow *handle = m_window->windowHandle())
                handle->installEventFilter(this);
            m_giveUp.start();
        } else if (event->type() == QEvent::Hide) {
            stopWaiting();
        }
    } else if (event->type() == QEvent::Expose && m_pending && watched == m_window->windowHandle()
               && m_window->windowHandle()->isExposed()) {
        check();
    }
    return QObject::eventFilter(watched, event);
}

void KvWindowPosition::stopWaiting()
{
    if (!m_pending)
        return;
    m_pending = false;
    m_giveUp.stop();
    emit placed();
}

void KvWindowPosition::check()
{
    if (!m_pending)
        return;
    // Mapped, the window stands where the window manager put it for good.
    const QRect shown = platform::nativeWindowGeometry(m_window->winId());
    const QPoint seen = m_window->geometry().topLeft();
    if (!shown.isEmpty() && shown.topLeft() != seen) {
        qDebug().noquote() << "[KvWindowPosition]" << m_window->objectName() << "stands at" << shown.topLeft()
                           << "where Qt saw" << seen;
        m_window->move(m_window->pos() + (shown.topLeft() - seen));
    }
    stopWaiting();
}
