/*
 * Packs a question into two nested JSON objects: the inner one, with the answers and the type, is
 * turned into compact text and stored as one string of the outer one, so it must be filled first.
 */
#include "questionjsondatainfo.h"

#include <QJsonDocument>

void QuestionJsonDataInfo::buildQuestionContent()
{
    message.insert(QStringLiteral("type"), 101);
    message.insert(QStringLiteral("uid"), QStringLiteral("0397"));
    content.insert(QStringLiteral("answer"), answers);
    content.insert(QStringLiteral("text"), QString());
    content.insert(QStringLiteral("type"), type);
    content.insert(QStringLiteral("phraseType"), 1);
    message.insert(QStringLiteral("content"), QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact)));
    message.insert(QStringLiteral("phrase_id"), phraseType);
    message.insert(QStringLiteral("answer_right"), answerRight);
}
