/*
 * Puts a second chat panel in a dock and lets the main window drive it: bind, unbind and mode
 * reset arrive as signals and end in calls on the panel. Closing merely hides the dock, so the
 * same panel and connections serve the next showing.
 */
#include "kvchatdockwidget.h"

#include "chatmoderelay.h"
#include "chatwidget.h"
#include "kvbasicframe.h"

#include "service/tzglobalvalue.h"

#include <QFrame>

KvChatDockWidget::KvChatDockWidget(QWidget *parent)
    : KvDockWidgetBorder(parent)
    , m_chat(new ChatWidget(nullptr))
{
    m_chat->setProperty("dock", true);
    connect(m_chat, &ChatWidget::closeWindow, this, &KvChatDockWidget::onClose);
    addContentWidget(m_chat);
    frame()->setProperty("white_bkg", true);
    RefreshStyle(frame());
    setMinimumSize(300, 500);
    connectMainWindow();
}

void KvChatDockWidget::connectMainWindow()
{
    KvBasicFrame *main = KvBasicFrame::instance();
    // The connections are not tried again later, so the main window has to exist before this dock
    // is built.
    if (!main)
        return;
    connect(main, &KvBasicFrame::bindTopBarChatWS, this, &KvChatDockWidget::onRebindWS);
    connect(main, &KvBasicFrame::unForbidTopBarChatBeforeEnter, this, &KvChatDockWidget::onUnForbidBeforeEnter);
    connect(main, &KvBasicFrame::unBindTopBarChatWS, this, &KvChatDockWidget::onUnBindWS);
    ChatModeRelay::attach(m_chat, main, ChatModeRelay::DockChat);
}

void KvChatDockWidget::initDockedChat()
{
    m_chat->bindChannel();
    m_chat->setDockedLook();
}

void KvChatDockWidget::onClose()
{
    hide();
}

void KvChatDockWidget::onRebindWS()
{
    // Cleared before binding, which initDockedChat does not do.
    m_chat->ClearAll();
    m_chat->bindChannel();
}

void KvChatDockWidget::onUnBindWS()
{
    m_chat->unbindChannel();
}

void KvChatDockWidget::onUnForbidBeforeEnter()
{
    m_chat->resetChatMode();
}
