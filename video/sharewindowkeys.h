#pragma once

#include <QKeyEvent>

// The picker and the share bars are frameless tool windows that stay while
// a share runs: Escape and Alt+F4 must not close them.
inline bool isSwallowedShareKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Escape || (event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier);
}
