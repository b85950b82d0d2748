#include "service/classplan.h"
#include "service/tzendpoints.h"
#include "service/tzglobalvalue.h"
#include "service/tzhttpfnc.h"
#include "service/tzwebsocketclient.h"
#include "service/tzwebsocketmode.h"

#include "core/kvconfig.h"
#include "devserver/devserverfixture.h"

#include "expectnothing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <functional>

// QFETCH columns travel in a QVariant, which needs the type declared at global scope and before
// its first use as a column. A sender with another signature needs a declaration of its own.
Q_DECLARE_METATYPE(std::function<void(TzHttpFnc *)>)
Q_DECLARE_METATYPE(std::function<QString(TzHttpFnc *)>)

namespace {

// What one call left behind, filled in the same way by callbacks and by blocking calls, so that
// everyCall() can treat both alike.
struct Outcome
{
    // Stays false until the answer has been taken in; everyCall() waits on it.
    bool done = false;
    QJsonObject reply;
    // Empty after a call that succeeded.
    QString error;
};

// One API function: how to call it, the endpoint and the exact "params" text
// it must send, whether its envelope carries the token, and what the caller
// reads of the reply.
struct ApiCase
{
    // Also the name of the data row, so two cases of one function need different names, as in
    // "DelStudentAnswerAsync without type".
    const char *name;
    // The path below the prefix, under which the server keeps its records of requests.
    QString path;
    std::function<void(TzHttpFnc *api, Outcome &outcome)> call;
    // Compared byte for byte. An empty value means the text is not compared, for a request that
    // contains something not known beforehand.
    QByteArray params;
    // False means that the envelope must hold no token at all, not merely that it is left
    // unchecked.
    bool withToken;
    std::function<bool(const QJsonObject &reply)> check;
};

// Makes a callback that stores the answer. It keeps a reference, so the Outcome has to live until
// the reply is in; everyCall() holds it on its stack while it waits.
TzHttpCallback into(Outcome &outcome)
{
    return [&outcome](const QJsonObject &reply, const QString &error) {
        outcome.done = true;
        outcome.reply = reply;
        outcome.error = error;
    };
}

// The blocking counterpart of into(): the call writes its error text through the reference and
// returns the reply, and done is already true when this function returns.
void syncInto(Outcome &outcome, const std::function<QJsonObject(QString &)> &call)
{
    outcome.reply = call(outcome.error);
    outcome.done = true;
}

QJsonObject result(const QJsonObject &reply)
{
    return TzHttpFnc::GetResultObject(reply);
}

bool isOk(const QJsonObject &reply)
{
    // A missing code also reads as 0, so without the second condition an empty reply, as left by a
    // failed call, would pass for a success.
    return reply.value("code").toInt() == 0 && reply.contains("code");
}

// Classroom commands must answer with the word "success" besides code 0.
bool commandAccepted(const QJsonObject &reply)
{
    return isOk(reply) && reply.value("message").toString() == QLatin1String("success");
}

// A student asks the teacher for a QR sign-in, as over the channel.
void requestQrSignIn(int uid, const QString &id)
{
    // Hands the message straight to the model's handler, with no way through the server. The id
    // goes in as "c" and the student as "uf"; the answers later refer to the same id.
    TzWebsocketMode::instance()->OnReceiveSignalMsg(
        QJsonArray{QJsonObject{{"mt", "signal"}, {"ct", 1700}, {"c", id}, {"uf", uid}, {"uff", "1a2b3"}, {"ss", 1}}});
}

// Whether the messaging model still holds that request: an answer drops it.
bool qrPending(int uid, const QString &id)
{
    // One student can have several requests open at a time, so the id is looked up in a list
    // instead of reading a single flag.
    return TzWebsocketMode::instance()->GetStudentRecord(uid).qrLoginIds.contains(id);
}

} // namespace

// The slots run in the order of their declaration and share one server, one client and one current
// plan. The tests that leave the class come last.
class TestTzHttpApi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyCall_data();
    void everyCall();
    void qrAnswersNeedAClass();
    void channelSenders_data();
    void channelSenders();
    void channelSendersNeedAPlan();
    void nothingReachesAClassLeft_data();
    void nothingReachesAClassLeft();
    void theCloseOfAClassLeftGoesOut();
    void cleanupTestCase();

private:
    // Builds the table anew on each call, since its expected texts contain the token and the date
    // known only after sign-in. It must not be called before initTestCase() has filled
    // m_teacherToken.
    QVector<ApiCase> cases();

    DevServerFixture m_server;
    // Kept as bytes, as it is spliced into the expected request texts.
    QByteArray m_teacherToken;
};

void TestTzHttpApi::initTestCase()
{
    QVERIFY2(m_server.isRunning(), qPrintable(m_server.errorString()));
    // Signing in comes first: it provides the token read on the next line, which the client and
    // the expected texts both need.
    m_server.signInClient();
    m_teacherToken = GetUserDataToken().toUtf8();
    // A fixed id makes the image code request predictable, {"imei":"test-login-uuid"}, and is the
    // name under which the SMS case has the server make its image code.
    KvConfig::instance()->setLoginUUID(QStringLiteral("test-login-uuid"));
    TzGlobalValue::SetPlanId(7001);
    TzGlobalValue::SetUserType(4);
    // The client gets the plan and token as they are at this moment, so both have to be set before
    // it is created.
    auto *client = new TzWebsocketClient(GetWebSocketUrl(), 10001, GetUserDataToken(), TzGlobalValue::GetPlanId());
    TzGlobalValue::SetWebsocketClient(client);
    // The senders' frames leave at once only on an open channel.
    client->ReLoad();
    // Connecting runs in the background. Tests that expect a frame during the send call itself
    // would find none on a channel that is still closed.
    QTRY_VERIFY_WITH_TIMEOUT(client->IsConnected(), 10000);
    // The two students whose QR sign-ins are answered.
    TzWebsocketMode::instance()->LoadStudentsData(
        QJsonArray{QJsonObject{{"uid", "20001"}, {"name", "李明"}}, QJsonObject{{"uid", "20002"}, {"name", "张小红"}}});
    // The roster asks for the teacher's own record: no request is left over.
    QTRY_COMPARE(TzWebsocketMode::instance()->GetStudentRecord(10001).uid, 10001);
}

// clang-format off
QVector<ApiCase> TestTzHttpApi::cases()
{
    // Builds the body of a command that has no fields of its own. Qt writes object keys in sorted
    // order, so the text is fixed: command("start", 1009) gives content, plan_id, type 1009, uid,
    // userToken, user_from_id. "userToken" precedes "user_from_id" because a capital T sorts
    // before an underscore. A command with a recipient has two more keys and is written out in its
    // row.
    const auto command = [this](const char *content, int type) {
        return QByteArray(R"({"content":")") + content + R"(","plan_id":7001,"type":)" + QByteArray::number(type)
            + R"(,"uid":"10001","userToken":")" + m_teacherToken + R"(","user_from_id":"10001"})";
    };
    // The timetable reply is keyed by the day of the month without a leading zero, "5" and not
    // "05". The day comes from the server's data, so the test and the reply agree on what today
    // is.
    const QString today = QString::number(m_server.data().today().day());
    // A row gives, in this order, the name, the path, the call, the expected params, whether the
    // token is sent, and the check of the reply. The keys in params stand in sorted order,
    // whatever the order of the function's arguments.
    return {
        // Sign-in, account and course data.
        {"login", "login",
         [](TzHttpFnc *api, Outcome &o) { api->login("teacher", "123456", into(o)); },
         R"({"name":"teacher","password":"123456","streamInfo":"yes"})", false,
         [](const QJsonObject &r) { return result(r).value("uid") == "10001" && result(r).value("types").toObject().value("teacher").toBool(); }},
        {"loginByDyCode", "login",
         [this](TzHttpFnc *api, Outcome &o) {
             // The code is created directly in the server's data and not by a request, so the
             // sign-in remains the one recorded hit and the code is there to be read back for the
             // call.
             m_server.data().sendSmsCode("13800000001");
             api->loginByDyCode("13800000001", "k7m2", m_server.data().smsCode("13800000001"), into(o));
         },
         R"({"imgCode":"k7m2","name":"13800000001","verifyCode":"246810"})", true,
         [](const QJsonObject &r) { return result(r).value("token").toString().startsWith("7a3f9"); }},
        {"GetSMSDynamicCodeAsync", "login/sendcode",
         [this](TzHttpFnc *api, Outcome &o) {
             // The server makes this code while the test runs, under the id set in initTestCase().
             // That is why the row leaves its params empty.
             const QString code = m_server.data().newImageCode("test-login-uuid");
             // Sent in capitals on purpose: the sign-in picture's code has to be accepted in
             // either case.
             api->GetSMSDynamicCodeAsync("13800000001", code.toUpper(), into(o));
         },
         QByteArray(), true,
         [](const QJsonObject &r) { return result(r).value("code") == 0; }},
        {"GetImageCodeAsync", "login/getimgcode",
         [](TzHttpFnc *api, Outcome &o) { api->GetImageCodeAsync("13800000001", into(o)); },
         R"({"imei":"test-login-uuid"})", true,
         [](const QJsonObject &r) { return result(r).value("random").toString().size() == 4; }},
        {"GetVersionInfo", "version/pc",
         [](TzHttpFnc *api, Outcome &o) { syncInto(o, [api](QString &e) { return api->GetVersionInfo("teacher_2", e); }); },
         R"({"type":"teacher_2"})", false,
         [](const QJsonObject &r) { return result(r).value("version") == "1.0.0"; }},
        {"GetLoginedVisitorInfoAsync", "user/UserBasicInfo",
         [](TzHttpFnc *api, Outcome &o) { api->GetLoginedVisitorInfoAsync("20099", into(o)); },
         R"({"uid":"20099"})", true,
         [](const QJsonObject &r) { return result(r).value("realName") == QStringLiteral("访客学生"); }},
        {"GetTeacherTableListAsync", "course/teachertable",
         [this](TzHttpFnc *api, Outcome &o) {
             // Year and month come from the server's date as well, and the expected text below is
             // filled from the same source, month first because of the sorted keys.
             api->GetTeacherTableListAsync(m_server.data().today().year(), m_server.data().today().month(), into(o));
         },
         QStringLiteral(R"({"month":%1,"userId":"10001","year":%2})")
             .arg(m_server.data().today().month()).arg(m_server.data().today().year()).toUtf8(), true,
         [today](const QJsonObject &r) {
             const QJsonObject day = result(r).value(today).toObject();
             // Three lessons are expected on the server's current day, with the flag as a number
             // and not as text.
             return day.value("flag") == 1 && day.value("data").toArray().size() == 3;
         }},
        {"GetCourseInfo", "course/getname",
         [](TzHttpFnc *api, Outcome &o) { syncInto(o, [api](QString &e) { return api->GetCourseInfo(7001, e); }); },
         R"({"planId":7001})", true,
         [](const QJsonObject &r) { return result(r).value("courseName") == QStringLiteral("小学数学思维训练"); }},
        {"GetStudentListAsync", "group/ClassStudents",
         [](TzHttpFnc *api, Outcome &o) { api->GetStudentListAsync(301, into(o)); },
         R"({"classId":301})", true,
         [](const QJsonObject &r) {
             const QJsonObject first = TzHttpFnc::GetResultArray(r).first().toObject();
             // Checks the size along with the first entry, so a list that is cut short or starts
             // with another student fails.
             return TzHttpFnc::GetResultArray(r).size() == 6 && first.value("uid") == "20001" && first.value("groupName") == QStringLiteral("第一组");
         }},
        {"getStudentGroupInfoSync", "group/classlist",
         [](TzHttpFnc *api, Outcome &o) { syncInto(o, [api](QString &e) { return api->getStudentGroupInfoSync(301, e); }); },
         R"({"classId":301})", true,
         [](const QJsonObject &r) { return TzHttpFnc::GetResultArray(r).size() == 2; }},
        {"GetCopyUrlAsync", "plan/copyUrl",
         [](TzHttpFnc *api, Outcome &o) { api->GetCopyUrlAsync(7001, into(o)); },
         R"({"planId":7001})", true,
         [](const QJsonObject &r) { return result(r).value("url").toString().endsWith("/plan/7001"); }},
        {"IsHavePrice", "play/IsHavePrice",
         [](TzHttpFnc *api, Outcome &o) { syncInto(o, [api](QString &e) { return api->IsHavePrice(e); }); },
         R"({"planId":7001})", true, &isOk},

        // The course pages.
        {"GetMyCourselistAsync", "teacher/PcCourseList",
         [](TzHttpFnc *api, Outcome &o) { api->GetMyCourselistAsync(1, into(o), 10, 0, 2000, QStringLiteral("数学"), 1); },
         QStringLiteral(R"({"keywords":"数学","length":10,"page":1,"sort":2000,"status":1,"teacherId":"10001","type":0,"userType":5})").toUtf8(), true,
         [](const QJsonObject &r) { return result(r).value("list").toObject().value("totalSize") == "1"; }},
        {"GetCourseSectionAsync", "teacher/plans",
         [](TzHttpFnc *api, Outcome &o) { api->GetCourseSectionAsync(10001, 501, 301, into(o)); },
         R"({"classId":301,"courseId":501,"lecturerId":10001,"teacherId":0})", true,
         [](const QJsonObject &r) { return !result(r).value("data").toArray().isEmpty(); }},
        {"GetStudentInfoAsync", "teacher/students",
         [](TzHttpFnc *api, Outcome &o) { api->GetStudentInfoAsync(501, 1, 301, into(o), 4); },
         R"({"classId":301,"courseId":501,"length":4,"page":1,"teacherId":0})", true,
         [](const QJsonObject &r) { return result(r).value("totalPage") == 2 && result(r).value("data").toArray().size() == 4; }},
        {"GetFirstPageBoardAsync", "main/lookboard",
         [](TzHttpFnc *api, Outcome &o) { api->GetFirstPageBoardAsync(10001, into(o)); },
         R"({"userId":10001})", true,
         [](const QJsonObject &r) { return result(r).value("waitPlanNum") == 4; }},

        // Classroom commands.
        {"SendMessageDisableAll", "message/add",
         [](TzHttpFnc *api, Outcome &o) { syncInto(o, [api](QString &e) { return api->SendMessageDisableAll(7001, "", "", e); }); },
         R"({"content":"disable_all","plan_id":7001,"type":1004,"uid":"10001","userToken":")" + m_teacherToken
             + R"(","user_from_id":"10001","user_to_id":"","user_to_token":""})", true, &commandAccepted},
        {"SendMessageEnableAll", "message/add",
         [](TzHttpFnc *api, Outcome &o) { syncInto(o, [api](QString &e) { return api->SendMessageEnableAll(7002, "", "", e); }); },
         R"({"content":"enable_all","plan_id":7002,"type":1004,"uid":"10001","userToken":")" + m_teacherToken
             + R"(","user_from_id":"10001","user_to_id":"","user_to_token":""})", true, &commandAccepted},
        {"SendMessageStart", "message/add",
         [](TzHttpFnc *api, Outcome &o) { syncInto(o, [api](QString &e) { return api->SendMessageStart(e); }); },
         command("start", 1009), true, &commandAccepted},
        {"SendMessageOpen", "message/add",
         [](TzHttpFnc *api, Outcome &o) { syncInto(o, [api](QString &e) { return api->SendMessageOpen(e); }); },
         command("open", 1100), true, &commandAccepted},
        {"SendMessageClose", "message/add",
         [](TzHttpFnc *api, Outcome &o) { syncInto(o, [api](QString &e) { return api->SendMessageClose(e); }); },
         command("close", 1100), true, &commandAccepted},
        {"SendMessageFinishAll", "message/add",
         [](TzHttpFnc *api, Outcome &o) { syncInto(o, [api](QString &e) { return api->SendMessageFinishAll(e); }); },
         command("finishAll", 1104), true, &commandAccepted},
        {"SendMessageMuteAll", "message/add",
         [](TzHttpFnc *api, Outcome &o) { syncInto(o, [api](QString &e) { return api->SendMessageMuteAll(e); }); },
         command("muteAll", 1102), true, &commandAccepted},
        {"SendMessageUnmuteAll", "message/add",
         [](TzHttpFnc *api, Outcome &o) { syncInto(o, [api](QString &e) { return api->SendMessageUnmuteAll(e); }); },
         command("unmuteAll", 1102), true, &commandAccepted},
        {"SendMessageMute", "message/add",
         [](TzHttpFnc *api, Outcome &o) { syncInto(o, [api](QString &e) { return api->SendMessageMute(42, 10, e); }); },
         R"({"content":"mute","plan_id":7001,"type":1101,"uid":"10001","userToken":")" + m_teacherToken
             + R"(","user_from_id":"10001","user_to_id":"42","user_to_token":"0000a"})", true, &commandAccepted},
        {"SendMessageUnmute", "message/add",
         [](TzHttpFnc *api, Outcome &o) { syncInto(o, [api](QString &e) { return api->SendMessageUnmute(20001, 0x1a2b3, e); }); },
         R"({"content":"unmute","plan_id":7001,"type":1101,"uid":"10001","userToken":")" + m_teacherToken
             + R"(","user_from_id":"10001","user_to_id":"20001","user_to_token":"1a2b3"})", true, &commandAccepted},
        {"SendMessageCameraLayout", "message/add",
         [](TzHttpFnc *api, Outcome &o) { syncInto(o, [api](QString &e) { return api->SendMessageCameraLayout(2, "20001|20002", e); }); },
         command("2,20001|20002", 1103), true, &commandAccepted},

        // QR sign-in answers: no callback of the caller; done once the model heard of it.
        {"QRAuthorizeAllowAsync", "main/qrauthorize",
         [](TzHttpFnc *api, Outcome &o) {
             // The request has to be put in first. Without it nothing would be pending, and the
             // wait below would end at once without having shown anything.
             requestQrSignIn(20001, "qr-1");
             api->QRAuthorizeAllowAsync(20001, "1a2b3c4d", "qr-1");
             // The function offers no callback, so the model serves as the sign of completion: the
             // id disappears once the answer went through. If it does not, qWaitFor gives false
             // after its time limit and everyCall() fails on done. The reply in the Outcome stays
             // empty, which is why the check looks at the model instead.
             o.done = QTest::qWaitFor([] { return !qrPending(20001, "qr-1"); });
         },
         R"({"qruuid":"qr-1","type":1,"uid":"10001"})", true,
         [](const QJsonObject &) { return !TzWebsocketMode::instance()->GetStudentRecord(20001).qrLoginPending; }},
        {"QRAuthorizeRefuseAsync", "main/qrauthorize",
         [](TzHttpFnc *api, Outcome &o) {
             // The refusal uses the other student, so that the pending flag read by its check
             // depends on this request alone. On the wire it differs from the approval in type 2
             // instead of 1.
             requestQrSignIn(20002, "qr-2");
             api->QRAuthorizeRefuseAsync(20002, "2b3c4", "qr-2");
             o.done = QTest::qWaitFor([] { return !qrPending(20002, "qr-2"); });
         },
         R"({"qruuid":"qr-2","type":2,"uid":"10001"})", true,
         [](const QJsonObject &) { return !TzWebsocketMode::instance()->GetStudentRecord(20002).qrLoginPending; }},

        // Quick tests and answer sheets.
        {"GetQuestionIdAsync", "plan/getQuestionId",
         [](TzHttpFnc *api, Outcome &o) { api->GetQuestionIdAsync(4, "A,C", into(o)); },
         R"({"answerRight":"A,C","phraseId":4,"planId":7001})", true,
         [](const QJsonObject &r) { return result(r).value("questId").toInt() > 0; }},
        {"GetQuestionTypeAsync", "plan/questionType",
         [](TzHttpFnc *api, Outcome &o) { api->GetQuestionTypeAsync(1, into(o)); },
         R"({"type":1,"userId":"10001"})", true,
         [](const QJsonObject &r) { return result(r).value("data").toArray().first().toObject().value("phraseId") == "2"; }},
        {"SendSurveyAsync", "plan/SendExam",
         [](TzHttpFnc *api, Outcome &o) { api->SendSurveyAsync(7001, R"({"q":1})", into(o), 8); },
         R"({"answer_right":"","content":"{\"q\":1}","phrase_id":8,"plan_id":7001,"type":1016,"uid":"10001","userToken":")"
             + m_teacherToken + R"(","user_from_id":"10001"})", true,
         [](const QJsonObject &r) { return result(r).value("questId").toInt() > 0; }},
        {"PublishAnswerAsync", "plan/publishAnswer",
         [](TzHttpFnc *api, Outcome &o) {
             // The array must arrive as JSON, "data":[1,"x"], and not as quoted text. The row
             // after this one passes a plain string and expects "data":"d".
             api->PublishAnswerAsync(7001, QJsonObject{{"content", "c-text"}, {"data", QJsonArray{1, "x"}}}, into(o));
         },
         R"({"content":"c-text","data":[1,"x"],"plan_id":7001,"type":1017,"uid":"10001","userToken":")" + m_teacherToken
             + R"(","user_from_id":"10001"})", true, &isOk},
        {"PublishAnswerAsync three arguments", "plan/publishAnswer",
         [](TzHttpFnc *api, Outcome &o) { api->PublishAnswerAsync(7001, "c", QStringLiteral("d"), into(o)); },
         R"({"content":"c","data":"d","plan_id":7001,"type":1017,"uid":"10001","userToken":")" + m_teacherToken
             + R"(","user_from_id":"10001"})", true, &isOk},
        {"PublishTakebackAsync", "plan/publishAnswer",
         [](TzHttpFnc *api, Outcome &o) { api->PublishTakebackAsync(7001, "[]", "{}", into(o)); },
         R"({"content":"{}","data":"[]","plan_id":7001,"type":1019,"uid":"10001","userToken":")" + m_teacherToken
             + R"(","user_from_id":"10001"})", true, &isOk},
        {"DelStudentAnswerAsync", "question/delStudentAnswer",
         [](TzHttpFnc *api, Outcome &o) { api->DelStudentAnswerAsync(2, 3001, into(o)); },
         R"({"examUseQuestionId":3001,"type":2})", true, &isOk},
        {"DelStudentAnswerAsync without type", "question/delStudentAnswer",
         [](TzHttpFnc *api, Outcome &o) { api->DelStudentAnswerAsync(3002, into(o)); },
         R"({"examUseQuestionId":3002,"type":1})", true, &isOk},
        {"GetAnswerStatusAsync", "question/setanswerstatus",
         [](TzHttpFnc *api, Outcome &o) { api->GetAnswerStatusAsync(3001, 20001, -1, into(o)); },
         R"({"questId":3001,"status":-1,"userId":20001})", true, &isOk},
        {"GetExamQuestionAsync", "question/getExamQuestion",
         [](TzHttpFnc *api, Outcome &o) { api->GetExamQuestionAsync(7001, into(o)); },
         R"({"objectId":7001,"objectType":1,"uid":"10001"})", true,
         [](const QJsonObject &r) { return TzHttpFnc::GetResultArray(r).size() == 3; }},
        {"SendAnswerSheetAsync", "question/SendAnswerSheet",
         [](TzHttpFnc *api, Outcome &o) { api->SendAnswerSheetAsync(9001, into(o)); },
         R"({"examUseQuestionId":9001})", true, &isOk},

        // Gifts and red packets.
        {"GetGiftListAsync", "gift/getGiftList",
         [](TzHttpFnc *api, Outcome &o) { api->GetGiftListAsync(7001, 10001, into(o)); },
         R"({"fkPlan":7001,"teacherId":10001})", true,
         [](const QJsonObject &r) { return result(r).value("giftSum") == "12"; }},
        {"getPlanPointAsync", "redPacket/getPlanPoint",
         [](TzHttpFnc *api, Outcome &o) { api->getPlanPointAsync(7001, into(o)); },
         R"({"planId":7001})", true,
         [](const QJsonObject &r) { return result(r).value("point") == "450"; }},
        {"getRedPacketListAsync", "redPacket/getRedPacketList",
         [](TzHttpFnc *api, Outcome &o) { api->getRedPacketListAsync(10001, 7001, into(o)); },
         R"({"objectId":7001,"objectType":1,"uId":10001})", true,
         [](const QJsonObject &r) {
             const QJsonObject first = result(r).value("data").toArray().first().toObject();
             // These numbers come as strings. Reading them with toInt() would give 0, so they are
             // compared as text.
             return first.value("pk_red_packet") == "12" && first.value("value") == "50";
         }},
        {"getRedPacketReceiveListAsync", "redPacket/getRedPacketReceiveList",
         [](TzHttpFnc *api, Outcome &o) { api->getRedPacketReceiveListAsync(12, into(o)); },
         R"({"redPacketId":12})", true,
         [](const QJsonObject &r) {
             const QJsonArray shares = result(r).value("data").toArray();
             // Index 4 is the last of the five shares, and its user is the text "0", not a missing
             // value.
             return shares.size() == 5 && shares.at(0).toObject().value("fk_user") == "20001"
                 && shares.at(4).toObject().value("fk_user") == "0";
         }},
        {"addRedPacketAsync", "redPacket/addRedPacket",
         [](TzHttpFnc *api, Outcome &o) { api->addRedPacketAsync(10001, 7001, 30, 3, into(o)); },
         R"({"number":3,"objectId":7001,"objectType":1,"type":1,"uId":10001,"value":30})", true,
         [](const QJsonObject &r) { return result(r).value("redPacketId") == "13"; }},
        {"cancelRedPacketAsync", "redPacket/cancelRedPacket",
         [](TzHttpFnc *api, Outcome &o) { api->cancelRedPacketAsync(10001, 7001, 12, into(o)); },
         R"({"objectId":7001,"objectType":1,"redPacketId":12,"type":1,"uId":10001})", true, &isOk},
    };
}
// clang-format on

// clang-format off
void TestTzHttpApi::everyCall_data()
{
    // Rows hold just an index, as an ApiCase is not a type that a data column can store.
    // everyCall() builds the table again and picks the same position, so the order must not depend
    // on anything that changes between the two calls.
    QTest::addColumn<int>("index");
    const QVector<ApiCase> all = cases();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(all.at(i).name) << i;
}
// clang-format on

void TestTzHttpApi::everyCall()
{
    QFETCH(int, index);
    // A copy, not a reference: the table is a temporary that is gone at the end of this statement,
    // and the functions in the case are still needed below.
    const ApiCase apiCase = cases().at(index);
    // Clears what setup and earlier rows sent, so that the count of one below belongs to this
    // call.
    m_server.http().clearRecords();

    Outcome outcome;
    apiCase.call(TzHttpFnc::instance(), outcome);
    // Blocking calls have set done by now and pass at once; the others need the event loop, which
    // this wait keeps running.
    QTRY_VERIFY(outcome.done);
    // The error is compared first because its text explains a failure better than the missing
    // reply would.
    QCOMPARE(outcome.error, QString());
    // Exactly one request: a silent repeat would fail here, and so would a call that went to
    // another path.
    QCOMPARE(m_server.http().hits(apiCase.path), 1);

    // The text as it was sent, before any parsing, so that 7001 and "7001" count as different and
    // a surplus key is noticed.
    const QByteArray params = m_server.http().lastRawParams(apiCase.path);
    if (!apiCase.params.isEmpty())
        QCOMPARE(params, apiCase.params);
    QCOMPARE(m_server.http().lastToken(apiCase.path).toUtf8(), apiCase.withToken ? m_teacherToken : QByteArray());
    // On failure the whole reply is printed, since the check itself says no more than true or
    // false.
    QVERIFY2(apiCase.check(outcome.reply), QJsonDocument(outcome.reply).toJson(QJsonDocument::Compact).constData());
}

// Covers two answers that must leave the student's request open: one given without a class, which
// is not sent at all, and one that the server turns down.
void TestTzHttpApi::qrAnswersNeedAClass()
{
    m_server.http().clearRecords();
    requestQrSignIn(20001, "qr-3");
    requestQrSignIn(20001, "qr-4");
    // The plan is 0 for this one call only. It is set again before the refusal, which has to get
    // as far as the server to meet the prepared error.
    TzGlobalValue::SetPlanId(0);
    TzHttpFnc::instance()->QRAuthorizeAllowAsync(20001, "1a2b3", "qr-3");
    TzGlobalValue::SetPlanId(7001);
    m_server.http().injectFault("main/qrauthorize", DevFault::appError(4101, "unknown QR sign-in request"));
    TzHttpFnc::instance()->QRAuthorizeRefuseAsync(20001, "1a2b3", "qr-4");
    // Two answers were given but one request arrived, so the approval without a plan was held back
    // in the client.
    QTRY_COMPARE(m_server.http().hits("main/qrauthorize"), 1);
    // The hit is counted when the request arrives, before the client has dealt with the reply. The
    // pause leaves room for that reply, and for a late second request, before the ids are looked
    // at.
    TestSupport::expectNothingFor(100);
    QVERIFY(qrPending(20001, "qr-3"));
    QVERIFY(qrPending(20001, "qr-4"));
    // Confirms that the single hit was the refusal and not the approval.
    QCOMPARE(m_server.http().lastParams("main/qrauthorize").value("qruuid").toString(), QStringLiteral("qr-4"));
}

// The outgoing classroom messages; "live_second" is checked apart, as it is a clock.
// clang-format off
void TestTzHttpApi::channelSenders_data()
{
    QTest::addColumn<std::function<void(TzHttpFnc *)>>("send");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("live");
    // The pieces shared by the expected messages. Plan and sender are plain numbers here, while
    // the HTTP commands send the sender's id as text, "10001".
    const QByteArray from = R"(,"plan_id":7001,"type":)";
    const QByteArray sender = R"(,"user_from_id":10001,"user_from_token":")" + m_teacherToken + '"';
    // Puts the quotes around the content itself, so it suits plain words such as "free" or "agree"
    // addressed to student 20001.
    const auto toStudent = [&](const char *content, int type) {
        return QByteArray(R"({"content":")") + content + R"(","message_type":"signal")" + from + QByteArray::number(type)
            + sender + R"(,"user_to_id":20001,"user_to_token":"1a2b3"})";
    };
    // Takes content that is already JSON, quotes included, because some contents need escaping:
    // "\"normal\"" becomes "content":"normal" in the message. There is no recipient, so the text
    // ends after the sender's token.
    const auto toClass = [&](const QByteArray &content, const char *kind, int type) {
        return QByteArray(R"({"content":)") + content + R"(,"message_type":")" + kind + '"' + from
            + QByteArray::number(type) + sender + '}';
    };
    using Send = std::function<void(TzHttpFnc *)>;
    QTest::newRow("test mic") << Send([](TzHttpFnc *a) { a->SendTestMicSignal(20001, "1a2b3"); }) << toStudent("free", 700) << false;
    QTest::newRow("forbid chat") << Send([](TzHttpFnc *a) { a->SendDisableSendMsgSignal(20001, "1a2b3"); }) << toStudent("forbid", 1014) << false;
    QTest::newRow("allow chat") << Send([](TzHttpFnc *a) { a->SendEnableSendMsgSignal(20001, "1a2b3"); }) << toStudent("free", 1014) << false;
    QTest::newRow("speak") << Send([](TzHttpFnc *a) { a->SendSpeakingSignal(20001, "1a2b3", "agree"); }) << toStudent("agree", 1004) << false;
    QTest::newRow("stop speaking") << Send([](TzHttpFnc *a) { a->SendStopSpeakingSignal(20001, "1a2b3"); }) << toStudent("stop", 1004) << false;
    // A roll call has no content key at all, not an empty one, so neither helper fits and the text
    // is written out.
    QTest::newRow("roll call") << Send([](TzHttpFnc *a) { a->SendCheckAttendanceSignal(20001, "1a2b3"); })
                               << QByteArray(R"({"message_type":"signal")" + from + "6" + sender
                                             + R"(,"user_to_id":20001,"user_to_token":"1a2b3"})") << false;
    QTest::newRow("normal") << Send([](TzHttpFnc *a) { a->SendNormalSignal(); }) << toClass("\"normal\"", "signal", 1010) << false;
    QTest::newRow("notalk") << Send([](TzHttpFnc *a) { a->SendNotalkSignal(); }) << toClass("\"notalk\"", "signal", 1010) << false;
    QTest::newRow("reply") << Send([](TzHttpFnc *a) { a->SendReplySignal(); }) << toClass("\"reply\"", "signal", 1010) << false;
    // The question is JSON inside a string, which is why its quotes appear escaped in the expected
    // text.
    QTest::newRow("post question") << Send([](TzHttpFnc *a) { a->SendPostQuestionSignal(R"({"id":"1"})"); })
                                   << toClass(R"("{\"id\":\"1\"}")", "signal", 1016) << false;
    QTest::newRow("publish") << Send([](TzHttpFnc *a) { a->SendPublishAnswerSignal("p"); }) << toClass("\"p\"", "signal", 1017) << false;
    QTest::newRow("take back") << Send([](TzHttpFnc *a) { a->SendTakebackSignal("t"); }) << toClass("\"t\"", "signal", 1019) << false;
    // Praise names the student's id but carries no student token, unlike the other messages to one
    // student.
    QTest::newRow("praise") << Send([](TzHttpFnc *a) { a->SendThumbUpMessage(20001); })
                            << QByteArray(R"({"content":"1","message_type":"good")" + from + "100" + sender + R"(,"user_to_id":20001})") << false;
    QTest::newRow("buzzer start") << Send([](TzHttpFnc *a) { a->SendResponderSignal(1); }) << toClass("\"start\"", "signal", 1800) << true;
    // The number 1 turns into "start"; 3 still sends a message, with an empty content.
    QTest::newRow("buzzer other") << Send([](TzHttpFnc *a) { a->SendResponderSignal(3); }) << toClass("\"\"", "signal", 1800) << true;
    QTest::newRow("chat") << Send([](TzHttpFnc *a) { a->SendChatText(QStringLiteral("大家好")); })
                          << toClass(QStringLiteral("\"大家好\"").toUtf8(), "text", 1) << true;
    // The content is compared as text within a string, so the blanks after its commas count too.
    QTest::newRow("red packet") << Send([](TzHttpFnc *a) { a->SendRedPacketSignal(12, 50, 3); })
                                << toClass(R"("{\"redPacketId\":12, \"points\":50, \"count\":3}")", "signal", 1500) << true;
    QTest::newRow("stop red packet") << Send([](TzHttpFnc *a) { a->SendStopRedPacketSignal(); }) << toClass("\"{}\"", "signal", 1501) << true;
    // The expected content is an indented JSON object quoted as a string. To get the quoting right
    // it is put into an array, written compactly, and freed of the brackets by mid(1) and
    // chopped(1): ["a"] becomes "a".
    QTest::newRow("random pick") << Send([](TzHttpFnc *a) { a->SendRandomCallSignal(2, "李明", "t.png", "第一组", QJsonArray{20001}); })
                                 << toClass(QJsonDocument(QJsonArray{QString::fromUtf8(QJsonDocument(QJsonObject{
                                         {"status", "finish"}, {"user", QJsonObject{{"name", QStringLiteral("李明")}, {"thumb", "t.png"}, {"group", QStringLiteral("第一组")}}},
                                         {"candidates", QJsonArray{20001}}}).toJson(QJsonDocument::Indented))}).toJson(QJsonDocument::Compact).mid(1).chopped(1),
                                            "signal", 1900) << true;
}
// clang-format on

void TestTzHttpApi::channelSenders()
{
    QFETCH(std::function<void(TzHttpFnc *)>, send);
    QFETCH(QByteArray, message);
    QFETCH(bool, live);
    QByteArray sent;
    // Without a receiver object the lambda runs directly when the signal is emitted. It writes to
    // a local variable, so the connection has to be cut before this function ends.
    const QMetaObject::Connection connection = connect(TzGlobalValue::GetWebsocketClient(),
                                                       &TzWebsocketClient::binaryMessage,
                                                       [&sent](const QByteArray &data) { sent = data; });
    send(TzHttpFnc::instance());
    disconnect(connection);
    // The message is read with no wait in between, so it must be emitted within the send call. If
    // nothing was emitted the object is empty, and the comparison with the expected text fails.
    QJsonObject object = QJsonDocument::fromJson(sent).object();
    QCOMPARE(object.contains("live_second"), live);
    if (live) {
        // The clock's value differs from run to run, so its type is checked and the key is taken
        // out. Writing the rest again keeps the sorted keys and compact form, which makes it
        // comparable with the fixed text. Messages without the clock are compared exactly as they
        // were emitted.
        QVERIFY(object.value("live_second").isDouble());
        object.remove("live_second");
        sent = QJsonDocument(object).toJson(QJsonDocument::Compact);
    }
    QCOMPARE(sent, message);
}

// Sends three messages, the first two without a plan. The third shows that the counter works, so
// that a count of one means the others were really held back and not just unseen.
void TestTzHttpApi::channelSendersNeedAPlan()
{
    int sent = 0;
    const QMetaObject::Connection connection = connect(TzGlobalValue::GetWebsocketClient(),
                                                       &TzWebsocketClient::binaryMessage, [&sent] { ++sent; });
    // Only the global plan is cleared. The client stays connected, so a closed channel cannot be
    // the reason for the silence.
    TzGlobalValue::SetPlanId(0);
    TzHttpFnc::instance()->SendChatText("x");
    TzHttpFnc::instance()->SendTestMicSignal(1, "00001");
    TzGlobalValue::SetPlanId(7001);
    TzHttpFnc::instance()->SendChatText("x");
    disconnect(connection);
    QCOMPARE(sent, 1);
}

// Once the class page is left, neither the channel nor the class commands
// carry anything to the class, whatever panel or box is still open; the
// class entered again hears the teacher again.
// clang-format off
void TestTzHttpApi::nothingReachesAClassLeft_data()
{
    // Each sends one thing to the class; a command gives its error text.
    using Send = std::function<QString(TzHttpFnc *)>;
    QTest::addColumn<Send>("send");
    QTest::addColumn<bool>("command");
    // Channel senders report nothing to their caller, so these rows return an empty text to share
    // one signature with the commands.
    QTest::newRow("chat line") << Send([](TzHttpFnc *a) { a->SendChatText(QStringLiteral("hello")); return QString(); }) << false;
    QTest::newRow("chat mode") << Send([](TzHttpFnc *a) { a->SendNotalkSignal(); return QString(); }) << false;
    QTest::newRow("praise") << Send([](TzHttpFnc *a) { a->SendThumbUpMessage(20001); return QString(); }) << false;
    QTest::newRow("speaking") << Send([](TzHttpFnc *a) { a->SendSpeakingSignal(20001, "1a2b3", "agree"); return QString(); }) << false;
    // Commands give back their error text. It must be filled while the class is left and empty
    // once it is entered again.
    QTest::newRow("finish all") << Send([](TzHttpFnc *a) { QString e; a->SendMessageFinishAll(e); return e; }) << true;
    QTest::newRow("mute all") << Send([](TzHttpFnc *a) { QString e; a->SendMessageMuteAll(e); return e; }) << true;
    QTest::newRow("mute one") << Send([](TzHttpFnc *a) { QString e; a->SendMessageMute(20001, 0x1a2b3, e); return e; }) << true;
    QTest::newRow("forbid hands") << Send([](TzHttpFnc *a) { QString e; a->SendMessageDisableAll(7001, {}, {}, e); return e; }) << true;
    QTest::newRow("camera layout") << Send([](TzHttpFnc *a) { QString e; a->SendMessageCameraLayout(1, "900000", e); return e; }) << true;
}
// clang-format on

void TestTzHttpApi::nothingReachesAClassLeft()
{
    QFETCH(std::function<QString(TzHttpFnc *)>, send);
    QFETCH(bool, command);
    TzWebsocketClient *client = TzGlobalValue::GetWebsocketClient();
    int frames = 0;
    const QMetaObject::Connection connection = connect(client, &TzWebsocketClient::binaryMessage,
                                                       [&frames] { ++frames; });
    // Hits are compared with this starting value, so what earlier tests sent does not matter.
    const int commands = m_server.http().hits("message/add");

    ClassPlan::instance()->leave();
    const QString error = send(TzHttpFnc::instance());
    QCOMPARE(frames, 0);
    // A message must not be held for later either, or it would reach the class after the next
    // connection.
    QCOMPARE(client->HeldMessageCount(), 0);
    QCOMPARE(m_server.http().hits("message/add"), commands);
    // A refused command says so to its caller.
    QCOMPARE(error.isEmpty(), !command);

    // Stands for entering the class again. The same sender must now get through, which rules out
    // that it was silent for some other reason.
    TzGlobalValue::SetPlanId(7001);
    QVERIFY(send(TzHttpFnc::instance()).isEmpty());
    disconnect(connection);
    // Each row uses one route only: a channel sender gives one frame and no request, a command one
    // request and no frame. No wait is needed, as frames are emitted during the call and commands
    // block until they are answered.
    QCOMPARE(frames, command ? 0 : 1);
    QCOMPARE(m_server.http().hits("message/add"), commands + (command ? 1 : 0));
}

// A start whose page was left closes the class it opened: nobody attends it.
void TestTzHttpApi::theCloseOfAClassLeftGoesOut()
{
    const int commands = m_server.http().hits("message/add");
    // No class is current from here on, so the plan has to come from the argument of the close
    // command.
    ClassPlan::instance()->leave();
    QString error;
    // Names plan 7001 itself, unlike the form without a plan in the table of cases. That lets it
    // through where the commands in nothingReachesAClassLeft() are refused.
    QVERIFY(commandAccepted(TzHttpFnc::instance()->SendMessageClose(7001, error)));
    QCOMPARE(error, QString());
    QCOMPARE(m_server.http().hits("message/add"), commands + 1);
    // The count alone would not tell which command went out, so the content is checked as well.
    QCOMPARE(m_server.http().lastParams("message/add").value("content").toString(), QStringLiteral("close"));
    TzGlobalValue::SetPlanId(7001);
}

void TestTzHttpApi::cleanupTestCase()
{
    // The channel's thread ends with its client, before the application.
    TzGlobalValue::SetWebsocketClient(nullptr);
}

// Network and timers need just an event loop, so a QCoreApplication is enough and no display is
// required.
QTEST_GUILESS_MAIN(TestTzHttpApi)
#include "tst_tzhttpapi.moc"
