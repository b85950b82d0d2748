#pragma once

#include "video/kvsharewindow.h"

#include <QObject>
#include <QPointer>

class ClassLinkCopier;

class QToolButton;
class QWidget;

// The main window's part in window sharing and the class link: the picker
// opened from the share button, the channel command to the helper and the
// link copy of both link buttons. A share ends from its bars, by the
// picker's check, or with the helper when the class ends; the main window's
// close leaves it to the helper, which stops once the main program is gone.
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

private:
    QPointer<QWidget> m_frame;
    QPointer<KvShareWindow> m_picker;
    ClassLinkCopier *m_linkCopier = nullptr;
};
