#pragma once

#include <QObject>

// The plan (one lesson of a class) the teacher has entered. Its id lives
// here and nowhere else: the requests, the outgoing channel messages and the
// channel's opening request all read it when they need it, so they cannot
// disagree about which class they are in. TzGlobalValue's and the channel
// client's plan accessors are ways in to this one value. GUI thread only.
class ClassPlan : public QObject
{
    Q_OBJECT

public:
    static ClassPlan *instance();

    // 0 until a class is entered; a value below 1 means none. The plan of
    // a class page left stays, for what still ends that class.
    int id() const { return m_id; }
    // A class is entered and its page not left since: only then does a
    // message go out to the class (a channel message, a class command).
    bool isEntered() const { return m_id >= 1 && !m_left; }
    // Entering a class, the one left last included.
    void setId(int id);
    // The teacher has left the class page.
    void leave();

signals:
    // Another class was entered: whatever was kept for the previous one
    // (resume positions, messages held for its channel) is stale.
    void changed(int id);
    // The class page was left: what was held for its channel is not sent.
    void left();

private:
    ClassPlan() = default;

    int m_id = 0;
    bool m_left = false;
};
