#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QString>

// The classroom messages the teacher sends over the message channel, as the
// students' clients read them: compact JSON naming the class entered
// (ClassPlan), the signed-in sender, the kind and code of the message and
// its content. Messages to one student also name the student. Plan, sender
// and class clock are read at each call; the channel client sends the bytes
// as they are.
class ChannelMessageBuilder
{
public:
    // Messages to one student; `token` is the student's as the caller gives it.
    static QByteArray micTest(int uid, const QString &token);
    static QByteArray chatForbidden(int uid, const QString &token);
    static QByteArray chatAllowed(int uid, const QString &token);
    static QByteArray rollCall(int uid, const QString &token);
    static QByteArray speaking(int uid, const QString &token, const QString &content);
    static QByteArray stopSpeaking(int uid, const QString &token);
    static QByteArray thumbUp(int uid);

    // Messages to the class. `mode` is "normal", "notalk" or "reply".
    static QByteArray chatMode(const QString &mode);
    static QByteArray questionPosted(const QString &content);
    static QByteArray answersPublished(const QString &content);
    static QByteArray takenBack(const QString &content);

    // Messages to the class that also say when in the class they were sent.
    static QByteArray timed(int type, const QString &messageType, const QString &content);
    // `state` 0 prepare, 1 start, 2 end.
    static QByteArray responder(int state);
    // `state` 0 start, 1 cancel, 2 finish.
    static QByteArray randomCall(int state, const QString &name, const QString &thumb, const QString &group,
                                 const QJsonArray &candidates);
    static QByteArray chatText(const QString &text);
    static QByteArray redPacketSent(int redPacketId, int points, int count);
    static QByteArray redPacketStopped();
};
