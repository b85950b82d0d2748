#pragma once

#include <QCloseEvent>
#include <QKeyEvent>

// The picker and the share bars are frameless tool windows that stay while
// a share runs: Escape and Alt+F4 must not close them.
inline bool isSwallowedShareKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Escape || (event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier);
}

// Where a window manager handles Alt+F4 (and on its own close buttons), the
// key never reaches the window: the close arrives as a close request from
// outside. Such a close is ignored like the key; the program's own close()
// still closes.
inline bool isWindowManagerClose(const QCloseEvent *event)
{
    return event->spontaneous();
}
