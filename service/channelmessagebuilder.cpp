/*
 * Builds the message bytes in layers: envelope gives plan, sender, kind and code, signalToClass
 * adds the content, and signalTo adds the student on top. The public builders pick a code and a
 * content, and those that need the class clock go through timed. compact turns the finished fields
 * into bytes, so a field must be added or removed before it is called. Whether the class is still
 * entered is not checked here.
 */
#include "channelmessagebuilder.h"

#include "classplan.h"
#include "tzendpoints.h"
#include "tzglobalvalue.h"
#include "tzsignalcode.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QVariantMap>

namespace {

// A JSON object keeps its keys sorted, so the text always lists them in the
// same order whatever order they were filled in.
QByteArray compact(const QVariantMap &fields)
{
    return QJsonDocument(QJsonObject::fromVariantMap(fields)).toJson(QJsonDocument::Compact);
}

// user_from_id is a JSON number here, while ClassroomApi::senderParams sends the same uid as text.
// A uid that is not a decimal number becomes 0.
QVariantMap envelope(const QString &messageType, int type)
{
    return {{QStringLiteral("plan_id"), ClassPlan::instance()->id()},
            {QStringLiteral("user_from_id"), GetUserDataUid().toInt(nullptr, 10)},
            {QStringLiteral("user_from_token"), GetUserDataToken()},
            {QStringLiteral("message_type"), messageType},
            {QStringLiteral("type"), type}};
}

QVariantMap signalToClass(int type, const QString &content)
{
    QVariantMap fields = envelope(QStringLiteral("signal"), type);
    fields.insert(QStringLiteral("content"), content);
    return fields;
}

QVariantMap signalTo(int uid, const QString &token, int type, const QString &content)
{
    QVariantMap fields = signalToClass(type, content);
    fields.insert(QStringLiteral("user_to_id"), uid);
    fields.insert(QStringLiteral("user_to_token"), token);
    return fields;
}

} // namespace

QByteArray ChannelMessageBuilder::micTest(int uid, const QString &token)
{
    return compact(signalTo(uid, token, TzSignal::MicTest, QStringLiteral("free")));
}

// Forbidding and allowing share the code ChatPermission; the content word alone tells them apart.
QByteArray ChannelMessageBuilder::chatForbidden(int uid, const QString &token)
{
    return compact(signalTo(uid, token, TzSignal::ChatPermission, QStringLiteral("forbid")));
}

QByteArray ChannelMessageBuilder::chatAllowed(int uid, const QString &token)
{
    return compact(signalTo(uid, token, TzSignal::ChatPermission, QStringLiteral("free")));
}

QByteArray ChannelMessageBuilder::rollCall(int uid, const QString &token)
{
    QVariantMap fields = signalTo(uid, token, 6, QString());
    // The roll call carries no content at all, not an empty one.
    fields.remove(QStringLiteral("content"));
    return compact(fields);
}

// The content is the caller's: passing "stop" gives the same message as stopSpeaking.
QByteArray ChannelMessageBuilder::speaking(int uid, const QString &token, const QString &content)
{
    return compact(signalTo(uid, token, TzSignal::Speaking, content));
}

QByteArray ChannelMessageBuilder::stopSpeaking(int uid, const QString &token)
{
    return compact(signalTo(uid, token, TzSignal::Speaking, QStringLiteral("stop")));
}

// Starts from envelope rather than signalTo because its kind is "good", not "signal", and it
// carries no user_to_token. The content is the text "1", not a number.
QByteArray ChannelMessageBuilder::thumbUp(int uid)
{
    QVariantMap fields = envelope(QStringLiteral("good"), TzSignal::ThumbUp);
    fields.insert(QStringLiteral("user_to_id"), uid);
    fields.insert(QStringLiteral("content"), QStringLiteral("1"));
    return compact(fields);
}

QByteArray ChannelMessageBuilder::chatMode(const QString &mode)
{
    return compact(signalToClass(TzSignal::ChatMode, mode));
}

QByteArray ChannelMessageBuilder::questionPosted(const QString &content)
{
    return compact(signalToClass(TzSignal::QuestionPosted, content));
}

QByteArray ChannelMessageBuilder::answersPublished(const QString &content)
{
    return compact(signalToClass(TzSignal::AnswersPublished, content));
}

QByteArray ChannelMessageBuilder::takenBack(const QString &content)
{
    return compact(signalToClass(TzSignal::QuestionTakenBack, content));
}

// The clock is read when the bytes are built, so a message held back and sent later still carries
// the second it was made at.
QByteArray ChannelMessageBuilder::timed(int type, const QString &messageType, const QString &content)
{
    QVariantMap fields = envelope(messageType, type);
    fields.insert(QStringLiteral("content"), content);
    fields.insert(QStringLiteral("live_second"), TzGlobalValue::GetClassElapsedSeconds());
    return compact(fields);
}

QByteArray ChannelMessageBuilder::responder(int state)
{
    // The position in the list is the state. For a state outside 0 to 2, value() returns an empty
    // string, so the message is built with empty content instead of failing.
    static const QStringList words = {QStringLiteral("prepare"), QStringLiteral("start"), QStringLiteral("end")};
    return timed(TzSignal::Responder, QStringLiteral("signal"), words.value(state));
}

QByteArray ChannelMessageBuilder::randomCall(int state, const QString &name, const QString &thumb, const QString &group,
                                             const QJsonArray &candidates)
{
    // The same numbers give other words than in responder: 1 is "cancel" here and "start" there.
    static const QStringList words = {QStringLiteral("start"), QStringLiteral("cancel"), QStringLiteral("finish")};
    const QJsonObject content{
        {QStringLiteral("status"), words.value(state)},
        {QStringLiteral("user"),
         QJsonObject{
             {QStringLiteral("name"), name}, {QStringLiteral("thumb"), thumb}, {QStringLiteral("group"), group}}},
        {QStringLiteral("candidates"), candidates},
    };
    // content is a string field, so the object is written out as text and then escaped inside the
    // outer message; a reader has to parse twice. The indenting survives in that string as escaped
    // line breaks.
    return timed(TzSignal::RandomCall, QStringLiteral("signal"),
                 QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Indented)));
}

QByteArray ChannelMessageBuilder::chatText(const QString &text)
{
    return timed(TzSignal::ChatText, QStringLiteral("text"), text);
}

// The content is JSON as text: packet 12 with 100 points and count 5 gives {"redPacketId":12,
// "points":100, "count":5}. Chaining arg() works because a number cannot bring in another %
// marker.
QByteArray ChannelMessageBuilder::redPacketSent(int redPacketId, int points, int count)
{
    return timed(
        TzSignal::RedPacketSent, QStringLiteral("signal"),
        QStringLiteral("{\"redPacketId\":%1, \"points\":%2, \"count\":%3}").arg(redPacketId).arg(points).arg(count));
}

QByteArray ChannelMessageBuilder::redPacketStopped()
{
    // The text of an empty object, so that content parses as JSON just as in redPacketSent.
    return timed(TzSignal::RedPacketStopped, QStringLiteral("signal"), QStringLiteral("{}"));
}
