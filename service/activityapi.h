/*
 * Declares thin request methods over a borrowed HttpTransport, with no state of their own between
 * calls. A method returns before the answer is there and its callback gets it later, so replies
 * can arrive in another order than the calls were made.
 */
#pragma once

#include "httptransport.h"

#include <QJsonValue>

// The API calls of the classroom activities: quick tests and answer sheets,
// gifts and red packets.
class ActivityApi
{
public:
    // Keeps a reference, not a copy: the transport has to outlive this object.
    explicit ActivityApi(HttpTransport &transport)
        : m_transport(transport)
    {}

    // Quick tests and answer sheets; GetQuestionIdAsync is for the class entered.
    void GetQuestionIdAsync(int phraseId, const QString &answerRight, TzHttpCallback callback);
    void GetQuestionTypeAsync(int type, TzHttpCallback callback);
    // phraseId comes after the callback, which is the last argument in the other calls.
    void SendSurveyAsync(int planId, const QString &content, TzHttpCallback callback, int phraseId);
    // Reads the keys "content" and "data" of the answer; the overload below takes the two apart.
    void PublishAnswerAsync(int planId, const QJsonObject &answer, TzHttpCallback callback);
    void PublishAnswerAsync(int planId, const QString &content, const QJsonValue &data, TzHttpCallback callback);
    void PublishTakebackAsync(int planId, const QString &data, const QString &content, TzHttpCallback callback);
    void DelStudentAnswerAsync(int type, int questionId, TzHttpCallback callback);
    void GetAnswerStatusAsync(int questionId, int userId, int status, TzHttpCallback callback);
    void GetExamQuestionAsync(int objectId, TzHttpCallback callback);
    void SendAnswerSheetAsync(int examUseQuestionId, TzHttpCallback callback);

    // Gifts and red packets.
    void GetGiftListAsync(int planId, int teacherId, TzHttpCallback callback);
    void getPlanPointAsync(int planId, TzHttpCallback callback);
    void getRedPacketListAsync(int userId, int planId, TzHttpCallback callback);
    void getRedPacketReceiveListAsync(int redPacketId, TzHttpCallback callback);
    void addRedPacketAsync(int userId, int planId, int points, int count, TzHttpCallback callback);
    void cancelRedPacketAsync(int userId, int planId, int redPacketId, TzHttpCallback callback);

private:
    // `type` is the message code that tells publishing from taking back; the rest is sent alike.
    void publishAnswer(int planId, int type, const QString &content, const QJsonValue &data, TzHttpCallback callback);

    HttpTransport &m_transport;
};
