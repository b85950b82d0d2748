#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

// Incoming channel messages as the server sends them, for the tests.
namespace ChannelMessages {

// The signed-in teacher of the demo data.
inline const QString TeacherToken = QStringLiteral("7a3f9c21e8d64b0f9a12c3d4e5f60718");
constexpr int TeacherUid = 10001;

// A signal a user sent about himself.
inline QJsonObject signalFrom(int uid, const QString &token, int code, const QString &content, int ss = 1)
{
    return {{"mt", "signal"}, {"ct", code}, {"c", content}, {"uf", uid},
            {"uff", token},   {"ss", ss},   {"dt", 1},      {"lu", "2024-05-06 10:00:00"}};
}

// A signal the teacher addressed to one student, as it comes back.
inline QJsonObject signalTo(int uid, const QString &token, int code, const QString &content, int ss = 1)
{
    QJsonObject message = signalFrom(TeacherUid, TeacherToken.left(5), code, content, ss);
    message.insert("ut", uid);
    message.insert("uft", token);
    return message;
}

inline QJsonObject text(int st, int uid, const QString &token, const QString &content,
                        const QString &name = QStringLiteral("李明"))
{
    return {{"mt", "text"},
            {"st", st},
            {"c", content},
            {"uf", uid},
            {"uff", token},
            {"uf_n", name},
            {"uf_t", "http://127.0.0.1/pictures/a.png"},
            {"dt", 1},
            {"lu", "2024-05-06 10:00:00"}};
}

inline QJsonObject praise(int sg, int toUid, const QString &count)
{
    return {{"mt", "good"}, {"sg", sg}, {"ct", 100}, {"c", count}, {"uf", TeacherUid}, {"uff", TeacherToken.left(5)},
            {"ut", toUid}};
}

inline QString frame(const QList<QJsonObject> &messages)
{
    QJsonArray array;
    for (const QJsonObject &message : messages)
        array.append(message);
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

inline QJsonArray array(const QList<QJsonObject> &messages)
{
    QJsonArray result;
    for (const QJsonObject &message : messages)
        result.append(message);
    return result;
}

} // namespace ChannelMessages
