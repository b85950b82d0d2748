#include "mainwindowlifetime.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QDialog>
#include <QEventLoopLocker>
#include <QThread>
#include <QWidget>

#include <utility>

namespace {

// A held deletion looks this often whether the nested loops have returned,
// for the rare case that the program's loop goes on without its window.
constexpr int RetryMs = 100;

int s_waits = 0;

} // namespace

MainWindowLifetime::Wait::Wait()
{
    ++s_waits;
}

MainWindowLifetime::Wait::~Wait()
{
    --s_waits;
}

MainWindowLifetime::MainWindowLifetime(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_loopRuns(std::make_unique<QEventLoopLocker>())
    , m_outermostLevel(QThread::currentThread()->loopLevel() + 1)
{
    // Posted events arrive in order: this one comes before any deletion.
    QMetaObject::invokeMethod(
        this, [this] { m_outermostLevel = QThread::currentThread()->loopLevel(); }, Qt::QueuedConnection);
    m_retry.setInterval(RetryMs);
    connect(&m_retry, &QTimer::timeout, this, [this] {
        if (!insideNestedLoop())
            deleteOnceOutermost();
    });
    // Once the program's loop has ended, nothing waits any more.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        if (m_deletionHeld)
            deleteOnceOutermost();
    });
    window->installEventFilter(this);
}

MainWindowLifetime::~MainWindowLifetime() = default;

bool MainWindowLifetime::insideNestedLoop() const
{
    // Every wait inside the program's loop adds one.
    return s_waits > 0 || QThread::currentThread()->loopLevel() > m_outermostLevel;
}

bool MainWindowLifetime::insideProgramLoop() const
{
    // A window whose events came first outside any loop (driven step by
    // step) has no program's loop to end.
    return m_outermostLevel > 0 && QThread::currentThread()->loopLevel() >= m_outermostLevel;
}

void MainWindowLifetime::windowClosed()
{
    if (std::exchange(m_closed, true))
        return;
    // Timers of the window, and code that resumes after a wait the close
    // ended, still run until it is deleted: a closed window that showed
    // itself again (a repaint, a late box) would stand alone on the
    // screen, unconnected to anything, and a modal box would wait there.
    m_window->setAttribute(Qt::WA_DontShowOnScreen);
    m_loopRuns.reset();
    // The program ends with its window. A quit that Qt is asked for is
    // refused while any window shows (the log viewer, or this one shown
    // again by its own timers) and can be dropped by a loop that starts
    // before it arrives; the program would then stay up with no window, no
    // restart and its single-instance guard held. Ended here, every loop
    // running ends, and one started later returns at once.
    if (insideProgramLoop())
        QCoreApplication::exit(0);
}

bool MainWindowLifetime::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return QObject::eventFilter(watched, event);
    if (m_closed && event->type() == QEvent::ChildPolished) {
        // What something still running opens over the closed window (a box,
        // a tip) shows nothing, and a box ends at once.
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->isWidgetType() && static_cast<QWidget *>(child)->isWindow())
            static_cast<QWidget *>(child)->setAttribute(Qt::WA_DontShowOnScreen);
        if (auto *box = qobject_cast<QDialog *>(child))
            QMetaObject::invokeMethod(box, &QDialog::reject, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }
    if (event->type() != QEvent::DeferredDelete)
        return QObject::eventFilter(watched, event);
    windowClosed();
    if (!insideNestedLoop()) {
        m_retry.stop();
        m_deletionHeld = false;
        return false;
    }
    if (!m_deletionHeld)
        qDebug() << "[MainWindowLifetime] the window closed inside a wait; it goes once the wait has returned";
    m_deletionHeld = true;
    m_retry.start();
    return true;
}

void MainWindowLifetime::deleteOnceOutermost()
{
    m_retry.stop();
    m_window->deleteLater();
}
