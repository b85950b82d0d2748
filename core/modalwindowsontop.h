#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// Opens every modal window of the program above its windows kept on top.
// The share bars, their floating panels and the toasts stay on top of all
// other windows (Qt::WindowStaysOnTopHint), which a window manager stacks in
// a layer of their own above the ordinary windows. A modal window opened
// while one of them shows would open beneath it there, hidden in part, and
// with every window of the program blocked nothing could be reached. So such
// a modal window is kept on top as well for as long as it shows; it then
// opens above them and takes the clicks.
//
// Watches every window of the application while it lives.
class ModalWindowsOnTop : public QObject
{
    Q_OBJECT

public:
    explicit ModalWindowsOnTop(QObject *parent = nullptr);
    ~ModalWindowsOnTop() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static bool isKeptOnTop(const QWidget *window);
    // Another window of the program kept on top shows.
    static bool keptOnTopShowsBeside(const QWidget *window);
    void lift(QWidget *window);
    void release(QWidget *window);

    QList<QPointer<QWidget>> m_lifted;
};
