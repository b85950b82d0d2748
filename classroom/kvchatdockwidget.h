#pragma once

#include "kvdockwidgetborder.h"

class ChatWidget;

// The floating chat shown while a window is shared: a second chat panel,
// kept in step with the main window's chat through the main window's
// signals (its mode buttons, its notices, its binding to the channel).
class KvChatDockWidget : public KvDockWidgetBorder
{
    Q_OBJECT

public:
    explicit KvChatDockWidget(QWidget *parent = nullptr);

    // Called each time sharing starts.
    void initDockedChat();
    ChatWidget *chat() const { return m_chat; }

public slots:
    void onClose();
    void onRebindWS();
    void onUnBindWS();
    void onUnForbidBeforeEnter();

private:
    void connectMainWindow();

    ChatWidget *m_chat;
};
