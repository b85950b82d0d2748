#include "mainwindowlifetime.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoopLocker>
#include <QThread>
#include <QWidget>

namespace {

// A held deletion looks this often whether the nested loops have returned,
// for the rare case that the program's loop goes on without its window.
constexpr int RetryMs = 100;

} // namespace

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
    return QThread::currentThread()->loopLevel() > m_outermostLevel;
}

bool MainWindowLifetime::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::DeferredDelete)
        return QObject::eventFilter(watched, event);
    // The window has closed: the program's loop may end now, which also
    // ends every wait nested in it.
    m_loopRuns.reset();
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
