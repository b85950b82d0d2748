#pragma once

#include "activityapi.h"
#include "classroomapi.h"
#include "httptransport.h"
#include "lessonapi.h"
#include "signinapi.h"
#include "tzsignedbody.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// The one client of the school's HTTP API and the sender of the classroom's
// channel messages, behind one set of names. The work is done by the
// transport (HttpTransport), the API calls of each area (SignInApi,
// LessonApi, ClassroomApi, ActivityApi) and the message builders
// (ChannelMessageBuilder); this class forwards to them. GUI thread only.
class TzHttpFnc : public QObject
{
    Q_OBJECT

public:
    // How long one attempt may take before it is aborted and counted as failed.
    static constexpr int AttemptTimeoutMs = HttpTransport::AttemptTimeoutMs;
    static constexpr int DefaultRetries = HttpTransport::DefaultRetries;
    // De-duplication id of the month's lessons: a newer request aborts an older one.
    static constexpr int TeacherTableRequestId = LessonApi::TeacherTableRequestId;

    static TzHttpFnc *instance();
    // Drops the pending requests without calling them back and deletes the service.
    static void OnAppAboutToQuit();
    // Lets the configuration's version check (KvConfig::checkUpdate) ask the
    // server through this service; the program calls it at start-up.
    static void installVersionCheck();

    QNetworkReply *PostRequest(const QString &url, const QString &token, const TzRequestParams &params);
    void AddPendingCallback(QNetworkReply *reply, TzHttpCallback callback, int id, int retries);
    QJsonObject SyncRequest(QNetworkReply *reply, QString &errorText);
    // The program is on its way out while `until` lives: see HttpTransport::leave.
    void leave(QObject *until);
    // How long one attempt may take: AttemptTimeoutMs unless set; tests shorten it.
    void setAttemptTimeout(int milliseconds);
    // Posts the request and body of `reply` once more.
    static QNetworkReply *Resend(QNetworkAccessManager *manager, QNetworkReply *reply);

    // Busy names: a page takes one before it sends and releases it in its callback.
    static bool LockIfUnlocked(const QString &name);
    static bool Unlock(const QString &name);

    static QJsonArray GetResultArray(const QJsonObject &reply);
    static QJsonObject GetResultObject(const QJsonObject &reply);

    // Sign-in, account and course data.
    void login(const QString &name, const QString &password, TzHttpCallback callback);
    void loginByDyCode(const QString &mobile, const QString &imageCode, const QString &smsCode,
                       TzHttpCallback callback);
    void GetSMSDynamicCodeAsync(const QString &mobile, const QString &imageCode, TzHttpCallback callback);
    // The request carries only the login identifier; `phone` is not sent.
    void GetImageCodeAsync(const QString &phone, TzHttpCallback callback);
    QJsonObject GetVersionInfo(const QString &type, QString &errorText);
    void GetLoginedVisitorInfoAsync(const QString &uid, TzHttpCallback callback);
    void GetTeacherTableListAsync(int year, int month, TzHttpCallback callback);
    QJsonObject GetCourseInfo(int planId, QString &errorText);
    void GetStudentListAsync(int classId, TzHttpCallback callback);
    QJsonObject getStudentGroupInfoSync(int classId, QString &errorText);
    void GetCopyUrlAsync(int planId, TzHttpCallback callback);
    QJsonObject IsHavePrice(QString &errorText);

    // The course pages.
    void GetMyCourselistAsync(int page, TzHttpCallback callback, int length = 10, int type = 0, int sort = 1000,
                              const QString &keywords = QString(), int status = 0);
    void GetCourseSectionAsync(int lecturerId, int courseId, int classId, TzHttpCallback callback);
    void GetStudentInfoAsync(int courseId, int page, int classId, TzHttpCallback callback, int length = 10);
    void GetFirstPageBoardAsync(int userId, TzHttpCallback callback);

    // Classroom commands over "message/add".
    QJsonObject SendMessageDisableAll(int planId, const QString &toId, const QString &toToken, QString &errorText);
    QJsonObject SendMessageEnableAll(int planId, const QString &toId, const QString &toToken, QString &errorText);
    QJsonObject SendMessageStart(QString &errorText);
    QJsonObject SendMessageOpen(QString &errorText);
    QJsonObject SendMessageClose(QString &errorText);
    // The close of `planId`, which need not be the class entered now.
    QJsonObject SendMessageClose(int planId, QString &errorText);
    QJsonObject SendMessageFinishAll(QString &errorText);
    QJsonObject SendMessageMuteAll(QString &errorText);
    QJsonObject SendMessageUnmuteAll(QString &errorText);
    QJsonObject SendMessageMute(int uid, int token, QString &errorText);
    QJsonObject SendMessageUnmute(int uid, int token, QString &errorText);
    QJsonObject SendMessageCameraLayout(int layout, const QString &cameras, QString &errorText);

    // Answers to a student's QR sign-in request; only while a class is entered.
    void QRAuthorizeAllowAsync(int uid, const QString &token, const QString &qruuid);
    void QRAuthorizeRefuseAsync(int uid, const QString &token, const QString &qruuid);

    // Quick tests and answer sheets.
    void GetQuestionIdAsync(int phraseId, const QString &answerRight, TzHttpCallback callback);
    void GetQuestionTypeAsync(int type, TzHttpCallback callback);
    void SendSurveyAsync(int planId, const QString &content, TzHttpCallback callback, int phraseId = 0);
    // "content" and "data" of `answer` go out as the "content" text and the "data" value.
    void PublishAnswerAsync(int planId, const QJsonObject &answer, TzHttpCallback callback);
    void PublishAnswerAsync(int planId, const QString &content, const QJsonValue &data, TzHttpCallback callback);
    void PublishTakebackAsync(int planId, const QString &data, const QString &content, TzHttpCallback callback);
    void DelStudentAnswerAsync(int type, int questionId, TzHttpCallback callback);
    void DelStudentAnswerAsync(int questionId, TzHttpCallback callback);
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

    // Classroom messages over the message channel. Nothing is sent while no
    // channel client exists or no plan is entered.
    void SendTestMicSignal(int uid, const QString &token);
    void SendDisableSendMsgSignal(int uid, const QString &token);
    void SendEnableSendMsgSignal(int uid, const QString &token);
    void SendCheckAttendanceSignal(int uid, const QString &token);
    void SendNormalSignal();
    void SendNotalkSignal();
    void SendReplySignal();
    void SendSpeakingSignal(int uid, const QString &token, const QString &content);
    void SendStopSpeakingSignal(int uid, const QString &token);
    void SendPostQuestionSignal(const QString &content);
    void SendPublishAnswerSignal(const QString &content);
    void SendTakebackSignal(const QString &content);
    // True when the praise went to the class's channel (sent, or held for its reopening).
    bool SendThumbUpMessage(int uid);
    void SendSignalMessage(int type, const QString &messageType, const QString &content);
    void SendResponderSignal(int state);
    void SendRandomCallSignal(int state, const QString &name, const QString &thumb, const QString &group,
                              const QJsonArray &candidates);
    void SendChatText(const QString &text);
    void SendRedPacketSignal(int redPacketId, int points, int count);
    void SendStopRedPacketSignal();

signals:
    // Every reply of the service, before its callback runs.
    void finished(QNetworkReply *reply);

public slots:
    // Hands `reply` to its pending request; the transport does so for each
    // of its replies by itself.
    void Onfinished(QNetworkReply *reply);

private:
    TzHttpFnc();

    // Hands a message to the current channel client while a class is
    // entered and its page not left (ClassPlan::isEntered); false when
    // nothing was handed on.
    static bool sendToClass(const QByteArray &message);

    HttpTransport *m_transport;
    SignInApi m_signIn;
    LessonApi m_lessons;
    ClassroomApi m_classroom;
    ActivityApi m_activities;
    QStringList m_busy;
};
