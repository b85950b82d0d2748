/*
 * Runs the HTTP service against a local development server and checks how requests are re-sent,
 * timed out, decoded, logged and dropped. A test usually injects a fault for one path, calls the
 * service, waits for the callback or the returned reply, and then compares the error text with the
 * number of requests the server saw. Asynchronous calls report through a callback that fills an
 * Outcome; synchronous ones return the reply and set an error string by reference. Server and
 * service are shared by all tests, so request counts are reset before each one, and a test that
 * changes a time limit or starts leaving has to undo it.
 */
#include "service/classplan.h"
#include "service/tzhttpfnc.h"

#include "core/kvconfig.h"
#include "core/kvlog.h"
#include "devserver/devserverfixture.h"

#include "expectnothing.h"

#include "loglines.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// Lets a DevFault travel through QVariant, which addColumn and QFETCH need. The macro specialises
// a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(DevFault)

namespace {

// What a callback delivered. The count is kept beside the values so that a missing callback and a
// second one both show up.
struct Outcome
{
    int calls = 0;
    QJsonObject reply;
    QString error;
};

// Captures by reference, so the outcome must still exist whenever the callback runs. Tests that
// use it wait for the callback within the scope of their local outcome.
TzHttpCallback recorder(Outcome &outcome)
{
    return [&outcome](const QJsonObject &reply, const QString &error) {
        ++outcome.calls;
        outcome.reply = reply;
        outcome.error = error;
    };
}

// The same for an outcome that the callback keeps, however late it comes.
TzHttpCallback recorder(const std::shared_ptr<Outcome> &outcome)
{
    // The lambda holds its own share of the outcome, so a callback arriving after the waiting side
    // has given up still writes to live memory.
    return [outcome](const QJsonObject &reply, const QString &error) {
        ++outcome->calls;
        outcome->reply = reply;
        outcome->error = error;
    };
}

// One string serves both for injecting a fault and for counting requests, so it has to match the
// path the service posts to.
const QString kCopyUrl = QStringLiteral("plan/copyUrl");
const QString kCourseName = QStringLiteral("course/getname");
const QString kTeacherTable = QStringLiteral("course/teachertable");

// Looks the instance up on each call instead of keeping a pointer, since the service is replaced
// after OnAppAboutToQuit.
TzHttpFnc *service()
{
    return TzHttpFnc::instance();
}

// Calls one operation of the service and gives its error text once it has ended.
using Operation = std::function<QString()>;

// An asynchronous operation, called with its callback.
Operation async(std::function<void(TzHttpCallback)> call)
{
    // Each run makes a new Outcome, so one Operation can be called twice in a test without the
    // first run's count ending the second wait.
    return [call] {
        const auto outcome = std::make_shared<Outcome>();
        call(recorder(outcome));
        // Gives up after 10 seconds with a text that equals no expected error, so a lost callback
        // fails the comparison in the test instead of blocking it.
        return QTest::qWaitFor([outcome] { return outcome->calls > 0; }, 10000) ? outcome->error
                                                                                : QStringLiteral("no callback");
    };
}

// The id of a new red packet of the class.
int newRedPacket()
{
    // Waits for the reply before returning, so the id can be passed straight to another call.
    // Gives 0 if no callback comes or the reply holds no usable id.
    const auto outcome = std::make_shared<Outcome>();
    service()->addRedPacketAsync(10001, 7001, 10, 2, recorder(outcome));
    if (!QTest::qWaitFor([outcome] { return outcome->calls > 0; }, 10000))
        return 0;
    // The id is a JSON string. A JSON number would make toString() empty and the result 0.
    return TzHttpFnc::GetResultObject(outcome->reply).value(QStringLiteral("redPacketId")).toString().toInt();
}

} // namespace

// Does for Operation what the declaration above does for DevFault. It has to come before the first
// addColumn or QFETCH that names the type.
Q_DECLARE_METATYPE(Operation)

class TestTzHttpFnc : public QObject
{
    Q_OBJECT

private slots:
    // A failure here makes Qt Test skip all the test functions, so none of them runs against a
    // server that did not start.
    void initTestCase()
    {
        QVERIFY2(m_server.isRunning(), qPrintable(m_server.errorString()));
        m_server.signInClient();
    }

    // Qt Test calls this before each test function and each data row, so hits and bodies count
    // from zero there.
    void init() { m_server.resetHttp(); }

    void threeFailuresThenSuccessAsync()
    {
        m_server.http().injectFault(kCopyUrl, DevFault::httpStatus(500), 3);
        Outcome outcome;
        TzHttpFnc::instance()->GetCopyUrlAsync(7001, recorder(outcome));
        QTRY_COMPARE(outcome.calls, 1);
        QCOMPARE(outcome.error, QString());
        QVERIFY(TzHttpFnc::GetResultObject(outcome.reply).value("url").toString().endsWith("/7001"));
        // Every re-send carries the first attempt's body, "time" and "key" included.
        const QList<QByteArray> bodies = m_server.http().bodies(kCopyUrl);
        // Three answers with status 500 and then the good one: 3 + 1 = 4 requests.
        QCOMPARE(bodies.size(), 4);
        // The first body occurs four times among four, so all are equal byte for byte. A body
        // rebuilt for each attempt could differ in its time and key.
        QCOMPARE(bodies.count(bodies.first()), 4);
        // Leaves time for a wrong second callback to arrive before the count is checked again.
        TestSupport::expectNothingFor(50);
        QCOMPARE(outcome.calls, 1);
    }

    // The first attempt and three re-sends use up all four faults. A fifth request would be
    // answered normally, so the non-empty error and the count of 4 together pin the limit.
    void fourFailuresAsync()
    {
        m_server.http().injectFault(kCopyUrl, DevFault::httpStatus(500), 4);
        Outcome outcome;
        TzHttpFnc::instance()->GetCopyUrlAsync(7001, recorder(outcome));
        QTRY_COMPARE(outcome.calls, 1);
        QVERIFY(!outcome.error.isEmpty());
        QVERIFY(outcome.reply.isEmpty());
        QCOMPARE(m_server.http().hits(kCopyUrl), 4);
    }

    void threeFailuresThenSuccessSync()
    {
        m_server.http().injectFault(kCourseName, DevFault::httpStatus(503), 3);
        // Starts non-empty to prove that a success clears the caller's error text and does not
        // merely leave it alone.
        QString error = QStringLiteral("stale");
        const QJsonObject reply = TzHttpFnc::instance()->GetCourseInfo(7001, error);
        QCOMPARE(error, QString());
        QCOMPARE(TzHttpFnc::GetResultObject(reply).value("className").toString(), QStringLiteral("三年级一班"));
        const QList<QByteArray> bodies = m_server.http().bodies(kCourseName);
        QCOMPARE(bodies.size(), 4);
        QCOMPARE(bodies.count(bodies.first()), 4);
    }

    void fourFailuresSync()
    {
        m_server.http().injectFault(kCourseName, DevFault::httpStatus(500), 4);
        QString error;
        const QJsonObject reply = TzHttpFnc::instance()->GetCourseInfo(7001, error);
        QVERIFY(reply.isEmpty());
        // The synchronous call reports a failed transfer with this fixed text for the user, not
        // with the HTTP status.
        QCOMPARE(error, QStringLiteral("网络连接失败，请检查网络并退出重连"));
        QCOMPARE(m_server.http().hits(kCourseName), 4);
    }

    // Our own time limit ends an attempt the server is slow to answer. A
    // request that only reads is asked again; one that makes or changes
    // something is not, as the server may handle the first one as well, and
    // the caller is told that the answer was too late.
    // clang-format off
    void aLateAnswerIsAskedAgainOnlyForReading_data()
    {
        // The column "changes" chooses the expectation: true means one request and a timeout
        // error, false means a re-send and success.
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("changes");
        QTest::addColumn<Operation>("operation");
        QTest::newRow("a red packet made") << "redPacket/addRedPacket" << true << async([](TzHttpCallback done) {
            service()->addRedPacketAsync(10001, 7001, 10, 2, std::move(done)); });
        QTest::newRow("a red packet stopped") << "redPacket/cancelRedPacket" << true << async([](TzHttpCallback done) {
            // The packet is made inside the operation, so each run cancels a new one. The fault is
            // set for the cancel path, so making the packet is not delayed by it.
            service()->cancelRedPacketAsync(10001, 7001, newRedPacket(), std::move(done)); });
        QTest::newRow("a question posted") << "plan/SendExam" << true << async([](TzHttpCallback done) {
            service()->SendSurveyAsync(7001, QStringLiteral("1+1=?"), std::move(done)); });
        QTest::newRow("answers published") << "plan/publishAnswer" << true << async([](TzHttpCallback done) {
            service()->PublishAnswerAsync(7001, QStringLiteral("A"), QJsonArray(), std::move(done)); });
        // This call is synchronous and returns its error directly, so it is wrapped as an
        // Operation without async().
        QTest::newRow("a class command") << "message/add" << true << Operation([] {
            QString error;
            service()->SendMessageOpen(error);
            return error; });
        QTest::newRow("a link read") << "plan/copyUrl" << false << async([](TzHttpCallback done) {
            service()->GetCopyUrlAsync(7001, std::move(done)); });
        QTest::newRow("a course read") << "course/getname" << false << Operation([] {
            QString error;
            service()->GetCourseInfo(7001, error);
            return error; });
    }
    // clang-format on

    void aLateAnswerIsAskedAgainOnlyForReading()
    {
        QFETCH(QString, path);
        QFETCH(bool, changes);
        QFETCH(Operation, operation);
        // Class commands go only to a class entered.
        ClassPlan::instance()->setId(7001);
        // With 500 ms allowed and the answer held back for 1500 ms, the first attempt runs out
        // well before its answer comes.
        service()->setAttemptTimeout(500);
        // QCOMPARE and QVERIFY return from the function on failure. The guard restores the limit
        // even then, or later tests would run with 500 ms on the shared service.
        const auto restore = qScopeGuard([] { service()->setAttemptTimeout(TzHttpFnc::AttemptTimeoutMs); });
        m_server.http().injectFault(path, DevFault::delay(1500), 1);

        const QString error = operation();
        if (changes) {
            // A re-send could start just after the error is reported, so the count is read only
            // after a quiet period.
            TestSupport::expectNothingFor(300);
            QCOMPARE(m_server.http().hits(path), 1);
            QCOMPARE(error, QStringLiteral("网络请求超时"));
        } else {
            // The fault covers one request, so the second can succeed. More than two are accepted,
            // because on a slow machine a further attempt may also pass 500 ms.
            QVERIFY(m_server.http().hits(path) >= 2);
            QCOMPARE(error, QString());
        }
        // A real failure is sent again, whatever the request.
        m_server.resetHttp();
        // One status 500 and one good answer give two hits, even for the rows that change
        // something: an answered failure is re-sent, a timeout is not.
        m_server.http().injectFault(path, DevFault::httpStatus(500), 1);
        QCOMPARE(operation(), QString());
        QCOMPARE(m_server.http().hits(path), 2);
    }

    // How a reply turns into the object and the error text.
    // clang-format off
    void decoding_data()
    {
        // The two error columns are separate because the asynchronous and synchronous calls can
        // give different texts for the same reply.
        QTest::addColumn<DevFault>("fault");
        QTest::addColumn<QString>("asyncError");
        QTest::addColumn<QString>("syncError");
        QTest::addColumn<bool>("objectKept");
        // Code 3002 is where they differ: the callback gets the code as text, "3002", while the
        // synchronous call gets the server's message.
        QTest::newRow("3002") << DevFault::appError(3002, QStringLiteral("暂无数据")) << "3002" << "暂无数据" << true;
        QTest::newRow("code with message") << DevFault::appError(5, QStringLiteral("bad plan")) << "bad plan"
                                           << "bad plan" << true;
        // With an empty message the code itself becomes the error text, so the caller still sees a
        // non-empty error.
        QTest::newRow("code without message") << DevFault::appError(7, QString()) << "7" << "7" << true;
        // Valid JSON whose top level is an array gives an empty object and no error. The code 5
        // inside it is not looked at.
        QTest::newRow("array body") << DevFault::rawBody(R"([{"code":5}])") << "" << "" << false;
        QTest::newRow("no code") << DevFault::rawBody(R"({"result":{}})") << "" << "" << true;
    }
    // clang-format on

    void decoding()
    {
        QFETCH(DevFault, fault);
        QFETCH(QString, asyncError);
        QFETCH(QString, syncError);
        QFETCH(bool, objectKept);

        m_server.http().injectFault(kCopyUrl, fault);
        Outcome outcome;
        TzHttpFnc::instance()->GetCopyUrlAsync(7001, recorder(outcome));
        QTRY_COMPARE(outcome.calls, 1);
        QCOMPARE(outcome.error, asyncError);
        // A reply with an application error still hands its object to the caller, unlike a failed
        // transfer, where the reply is empty.
        QCOMPARE(!outcome.reply.isEmpty(), objectKept);

        m_server.http().injectFault(kCourseName, fault);
        QString error;
        const QJsonObject reply = TzHttpFnc::instance()->GetCourseInfo(7001, error);
        QCOMPARE(error, syncError);
        QCOMPARE(!reply.isEmpty(), objectKept);
    }

    // An answered request logs its body and how it parsed; a body that did
    // not parse or carries a non-zero code is logged a second time.
    // clang-format off
    void aReplyIsLoggedWithItsParseResult_data()
    {
        // "bodyLines" is how often the body is expected in the log: 1 normally, 2 when it did not
        // parse or its code is not zero.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("bodyLines");
        QTest::newRow("code 0")     << QByteArray(R"({"code":0,"errMsg":"","result":{"url":"u"}})") << 1;
        QTest::newRow("no code")    << QByteArray(R"({"result":{}})")                                << 1;
        // Parses without error and has no code at the top level, so the nested 5 does not cause a
        // second line.
        QTest::newRow("array")      << QByteArray(R"([{"code":5}])")                                 << 1;
        QTest::newRow("code 5")     << QByteArray(R"({"code":5,"errMsg":"bad plan"})")               << 2;
        QTest::newRow("code 3002")  << QByteArray(R"({"code":3002,"errMsg":"none"})")                << 2;
        QTest::newRow("not JSON")   << QByteArray("<html>this is not JSON</html>")                  << 2;
    }
    // clang-format on

    void aReplyIsLoggedWithItsParseResult()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, bodyLines);
        // The expected text comes from parsing the same body with Qt here, so the test does not
        // depend on Qt's wording for success or for a particular error.
        QJsonParseError parseError;
        QJsonDocument::fromJson(body, &parseError);
        const QString jsonLine = QStringLiteral("jsonerror: ") + parseError.errorString();

        m_server.http().injectFault(kCopyUrl, DevFault::rawBody(body));
        QStringList warnings;
        {
            const LogLines log;
            Outcome outcome;
            TzHttpFnc::instance()->GetCopyUrlAsync(7001, recorder(outcome));
            QTRY_COMPARE(outcome.calls, 1);
            warnings = log.lines(QtWarningMsg);
        }

        const QString text = QString::fromUtf8(body);
        // The count compares whole entries, so a line that merely contains the body among other
        // text would not be counted.
        QCOMPARE(warnings.count(text), bodyLines);
        QCOMPARE(warnings.count(jsonLine), 1);
        // The body first, then how it parsed, then the body again if it failed.
        const int first = warnings.indexOf(text);
        // For "code 5" the body is at index n, the parse result at n + 1 and the body again at n +
        // 2.
        QCOMPARE(warnings.indexOf(jsonLine), first + 1);
        if (bodyLines == 2)
            QCOMPARE(warnings.lastIndexOf(text), first + 2);
    }

    void bodyThatIsNotJson()
    {
        m_server.http().injectFault(kCopyUrl, DevFault::notJson());
        Outcome outcome;
        TzHttpFnc::instance()->GetCopyUrlAsync(7001, recorder(outcome));
        QTRY_COMPARE(outcome.calls, 1);
        QVERIFY(!outcome.error.isEmpty());
        QVERIFY(outcome.reply.isEmpty());
        // Not a transfer error: not re-sent.
        QCOMPARE(m_server.http().hits(kCopyUrl), 1);

        // The synchronous path must agree: an unreadable body gives an empty reply and a non-empty
        // error.
        m_server.http().injectFault(kCourseName, DevFault::notJson());
        QString error;
        QVERIFY(TzHttpFnc::instance()->GetCourseInfo(7001, error).isEmpty());
        QVERIFY(!error.isEmpty());
    }

    // A newer month request aborts the older one, whose callback still runs once.
    void newerMonthSupersedesOlder()
    {
        m_server.http().injectFault(kTeacherTable, DevFault::delay(800), 1);
        const QDate today = m_server.data().today();
        Outcome older, newer;
        // Any month other than the current one will do. In March this asks for 2, in January for
        // 12 of the same year, which keeps the month within 1 to 12.
        TzHttpFnc::instance()->GetTeacherTableListAsync(today.year(), today.month() == 1 ? 12 : today.month() - 1,
                                                        recorder(older));
        // The older request must have reached the server before the newer one is sent. Otherwise
        // the newer could take the single delay, and the order under test would be lost.
        QTRY_COMPARE(m_server.http().hits(kTeacherTable), 1);
        TzHttpFnc::instance()->GetTeacherTableListAsync(today.year(), today.month(), recorder(newer));
        QTRY_COMPARE(newer.calls, 1);
        // Checked without waiting: the older callback must already have run by the time the newer
        // one has delivered.
        QCOMPARE(older.calls, 1);
        QVERIFY(!older.error.isEmpty());
        QVERIFY(older.reply.isEmpty());
        QCOMPARE(newer.error, QString());
        // The result is keyed by day of the month without a leading zero, such as "7", which shows
        // that the current month's table arrived.
        QVERIFY(TzHttpFnc::GetResultObject(newer.reply).contains(QString::number(today.day())));
        TestSupport::expectNothingFor(1000); // past the older one's late answer
        QCOMPARE(older.calls, 1);
        QCOMPARE(newer.calls, 1);
    }

    // Contrast to the month requests: a second link request does not abort the first, even though
    // the first is held back by 300 ms and still running.
    void requestsWithoutIdBothDeliver()
    {
        m_server.http().injectFault(kCopyUrl, DevFault::delay(300), 1);
        Outcome first, second;
        TzHttpFnc::instance()->GetCopyUrlAsync(7001, recorder(first));
        TzHttpFnc::instance()->GetCopyUrlAsync(7002, recorder(second));
        QTRY_VERIFY(first.calls == 1 && second.calls == 1);
        QCOMPARE(first.error, QString());
        QCOMPARE(second.error, QString());
    }

    // Locking succeeds only for a free name and unlocking only for a held one. Names are
    // case-sensitive, so the two spellings are held independently. Both are released at the end
    // because the functions are static and the names would stay busy for later callers.
    void busyNames()
    {
        QVERIFY(TzHttpFnc::LockIfUnlocked(QStringLiteral("LoginRequest")));
        QVERIFY(!TzHttpFnc::LockIfUnlocked(QStringLiteral("LoginRequest")));
        QVERIFY(TzHttpFnc::LockIfUnlocked(QStringLiteral("loginrequest")));
        QVERIFY(TzHttpFnc::Unlock(QStringLiteral("LoginRequest")));
        QVERIFY(!TzHttpFnc::Unlock(QStringLiteral("LoginRequest")));
        QVERIFY(TzHttpFnc::LockIfUnlocked(QStringLiteral("LoginRequest")));
        QVERIFY(TzHttpFnc::Unlock(QStringLiteral("LoginRequest")));
        QVERIFY(TzHttpFnc::Unlock(QStringLiteral("loginrequest")));
    }

    // The way pages use a busy name: a second click while the first request runs sends nothing.
    void twoCallsUnderOneBusyNameMakeOneRequest()
    {
        m_server.http().injectFault(kCopyUrl, DevFault::delay(200), 1);
        int callbacks = 0;
        const auto copyLink = [&callbacks] {
            if (!TzHttpFnc::LockIfUnlocked(QStringLiteral("CopyLinkRequest")))
                return;
            // The name is released in the callback, which also runs when a request fails. Without
            // that, a failed request would block the button for good.
            TzHttpFnc::instance()->GetCopyUrlAsync(7001, [&callbacks](const QJsonObject &, const QString &) {
                ++callbacks;
                TzHttpFnc::Unlock(QStringLiteral("CopyLinkRequest"));
            });
        };
        copyLink();
        // No event loop runs between these two calls, so the first request is still pending and
        // this one finds the name taken.
        copyLink();
        QTRY_COMPARE(callbacks, 1);
        QCOMPARE(m_server.http().hits(kCopyUrl), 1);
        copyLink();
        QTRY_COMPARE(callbacks, 2);
        QCOMPARE(m_server.http().hits(kCopyUrl), 2);
    }

    // Each accessor gives an empty value when "result" is missing or of the other kind, so a
    // caller can read it without checking the type first.
    void resultAccessors()
    {
        const QJsonObject withArray{{"result", QJsonArray{1, 2}}};
        const QJsonObject withObject{{"result", QJsonObject{{"a", 1}}}};
        QCOMPARE(TzHttpFnc::GetResultArray(withArray).size(), 2);
        QVERIFY(TzHttpFnc::GetResultObject(withArray).isEmpty());
        QCOMPARE(TzHttpFnc::GetResultObject(withObject).value("a").toInt(), 1);
        QVERIFY(TzHttpFnc::GetResultArray(withObject).isEmpty());
        QVERIFY(TzHttpFnc::GetResultArray({}).isEmpty());
    }

    // Passwords and SMS codes reach the server unchanged but never a log file.
    void secretsStayOutOfTheLog()
    {
        // Sends messages to the program's own handler, which writes the log file read below. The
        // former handler is put back before the checks on that file.
        const QtMessageHandler previous = qInstallMessageHandler(KvLog::mainMessageHandler);
        m_server.http().setVerbosity(2);
        // One failure forces a re-send, so the lines logged for a retry are covered as well as
        // those for a first attempt.
        m_server.http().injectFault(QStringLiteral("login"), DevFault::httpStatus(500), 1);
        const QString password = QStringLiteral("Pa55-secret-word");
        const QString smsCode = QStringLiteral("864209");
        Outcome passwordLogin, smsLogin;
        TzHttpFnc::instance()->login(QStringLiteral("teacher"), password, recorder(passwordLogin));
        QTRY_COMPARE(passwordLogin.calls, 1);
        TzHttpFnc::instance()->loginByDyCode(QStringLiteral("13800000001"), QStringLiteral("ab12"), smsCode,
                                             recorder(smsLogin));
        QTRY_COMPARE(smsLogin.calls, 1);
        m_server.http().setVerbosity(0);
        qInstallMessageHandler(previous);

        // The password login takes two requests because of the fault and the SMS login one, which
        // makes 3. The first body therefore belongs to the password login and the last parameters
        // to the SMS login.
        QCOMPARE(m_server.http().hits(QStringLiteral("login")), 3);
        QCOMPARE(m_server.http().lastParams(QStringLiteral("login")).value("verifyCode").toString(), smsCode);
        QVERIFY(m_server.http().bodies(QStringLiteral("login")).first().contains(password.toUtf8()));

        QFile log(KvLog::clientLogFile());
        QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.fileName()));
        const QByteArray text = log.readAll();
        // These two lines prove that the client's retry and the server's request were logged.
        // Without them, an empty log would pass the checks for the secrets.
        QVERIFY(text.contains("POST Retry Parameter"));
        QVERIFY(text.contains("[devserver] POST login"));
        QVERIFY(!text.contains(password.toUtf8()));
        QVERIFY(!text.contains(smsCode.toUtf8()));
    }

    // At quit pending requests are dropped without calling back into pages
    // that are being torn down.
    void quitDropsPendingRequests()
    {
        m_server.http().injectFault(kCopyUrl, DevFault::noAnswer(), 1);
        Outcome outcome;
        TzHttpFnc *service = TzHttpFnc::instance();
        service->GetCopyUrlAsync(7001, recorder(outcome));
        // Quitting must meet a request already at the server, not one still waiting to be sent.
        QTRY_COMPARE(m_server.http().hits(kCopyUrl), 1);
        TzHttpFnc::OnAppAboutToQuit();
        TestSupport::expectNothingFor(50);
        QCOMPARE(outcome.calls, 0);
        // A later call gets a fresh service.
        TzHttpFnc::instance()->GetCopyUrlAsync(7001, recorder(outcome));
        // The count reaches exactly 1, from the second request alone. A late callback of the
        // dropped one would raise it too.
        QTRY_COMPARE(outcome.calls, 1);
        QCOMPARE(outcome.error, QString());
    }

    // The program leaves while a synchronous request waits: the wait ends
    // at once, and its request is not sent again.
    void leavingEndsAWaitWithoutSendingAgain()
    {
        m_server.http().injectFault(kCourseName, DevFault::noAnswer(), 1);
        auto window = std::make_unique<QObject>();
        QTimer leave;
        // GetCourseInfo blocks this function, so leaving has to be triggered by a timer that fires
        // while it waits. It polls every 10 ms until the request has reached the server, then
        // stops itself so that leave() is called once.
        connect(&leave, &QTimer::timeout, &leave, [&] {
            if (m_server.http().hits(kCourseName) == 1) {
                leave.stop();
                TzHttpFnc::instance()->leave(window.get());
            }
        });
        leave.start(10);
        QElapsedTimer clock;
        clock.start();
        QString error;
        QVERIFY(TzHttpFnc::instance()->GetCourseInfo(7001, error).isEmpty());
        QVERIFY(!error.isEmpty());
        // Finishing below the attempt's own limit shows that leaving ended the wait, not the
        // timeout.
        QVERIFY(clock.elapsed() < TzHttpFnc::AttemptTimeoutMs);
        TestSupport::expectNothingFor(300);
        QCOMPARE(m_server.http().hits(kCourseName), 1);
        // Destroying the object ends the leaving state, so the tests that follow get the normal
        // limits and re-sends.
        window.reset();
    }

    // On its way out the program sends a request once and waits for it
    // within the bound; once that has run out it sends none. With the window
    // that left gone, requests are as before.
    void onTheWayOutRequestsAreBounded()
    {
        m_server.http().injectFault(kCourseName, DevFault::noAnswer(), 1);
        // A plain QObject stands for the window, since what counts here is when it is destroyed.
        auto window = std::make_unique<QObject>();
        TzHttpFnc::instance()->leave(window.get());
        QElapsedTimer clock;
        clock.start();
        QString error;
        QVERIFY(TzHttpFnc::instance()->GetCourseInfo(7001, error).isEmpty());
        QVERIFY(!error.isEmpty());
        // The 100 ms below and 2000 ms above allow for coarse timers and a busy machine. The lower
        // limit proves that the request was really waited for and not refused at once.
        QVERIFY(clock.elapsed() >= HttpTransport::LeaveBoundMs - 100);
        QVERIFY(clock.elapsed() < HttpTransport::LeaveBoundMs + 2000);
        QCOMPARE(m_server.http().hits(kCourseName), 1);
        // The bound is used up by now, so this call fails with the timeout text without reaching
        // the server, and the count stays at 1.
        QVERIFY(TzHttpFnc::instance()->GetCourseInfo(7001, error).isEmpty());
        QCOMPARE(error, QStringLiteral("网络请求超时"));
        QCOMPARE(m_server.http().hits(kCourseName), 1);

        window.reset();
        // The error still holds the timeout text from the call before, so finding it empty shows
        // that this request succeeded. It is also the second one to reach the server.
        TzHttpFnc::instance()->GetCourseInfo(7001, error);
        QCOMPARE(error, QString());
        QCOMPARE(m_server.http().hits(kCourseName), 2);
    }

    // The bound counts from the first leave: the window's close leaves
    // again after the steps of the way out, and gets no new time.
    void leavingAgainKeepsTheBound()
    {
        // Two faults, so that a second request sent by mistake would hang as well and be caught by
        // the time check, not only by the count.
        m_server.http().injectFault(kCourseName, DevFault::noAnswer(), 2);
        auto window = std::make_unique<QObject>();
        TzHttpFnc::instance()->leave(window.get());
        QString error;
        QVERIFY(TzHttpFnc::instance()->GetCourseInfo(7001, error).isEmpty());
        QCOMPARE(m_server.http().hits(kCourseName), 1);
        TzHttpFnc::instance()->leave(window.get());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(TzHttpFnc::instance()->GetCourseInfo(7001, error).isEmpty());
        QVERIFY(!error.isEmpty());
        // A bound started afresh by the second leave() would make this call wait for about all of
        // LeaveBoundMs. Half of it tells the two cases apart clearly.
        QVERIFY(clock.elapsed() < HttpTransport::LeaveBoundMs / 2);
        TestSupport::expectNothingFor(300);
        QCOMPARE(m_server.http().hits(kCourseName), 1);
        window.reset();
    }

private:
    // A member, so the server exists before initTestCase runs and stays up until the last test has
    // finished.
    DevServerFixture m_server;
};

// Creates a QCoreApplication, which gives the network code and timers an event loop without
// needing a display. The moc file is included below because the class with Q_OBJECT is defined in
// this source file.
QTEST_GUILESS_MAIN(TestTzHttpFnc)
#include "tst_tzhttpfnc.moc"
