#pragma once

#include "video/kvsharewindow.h"

#include <QObject>
#include <QPointer>

class ClassLinkCopier;

class QToolButton;
class QWidget;

// The main window's part in window sharing and the class link: the picker
// opened from the share button, the channel command to the helper, the link
// copy of both link buttons, and the end of a share when the teacher leaves
// the class or closes the window.
class ClassShareController : public QObject
{
    Q_OBJECT

public:
    // `frame`: the main window, the picker's parent.
    explicit ClassShareController(QWidget *frame);

    KvShareWindow *picker() const { return m_picker; }
    ClassLinkCopier *linkCopier() const { return m_linkCopier; }

    // The share button: only in a started class; shows the picker, freshly
    // filled, or hides it when it is shown.
    void toggleShareWindowPicker(bool classStarted);
    // Tells the helper to join the channel (command 1003).
    static void notifyReShareWnd(const QString &channelId);
    void copyLink(QToolButton *button);
    // A share still running when the class is left or the window closes:
    // the helper stops capturing and the share bars go.
    void stopSharing();

protected:
    // The main window closing while a window is shared ends the share and
    // the helper with it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_frame;
    QPointer<KvShareWindow> m_picker;
    ClassLinkCopier *m_linkCopier = nullptr;
};
