// The sign-in worker against the stand-in server: what it stores in
// [UserData], what it reports, and its busy names.

#include "signin/kvloginpagefnc.h"

#include "core/kvconfig.h"
#include "devserver/devserverfixture.h"
#include "service/tzhttpfnc.h"

#include "signintestsupport.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

// The failure table has a DevFault column, and QTest identifies the type of a column by its
// meta-type, in addColumn as well as in QFETCH.
Q_DECLARE_METATYPE(DevFault)

using namespace SignInTest;

namespace {

// What the worker's callback left behind. ok starts as false, so a false ok means a refusal only
// once calls shows that the callback ran; the tests check calls first.
struct Outcome
{
    int calls = 0;
    bool ok = false;
    QString error;
    // Callback and signal names in order of arrival, so that a test can check which of the two
    // came first.
    QStringList events;
};

// The returned callback holds a reference, not a copy: the Outcome must be alive whenever a reply
// can still arrive.
KvLoginPageFnc::ResultCallback recorder(Outcome &outcome)
{
    return [&outcome](bool ok, const QString &error) {
        ++outcome.calls;
        outcome.ok = ok;
        outcome.error = error;
        outcome.events << QStringLiteral("callback");
    };
}

// Wraps a record in the envelope of a successful answer, code 0 with an empty message, so that
// only the content of result can make the worker refuse it.
QByteArray acceptedReply(const QJsonObject &result)
{
    return QJsonDocument(QJsonObject{{"code", 0}, {"errMsg", ""}, {"result", result}}).toJson(QJsonDocument::Compact);
}

// The roles are JSON booleans and the stream data is nested, while the stored record is flat text:
// types.teacher = true is expected back as teacher = "true", and streamInfo.server as server.
QJsonObject fullTeacher()
{
    return QJsonObject{
        {"name", "teacher"},
        {"real_name", "王老师"},
        {"mobile", "13800000001"},
        {"uid", "10001"},
        {"token", "tok"},
        {"large", "l.png"},
        {"medium", "m.png"},
        {"small", "s.png"},
        {"copyUrl", "https://copy"},
        {"imageUrl", "https://img"},
        {"types", QJsonObject{{"student", false}, {"teacher", true}, {"organization", true}}},
        {"streamInfo", QJsonObject{{"server", "rtmp://live"}, {"stream", "s1"}}},
    };
}

} // namespace

class TestKvLoginPageFnc : public QObject
{
    Q_OBJECT

private:
    DevServerFixture m_server;

private slots:
    void initTestCase()
    {
        // A failure here ends the whole run, as QTest runs no test function after a failed
        // initTestCase.
        QVERIFY2(m_server.isRunning(), qPrintable(m_server.errorString()));
        m_server.pointClientAt();
        // The picture code of the demo server test is created and looked up under this id.
        KvConfig::instance()->setLoginUUID(QStringLiteral("fnc-test-uuid"));
    }

    // Every test and every table row starts with another account already stored, so a value left
    // over from it can be told from one the worker wrote. The reset matters to tests that compare
    // hits with an absolute number.
    void init()
    {
        m_server.resetHttp();
        storePreviousAccount();
    }

    // clang-format off
    void theAnswerDecidesWhatIsStored_data()
    {
        QTest::addColumn<QJsonObject>("result");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("error");
        // Keys that differ from the full teacher's record; empty: nothing stored.
        QTest::addColumn<QVariantMap>("changes");

        // Repeats a value the expected record already has: it changes nothing, but makes the map
        // non-empty, which selects the comparison with the full record.
        const QVariantMap full{{"name", "teacher"}};
        QTest::newRow("teacher") << fullTeacher() << true << QString() << full;

        QJsonObject student = fullTeacher();
        // insert replaces the whole types object, so organization is now missing rather than
        // false. The row expects a missing role to be stored as "false".
        student.insert("types", QJsonObject{{"student", true}, {"teacher", false}});
        // A refused account's record is stored all the same.
        QTest::newRow("not a teacher") << student << false << KvLoginPageFnc::notTeacherText()
                                       << QVariantMap{{"student", "true"}, {"teacher", "false"}, {"organization", "false"}};

        // Without any roles the account counts as no teacher. student needs no entry in the
        // changes because the expected record already has it as "false".
        QJsonObject noTypes = fullTeacher();
        noTypes.remove("types");
        QTest::newRow("no types") << noTypes << false << KvLoginPageFnc::notTeacherText()
                                  << QVariantMap{{"teacher", "false"}, {"organization", "false"}};

        QJsonObject noStream = fullTeacher();
        noStream.remove("streamInfo");
        QTest::newRow("no stream") << noStream << true << QString() << QVariantMap{{"server", ""}, {"stream", ""}};

        // A uid sent as the number 10001 instead of the text "10001" is stored as empty text, just
        // like the missing copyUrl, and neither stops the sign-in.
        QJsonObject numericUid = fullTeacher();
        numericUid.insert("uid", 10001);
        numericUid.remove("copyUrl");
        QTest::newRow("numeric uid") << numericUid << true << QString() << QVariantMap{{"uid", ""}, {"copyUrl", ""}};
    }
    // clang-format on

    void theAnswerDecidesWhatIsStored()
    {
        QFETCH(QJsonObject, result);
        QFETCH(bool, ok);
        QFETCH(QString, error);
        QFETCH(QVariantMap, changes);

        const QVariantMap before = storedAccount();
        // The row's record takes the place of the server's own answer, so the name and password
        // sent below don't influence the result.
        m_server.http().injectFault("login", DevFault::rawBody(acceptedReply(result)));
        KvLoginPageFnc worker;
        Outcome outcome;
        worker.LoginRequest("teacher", "123456", recorder(outcome));
        // Runs the event loop until the reply has been handled; the results below mean nothing
        // before that.
        QTRY_COMPARE(outcome.calls, 1);
        QCOMPARE(outcome.ok, ok);
        QCOMPARE(outcome.error, error);

        if (changes.isEmpty()) {
            QCOMPARE(storedAccount(), before);
            return;
        }
        QVariantMap expected{{"name", "teacher"},
                             {"real_name", "王老师"},
                             {"mobile", "13800000001"},
                             {"uid", "10001"},
                             {"token", "tok"},
                             {"large", "l.png"},
                             {"medium", "m.png"},
                             {"small", "s.png"},
                             {"copyUrl", "https://copy"},
                             {"imageUrl", "https://img"},
                             {"student", "false"},
                             {"teacher", "true"},
                             {"organization", "true"},
                             {"server", "rtmp://live"},
                             {"stream", "s1"}};
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            expected.insert(it.key(), it.value());
        // Compares the whole record, so a field absent from the answer must have been overwritten
        // with empty text; keeping the previous account's value would fail here.
        QCOMPARE(storedAccount(), expected);
    }

    void theDemoTeacherSignsInWithAPassword()
    {
        KvLoginPageFnc worker;
        Outcome outcome;
        worker.LoginRequest("teacher", "123456", recorder(outcome));
        QTRY_COMPARE(outcome.calls, 1);
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        // The objects must match exactly, so an extra parameter fails as much as a missing one.
        QCOMPARE(m_server.http().lastParams("login"),
                 (QJsonObject{{"name", "teacher"}, {"password", "123456"}, {"streamInfo", "yes"}}));
        // A sign-in goes out without a token. QString compares null and empty as equal, so either
        // passes.
        QCOMPARE(m_server.http().lastToken("login"), QString());
        const QJsonObject teacher = m_server.data().teacher();
        QCOMPARE(KvConfig::getString("UserData", "token"), teacher.value("token").toString());
        QCOMPARE(KvConfig::getString("UserData", "uid"), teacher.value("uid").toString());
        QCOMPARE(KvConfig::getString("UserData", "stream"), QStringLiteral("teacher10001"));
        QCOMPARE(KvConfig::getValue("UserData", "teacher").toBool(), true);
    }

    // clang-format off
    void aFailureLeavesTheRecord_data()
    {
        // False for the row that relies on the server's own refusal; its DevFault is only a
        // placeholder and is not injected.
        QTest::addColumn<bool>("injected");
        QTest::addColumn<DevFault>("fault");
        QTest::addColumn<QString>("password");
        // "*" accepts any non-empty text, for failures whose wording is not fixed here.
        QTest::addColumn<QString>("error");

        QTest::newRow("wrong password") << false << DevFault() << "654321" << QStringLiteral("用户名或密码错误");
        // With no message to show, the code itself becomes the error text: 7 gives "7".
        QTest::newRow("code without message") << true << DevFault::appError(7, QString()) << "123456" << "7";
        QTest::newRow("not JSON") << true << DevFault::notJson() << "123456" << "*";
        QTest::newRow("transfer failed") << true << DevFault::httpStatus(500) << "123456" << "*";
    }
    // clang-format on

    void aFailureLeavesTheRecord()
    {
        QFETCH(bool, injected);
        QFETCH(DevFault, fault);
        QFETCH(QString, password);
        QFETCH(QString, error);

        if (injected)
            m_server.http().injectFault("login", fault, -1);
        const QVariantMap before = storedAccount();
        KvLoginPageFnc worker;
        Outcome outcome;
        worker.LoginRequest("teacher", password, recorder(outcome));
        // Waits up to 10 seconds instead of QTRY_COMPARE's usual 5.
        QTRY_COMPARE_WITH_TIMEOUT(outcome.calls, 1, 10000);
        QVERIFY(!outcome.ok);
        if (error == QLatin1String("*"))
            QVERIFY(!outcome.error.isEmpty());
        else
            QCOMPARE(outcome.error, error);
        // None of these failures may touch the stored account, not even in part.
        QCOMPARE(storedAccount(), before);
    }

    // A request made while the first is under way is dropped, not queued: it never reaches the
    // server and its callback never runs.
    void aSecondRequestWaitsForTheFirst()
    {
        // Keeps the first request unanswered long enough for the second to find the name busy.
        m_server.http().injectFault("login", DevFault::delay(300));
        KvLoginPageFnc worker;
        Outcome first, second;
        worker.LoginRequest("teacher", "123456", recorder(first));
        // Has to stand before the call that logs. It is also a check, since QTest fails the test
        // if the announced message never comes.
        QTest::ignoreMessage(QtDebugMsg, "[KvLogin] ------login LockIfUnlocked--------");
        worker.LoginRequest("teacher", "123456", recorder(second));
        QTRY_COMPARE(first.calls, 1);
        QCOMPARE(second.calls, 0);
        QCOMPARE(m_server.http().hits("login"), 1);

        // Once answered, the name is free again.
        Outcome third;
        worker.LoginRequest("teacher", "123456", recorder(third));
        QTRY_COMPARE(third.calls, 1);
        // Still zero after a further complete sign-in: the dropped request was not made up for
        // later.
        QCOMPARE(second.calls, 0);
    }

    // The busy name is looked up without a worker, so it outlives the one that took it. If it
    // stayed taken, later sign-ins would be dropped as in the test above.
    void aWorkerGoneBeforeTheReplyFreesItsBusyName()
    {
        m_server.http().injectFault("login", DevFault::delay(200));
        auto *worker = new KvLoginPageFnc;
        Outcome outcome;
        worker->LoginRequest("teacher", "123456", recorder(outcome));
        // The event loop has not run since the request, so the worker is gone before it could
        // handle a reply. Its callback must then stay silent.
        delete worker;
        QTRY_VERIFY(isFree(QStringLiteral("LoginRequest")));
        QCOMPARE(outcome.calls, 0);
    }

    // clang-format off
    void anSmsSignIn_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("smsCode");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("error");
        // Whether updateLoginUi is expected, which only the expired code brings about.
        QTest::addColumn<bool>("expired");

        QTest::newRow("sent code") << "13800000001" << "246810" << true << QString() << false;
        QTest::newRow("wrong code") << "13800000001" << "111111" << false << QStringLiteral("验证码错误") << false;
        QTest::newRow("expired code") << "13800000001" << "000000" << false
                                      << QStringLiteral("验证码已过期，请重新获取") << true;
        // The code is right here and the account is refused for its role, so the record is stored,
        // unlike in the two rows with a bad code.
        QTest::newRow("not a teacher") << "13800000002" << "246810" << false << KvLoginPageFnc::notTeacherText()
                                       << false;
    }
    // clang-format on

    void anSmsSignIn()
    {
        QFETCH(QString, mobile);
        QFETCH(QString, smsCode);
        QFETCH(bool, ok);
        QFETCH(QString, error);
        QFETCH(bool, expired);

        // Puts the code on the server directly, without asking for a picture code first; the
        // sign-in below needs it to be there.
        m_server.data().sendSmsCode(mobile);
        const QVariantMap before = storedAccount();
        KvLoginPageFnc worker;
        Outcome outcome;
        connect(&worker, &KvLoginPageFnc::updateLoginUi, this, [&outcome] { outcome.events << "updateLoginUi"; });
        worker.loginByDyCode(mobile, "abcd", smsCode, recorder(outcome));
        QTRY_COMPARE(outcome.calls, 1);
        QCOMPARE(outcome.ok, ok);
        QCOMPARE(outcome.error, error);
        // The order counts: the callback gets the error before the signal is emitted.
        QCOMPARE(outcome.events, expired ? QStringList({"callback", "updateLoginUi"}) : QStringList({"callback"}));
        // The mobile number travels as name, and unlike the password sign-in there is neither a
        // password nor streamInfo.
        QCOMPARE(m_server.http().lastParams("login"),
                 (QJsonObject{{"imgCode", "abcd"}, {"name", mobile}, {"verifyCode", smsCode}}));
        // An accepted answer is stored, a refused non-teacher's too.
        if (ok || error == KvLoginPageFnc::notTeacherText())
            QCOMPARE(KvConfig::getString("UserData", "mobile"), mobile);
        else
            QCOMPARE(storedAccount(), before);
    }

    // For a person running the demo, who has no phone to receive it.
    void theDemoServerLogsTheSmsCodeItSends()
    {
        // A second server with its own options, as the fixture's is already running; it lives only
        // as long as this function.
        DevServer demo;
        DevServer::Options options;
        options.verbosity = 1;
        QVERIFY(demo.start(options));
        KvConfig::setString("HttpUrl", "http", demo.httpBaseUrl());
        // The SMS request below has to quote the picture code that belongs to this login id, so
        // one is made and read straight from the server's data.
        demo.data().newImageCode(KvConfig::instance()->getLoginUUID());
        const QString imageCode = demo.data().imageCode(KvConfig::instance()->getLoginUUID());
        QTest::ignoreMessage(QtInfoMsg, "[devserver] SMS code for 13800000001 is 246810");
        Outcome outcome;
        TzHttpFnc::instance()->GetSMSDynamicCodeAsync("13800000001", imageCode,
                                                      [&outcome](const QJsonObject &, const QString &error) {
                                                          ++outcome.calls;
                                                          outcome.error = error;
                                                      });
        QTRY_COMPARE(outcome.calls, 1);
        // Comes before the last check because a failed QCOMPARE returns at once, which would leave
        // the following tests pointed at a server that no longer exists.
        m_server.pointClientAt();
        QCOMPARE(outcome.error, QString());
    }

    void anSmsSignInWhoseTransferFailsLeavesTheRecord()
    {
        m_server.http().injectFault("login", DevFault::httpStatus(502), -1);
        const QVariantMap before = storedAccount();
        KvLoginPageFnc worker;
        // Set up before the request, as a spy counts only what is emitted after its creation.
        QSignalSpy expired(&worker, &KvLoginPageFnc::updateLoginUi);
        Outcome outcome;
        worker.loginByDyCode("13800000001", "abcd", "246810", recorder(outcome));
        QTRY_COMPARE(outcome.calls, 1);
        QVERIFY(!outcome.ok);
        QVERIFY(!outcome.error.isEmpty());
        // A failed transfer says nothing about the code, so it must not be reported as an expired
        // one.
        QCOMPARE(expired.count(), 0);
        QCOMPARE(storedAccount(), before);
        // The SMS sign-in has a busy name of its own, and a failure has to release it too.
        QVERIFY(isFree(QStringLiteral("loginByDyCode")));
    }
};

// Runs on a QCoreApplication: there is an event loop for the network, but no display is needed.
QTEST_GUILESS_MAIN(TestKvLoginPageFnc)
#include "tst_kvloginpagefnc.moc"
