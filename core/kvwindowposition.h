#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

// Keeps where Qt sees a top-level window in step with where the window
// manager put it. While a window manager takes a window in, its frame stands
// at the screen's corner for a moment; Qt may ask the X server where the
// window is just then, and hears nothing when the frame moves on. The window
// then shows where it should, but Qt takes it for standing at the corner,
// and whatever opens over it (a box centred over it, the list under one of
// its fields) opens at the screen's corner. Once the window is mapped, the
// follower reads where it really stands and tells Qt.
//
// The follower is a child of the window and goes with it.
class KvWindowPosition : public QObject
{
    Q_OBJECT

public:
    static KvWindowPosition *follow(QWidget *window);

    // Moves the top-level `window` to the centre of `over`'s window, inside
    // the available area of its screen; to the centre of that area when
    // `over` is out of sight (hidden, or minimised by the window manager).
    static void centreOver(QWidget *window, const QWidget *over);

    // Runs `action` once Qt sees `window` where it stands: at once unless
    // the window is being shown and its follower has not checked it on
    // screen yet; then after the check. Dropped when `context` goes first.
    static void whenPlaced(QWidget *window, QObject *context, std::function<void()> action);

signals:
    void placed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit KvWindowPosition(QWidget *window);

    void check();
    // Lets what waits for the window go, as it stands.
    void stopWaiting();

    QWidget *m_window;
    bool m_pending = false;
    // A window the window manager keeps out of sight gets no exposure to
    // wait for: what waits for it goes after a while all the same, the
    // window left where Qt sees it.
    QTimer m_giveUp;
};
