#include "kvchatdockwidget.h"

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
    if (!main)
        return;
    connect(m_chat, &ChatWidget::cmdAddUser, main, &KvBasicFrame::onCmdAddUser);
    connect(m_chat, &ChatWidget::cmdClearUser, main, &KvBasicFrame::onCmdClearUser);
    connect(m_chat, &ChatWidget::cmdOpenQtLogWnd, main, &KvBasicFrame::onOpenQtLogWindow);
    connect(m_chat, &ChatWidget::cmdOpenSocketLogWnd, main, &KvBasicFrame::onOpenSocketLogWindow);
    connect(main, &KvBasicFrame::bindTopBarChatWS, this, &KvChatDockWidget::onRebindWS);
    connect(main, &KvBasicFrame::unForbidTopBarChatBeforeEnter, this, &KvChatDockWidget::onUnForbidBeforeEnter);
    connect(main, &KvBasicFrame::unBindTopBarChatWS, this, &KvChatDockWidget::onUnBindWS);
    // A mode switched here is shown by the main chat, and the other way round.
    connect(m_chat, &ChatWidget::normalMode, main, &KvBasicFrame::normalModeFromShare);
    connect(m_chat, &ChatWidget::replyMode, main, &KvBasicFrame::replyModeFromShare);
    connect(m_chat, &ChatWidget::notalkMode, main, &KvBasicFrame::notalkModeFromShare);
    connect(main, &KvBasicFrame::normalModeFromMain, m_chat, &ChatWidget::onUpdateButtonNormalMode);
    connect(main, &KvBasicFrame::replyModeFromMain, m_chat, &ChatWidget::onUpdateButtonReplyMode);
    connect(main, &KvBasicFrame::notalkModeFromMain, m_chat, &ChatWidget::onUpdateButtonNotalkMode);
    connect(main, &KvBasicFrame::insertMsg, m_chat, &ChatWidget::AddSysMessage);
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
