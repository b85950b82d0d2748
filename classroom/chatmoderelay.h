#pragma once

class ChatWidget;
class KvBasicFrame;

// Ties a chat to the main window: its developer commands, the system lines
// the window posts, and its talk mode, which the page chat and the dock chat
// show each other through the window's signals.
class ChatModeRelay
{
public:
    enum Side { PageChat, DockChat };

    static void attach(ChatWidget *chat, KvBasicFrame *frame, Side side);
};
