#pragma once

#include <QString>
#include <QStringList>

class DevServerFixture;
class TzWebsocketClient;

// The teacher's message client on a plan of the stand-in server, made as a
// class entry makes it, and what the server accepted from the class since.
class TeacherChannel
{
public:
    TeacherChannel(DevServerFixture &server, int planId);

    // Signs the client in as the teacher (user type 4), makes the channel
    // client the current one, follows it with the roster and waits for its
    // first batch and for its own lines about connecting to be passed on;
    // false when the server does not run or the batch never came.
    bool open();
    TzWebsocketClient *client() const { return m_client; }

    int sentCount() const;
    // One entry per message: "code content to-uid" for signals (the parts
    // a message lacks left empty), "good to-uid" for praise, "text content".
    QStringList sentSince(int first) const;

private:
    DevServerFixture &m_server;
    int m_planId;
    TzWebsocketClient *m_client = nullptr;
};
