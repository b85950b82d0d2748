#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

namespace platform {

// One top-level window of the desktop, as the window list sees it.
struct TopLevelWindow
{
    quint32 id = 0;
    // Mapped, or iconified: a minimised window still counts as shown.
    bool visible = false;
    // An ordinary application window, framed by the window manager or
    // drawing its own title bar (not a menu, tool tip, dock, frameless
    // dialog or pop-up).
    bool decorated = false;
    QString className;
    QString title;
    qint64 pid = 0; // 0 when the window does not tell
};

// The desktop's top-level windows and what the window picker does to them,
// through xcb. Without an X server (offscreen) there are none.
namespace NativeWindows {

// Front to back in the stacking order: the window manager's client list
// where there is one, else the root window's children.
QList<TopLevelWindow> topLevelWindows();
// What is known of one window now; all empty for a window that is gone.
TopLevelWindow window(quint32 id);
// Maximises the window: through the window manager when one runs, else by
// giving it the whole screen.
bool maximize(quint32 window);
// Has the window redraw itself at once.
void repaint(quint32 window);
// Keeps a window of this program above the ordinary windows, or no longer,
// as Qt::WindowStaysOnTopHint would, but without Qt's making the window
// anew (which leaves the widget's own window id stale): a window not mapped
// is taken in with the state, a mapped one asks the window manager for it.
void keepAbove(quint32 window, bool above);

} // namespace NativeWindows

} // namespace platform
