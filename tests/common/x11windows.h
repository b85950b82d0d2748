#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QtGlobal>

class QWindow;

// Looks at the top-level windows of other processes on the X server, the
// way a window manager would, so tests can drive whole programs.
class X11Windows
{
public:
    X11Windows();
    ~X11Windows();

    bool isConnected() const;

    // Mapped top-level windows whose _NET_WM_PID is `pid`.
    QList<quint32> windowsOfProcess(qint64 pid) const;
    QString windowTitle(quint32 window) const;
    // The child of the root window that holds `window`: under a window
    // manager its frame, without one the window itself; 0 when it is gone.
    quint32 topLevelOf(quint32 window) const;
    // The child of the root window that the X server shows at `point` of the
    // screen: the highest viewable one there, whatever Qt believes of its
    // own windows' order.
    quint32 topmostAt(const QPoint &point) const;
    // Asks the window to close, as a window manager's close button (or its
    // Alt+F4) does: a WM_DELETE_WINDOW client message.
    void requestClose(quint32 window) const;
    // The same for a window of this program, waiting until Qt has handled
    // the request; false when it never arrived.
    static bool closeAsWindowManager(QWindow *window, int timeoutMs = 5000);

private:
    struct Private;
    Private *d;
};
