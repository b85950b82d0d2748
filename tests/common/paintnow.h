#pragma once

#include <QApplication>
#include <QWidget>

namespace TestSupport {

// Puts what the windows show now on the screen: the posted layouts and
// updates run, then every visible window paints and flushes at once. A
// screenshot taken next shows the state the test has reached, with no sleep
// for the painting to catch up.
inline void paintNow()
{
    QCoreApplication::processEvents();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            window->repaint();
    }
}

} // namespace TestSupport
