#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The parts of a posted quick-test question, and the content built from them.
struct QuestionJsonDataInfo
{
    QJsonObject message;
    QJsonObject content;
    QJsonArray answers;
    QString answerRight;
    QString extraText1;
    QString extraText2;
    QString type;
    int extraNumber1 = 0;
    int extraNumber2 = 0;
    int phraseType = 0;
    QString extraText3;
    int qType = -1;
    int templateType = 0;
    int phraseId = 0;

    // Fills `content` and `message`; the inner content travels as compact JSON text.
    void buildQuestionContent();
};
