/*
 * Turns each classroom activity call into an asynchronous request through the shared
 * HttpTransport, signed with the user token read at the moment of the call. Nothing is returned or
 * remembered here: the result reaches the caller through the callback, as the reply object and an
 * error text that is empty on success. A reply with a non-zero code hands over both, so the error
 * text decides, not the object. Once the transport is leaving, new and pending requests are
 * dropped and their callbacks do not run. The plan travels under the key its endpoint uses:
 * planId, plan_id, fkPlan or, for red packets, objectId.
 */
#include "activityapi.h"

#include "classplan.h"
#include "classroomapi.h"
#include "tzendpoints.h"
#include "tzsignalcode.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Gives the text form in which an answer's content is sent. Through QVariant an object or an array
// would turn into an empty string, so those two are written out as compact JSON first.
QString jsonText(const QJsonValue &value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    // A string comes out as it is, without JSON quotes, and the number 12 as "12". A null or
    // missing value gives an empty string.
    return value.toVariant().toString();
}

} // namespace

// Quick tests and answer sheets ----------------------------------------------

void ActivityApi::GetQuestionIdAsync(int phraseId, const QString &answerRight, TzHttpCallback callback)
{
    // The plan is the one ClassPlan holds now, 0 before a class was entered. The other calls here
    // that need a plan take it from their caller.
    m_transport.postAsync(GetQuestionIdUrl(), GetUserDataToken(),
                          {{QStringLiteral("phraseId"), phraseId},
                           {QStringLiteral("planId"), ClassPlan::instance()->id()},
                           {QStringLiteral("answerRight"), answerRight}},
                          std::move(callback));
}

void ActivityApi::GetQuestionTypeAsync(int type, TzHttpCallback callback)
{
    // userId is the signed-in user here, whereas in GetAnswerStatusAsync it is the one the caller
    // names.
    m_transport.postAsync(GetQuestionTypeUrl(), GetUserDataToken(),
                          {{QStringLiteral("userId"), GetUserDataUid()}, {QStringLiteral("type"), type}},
                          std::move(callback));
}

// Builds on the same sender fields as publishAnswer, but sends phrase_id and answer_right where
// that one sends data.
void ActivityApi::SendSurveyAsync(int planId, const QString &content, TzHttpCallback callback, int phraseId)
{
    TzRequestParams params = ClassroomApi::senderParams();
    params.insert(QStringLiteral("plan_id"), planId);
    params.insert(QStringLiteral("type"), TzSignal::QuestionPosted);
    params.insert(QStringLiteral("phrase_id"), phraseId);
    // The key goes out with an empty value: unlike GetQuestionIdAsync, this call takes no right
    // answer from its caller.
    params.insert(QStringLiteral("answer_right"), QString());
    params.insert(QStringLiteral("content"), content);
    m_transport.postAsync(GetSendSurveyUrl(), GetUserDataToken(), params, std::move(callback));
}

// Splits an answer object for the overload below. Content may be any JSON and is flattened to
// text, so the object {"a": 1} is sent as the string {"a":1}, while data is passed on as the JSON
// value it is.
void ActivityApi::PublishAnswerAsync(int planId, const QJsonObject &answer, TzHttpCallback callback)
{
    PublishAnswerAsync(planId, jsonText(answer.value(QStringLiteral("content"))), answer.value(QStringLiteral("data")),
                       std::move(callback));
}

void ActivityApi::PublishAnswerAsync(int planId, const QString &content, const QJsonValue &data,
                                     TzHttpCallback callback)
{
    publishAnswer(planId, TzSignal::AnswersPublished, content, data, std::move(callback));
}

// Takes data before content, the reverse of PublishAnswerAsync. Both are strings, so swapped
// arguments would compile unnoticed.
void ActivityApi::PublishTakebackAsync(int planId, const QString &data, const QString &content, TzHttpCallback callback)
{
    publishAnswer(planId, TzSignal::QuestionTakenBack, content, data, std::move(callback));
}

// Common end of publishing and taking back: both go to the same endpoint and differ in type.
// Starting from senderParams keeps the sender fields equal to those of the class commands in
// ClassroomApi.
void ActivityApi::publishAnswer(int planId, int type, const QString &content, const QJsonValue &data,
                                TzHttpCallback callback)
{
    TzRequestParams params = ClassroomApi::senderParams();
    params.insert(QStringLiteral("plan_id"), planId);
    params.insert(QStringLiteral("type"), type);
    params.insert(QStringLiteral("content"), content);
    params.insert(QStringLiteral("data"), data);
    m_transport.postAsync(GetPublishAnswerUrl(), GetUserDataToken(), params, std::move(callback));
}

// questionId goes out as examUseQuestionId, the key SendAnswerSheetAsync uses too, while
// GetAnswerStatusAsync sends its questionId as questId.
void ActivityApi::DelStudentAnswerAsync(int type, int questionId, TzHttpCallback callback)
{
    m_transport.postAsync(GetDelStudentAnswerUrl(), GetUserDataToken(),
                          {{QStringLiteral("type"), type}, {QStringLiteral("examUseQuestionId"), questionId}},
                          std::move(callback));
}

void ActivityApi::GetAnswerStatusAsync(int questionId, int userId, int status, TzHttpCallback callback)
{
    m_transport.postAsync(GetAnswerStatusUrl(), GetUserDataToken(),
                          {{QStringLiteral("questId"), questionId},
                           {QStringLiteral("userId"), userId},
                           {QStringLiteral("status"), status}},
                          std::move(callback));
}

// uid is the signed-in user here; the red packet calls spell the key uId and take the user from
// the caller.
void ActivityApi::GetExamQuestionAsync(int objectId, TzHttpCallback callback)
{
    m_transport.postAsync(GetExamQuestionUrl(), GetUserDataToken(),
                          {{QStringLiteral("objectId"), objectId},
                           {QStringLiteral("objectType"), 1},
                           {QStringLiteral("uid"), GetUserDataUid()}},
                          std::move(callback));
}

void ActivityApi::SendAnswerSheetAsync(int examUseQuestionId, TzHttpCallback callback)
{
    m_transport.postAsync(GetSendAnswerSheetUrl(), GetUserDataToken(),
                          {{QStringLiteral("examUseQuestionId"), examUseQuestionId}}, std::move(callback));
}

// Gifts and red packets --------------------------------------------------------

void ActivityApi::GetGiftListAsync(int planId, int teacherId, TzHttpCallback callback)
{
    m_transport.postAsync(GetGiftListUrl(), GetUserDataToken(),
                          {{QStringLiteral("fkPlan"), planId}, {QStringLiteral("teacherId"), teacherId}},
                          std::move(callback));
}

void ActivityApi::getPlanPointAsync(int planId, TzHttpCallback callback)
{
    m_transport.postAsync(getPlanPointUrl(), GetUserDataToken(), {{QStringLiteral("planId"), planId}},
                          std::move(callback));
}

// The plan is given as a pair, objectType 1 and objectId. Adding and cancelling a packet send the
// same pair, so a change to it concerns all three calls.
void ActivityApi::getRedPacketListAsync(int userId, int planId, TzHttpCallback callback)
{
    m_transport.postAsync(
        getRedPacketListUrl(), GetUserDataToken(),
        {{QStringLiteral("uId"), userId}, {QStringLiteral("objectType"), 1}, {QStringLiteral("objectId"), planId}},
        std::move(callback));
}

void ActivityApi::getRedPacketReceiveListAsync(int redPacketId, TzHttpCallback callback)
{
    m_transport.postAsync(getRedPacketReceiveListUrl(), GetUserDataToken(),
                          {{QStringLiteral("redPacketId"), redPacketId}}, std::move(callback));
}

// points is sent as value and count as number. Handled twice, this request would make two packets,
// so the transport judges by the URL whether it may be sent again after a timeout.
void ActivityApi::addRedPacketAsync(int userId, int planId, int points, int count, TzHttpCallback callback)
{
    m_transport.postAsync(GetAddRedPacketUrl(), GetUserDataToken(),
                          {{QStringLiteral("uId"), userId},
                           {QStringLiteral("objectType"), 1},
                           {QStringLiteral("objectId"), planId},
                           {QStringLiteral("type"), 1},
                           {QStringLiteral("value"), points},
                           {QStringLiteral("number"), count}},
                          std::move(callback));
}

// Repeats the user, object and type fields of addRedPacketAsync and names the packet by
// redPacketId instead of giving amounts.
void ActivityApi::cancelRedPacketAsync(int userId, int planId, int redPacketId, TzHttpCallback callback)
{
    m_transport.postAsync(GetCancelRedPacketUrl(), GetUserDataToken(),
                          {{QStringLiteral("uId"), userId},
                           {QStringLiteral("objectType"), 1},
                           {QStringLiteral("objectId"), planId},
                           {QStringLiteral("type"), 1},
                           {QStringLiteral("redPacketId"), redPacketId}},
                          std::move(callback));
}
