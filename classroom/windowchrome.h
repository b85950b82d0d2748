#pragma once

class QWidget;

// What the frameless main window does for itself that a framed one gets
// from the window manager: its first size and place, fading in, and
// starting the program again after it closed.
class WindowChrome
{
public:
    // 1280 x 800 in the middle of the primary screen, or four fifths of a
    // smaller screen.
    static void placeOnScreen(QWidget *window);
    static void fadeIn(QWidget *window, int ms);
    // The program starts again once this process has let go of its
    // single-instance guard (the application object releases it in its
    // destructor, before it announces its own destruction).
    static void relaunchAfterExit();
};
