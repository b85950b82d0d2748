#pragma once

#include "foldablepanel.h"

#include "service/messagerecord.h"

#include <QPointer>
#include <QVector>

class QListWidget;
class TzWebsocketClient;

// The class chat of the live-class page. Stand-in until the chat lands: it
// lists the channel's chat lines and the classroom's notices as plain text;
// there is no input, no bubbles and no chat-mode buttons.
class ChatWidget : public FoldablePanel
{
    Q_OBJECT

public:
    explicit ChatWidget(QWidget *parent = nullptr);

    void ClearAll();
    // Shows the client's chat lines; binding the same client again adds nothing.
    void bindChannel(TzWebsocketClient *client);
    void unbindChannel();
    // Back to the normal chat mode, for the whole class.
    void resetChatMode();
    bool isExpanded() const { return isContentShown(); }
    int lineCount() const;
    QString lineText(int row) const;

signals:
    void cmdAddUser();
    void cmdClearUser();
    void cmdOpenSocketLogWnd();
    void cmdOpenQtLogWnd();
    void normalMode();
    void replyMode();
    void notalkMode();

public slots:
    void AddMessage(const QVector<MessageRecord> &records);
    void AddSysMessage(const QString &msg);
    void onUpdateButtonNormalMode();
    void onUpdateButtonReplyMode();
    void onUpdateButtonNotalkMode();

private:
    void addLine(const QString &text, bool system);

    QListWidget *m_list;
    QPointer<TzWebsocketClient> m_client;
};
