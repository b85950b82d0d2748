/*
 * Gives a top-level window its first size and position, fades it in, and arranges for the program
 * to start again once the application object is destroyed. No state is kept between calls.
 */
#include "windowchrome.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QPropertyAnimation>
#include <QScreen>
#include <QWidget>

namespace {

constexpr int DefaultWidth = 1280;
constexpr int DefaultHeight = 800;

} // namespace

void WindowChrome::placeOnScreen(QWidget *window)
{
    // Set before the screen is looked up, so the window has a size even when there is no primary
    // screen.
    window->resize(DefaultWidth, DefaultHeight);
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // Each side is decided alone: a 1024 x 900 area gives 1024 * 4 / 5 = 819 wide but keeps the
    // height of 800.
    const int width = available.width() < DefaultWidth ? available.width() * 4 / 5 : DefaultWidth;
    const int height = available.height() < DefaultHeight ? available.height() * 4 / 5 : DefaultHeight;
    window->resize(width, height);
    window->move(available.x() + (available.width() - width) / 2, available.y() + (available.height() - height) / 2);
}

void WindowChrome::fadeIn(QWidget *window, int ms)
{
    auto *animation = new QPropertyAnimation(window, "windowOpacity", window);
    animation->setDuration(ms);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::OutCurve);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void WindowChrome::relaunchAfterExit()
{
    // Read now and captured by value, because the application object can no longer be asked when
    // its destroyed signal runs the lambda.
    const QString program = QCoreApplication::applicationFilePath();
    QObject::connect(QCoreApplication::instance(), &QObject::destroyed,
                     [program] { QProcess::startDetached(program, {QFileInfo(program).absolutePath()}); });
}
