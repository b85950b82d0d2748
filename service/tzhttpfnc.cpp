/*
 * Gives callers one entry point to the server and to the live class, and keeps almost no state of
 * its own. Requests go to the sign-in, lessons, classroom and activities members, all built on the
 * same HttpTransport. Calls ending in Async pass on a callback, while those returning a
 * QJsonObject hand back the answer directly and take an errorText to fill. Messages to the class
 * take another path: ChannelMessageBuilder makes the bytes and sendToClass gives them to the
 * current channel client. The shared object appears on the first instance() call and goes when the
 * application quits.
 */
#include "tzhttpfnc.h"

#include "channelmessagebuilder.h"
#include "classplan.h"
#include "tzglobalvalue.h"
#include "tzwebsocketclient.h"

#include "core/kvconfig.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

// Null before the first instance() call and again once OnAppAboutToQuit has run. That method must
// be able to reset the pointer, so it lives here and not as a static inside instance().
TzHttpFnc *g_instance = nullptr;

} // namespace

// The four members after m_transport dereference it while they are being built. Members are
// initialised in the order the class declares them, not in the order of this list, so m_transport
// has to stay declared ahead of them.
TzHttpFnc::TzHttpFnc()
    : m_transport(new HttpTransport(this))
    , m_signIn(*m_transport)
    , m_lessons(*m_transport)
    , m_classroom(*m_transport)
    , m_activities(*m_transport)
{
    // The transport hands every reply to its request itself.
    connect(m_transport, &HttpTransport::finished, this, &TzHttpFnc::finished);
}

// Creates the object on first use. Test and creation run without a lock, so the first call must
// not race with one from another thread.
TzHttpFnc *TzHttpFnc::instance()
{
    if (!g_instance) {
        g_instance = new TzHttpFnc;
        // The quit hooks are set up only while the object is being created. The application object
        // should therefore exist before the first call, since a later call that finds g_instance
        // set skips this block.
        if (QCoreApplication *app = QCoreApplication::instance()) {
            // This hook and the post routine below can both run in one exit. The second run finds
            // g_instance null and returns, so registering both does not delete twice.
            connect(app, &QCoreApplication::aboutToQuit, &TzHttpFnc::OnAppAboutToQuit);
            // Also when the application object goes without its event loop
            // having ended: post routines run while it still delivers the
            // deletions that Qt's HTTP thread posts.
            qAddPostRoutine(&TzHttpFnc::OnAppAboutToQuit);
        }
    }
    return g_instance;
}

// Only stores the fetch function. The lambda captures nothing and asks for instance() when it
// runs, so installing it neither creates the service nor keeps a pointer that could go stale.
void TzHttpFnc::installVersionCheck()
{
    KvConfig::setVersionInfoFetch([](const QString &channel, QString &error) {
        // A reply without a "result" object gives an empty object here. The failure text travels
        // separately through `error`.
        return GetResultObject(instance()->GetVersionInfo(channel, error));
    });
}

void TzHttpFnc::OnAppAboutToQuit()
{
    TzHttpFnc *service = g_instance;
    if (!service)
        return;
    // Cleared before the teardown starts, so a nested or second call of this method returns early
    // and does not delete the same object again.
    g_instance = nullptr;
    // No callback may run into windows that are being torn down.
    service->m_transport->dropPending();
    delete service;
}

// Feeds a reply to the transport's delivery by hand. The constructor does not connect this slot,
// because ordinary replies need no help from it.
void TzHttpFnc::Onfinished(QNetworkReply *reply)
{
    m_transport->deliver(reply);
}

// The reply returned is what AddPendingCallback and SyncRequest take: the first for an answer by
// callback, the second for an answer as return value.
QNetworkReply *TzHttpFnc::PostRequest(const QString &url, const QString &token, const TzRequestParams &params)
{
    return m_transport->post(url, token, params);
}

void TzHttpFnc::AddPendingCallback(QNetworkReply *reply, TzHttpCallback callback, int id, int retries)
{
    // The callback arrives by value and is moved on, here and in the Async methods below, so it
    // must not be used after the call that receives it.
    m_transport->addPending(reply, std::move(callback), id, retries);
}

QJsonObject TzHttpFnc::SyncRequest(QNetworkReply *reply, QString &errorText)
{
    return m_transport->waitFor(reply, errorText);
}

void TzHttpFnc::leave(QObject *until)
{
    m_transport->leave(until);
}

void TzHttpFnc::setAttemptTimeout(int milliseconds)
{
    m_transport->setAttemptTimeout(milliseconds);
}

// Uses the caller's manager and no state of this object. The result is a new reply and the old one
// is still the caller's to release, as TzEventLoopWrap::onFinished does with deleteLater(). That
// method also asks HttpTransport::maySendAgain first, because a request that changes something
// would be carried out twice.
QNetworkReply *TzHttpFnc::Resend(QNetworkAccessManager *manager, QNetworkReply *reply)
{
    return HttpTransport::resend(manager, reply);
}

// Marks a named action as busy without ever blocking. The first call with "a" returns true, a
// second returns false, and it stays so until Unlock("a"). A caller that got true must unlock on
// every way out, or the name stays busy as long as the service lives. Test and append are separate
// steps, so callers have to share one thread.
bool TzHttpFnc::LockIfUnlocked(const QString &name)
{
    QStringList &busy = instance()->m_busy;
    if (busy.contains(name))
        return false;
    busy.append(name);
    return true;
}

// Returns whether the name was busy; unlocking a free name changes nothing and gives false. Nobody
// checks who took the lock, so only the caller whose LockIfUnlocked returned true should call
// this.
bool TzHttpFnc::Unlock(const QString &name)
{
    return instance()->m_busy.removeAll(name) > 0;
}

// A "result" that is absent or no array gives an empty array, so callers cannot tell that case
// from a truly empty list. For {"result": [4, 7]} this returns two entries, while GetResultObject
// returns an empty object.
QJsonArray TzHttpFnc::GetResultArray(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("result")).toArray();
}

// Falls back to an empty object in the same way when "result" is absent or of another type.
QJsonObject TzHttpFnc::GetResultObject(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("result")).toObject();
}

// Sign-in, account and course data -------------------------------------------

void TzHttpFnc::login(const QString &name, const QString &password, TzHttpCallback callback)
{
    m_signIn.login(name, password, std::move(callback));
}

void TzHttpFnc::loginByDyCode(const QString &mobile, const QString &imageCode, const QString &smsCode,
                              TzHttpCallback callback)
{
    m_signIn.loginByDyCode(mobile, imageCode, smsCode, std::move(callback));
}

void TzHttpFnc::GetSMSDynamicCodeAsync(const QString &mobile, const QString &imageCode, TzHttpCallback callback)
{
    m_signIn.GetSMSDynamicCodeAsync(mobile, imageCode, std::move(callback));
}

void TzHttpFnc::GetImageCodeAsync(const QString &phone, TzHttpCallback callback)
{
    // The number does not go into the request: the sign-in member is given the callback alone.
    Q_UNUSED(phone)
    m_signIn.GetImageCodeAsync(std::move(callback));
}

QJsonObject TzHttpFnc::GetVersionInfo(const QString &type, QString &errorText)
{
    return m_signIn.GetVersionInfo(type, errorText);
}

void TzHttpFnc::GetLoginedVisitorInfoAsync(const QString &uid, TzHttpCallback callback)
{
    m_signIn.GetLoginedVisitorInfoAsync(uid, std::move(callback));
}

void TzHttpFnc::GetTeacherTableListAsync(int year, int month, TzHttpCallback callback)
{
    m_lessons.GetTeacherTableListAsync(year, month, std::move(callback));
}

QJsonObject TzHttpFnc::GetCourseInfo(int planId, QString &errorText)
{
    return m_classroom.GetCourseInfo(planId, errorText);
}

void TzHttpFnc::GetStudentListAsync(int classId, TzHttpCallback callback)
{
    m_classroom.GetStudentListAsync(classId, std::move(callback));
}

QJsonObject TzHttpFnc::getStudentGroupInfoSync(int classId, QString &errorText)
{
    return m_classroom.getStudentGroupInfoSync(classId, errorText);
}

void TzHttpFnc::GetCopyUrlAsync(int planId, TzHttpCallback callback)
{
    m_classroom.GetCopyUrlAsync(planId, std::move(callback));
}

QJsonObject TzHttpFnc::IsHavePrice(QString &errorText)
{
    return m_classroom.IsHavePrice(errorText);
}

// The course pages -------------------------------------------------------------

void TzHttpFnc::GetMyCourselistAsync(int page, TzHttpCallback callback, int length, int type, int sort,
                                     const QString &keywords, int status)
{
    m_lessons.GetMyCourselistAsync(page, std::move(callback), length, type, sort, keywords, status);
}

void TzHttpFnc::GetCourseSectionAsync(int lecturerId, int courseId, int classId, TzHttpCallback callback)
{
    m_lessons.GetCourseSectionAsync(lecturerId, courseId, classId, std::move(callback));
}

void TzHttpFnc::GetStudentInfoAsync(int courseId, int page, int classId, TzHttpCallback callback, int length)
{
    m_lessons.GetStudentInfoAsync(courseId, page, classId, std::move(callback), length);
}

void TzHttpFnc::GetFirstPageBoardAsync(int userId, TzHttpCallback callback)
{
    m_lessons.GetFirstPageBoardAsync(userId, std::move(callback));
}

// Classroom commands -------------------------------------------------------------

QJsonObject TzHttpFnc::SendMessageDisableAll(int planId, const QString &toId, const QString &toToken,
                                             QString &errorText)
{
    return m_classroom.SendMessageDisableAll(planId, toId, toToken, errorText);
}

QJsonObject TzHttpFnc::SendMessageEnableAll(int planId, const QString &toId, const QString &toToken, QString &errorText)
{
    return m_classroom.SendMessageEnableAll(planId, toId, toToken, errorText);
}

QJsonObject TzHttpFnc::SendMessageStart(QString &errorText)
{
    return m_classroom.SendMessageStart(errorText);
}

QJsonObject TzHttpFnc::SendMessageOpen(QString &errorText)
{
    return m_classroom.SendMessageOpen(errorText);
}

// Closes the plan that ClassPlan holds at the moment of the call. Unlike sendToClass, it does not
// ask isEntered() and passes the id on as it is.
QJsonObject TzHttpFnc::SendMessageClose(QString &errorText)
{
    return m_classroom.SendMessageClose(ClassPlan::instance()->id(), errorText);
}

// Closes the plan named by the caller, whichever one ClassPlan holds.
QJsonObject TzHttpFnc::SendMessageClose(int planId, QString &errorText)
{
    return m_classroom.SendMessageClose(planId, errorText);
}

QJsonObject TzHttpFnc::SendMessageFinishAll(QString &errorText)
{
    return m_classroom.SendMessageFinishAll(errorText);
}

QJsonObject TzHttpFnc::SendMessageMuteAll(QString &errorText)
{
    return m_classroom.SendMessageMuteAll(errorText);
}

QJsonObject TzHttpFnc::SendMessageUnmuteAll(QString &errorText)
{
    return m_classroom.SendMessageUnmuteAll(errorText);
}

// The token is a number here and in SendMessageUnmute, but a string in the channel signals further
// down.
QJsonObject TzHttpFnc::SendMessageMute(int uid, int token, QString &errorText)
{
    return m_classroom.SendMessageMute(uid, token, errorText);
}

QJsonObject TzHttpFnc::SendMessageUnmute(int uid, int token, QString &errorText)
{
    return m_classroom.SendMessageUnmute(uid, token, errorText);
}

QJsonObject TzHttpFnc::SendMessageCameraLayout(int layout, const QString &cameras, QString &errorText)
{
    return m_classroom.SendMessageCameraLayout(layout, cameras, errorText);
}

// Takes neither a callback nor an errorText, so the caller does not learn the outcome from this
// call. The same holds for the refusal below.
void TzHttpFnc::QRAuthorizeAllowAsync(int uid, const QString &token, const QString &qruuid)
{
    m_classroom.QRAuthorizeAllowAsync(uid, token, qruuid);
}

void TzHttpFnc::QRAuthorizeRefuseAsync(int uid, const QString &token, const QString &qruuid)
{
    m_classroom.QRAuthorizeRefuseAsync(uid, token, qruuid);
}

// Quick tests and answer sheets ----------------------------------------------------

void TzHttpFnc::GetQuestionIdAsync(int phraseId, const QString &answerRight, TzHttpCallback callback)
{
    m_activities.GetQuestionIdAsync(phraseId, answerRight, std::move(callback));
}

void TzHttpFnc::GetQuestionTypeAsync(int type, TzHttpCallback callback)
{
    m_activities.GetQuestionTypeAsync(type, std::move(callback));
}

void TzHttpFnc::SendSurveyAsync(int planId, const QString &content, TzHttpCallback callback, int phraseId)
{
    m_activities.SendSurveyAsync(planId, content, std::move(callback), phraseId);
}

void TzHttpFnc::PublishAnswerAsync(int planId, const QJsonObject &answer, TzHttpCallback callback)
{
    m_activities.PublishAnswerAsync(planId, answer, std::move(callback));
}

void TzHttpFnc::PublishAnswerAsync(int planId, const QString &content, const QJsonValue &data, TzHttpCallback callback)
{
    m_activities.PublishAnswerAsync(planId, content, data, std::move(callback));
}

void TzHttpFnc::PublishTakebackAsync(int planId, const QString &data, const QString &content, TzHttpCallback callback)
{
    m_activities.PublishTakebackAsync(planId, data, content, std::move(callback));
}

void TzHttpFnc::DelStudentAnswerAsync(int type, int questionId, TzHttpCallback callback)
{
    m_activities.DelStudentAnswerAsync(type, questionId, std::move(callback));
}

// Shorthand that fixes the type at 1: a call with question 57 does the same as
// DelStudentAnswerAsync(1, 57, callback).
void TzHttpFnc::DelStudentAnswerAsync(int questionId, TzHttpCallback callback)
{
    m_activities.DelStudentAnswerAsync(1, questionId, std::move(callback));
}

void TzHttpFnc::GetAnswerStatusAsync(int questionId, int userId, int status, TzHttpCallback callback)
{
    m_activities.GetAnswerStatusAsync(questionId, userId, status, std::move(callback));
}

void TzHttpFnc::GetExamQuestionAsync(int objectId, TzHttpCallback callback)
{
    m_activities.GetExamQuestionAsync(objectId, std::move(callback));
}

void TzHttpFnc::SendAnswerSheetAsync(int examUseQuestionId, TzHttpCallback callback)
{
    m_activities.SendAnswerSheetAsync(examUseQuestionId, std::move(callback));
}

// Gifts and red packets ------------------------------------------------------------

void TzHttpFnc::GetGiftListAsync(int planId, int teacherId, TzHttpCallback callback)
{
    m_activities.GetGiftListAsync(planId, teacherId, std::move(callback));
}

void TzHttpFnc::getPlanPointAsync(int planId, TzHttpCallback callback)
{
    m_activities.getPlanPointAsync(planId, std::move(callback));
}

void TzHttpFnc::getRedPacketListAsync(int userId, int planId, TzHttpCallback callback)
{
    m_activities.getRedPacketListAsync(userId, planId, std::move(callback));
}

void TzHttpFnc::getRedPacketReceiveListAsync(int redPacketId, TzHttpCallback callback)
{
    m_activities.getRedPacketReceiveListAsync(redPacketId, std::move(callback));
}

// Does not itself call SendRedPacketSignal; the message to the class is a separate step, and it
// needs the packet's id.
void TzHttpFnc::addRedPacketAsync(int userId, int planId, int points, int count, TzHttpCallback callback)
{
    m_activities.addRedPacketAsync(userId, planId, points, count, std::move(callback));
}

void TzHttpFnc::cancelRedPacketAsync(int userId, int planId, int redPacketId, TzHttpCallback callback)
{
    m_activities.cancelRedPacketAsync(userId, planId, redPacketId, std::move(callback));
}

// Classroom messages over the channel ------------------------------------------------

bool TzHttpFnc::sendToClass(const QByteArray &message)
{
    // Without a client or an entered plan the message is dropped, not queued for later. The client
    // test also guards the pointer used below, which is null before a client is set and after
    // TzGlobalValue has let go of it at quit.
    if (!TzGlobalValue::HasWebsocketClient() || !ClassPlan::instance()->isEntered())
        return false;
    TzGlobalValue::GetWebsocketClient()->SendChannelMessage(message);
    // True means the message was handed to the client, not that it reached anyone.
    return true;
}

// As in the other void signals below, the result of sendToClass is ignored, so a dropped message
// passes silently. The message is built before that check, so the builder runs even when nothing
// is sent.
void TzHttpFnc::SendTestMicSignal(int uid, const QString &token)
{
    sendToClass(ChannelMessageBuilder::micTest(uid, token));
}

void TzHttpFnc::SendDisableSendMsgSignal(int uid, const QString &token)
{
    sendToClass(ChannelMessageBuilder::chatForbidden(uid, token));
}

void TzHttpFnc::SendEnableSendMsgSignal(int uid, const QString &token)
{
    sendToClass(ChannelMessageBuilder::chatAllowed(uid, token));
}

void TzHttpFnc::SendCheckAttendanceSignal(int uid, const QString &token)
{
    sendToClass(ChannelMessageBuilder::rollCall(uid, token));
}

// This signal and the next two differ only in the mode word given to chatMode.
void TzHttpFnc::SendNormalSignal()
{
    sendToClass(ChannelMessageBuilder::chatMode(QStringLiteral("normal")));
}

void TzHttpFnc::SendNotalkSignal()
{
    sendToClass(ChannelMessageBuilder::chatMode(QStringLiteral("notalk")));
}

void TzHttpFnc::SendReplySignal()
{
    sendToClass(ChannelMessageBuilder::chatMode(QStringLiteral("reply")));
}

void TzHttpFnc::SendSpeakingSignal(int uid, const QString &token, const QString &content)
{
    sendToClass(ChannelMessageBuilder::speaking(uid, token, content));
}

void TzHttpFnc::SendStopSpeakingSignal(int uid, const QString &token)
{
    sendToClass(ChannelMessageBuilder::stopSpeaking(uid, token));
}

void TzHttpFnc::SendPostQuestionSignal(const QString &content)
{
    sendToClass(ChannelMessageBuilder::questionPosted(content));
}

void TzHttpFnc::SendPublishAnswerSignal(const QString &content)
{
    sendToClass(ChannelMessageBuilder::answersPublished(content));
}

void TzHttpFnc::SendTakebackSignal(const QString &content)
{
    sendToClass(ChannelMessageBuilder::takenBack(content));
}

// Passes on the result of sendToClass, unlike the void signals, so the caller can tell when the
// message was dropped.
bool TzHttpFnc::SendThumbUpMessage(int uid)
{
    return sendToClass(ChannelMessageBuilder::thumbUp(uid));
}

void TzHttpFnc::SendSignalMessage(int type, const QString &messageType, const QString &content)
{
    sendToClass(ChannelMessageBuilder::timed(type, messageType, content));
}

void TzHttpFnc::SendResponderSignal(int state)
{
    sendToClass(ChannelMessageBuilder::responder(state));
}

void TzHttpFnc::SendRandomCallSignal(int state, const QString &name, const QString &thumb, const QString &group,
                                     const QJsonArray &candidates)
{
    sendToClass(ChannelMessageBuilder::randomCall(state, name, thumb, group, candidates));
}

void TzHttpFnc::SendChatText(const QString &text)
{
    sendToClass(ChannelMessageBuilder::chatText(text));
}

void TzHttpFnc::SendRedPacketSignal(int redPacketId, int points, int count)
{
    sendToClass(ChannelMessageBuilder::redPacketSent(redPacketId, points, count));
}

// Names no packet, whereas cancelRedPacketAsync needs the packet's id for its request. Neither
// method calls the other.
void TzHttpFnc::SendStopRedPacketSignal()
{
    sendToClass(ChannelMessageBuilder::redPacketStopped());
}
