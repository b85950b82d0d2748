#include "mainwindowlifetime.h"

#include <QChildEvent>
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
// How often a closed window asks again whether the program's loop may end.
constexpr int QuitCheckMs = 200;

int s_waits = 0;

// Asks the application again and again, until its loop has ended, whether
// it may end now, as Qt asks when the last lock on the loop goes. The quit
// that such a question posts is dropped when a nested loop starts before
// it arrives; without asking again the program would then stay up with no
// window, no restart and its single-instance guard held.
class QuitCheck : public QObject
{
public:
    explicit QuitCheck(QCoreApplication *application)
        : QObject(application)
    {
        connect(&m_timer, &QTimer::timeout, this, [] { QEventLoopLocker ask; });
        connect(application, &QCoreApplication::aboutToQuit, this, [this] {
            m_timer.stop();
            deleteLater();
        });
        m_timer.start(QuitCheckMs);
    }

    static void start()
    {
        static QPointer<QuitCheck> running;
        if (QCoreApplication *application = QCoreApplication::instance(); application && !running)
            running = new QuitCheck(application);
    }

private:
    QTimer m_timer;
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

void MainWindowLifetime::closed()
{
    if (std::exchange(m_closed, true))
        return;
    // Timers of the window still run until it is deleted: a closed window
    // that showed itself again (a repaint, a late box) would stand alone
    // on the screen, unconnected to anything.
    m_window->setAttribute(Qt::WA_DontShowOnScreen);
    // The program's loop may end now, which also ends every wait nested in it.
    m_loopRuns.reset();
    QuitCheck::start();
}

bool MainWindowLifetime::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return QObject::eventFilter(watched, event);
    if (m_closed && event->type() == QEvent::ChildPolished) {
        // A box that something still running opens over the closed window
        // shows nothing and ends at once.
        if (auto *box = qobject_cast<QDialog *>(static_cast<QChildEvent *>(event)->child())) {
            box->setAttribute(Qt::WA_DontShowOnScreen);
            QMetaObject::invokeMethod(box, &QDialog::reject, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
    if (event->type() != QEvent::DeferredDelete)
        return QObject::eventFilter(watched, event);
    closed();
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
