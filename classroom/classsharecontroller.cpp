/*
 * Keeps one window picker, hidden and shown again rather than rebuilt, and passes link and channel
 * requests on to the link copier and the capture command sender. The picker bar's copy button ends
 * in the same copyLink() that the main window calls.
 */
#include "classsharecontroller.h"

#include "classlinkcopier.h"

#include "core/kvmessagebox.h"
#include "platform/capturecommand.h"
#include "platform/capturecommandsender.h"
#include "video/kvsharewindow.h"
#include "video/kvsharewindowtopbar.h"

#include <QDebug>

using platform::CaptureCommand;
using platform::CaptureCommandSender;

ClassShareController::ClassShareController(QWidget *frame)
    : QObject(frame)
    , m_frame(frame)
    , m_picker(new KvShareWindow(frame))
    , m_linkCopier(new ClassLinkCopier(frame, this))
{
    m_picker->hide();
    connect(m_picker->toolBar(), &KvShareWindowTopBar::copyLinkRequested, this, &ClassShareController::copyLink);
}

void ClassShareController::toggleShareWindowPicker(bool classStarted)
{
    if (!classStarted) {
        KvMessageBox::showMessage(m_frame, tr("tips"), tr("Please begin class first"));
        return;
    }
    // The frame owns the picker, not this class: the QPointer reads null once it is destroyed.
    if (!m_picker)
        return;
    if (m_picker->isHidden()) {
        m_picker->loadWindowList(QString());
        m_picker->show();
    } else {
        m_picker->hide();
    }
}

void ClassShareController::notifyReShareWnd(const QString &channelId)
{
    // A failed send is only logged: the caller learns nothing of it.
    const auto result = CaptureCommandSender::send(CaptureCommand::Channel, channelId.toUtf8());
    qDebug() << "notifyWndShare hwnd:" << CaptureCommandSender::resultName(result);
}

void ClassShareController::copyLink(QToolButton *button)
{
    m_linkCopier->copyLink(button);
}
