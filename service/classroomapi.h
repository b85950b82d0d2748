#pragma once

#include "httptransport.h"

// The API calls of the classroom: what the class is entered with, the class
// commands the server passes on to the students ("message/add") and the
// answers to the students' QR sign-in requests. The commands without a plan
// argument are for the class entered (ClassPlan). None but the close goes
// out once the class page was left.
class ClassroomApi
{
public:
    explicit ClassroomApi(HttpTransport &transport)
        : m_transport(transport)
    {}

    // "uid", "user_from_id" and "userToken" of the signed-in user, as every
    // class command and answer-sheet request carries them.
    static TzRequestParams senderParams();

    QJsonObject GetCourseInfo(int planId, QString &errorText);
    void GetStudentListAsync(int classId, TzHttpCallback callback);
    QJsonObject getStudentGroupInfoSync(int classId, QString &errorText);
    void GetCopyUrlAsync(int planId, TzHttpCallback callback);
    QJsonObject IsHavePrice(QString &errorText);

    QJsonObject SendMessageDisableAll(int planId, const QString &toId, const QString &toToken, QString &errorText);
    QJsonObject SendMessageEnableAll(int planId, const QString &toId, const QString &toToken, QString &errorText);
    QJsonObject SendMessageStart(QString &errorText);
    QJsonObject SendMessageOpen(QString &errorText);
    QJsonObject SendMessageClose(int planId, QString &errorText);
    QJsonObject SendMessageFinishAll(QString &errorText);
    QJsonObject SendMessageMuteAll(QString &errorText);
    QJsonObject SendMessageUnmuteAll(QString &errorText);
    QJsonObject SendMessageMute(int uid, int token, QString &errorText);
    QJsonObject SendMessageUnmute(int uid, int token, QString &errorText);
    QJsonObject SendMessageCameraLayout(int layout, const QString &cameras, QString &errorText);

    void QRAuthorizeAllowAsync(int uid, const QString &token, const QString &qruuid);
    void QRAuthorizeRefuseAsync(int uid, const QString &token, const QString &qruuid);

private:
    // `type` 1 allows, 2 refuses; `logWord` names the answer in a failure's warning.
    void qrAuthorize(int uid, const QString &token, const QString &qruuid, int type, const char *logWord);
    // A command to the class entered; refused, with an error text, once its page was left.
    QJsonObject sendCommand(TzRequestParams params, int planId, int type, const QString &content, QString &errorText);
    QJsonObject postCommand(TzRequestParams params, int planId, int type, const QString &content, QString &errorText);

    HttpTransport &m_transport;
};
