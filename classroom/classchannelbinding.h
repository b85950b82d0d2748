#pragma once

class TzWebsocketClient;

// The class's message channel: the program's one channel client, made on
// the first class and pointed at each class entered after, with the
// messaging model and the roster listening to it.
class ClassChannelBinding
{
public:
    // The client of the class now entered (the plan id of TzGlobalValue),
    // wired once however the previous class was left.
    static TzWebsocketClient *bind();
    // The messaging model stops listening (the class was left).
    static void unbind();
};
