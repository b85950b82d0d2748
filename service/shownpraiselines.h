#pragma once

#include <QList>

// The teacher's praises whose chat line is shown already and whose echo
// from the channel has not come back yet, oldest first. The echo carries
// nothing of the message it answers but the student, so a praise is paired
// with the first echo of that student; what makes that sound is that a
// praise is noted only once it went to the channel, and that a praise whose
// echo can no longer come is forgotten: one sent on a connection that was
// lost, once the next connection's opening answer (which replays every
// praise the server took) has come without it.
class ShownPraiseLines
{
public:
    // A praise of `uid` went to the channel with its line shown.
    void note(int uid);
    // The echo of the teacher's own praise of `uid` came: true when it
    // answers a noted praise, whose line is shown already.
    bool takeEcho(int uid);

    // The channel's connection was lost: what was sent on it may never
    // have reached the server.
    void connectionLost();
    // The new connection's opening answer has been handled: whatever was
    // sent on a lost connection and is still waiting never reached the
    // server.
    void openingAnswered();
    void clear() { m_waiting.clear(); }

private:
    struct Praise
    {
        int uid;
        bool onLostConnection;
    };
    QList<Praise> m_waiting;
};
