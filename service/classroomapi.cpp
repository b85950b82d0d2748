/*
 * Sends the classroom requests in two ways: synchronous calls wait and return the reply with an
 * error text, asynchronous ones hand it to a callback. Class commands run through sendCommand,
 * which refuses them once the class page was left, and then postCommand, which adds the sender and
 * posts; closing a class skips the first step. QR answers go to the server first and to the
 * websocket side after it has accepted them. Callers of the synchronous calls should test the
 * error text, since a reply with a failure code still returns its object.
 */
#include "classroomapi.h"

#include "classplan.h"
#include "tzendpoints.h"
#include "tzglobalvalue.h"
#include "tzsignalcode.h"
#include "tzwebsocketmode.h"

#include <QCoreApplication>
#include <QDebug>

#include <utility>

namespace {

// Writes a token as lower-case hex, padded to at least five digits: 6699 becomes "01a2b". A value
// above 0xfffff comes out longer, not cut.
QString tokenHex(int token)
{
    return QString::asprintf("%05x", token);
}

// Read at each call, so a command follows the class entered last. The number is 0 before the first
// class but stays after leaving, which is why sendCommand asks isEntered() instead of testing it.
int currentPlan()
{
    return ClassPlan::instance()->id();
}

} // namespace

// The same uid goes out under two keys, as text. ActivityApi builds its survey and answer requests
// on this too, so a change here reaches both.
TzRequestParams ClassroomApi::senderParams()
{
    const QString uid = GetUserDataUid();
    return {{QStringLiteral("uid"), uid},
            {QStringLiteral("user_from_id"), uid},
            {QStringLiteral("userToken"), GetUserDataToken()}};
}

// Like the other synchronous calls, it keeps events running while it waits, so other handlers can
// run before it returns.
QJsonObject ClassroomApi::GetCourseInfo(int planId, QString &errorText)
{
    return m_transport.postSync(GetCourseInfoUrl(), GetUserDataToken(), {{QStringLiteral("planId"), planId}},
                                errorText);
}

void ClassroomApi::GetStudentListAsync(int classId, TzHttpCallback callback)
{
    m_transport.postAsync(GetStudentListUrl(), GetUserDataToken(), {{QStringLiteral("classId"), classId}},
                          std::move(callback));
}

QJsonObject ClassroomApi::getStudentGroupInfoSync(int classId, QString &errorText)
{
    return m_transport.postSync(GetStudentGroupUrl(), GetUserDataToken(), {{QStringLiteral("classId"), classId}},
                                errorText);
}

void ClassroomApi::GetCopyUrlAsync(int planId, TzHttpCallback callback)
{
    m_transport.postAsync(GetCopyUrl(), GetUserDataToken(), {{QStringLiteral("planId"), planId}}, std::move(callback));
}

// Not a class command: it skips the isEntered() test and asks about the plan still held after the
// page was left.
QJsonObject ClassroomApi::IsHavePrice(QString &errorText)
{
    return m_transport.postSync(GetIsHavePriceUrl(), GetUserDataToken(), {{QStringLiteral("planId"), currentPlan()}},
                                errorText);
}

// Class commands -----------------------------------------------------------

QJsonObject ClassroomApi::sendCommand(TzRequestParams params, int planId, int type, const QString &content,
                                      QString &errorText)
{
    // A command goes to the class the teacher is in: without this one given
    // from a panel or a box that outlived the class page (the share bar's
    // student panel) reached the class left.
    if (!ClassPlan::instance()->isEntered()) {
        // The test above is on the class entered, not on planId. The error text has to be set, as
        // an empty object alone does not tell the caller why nothing was sent.
        qWarning().noquote() << "[ClassroomApi] the class page was left, not sent:" << type << content;
        errorText = QCoreApplication::translate("TzHttpFnc", "已离开课堂");
        return {};
    }
    return postCommand(std::move(params), planId, type, content, errorText);
}

QJsonObject ClassroomApi::postCommand(TzRequestParams params, int planId, int type, const QString &content,
                                      QString &errorText)
{
    // Callers put in at most the two user_to fields, so the keys added from here on replace none
    // of theirs.
    params.insert(senderParams());
    params.insert(QStringLiteral("plan_id"), planId);
    params.insert(QStringLiteral("type"), type);
    params.insert(QStringLiteral("content"), content);
    return m_transport.postSync(GetSendMessageUrl(), GetUserDataToken(), params, errorText);
}

// Although the content says all, a recipient is sent along as the caller gives it.
// SendMessageEnableAll uses the same code, so the content tells the two apart.
QJsonObject ClassroomApi::SendMessageDisableAll(int planId, const QString &toId, const QString &toToken,
                                                QString &errorText)
{
    return sendCommand({{QStringLiteral("user_to_id"), toId}, {QStringLiteral("user_to_token"), toToken}}, planId,
                       TzSignal::Speaking, QStringLiteral("disable_all"), errorText);
}

QJsonObject ClassroomApi::SendMessageEnableAll(int planId, const QString &toId, const QString &toToken,
                                               QString &errorText)
{
    return sendCommand({{QStringLiteral("user_to_id"), toId}, {QStringLiteral("user_to_token"), toToken}}, planId,
                       TzSignal::Speaking, QStringLiteral("enable_all"), errorText);
}

QJsonObject ClassroomApi::SendMessageStart(QString &errorText)
{
    return sendCommand({}, currentPlan(), TzSignal::ClassStart, QStringLiteral("start"), errorText);
}

// Shares the code ClassOpenClose with SendMessageClose, but passes the isEntered() test that the
// close leaves out.
QJsonObject ClassroomApi::SendMessageOpen(QString &errorText)
{
    return sendCommand({}, currentPlan(), TzSignal::ClassOpenClose, QStringLiteral("open"), errorText);
}

QJsonObject ClassroomApi::SendMessageClose(int planId, QString &errorText)
{
    // Also for a class whose page was left: a start left halfway closes
    // the class it opened, which nobody attends.
    return postCommand({}, planId, TzSignal::ClassOpenClose, QStringLiteral("close"), errorText);
}

QJsonObject ClassroomApi::SendMessageFinishAll(QString &errorText)
{
    return sendCommand({}, currentPlan(), TzSignal::FinishAllSpeaking, QStringLiteral("finishAll"), errorText);
}

// Muting and unmuting the class share AllMute; for one student the code is StudentMute.
QJsonObject ClassroomApi::SendMessageMuteAll(QString &errorText)
{
    return sendCommand({}, currentPlan(), TzSignal::AllMute, QStringLiteral("muteAll"), errorText);
}

QJsonObject ClassroomApi::SendMessageUnmuteAll(QString &errorText)
{
    return sendCommand({}, currentPlan(), TzSignal::AllMute, QStringLiteral("unmuteAll"), errorText);
}

// Takes numbers, where SendMessageDisableAll takes text, and converts them: token 6699 goes out as
// "01a2b".
QJsonObject ClassroomApi::SendMessageMute(int uid, int token, QString &errorText)
{
    return sendCommand(
        {{QStringLiteral("user_to_id"), QString::number(uid)}, {QStringLiteral("user_to_token"), tokenHex(token)}},
        currentPlan(), TzSignal::StudentMute, QStringLiteral("mute"), errorText);
}

QJsonObject ClassroomApi::SendMessageUnmute(int uid, int token, QString &errorText)
{
    return sendCommand(
        {{QStringLiteral("user_to_id"), QString::number(uid)}, {QStringLiteral("user_to_token"), tokenHex(token)}},
        currentPlan(), TzSignal::StudentMute, QStringLiteral("unmute"), errorText);
}

QJsonObject ClassroomApi::SendMessageCameraLayout(int layout, const QString &cameras, QString &errorText)
{
    // Layout and cameras share the content, the layout ending at the first comma: 2 with "5,7"
    // gives "2,5,7". The number is filled in first, so a % marker inside cameras is left as it is.
    return sendCommand({}, currentPlan(), TzSignal::CameraLayout, QStringLiteral("%1,%2").arg(layout).arg(cameras),
                       errorText);
}

// QR sign-in answers --------------------------------------------------------

void ClassroomApi::qrAuthorize(int uid, const QString &token, const QString &qruuid, int type, const char *logWord)
{
    // Without a websocket client the outcome could not be passed on, so the server is not asked
    // either. The caller gets no sign of it.
    if (!TzGlobalValue::HasWebsocketClient() || !ClassPlan::instance()->isEntered())
        return;
    bool ok = false;
    // Reads the first five characters as hex, so "01a2b" gives 6699. A failed conversion returns
    // 0, which is also what "00000" gives, so it is replaced by -1 below.
    const int tokenNumber = token.left(5).toInt(&ok, 16);
    // Runs after this method has returned, so what it needs is copied in. Of logWord just the
    // pointer is copied: it must point to text that lives on, such as the literals passed below.
    auto answered = [uid, tokenNumber = ok ? tokenNumber : -1, qruuid, logWord](const QJsonObject &,
                                                                                const QString &errorText) {
        if (!errorText.isEmpty()) {
            qWarning().noquote() << logWord << errorText;
            return;
        }
        // Reached after a refusal as well as an approval, without saying which it was.
        TzWebsocketMode::instance()->onLoginResponse(uid, tokenNumber, qruuid);
    };
    // The uid sent is the signed-in user's; the one passed in goes to the callback alone.
    m_transport.postAsync(
        GetQRAuthorizeUrl(), GetUserDataToken(),
        {{QStringLiteral("uid"), GetUserDataUid()}, {QStringLiteral("type"), type}, {QStringLiteral("qruuid"), qruuid}},
        answered);
}

void ClassroomApi::QRAuthorizeAllowAsync(int uid, const QString &token, const QString &qruuid)
{
    qrAuthorize(uid, token, qruuid, 1, "allowLogin");
}

// Differs from allowing in the type sent, 2 instead of 1, and in the log word.
void ClassroomApi::QRAuthorizeRefuseAsync(int uid, const QString &token, const QString &qruuid)
{
    qrAuthorize(uid, token, qruuid, 2, "refuseLogin");
}
