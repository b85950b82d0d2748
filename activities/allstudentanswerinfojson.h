#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The parts of a quick test's publication or take-back, and the content
// built from them.
struct AllStudentAnswerInfoJson
{
    QJsonObject message;
    QJsonArray data;
    QJsonObject content;
    QJsonArray unanswer;
    QJsonObject extraObject;
    QJsonArray rank;
    QString extraText;
    QString id;
    QString answer;
    QJsonObject extraInfo;

    // Fills `content` and `message`: "data" and "content" are carried as
    // compact JSON text.
    void buildQuickTestContent();
};
