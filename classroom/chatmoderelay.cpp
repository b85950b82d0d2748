/*
 * Makes all the connections between one chat and the main window in a single call. A chat's mode
 * signal goes to the window's signal for its own side, and the chat listens to the signals of the
 * opposite side, so a switch reaches the other chat and does not come back to its sender.
 */
#include "chatmoderelay.h"

#include "chatwidget.h"
#include "kvbasicframe.h"

// Call it once for each chat: the connections are not unique, so a second call would run every
// command and post every system line twice.
void ChatModeRelay::attach(ChatWidget *chat, KvBasicFrame *frame, Side side)
{
    QObject::connect(chat, &ChatWidget::cmdAddUser, frame, &KvBasicFrame::onCmdAddUser);
    QObject::connect(chat, &ChatWidget::cmdClearUser, frame, &KvBasicFrame::onCmdClearUser);
    QObject::connect(chat, &ChatWidget::cmdOpenQtLogWnd, frame, &KvBasicFrame::onOpenQtLogWindow);
    QObject::connect(chat, &ChatWidget::cmdOpenSocketLogWnd, frame, &KvBasicFrame::onOpenSocketLogWindow);

    // A mode switched in one chat is shown by the other.
    const bool page = side == PageChat;
    QObject::connect(chat, &ChatWidget::normalMode, frame,
                     page ? &KvBasicFrame::normalModeFromMain : &KvBasicFrame::normalModeFromShare);
    QObject::connect(chat, &ChatWidget::replyMode, frame,
                     page ? &KvBasicFrame::replyModeFromMain : &KvBasicFrame::replyModeFromShare);
    QObject::connect(chat, &ChatWidget::notalkMode, frame,
                     page ? &KvBasicFrame::notalkModeFromMain : &KvBasicFrame::notalkModeFromShare);
    // The sides are crossed here: the page chat, which sends FromMain, listens to FromShare, and
    // the dock chat the other way round.
    QObject::connect(frame, page ? &KvBasicFrame::normalModeFromShare : &KvBasicFrame::normalModeFromMain, chat,
                     &ChatWidget::onUpdateButtonNormalMode);
    QObject::connect(frame, page ? &KvBasicFrame::replyModeFromShare : &KvBasicFrame::replyModeFromMain, chat,
                     &ChatWidget::onUpdateButtonReplyMode);
    QObject::connect(frame, page ? &KvBasicFrame::notalkModeFromShare : &KvBasicFrame::notalkModeFromMain, chat,
                     &ChatWidget::onUpdateButtonNotalkMode);

    QObject::connect(frame, &KvBasicFrame::insertMsg, chat, &ChatWidget::AddSysMessage);
}
