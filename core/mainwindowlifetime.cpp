#include "mainwindowlifetime.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDialog>
#include <QEventLoopLocker>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <utility>

namespace {

// A held deletion looks this often whether the nested loops have returned,
// for the rare case that the program's loop goes on without its window.
constexpr int RetryMs = 100;

int s_waits = 0;

// From the main window's close on, no window of the program comes on the
// screen, whatever its parent: a box opened by code still running (a reply,
// a timer, a wait the close ended), parented inside the window or to
// nothing, and a tool window made before the close and shown again. Each
// window is kept off the screen while it is hidden (a window shown then
// would be unmapped and mapped again, and a modal one counted twice by Qt);
// a box then ends as it shows, as nobody could answer it.
class OffScreenGuard : public QObject
{
public:
    explicit OffScreenGuard(QObject *parent)
        : QObject(parent)
    {
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows)
            keepOffScreen(window);
        QCoreApplication::instance()->installEventFilter(this);
    }

    // The windows show again as before: only a test goes on after the
    // window has gone.
    ~OffScreenGuard() override
    {
        for (const QPointer<QWidget> &window : qAsConst(m_kept)) {
            if (window)
                window->setAttribute(Qt::WA_DontShowOnScreen, false);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::Polish: // before a new window first shows
        case QEvent::Hide:
            keepOffScreen(widget);
            break;
        case QEvent::Show:
            if (auto *box = qobject_cast<QDialog *>(widget); box && m_kept.contains(box))
                QMetaObject::invokeMethod(box, &QDialog::reject, Qt::QueuedConnection);
            break;
        default:
            break;
        }
        return false;
    }

private:
    void keepOffScreen(QWidget *widget)
    {
        if (!widget->isWindow() || widget->isVisible() || widget->testAttribute(Qt::WA_DontShowOnScreen))
            return;
        widget->setAttribute(Qt::WA_DontShowOnScreen);
        m_kept << widget;
    }

    QList<QPointer<QWidget>> m_kept;
};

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
    new OffScreenGuard(this);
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
    if (watched != m_window || event->type() != QEvent::DeferredDelete)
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
