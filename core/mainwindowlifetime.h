#pragma once

#include <QObject>
#include <QTimer>

#include <memory>

class QEventLoopLocker;
class QWidget;

// Ties the program's event loop to its main window, a window that deletes
// itself when it closes and tells this when it has closed:
// - the loop goes on while the window is open, also while the window is
//   hidden (a class loading, a window shared) and the last box shown over it
//   closes;
// - once the window has closed, the program's loop ends, whatever other
//   window is still shown, and the window is deleted only when control is
//   back in the outermost loop. Code that waits in a nested loop (a modal
//   dialog, a menu, a synchronous request) finds its window still there
//   when that loop returns, also when the window closed inside it;
// - from its close on, no window of the program shows, whatever its
//   parent and whatever still runs, and a box opened then ends at once.
class MainWindowLifetime : public QObject
{
    Q_OBJECT

public:
    explicit MainWindowLifetime(QWidget *window);
    ~MainWindowLifetime() override;

    // The window's close was accepted: called from its close event.
    void windowClosed();

    // A wait that runs the events itself instead of in an event loop of its
    // own (one that must go on while the program's loop ends) counts as a
    // nested loop while it lives.
    class Wait
    {
    public:
        Wait();
        ~Wait();
        Wait(const Wait &) = delete;
        Wait &operator=(const Wait &) = delete;
    };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool insideNestedLoop() const;
    bool insideProgramLoop() const;
    void deleteOnceOutermost();

    QWidget *m_window;
    std::unique_ptr<QEventLoopLocker> m_loopRuns;
    // The level of the loop that runs the program: the first one to deliver
    // the window's posted events.
    int m_outermostLevel;
    // Looks again while a deletion is held and the program's loop goes on.
    QTimer m_retry;
    bool m_deletionHeld = false;
    bool m_closed = false;
};
