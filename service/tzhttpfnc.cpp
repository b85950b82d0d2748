#include "tzhttpfnc.h"

#include "tzendpoints.h"
#include "tzeventloopwrap.h"
#include "tzglobalvalue.h"
#include "tznetworkcookiejar.h"
#include "tzsignalcode.h"
#include "tzwebsocketclient.h"
#include "tzwebsocketmode.h"

#include "core/kvconfig.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {

const char kPostParams[] = "PostParams";
// Set on an asynchronous attempt that its timer aborted: a failed attempt
// like any other, unlike an abort by a newer request.
const char kTimedOut[] = "TzTimedOut";

TzHttpFnc *g_instance = nullptr;

QString errorName(QNetworkReply::NetworkError error)
{
    return QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error));
}

bool timedOut(const QNetworkReply *reply)
{
    return reply->property(kTimedOut).toBool();
}

// The error text of a reply whose "code" is not 0. A code without a message
// must still read as a failure, so it falls back to the code itself.
QString serverErrorText(const QJsonObject &object, int code)
{
    const QString message = object.value(QStringLiteral("errMsg")).toString();
    return message.isEmpty() ? QString::number(code) : message;
}

QString tokenHex(int token)
{
    return QString::asprintf("%05x", token);
}

// "uid", "user_from_id" and "userToken" of the signed-in user, as every
// classroom command and answer-sheet request carries them.
TzRequestParams senderParams()
{
    const QString uid = GetUserDataUid();
    return {{QStringLiteral("uid"), uid},
            {QStringLiteral("user_from_id"), uid},
            {QStringLiteral("userToken"), GetUserDataToken()}};
}

QString jsonText(const QJsonValue &value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return value.toVariant().toString();
}

} // namespace

TzHttpFnc::TzHttpFnc()
    : m_manager(new QNetworkAccessManager(this))
    , m_cookieJar(new TzNetworkCookieJar(this))
{
    m_manager->setCookieJar(m_cookieJar);
    // setCookieJar takes the jar over; keep it a child of the service.
    m_cookieJar->setParent(this);
    connect(m_manager, &QNetworkAccessManager::finished, this, &TzHttpFnc::finished);
    connect(m_manager, &QNetworkAccessManager::finished, this, &TzHttpFnc::Onfinished);
}

TzHttpFnc *TzHttpFnc::instance()
{
    if (!g_instance) {
        g_instance = new TzHttpFnc;
        if (QCoreApplication *app = QCoreApplication::instance()) {
            connect(app, &QCoreApplication::aboutToQuit, &TzHttpFnc::OnAppAboutToQuit);
            // Also when the application object goes without its event loop
            // having ended: post routines run while it still delivers the
            // deletions that Qt's HTTP thread posts.
            qAddPostRoutine(&TzHttpFnc::OnAppAboutToQuit);
        }
    }
    return g_instance;
}

void TzHttpFnc::installVersionCheck()
{
    KvConfig::setVersionInfoFetch([](const QString &channel, QString &error) {
        return GetResultObject(instance()->GetVersionInfo(channel, error));
    });
}

void TzHttpFnc::OnAppAboutToQuit()
{
    TzHttpFnc *service = g_instance;
    if (!service)
        return;
    g_instance = nullptr;
    // Closing a reply finishes it at once; with the map emptied first no
    // callback runs into windows that are being torn down.
    const QList<QNetworkReply *> replies = service->m_pending.keys();
    service->m_pending.clear();
    for (QNetworkReply *reply : replies)
        reply->close();
    delete service;
}

QNetworkReply *TzHttpFnc::PostRequest(const QString &url, const QString &token, const TzRequestParams &params)
{
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    const QByteArray body = BuildSignedBody(token, params);
    qWarning() << "Http url = " << url;
    qWarning().noquote() << MaskedRequestBody(body);
    QNetworkReply *reply = m_manager->post(request, body);
    reply->setProperty(kPostParams, body);
    return reply;
}

QNetworkReply *TzHttpFnc::Resend(QNetworkAccessManager *manager, QNetworkReply *reply)
{
    const QByteArray body = reply->property(kPostParams).toByteArray();
    QNetworkReply *newReply = manager->post(reply->request(), body);
    newReply->setProperty(kPostParams, body);
    return newReply;
}

void TzHttpFnc::armAttemptTimer(QNetworkReply *reply)
{
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [reply] {
        if (reply->isFinished())
            return;
        reply->setProperty(kTimedOut, true);
        reply->abort();
    });
    connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    timer->start(AttemptTimeoutMs);
}

void TzHttpFnc::AddPendingCallback(QNetworkReply *reply, TzHttpCallback callback, int id, int retries)
{
    const QString tag = reply->url().toString() + QString::number(id);
    if (id != -1) {
        // Aborting finishes a reply at once and takes it out of the map, so
        // walk a copy.
        QList<QNetworkReply *> superseded;
        for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
            if (it.value().tag == tag)
                superseded << it.key();
        }
        for (QNetworkReply *old : qAsConst(superseded))
            old->abort();
    }
    m_pending.insert(reply, PendingRequest{std::move(callback), tag, retries});
    armAttemptTimer(reply);
}

void TzHttpFnc::retry(QNetworkReply *reply, PendingRequest request)
{
    const QByteArray body = reply->property(kPostParams).toByteArray();
    qWarning().noquote() << "POST Retry Parameter : " << request.retriesLeft << MaskedRequestBody(body);
    QNetworkReply *newReply = Resend(m_manager, reply);
    --request.retriesLeft;
    const int retriesLeft = request.retriesLeft;
    m_pending.insert(newReply, std::move(request));
    armAttemptTimer(newReply);
    reply->deleteLater();
    qWarning() << "warning post times =" << retriesLeft;
}

void TzHttpFnc::Onfinished(QNetworkReply *reply)
{
    qWarning() << "On Fin Http url = " << reply->url();
    auto entry = m_pending.find(reply);
    if (entry == m_pending.end())
        return;

    QString errorText;
    QJsonObject object;
    const QNetworkReply::NetworkError error = reply->error();
    if (error != QNetworkReply::NoError) {
        qWarning() << "QNetworkReply error=" << errorName(error);
        const bool cancelled = error == QNetworkReply::OperationCanceledError && !timedOut(reply);
        if (cancelled) {
            qWarning() << "QNetworkReply OperationCanceledError reply:" << reply;
            errorText = reply->errorString();
        } else if (entry.value().retriesLeft > 0) {
            PendingRequest request = entry.value();
            m_pending.erase(entry);
            retry(reply, std::move(request));
            return;
        } else {
            errorText = timedOut(reply) ? tr("Network request timed out") : reply->errorString();
        }
    } else {
        const QByteArray bytes = reply->readAll();
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
        // The reply once: as a warning with its error when it failed.
        if (parseError.error != QJsonParseError::NoError) {
            errorText = parseError.errorString();
            qWarning().noquote() << "jsonerror:" << errorText << QString::fromUtf8(bytes);
        } else {
            object = document.object();
            const int code = object.value(QStringLiteral("code")).toInt();
            if (code != 0) {
                errorText = code == 3002 ? QStringLiteral("3002") : serverErrorText(object, code);
                qWarning().noquote() << QString::fromUtf8(bytes);
            } else {
                qDebug().noquote() << QString::fromUtf8(bytes);
            }
        }
    }

    const PendingRequest request = m_pending.take(reply);
    if (request.callback)
        request.callback(object, errorText);
    reply->deleteLater();
}

QJsonObject TzHttpFnc::SyncRequest(QNetworkReply *reply, QString &errorText)
{
    errorText.clear();
    TzEventLoopWrap wrap(reply, m_manager, DefaultRetries);
    connect(this, &TzHttpFnc::finished, &wrap, &TzEventLoopWrap::onFinished);
    wrap.WaitReply(AttemptTimeoutMs);

    QNetworkReply *current = wrap.reply();
    // Only an application that quits ends the wait early.
    if (!current->isFinished())
        current->abort();
    if (current->error() != QNetworkReply::NoError) {
        qWarning().noquote() << QStringLiteral("网络请求出错：%1").arg(current->errorString());
        switch (current->error()) {
        case QNetworkReply::UnknownNetworkError:
            errorText = tr("Network error");
            break;
        case QNetworkReply::TimeoutError:
            errorText = tr("Network request timed out");
            break;
        default:
            errorText = tr("Network connection failed, please check the network and reconnect");
            break;
        }
        return QJsonObject();
    }

    const QByteArray bytes = current->readAll();
    qDebug().noquote() << QString::fromUtf8(bytes);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        errorText = parseError.errorString();
        qWarning().noquote() << QString::fromUtf8(bytes);
        return QJsonObject();
    }
    const QJsonObject object = document.object();
    const int code = object.value(QStringLiteral("code")).toInt();
    if (code != 0)
        errorText = serverErrorText(object, code);
    return object;
}

bool TzHttpFnc::LockIfUnlocked(const QString &name)
{
    QStringList &busy = instance()->m_busy;
    if (busy.contains(name))
        return false;
    busy.append(name);
    return true;
}

bool TzHttpFnc::Unlock(const QString &name)
{
    return instance()->m_busy.removeAll(name) > 0;
}

QJsonArray TzHttpFnc::GetResultArray(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("result")).toArray();
}

QJsonObject TzHttpFnc::GetResultObject(const QJsonObject &reply)
{
    return reply.value(QStringLiteral("result")).toObject();
}

void TzHttpFnc::postAsync(const QString &url, const QString &token, const TzRequestParams &params,
                          TzHttpCallback callback, int id)
{
    QNetworkReply *reply = PostRequest(url, token, params);
    AddPendingCallback(reply, std::move(callback), id, DefaultRetries);
}

QJsonObject TzHttpFnc::postSync(const QString &url, const QString &token, const TzRequestParams &params,
                                QString &errorText)
{
    return SyncRequest(PostRequest(url, token, params), errorText);
}

// Sign-in, account and course data ---------------------------------------

void TzHttpFnc::login(const QString &name, const QString &password, TzHttpCallback callback)
{
    qWarning() << "------TzHttpFnc login--------";
    postAsync(GetLoginUrl(), QString(),
              {{QStringLiteral("name"), name},
               {QStringLiteral("password"), password},
               {QStringLiteral("streamInfo"), QStringLiteral("yes")}},
              std::move(callback));
}

void TzHttpFnc::loginByDyCode(const QString &mobile, const QString &imageCode, const QString &smsCode,
                              TzHttpCallback callback)
{
    postAsync(GetLoginUrl(), GetUserDataToken(),
              {{QStringLiteral("name"), mobile},
               {QStringLiteral("verifyCode"), smsCode},
               {QStringLiteral("imgCode"), imageCode}},
              std::move(callback));
}

void TzHttpFnc::GetSMSDynamicCodeAsync(const QString &mobile, const QString &imageCode, TzHttpCallback callback)
{
    postAsync(GetSMSDynamicCodeUrl(), GetUserDataToken(),
              {{QStringLiteral("mobile"), mobile}, {QStringLiteral("imgCode"), imageCode}},
              std::move(callback));
}

void TzHttpFnc::GetImageCodeAsync(const QString &phone, TzHttpCallback callback)
{
    Q_UNUSED(phone)
    postAsync(GetImageCodeUrl(), GetUserDataToken(),
              {{QStringLiteral("imei"), KvConfig::instance()->getLoginUUID()}}, std::move(callback));
}

QJsonObject TzHttpFnc::GetVersionInfo(const QString &type, QString &errorText)
{
    return postSync(GetVersionInfoUrl(), QString(), {{QStringLiteral("type"), type}}, errorText);
}

void TzHttpFnc::GetLoginedVisitorInfoAsync(const QString &uid, TzHttpCallback callback)
{
    qWarning() << "--GetLoginedVisitorInfoAsync--uid:" << uid;
    postAsync(GetUserInfoUrl(), GetUserDataToken(), {{QStringLiteral("uid"), uid}}, std::move(callback));
}

void TzHttpFnc::GetTeacherTableListAsync(int year, int month, TzHttpCallback callback)
{
    postAsync(GetTeacherTableListUrl(), GetUserDataToken(),
              {{QStringLiteral("userId"), GetUserDataUid()},
               {QStringLiteral("year"), year},
               {QStringLiteral("month"), month}},
              std::move(callback), TeacherTableRequestId);
}

QJsonObject TzHttpFnc::GetCourseInfo(int planId, QString &errorText)
{
    return postSync(GetCourseInfoUrl(), GetUserDataToken(), {{QStringLiteral("planId"), planId}}, errorText);
}

void TzHttpFnc::GetStudentListAsync(int classId, TzHttpCallback callback)
{
    postAsync(GetStudentListUrl(), GetUserDataToken(), {{QStringLiteral("classId"), classId}}, std::move(callback));
}

QJsonObject TzHttpFnc::getStudentGroupInfoSync(int classId, QString &errorText)
{
    return postSync(GetStudentGroupUrl(), GetUserDataToken(), {{QStringLiteral("classId"), classId}}, errorText);
}

void TzHttpFnc::GetCopyUrlAsync(int planId, TzHttpCallback callback)
{
    postAsync(GetCopyUrl(), GetUserDataToken(), {{QStringLiteral("planId"), planId}}, std::move(callback));
}

QJsonObject TzHttpFnc::IsHavePrice(QString &errorText)
{
    return postSync(GetIsHavePriceUrl(), GetUserDataToken(),
                    {{QStringLiteral("planId"), TzGlobalValue::GetPlanId()}}, errorText);
}

// The course pages ------------------------------------------------------

void TzHttpFnc::GetMyCourselistAsync(int page, TzHttpCallback callback, int length, int type, int sort,
                                     const QString &keywords, int status)
{
    postAsync(GetMyCourselistUrl(), GetUserDataToken(),
              {{QStringLiteral("teacherId"), GetUserDataUid()},
               {QStringLiteral("page"), page},
               {QStringLiteral("length"), length},
               {QStringLiteral("type"), type},
               {QStringLiteral("sort"), sort},
               {QStringLiteral("keywords"), keywords},
               {QStringLiteral("status"), status},
               {QStringLiteral("userType"), TzGlobalValue::GetUserType() + 1}},
              std::move(callback));
}

void TzHttpFnc::GetCourseSectionAsync(int lecturerId, int courseId, int classId, TzHttpCallback callback)
{
    postAsync(GetCourseSectionUrl(), GetUserDataToken(),
              {{QStringLiteral("teacherId"), 0},
               {QStringLiteral("lecturerId"), lecturerId},
               {QStringLiteral("classId"), classId},
               {QStringLiteral("courseId"), courseId}},
              std::move(callback));
}

void TzHttpFnc::GetStudentInfoAsync(int courseId, int page, int classId, TzHttpCallback callback, int length)
{
    postAsync(GetStudentInfoUrl(), GetUserDataToken(),
              {{QStringLiteral("teacherId"), 0},
               {QStringLiteral("page"), page},
               {QStringLiteral("length"), length},
               {QStringLiteral("classId"), classId},
               {QStringLiteral("courseId"), courseId}},
              std::move(callback));
}

void TzHttpFnc::GetFirstPageBoardAsync(int userId, TzHttpCallback callback)
{
    postAsync(GetFirstPageBoardUrl(), GetUserDataToken(), {{QStringLiteral("userId"), userId}}, std::move(callback));
}

// Classroom commands -----------------------------------------------------

QJsonObject TzHttpFnc::sendCommand(TzRequestParams params, int planId, int type, const QString &content,
                                   QString &errorText)
{
    params.insert(senderParams());
    params.insert(QStringLiteral("plan_id"), planId);
    params.insert(QStringLiteral("type"), type);
    params.insert(QStringLiteral("content"), content);
    return postSync(GetSendMessageUrl(), GetUserDataToken(), params, errorText);
}

QJsonObject TzHttpFnc::SendMessageDisableAll(int planId, const QString &toId, const QString &toToken,
                                             QString &errorText)
{
    return sendCommand({{QStringLiteral("user_to_id"), toId}, {QStringLiteral("user_to_token"), toToken}},
                       planId, TzSignal::Speaking, QStringLiteral("disable_all"), errorText);
}

QJsonObject TzHttpFnc::SendMessageEnableAll(int planId, const QString &toId, const QString &toToken,
                                            QString &errorText)
{
    return sendCommand({{QStringLiteral("user_to_id"), toId}, {QStringLiteral("user_to_token"), toToken}},
                       planId, TzSignal::Speaking, QStringLiteral("enable_all"), errorText);
}

QJsonObject TzHttpFnc::SendMessageStart(QString &errorText)
{
    return sendCommand({}, TzGlobalValue::GetPlanId(), TzSignal::ClassStart, QStringLiteral("start"), errorText);
}

QJsonObject TzHttpFnc::SendMessageOpen(QString &errorText)
{
    return sendCommand({}, TzGlobalValue::GetPlanId(), TzSignal::ClassOpenClose, QStringLiteral("open"), errorText);
}

QJsonObject TzHttpFnc::SendMessageClose(QString &errorText)
{
    return SendMessageClose(TzGlobalValue::GetPlanId(), errorText);
}

QJsonObject TzHttpFnc::SendMessageClose(int planId, QString &errorText)
{
    return sendCommand({}, planId, TzSignal::ClassOpenClose, QStringLiteral("close"), errorText);
}

QJsonObject TzHttpFnc::SendMessageFinishAll(QString &errorText)
{
    return sendCommand({}, TzGlobalValue::GetPlanId(), TzSignal::FinishAllSpeaking, QStringLiteral("finishAll"), errorText);
}

QJsonObject TzHttpFnc::SendMessageMuteAll(QString &errorText)
{
    return sendCommand({}, TzGlobalValue::GetPlanId(), TzSignal::AllMute, QStringLiteral("muteAll"), errorText);
}

QJsonObject TzHttpFnc::SendMessageUnmuteAll(QString &errorText)
{
    return sendCommand({}, TzGlobalValue::GetPlanId(), TzSignal::AllMute, QStringLiteral("unmuteAll"), errorText);
}

QJsonObject TzHttpFnc::SendMessageMute(int uid, int token, QString &errorText)
{
    return sendCommand({{QStringLiteral("user_to_id"), QString::number(uid)},
                        {QStringLiteral("user_to_token"), tokenHex(token)}},
                       TzGlobalValue::GetPlanId(), TzSignal::StudentMute, QStringLiteral("mute"), errorText);
}

QJsonObject TzHttpFnc::SendMessageUnmute(int uid, int token, QString &errorText)
{
    return sendCommand({{QStringLiteral("user_to_id"), QString::number(uid)},
                        {QStringLiteral("user_to_token"), tokenHex(token)}},
                       TzGlobalValue::GetPlanId(), TzSignal::StudentMute, QStringLiteral("unmute"), errorText);
}

QJsonObject TzHttpFnc::SendMessageCameraLayout(int layout, const QString &cameras, QString &errorText)
{
    return sendCommand({}, TzGlobalValue::GetPlanId(), TzSignal::CameraLayout, QStringLiteral("%1,%2").arg(layout).arg(cameras),
                       errorText);
}

// QR sign-in answers -----------------------------------------------------

void TzHttpFnc::qrAuthorize(int uid, const QString &token, const QString &qruuid, int type, const char *logWord)
{
    if (!TzGlobalValue::HasWebsocketClient() || TzGlobalValue::GetPlanId() < 1)
        return;
    bool ok = false;
    const int tokenNumber = token.left(5).toInt(&ok, 16);
    auto answered = [uid, tokenNumber = ok ? tokenNumber : -1, qruuid, logWord](const QJsonObject &,
                                                                                 const QString &errorText) {
        if (!errorText.isEmpty()) {
            qWarning() << logWord << errorText;
            return;
        }
        TzWebsocketMode::instance()->onLoginResponse(uid, tokenNumber, qruuid);
    };
    postAsync(GetQRAuthorizeUrl(), GetUserDataToken(),
              {{QStringLiteral("uid"), GetUserDataUid()},
               {QStringLiteral("type"), type},
               {QStringLiteral("qruuid"), qruuid}},
              answered);
}

void TzHttpFnc::QRAuthorizeAllowAsync(int uid, const QString &token, const QString &qruuid)
{
    qrAuthorize(uid, token, qruuid, 1, "allowLogin");
}

void TzHttpFnc::QRAuthorizeRefuseAsync(int uid, const QString &token, const QString &qruuid)
{
    qrAuthorize(uid, token, qruuid, 2, "refuseLogin");
}

// Quick tests and answer sheets ------------------------------------------

void TzHttpFnc::GetQuestionIdAsync(int phraseId, const QString &answerRight, TzHttpCallback callback)
{
    postAsync(GetQuestionIdUrl(), GetUserDataToken(),
              {{QStringLiteral("phraseId"), phraseId},
               {QStringLiteral("planId"), TzGlobalValue::GetPlanId()},
               {QStringLiteral("answerRight"), answerRight}},
              std::move(callback));
}

void TzHttpFnc::GetQuestionTypeAsync(int type, TzHttpCallback callback)
{
    postAsync(GetQuestionTypeUrl(), GetUserDataToken(),
              {{QStringLiteral("userId"), GetUserDataUid()}, {QStringLiteral("type"), type}}, std::move(callback));
}

void TzHttpFnc::SendSurveyAsync(int planId, const QString &content, TzHttpCallback callback, int phraseId)
{
    TzRequestParams params = senderParams();
    params.insert(QStringLiteral("plan_id"), planId);
    params.insert(QStringLiteral("type"), TzSignal::QuestionPosted);
    params.insert(QStringLiteral("phrase_id"), phraseId);
    params.insert(QStringLiteral("answer_right"), QString());
    params.insert(QStringLiteral("content"), content);
    postAsync(GetSendSurveyUrl(), GetUserDataToken(), params, std::move(callback));
}

void TzHttpFnc::PublishAnswerAsync(int planId, const QJsonObject &answer, TzHttpCallback callback)
{
    PublishAnswerAsync(planId, jsonText(answer.value(QStringLiteral("content"))),
                       answer.value(QStringLiteral("data")), std::move(callback));
}

void TzHttpFnc::PublishAnswerAsync(int planId, const QString &content, const QJsonValue &data,
                                   TzHttpCallback callback)
{
    publishAnswer(planId, TzSignal::AnswersPublished, content, data, std::move(callback));
}

void TzHttpFnc::PublishTakebackAsync(int planId, const QString &data, const QString &content,
                                     TzHttpCallback callback)
{
    publishAnswer(planId, TzSignal::QuestionTakenBack, content, data, std::move(callback));
}

void TzHttpFnc::publishAnswer(int planId, int type, const QString &content, const QJsonValue &data,
                              TzHttpCallback callback)
{
    TzRequestParams params = senderParams();
    params.insert(QStringLiteral("plan_id"), planId);
    params.insert(QStringLiteral("type"), type);
    params.insert(QStringLiteral("content"), content);
    params.insert(QStringLiteral("data"), data);
    postAsync(GetPublishAnswerUrl(), GetUserDataToken(), params, std::move(callback));
}

void TzHttpFnc::DelStudentAnswerAsync(int type, int questionId, TzHttpCallback callback)
{
    postAsync(GetDelStudentAnswerUrl(), GetUserDataToken(),
              {{QStringLiteral("type"), type}, {QStringLiteral("examUseQuestionId"), questionId}},
              std::move(callback));
}

void TzHttpFnc::DelStudentAnswerAsync(int questionId, TzHttpCallback callback)
{
    DelStudentAnswerAsync(1, questionId, std::move(callback));
}

void TzHttpFnc::GetAnswerStatusAsync(int questionId, int userId, int status, TzHttpCallback callback)
{
    postAsync(GetAnswerStatusUrl(), GetUserDataToken(),
              {{QStringLiteral("questId"), questionId},
               {QStringLiteral("userId"), userId},
               {QStringLiteral("status"), status}},
              std::move(callback));
}

void TzHttpFnc::GetExamQuestionAsync(int objectId, TzHttpCallback callback)
{
    postAsync(GetExamQuestionUrl(), GetUserDataToken(),
              {{QStringLiteral("objectId"), objectId},
               {QStringLiteral("objectType"), 1},
               {QStringLiteral("uid"), GetUserDataUid()}},
              std::move(callback));
}

void TzHttpFnc::SendAnswerSheetAsync(int examUseQuestionId, TzHttpCallback callback)
{
    postAsync(GetSendAnswerSheetUrl(), GetUserDataToken(),
              {{QStringLiteral("examUseQuestionId"), examUseQuestionId}}, std::move(callback));
}

// Gifts and red packets --------------------------------------------------

void TzHttpFnc::GetGiftListAsync(int planId, int teacherId, TzHttpCallback callback)
{
    postAsync(GetGiftListUrl(), GetUserDataToken(),
              {{QStringLiteral("fkPlan"), planId}, {QStringLiteral("teacherId"), teacherId}}, std::move(callback));
}

void TzHttpFnc::getPlanPointAsync(int planId, TzHttpCallback callback)
{
    postAsync(getPlanPointUrl(), GetUserDataToken(), {{QStringLiteral("planId"), planId}}, std::move(callback));
}

void TzHttpFnc::getRedPacketListAsync(int userId, int planId, TzHttpCallback callback)
{
    postAsync(getRedPacketListUrl(), GetUserDataToken(),
              {{QStringLiteral("uId"), userId}, {QStringLiteral("objectType"), 1}, {QStringLiteral("objectId"), planId}},
              std::move(callback));
}

void TzHttpFnc::getRedPacketReceiveListAsync(int redPacketId, TzHttpCallback callback)
{
    postAsync(getRedPacketReceiveListUrl(), GetUserDataToken(), {{QStringLiteral("redPacketId"), redPacketId}},
              std::move(callback));
}

void TzHttpFnc::addRedPacketAsync(int userId, int planId, int points, int count, TzHttpCallback callback)
{
    postAsync(GetAddRedPacketUrl(), GetUserDataToken(),
              {{QStringLiteral("uId"), userId},
               {QStringLiteral("objectType"), 1},
               {QStringLiteral("objectId"), planId},
               {QStringLiteral("type"), 1},
               {QStringLiteral("value"), points},
               {QStringLiteral("number"), count}},
              std::move(callback));
}

void TzHttpFnc::cancelRedPacketAsync(int userId, int planId, int redPacketId, TzHttpCallback callback)
{
    postAsync(GetCancelRedPacketUrl(), GetUserDataToken(),
              {{QStringLiteral("uId"), userId},
               {QStringLiteral("objectType"), 1},
               {QStringLiteral("objectId"), planId},
               {QStringLiteral("type"), 1},
               {QStringLiteral("redPacketId"), redPacketId}},
              std::move(callback));
}

// Classroom messages over the channel ------------------------------------

namespace {

bool canSendToClass()
{
    return TzGlobalValue::HasWebsocketClient() && TzGlobalValue::GetPlanId() >= 1;
}

QVariantMap channelEnvelope(const QString &messageType, int type)
{
    return {{QStringLiteral("plan_id"), TzGlobalValue::GetPlanId()},
            {QStringLiteral("user_from_id"), GetUserDataUid().toInt(nullptr, 10)},
            {QStringLiteral("user_from_token"), GetUserDataToken()},
            {QStringLiteral("message_type"), messageType},
            {QStringLiteral("type"), type}};
}

QVariantMap signalToClass(int type, const QString &content)
{
    QVariantMap fields = channelEnvelope(QStringLiteral("signal"), type);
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

void TzHttpFnc::sendFixedSignal(const QVariantMap &fields)
{
    if (!canSendToClass())
        return;
    const QByteArray data = QJsonDocument(QJsonObject::fromVariantMap(fields)).toJson(QJsonDocument::Compact);
    TzGlobalValue::GetWebsocketClient()->SendChannelMessage(data);
}

void TzHttpFnc::SendTestMicSignal(int uid, const QString &token)
{
    sendFixedSignal(signalTo(uid, token, TzSignal::MicTest, QStringLiteral("free")));
}

void TzHttpFnc::SendDisableSendMsgSignal(int uid, const QString &token)
{
    sendFixedSignal(signalTo(uid, token, TzSignal::ChatPermission, QStringLiteral("forbid")));
}

void TzHttpFnc::SendEnableSendMsgSignal(int uid, const QString &token)
{
    sendFixedSignal(signalTo(uid, token, TzSignal::ChatPermission, QStringLiteral("free")));
}

void TzHttpFnc::SendCheckAttendanceSignal(int uid, const QString &token)
{
    QVariantMap fields = signalTo(uid, token, 6, QString());
    // The roll call carries no content at all, not an empty one.
    fields.remove(QStringLiteral("content"));
    sendFixedSignal(fields);
}

void TzHttpFnc::SendNormalSignal()
{
    sendFixedSignal(signalToClass(TzSignal::ChatMode, QStringLiteral("normal")));
}

void TzHttpFnc::SendNotalkSignal()
{
    sendFixedSignal(signalToClass(TzSignal::ChatMode, QStringLiteral("notalk")));
}

void TzHttpFnc::SendReplySignal()
{
    sendFixedSignal(signalToClass(TzSignal::ChatMode, QStringLiteral("reply")));
}

void TzHttpFnc::SendSpeakingSignal(int uid, const QString &token, const QString &content)
{
    sendFixedSignal(signalTo(uid, token, TzSignal::Speaking, content));
}

void TzHttpFnc::SendStopSpeakingSignal(int uid, const QString &token)
{
    sendFixedSignal(signalTo(uid, token, TzSignal::Speaking, QStringLiteral("stop")));
}

void TzHttpFnc::SendPostQuestionSignal(const QString &content)
{
    sendFixedSignal(signalToClass(TzSignal::QuestionPosted, content));
}

void TzHttpFnc::SendPublishAnswerSignal(const QString &content)
{
    sendFixedSignal(signalToClass(TzSignal::AnswersPublished, content));
}

void TzHttpFnc::SendTakebackSignal(const QString &content)
{
    sendFixedSignal(signalToClass(TzSignal::QuestionTakenBack, content));
}

void TzHttpFnc::SendThumbUpMessage(int uid)
{
    QVariantMap fields = channelEnvelope(QStringLiteral("good"), TzSignal::ThumbUp);
    fields.insert(QStringLiteral("user_to_id"), uid);
    fields.insert(QStringLiteral("content"), QStringLiteral("1"));
    sendFixedSignal(fields);
}

void TzHttpFnc::SendSignalMessage(int type, const QString &messageType, const QString &content)
{
    QVariantMap fields = channelEnvelope(messageType, type);
    fields.insert(QStringLiteral("content"), content);
    fields.insert(QStringLiteral("live_second"), TzGlobalValue::GetClassElapsedSeconds());
    sendFixedSignal(fields);
}

void TzHttpFnc::SendResponderSignal(int state)
{
    static const QStringList words = {QStringLiteral("prepare"), QStringLiteral("start"), QStringLiteral("end")};
    SendSignalMessage(TzSignal::Responder, QStringLiteral("signal"), words.value(state));
}

void TzHttpFnc::SendRandomCallSignal(int state, const QString &name, const QString &thumb, const QString &group,
                                     const QJsonArray &candidates)
{
    static const QStringList words = {QStringLiteral("start"), QStringLiteral("cancel"), QStringLiteral("finish")};
    const QJsonObject content{
        {QStringLiteral("status"), words.value(state)},
        {QStringLiteral("user"),
         QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("thumb"), thumb}, {QStringLiteral("group"), group}}},
        {QStringLiteral("candidates"), candidates},
    };
    SendSignalMessage(TzSignal::RandomCall, QStringLiteral("signal"),
                      QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Indented)));
}

void TzHttpFnc::SendChatText(const QString &text)
{
    SendSignalMessage(TzSignal::ChatText, QStringLiteral("text"), text);
}

void TzHttpFnc::SendRedPacketSignal(int redPacketId, int points, int count)
{
    SendSignalMessage(TzSignal::RedPacketSent, QStringLiteral("signal"),
                      QStringLiteral("{\"redPacketId\":%1, \"points\":%2, \"count\":%3}")
                          .arg(redPacketId)
                          .arg(points)
                          .arg(count));
}

void TzHttpFnc::SendStopRedPacketSignal()
{
    SendSignalMessage(TzSignal::RedPacketStopped, QStringLiteral("signal"), QStringLiteral("{}"));
}
