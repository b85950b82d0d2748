/*
 * Packs a quick test's fields into nested JSON: `content` is filled first, then stored in
 * `message` as text.
 */
#include "allstudentanswerinfojson.h"

#include <QJsonDocument>

void AllStudentAnswerInfoJson::buildQuickTestContent()
{
    message.insert(QStringLiteral("data"),
                   data.isEmpty() ? QString() : QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact)));
    content.insert(QStringLiteral("answer"), answer);
    content.insert(QStringLiteral("id"), id);
    if (unanswer.isEmpty())
        content.insert(QStringLiteral("unanswer"), QString());
    else
        content.insert(QStringLiteral("unanswer"), unanswer);
    content.insert(QStringLiteral("rank"), rank);
    // This text is a snapshot, so whatever is put into `content` later does not reach `message`.
    message.insert(QStringLiteral("content"), QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact)));
}
