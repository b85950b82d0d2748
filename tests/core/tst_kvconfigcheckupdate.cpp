/*
 * Runs KvConfig's update check against a local development server and watches what the user would
 * see. Each test puts a prepared answer on the version endpoint and then calls checkUpdate. Where
 * a dialog matters, a ModalAnswer is set up before the call, because a modal dialog holds up the
 * caller until it is closed. The results are read from the error text, the flags set while the
 * dialog was open, and the captured debug lines. The server fixture and the loaded configuration
 * are shared by the tests.
 */
#include "core/kvconfig.h"
#include "core/kvtipmessagebox.h"
#include "devserver/devserverfixture.h"
#include "service/tzhttpfnc.h"
#include "modalanswer.h"

#include "expectnothing.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>

namespace {

const QString kVersionEndpoint = QStringLiteral("version/pc");

// Builds a successful reply, with code 0, an empty message and the record under "result". Just the
// version varies, so a difference between the rows comes from comparing versions.
QByteArray versionReply(const QString &version)
{
    const QJsonObject result{{"version", version},
                             {"description", "notes"},
                             {"download", "https://www.vesta-edu.cn/download"},
                             {"beta_download", "https://www.vesta-edu.cn/download/beta"}};
    return QJsonDocument(QJsonObject{{"code", 0}, {"errMsg", ""}, {"result", result}}).toJson(QJsonDocument::Compact);
}

QStringList g_debugLines;

void captureDebugLines(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    // Warnings and other types are dropped here, so the list can be matched against checkUpdate's
    // debug output.
    if (type == QtDebugMsg)
        g_debugLines << text;
}

} // namespace

class TestKvConfigCheckUpdate : public QObject
{
    Q_OBJECT

private slots:
    // The order matters: the server must be up before the client signs in, and both the
    // configuration and the version check must be in place before a test calls checkUpdate.
    void initTestCase()
    {
        QVERIFY2(m_server.isRunning(), qPrintable(m_server.errorString()));
        m_server.signInClient();
        KvConfig::instance()->load(); // program version 1.0.0
        TzHttpFnc::installVersionCheck();
    }

    // clang-format off
    void aNewerServerVersionPointsToTheDownload_data()
    {
        QTest::addColumn<QString>("serverVersion");
        QTest::addColumn<bool>("offered");

        QTest::newRow("newer patch") << "1.0.1" << true;
        // The leading "v" does not count in the comparison, so this is read as 1.2.0 and is newer
        // than 1.0.0.
        QTest::newRow("leading v") << "v1.2.0" << true;
        QTest::newRow("minor 10 beats 9") << "1.10.0" << true;
        QTest::newRow("same") << "1.0.0" << false;
        QTest::newRow("older") << "0.9.9" << false;
        QTest::newRow("two parts") << "2.0" << false;
    }
    // clang-format on

    void aNewerServerVersionPointsToTheDownload()
    {
        QFETCH(QString, serverVersion);
        QFETCH(bool, offered);

        m_server.http().injectFault(kVersionEndpoint, DevFault::rawBody(versionReply(serverVersion)), 1);
        QString shownLink;
        bool shown = false;
        // Set up before the call, as checkUpdate returns after the dialog has been answered. The
        // lambda writes to the locals above by reference, so it must not run once this function
        // has ended.
        ModalAnswer::next(
            [&](QWidget *modal) {
                shown = true;
                // The link is read while the dialog is still open; the click that follows ends it.
                if (auto *link = modal->findChild<QLabel *>(QStringLiteral("labelUrl")))
                    shownLink = link->text();
                ModalAnswer::click(modal, QStringLiteral("btnOk"));
            },
            offered ? 5000 : 300);

        QString error;
        KvConfig::instance()->checkUpdate(error);
        if (!offered)
            TestSupport::expectNothingFor(400); // past the answer's giving up
        // Finding nothing newer is no error, so the text stays empty in both cases.
        QCOMPARE(error, QString());
        QCOMPARE(shown, offered);
        if (offered)
            QVERIFY2(shownLink.contains(QStringLiteral("https://www.vesta-edu.cn/download")), qPrintable(shownLink));
        // Looks at the request itself: the client must name its type for the server to answer.
        QCOMPARE(m_server.http().lastParams(kVersionEndpoint).value(QStringLiteral("type")).toString(),
                 QStringLiteral("teacher_2"));
    }

    void aFailedRequestShowsNothing()
    {
        m_server.http().injectFault(kVersionEndpoint, DevFault::appError(500, QStringLiteral("server busy")), 1);
        bool shown = false;
        ModalAnswer::next(
            [&](QWidget *modal) {
                shown = true;
                // Closes a dialog that should not have come, so that the test fails on the flag
                // below and does not hang.
                modal->close();
            },
            300);
        QString error;
        g_debugLines.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureDebugLines);
        KvConfig::instance()->checkUpdate(error);
        // The old handler returns before the checks. A failing check leaves the function at once
        // and would otherwise keep the capturing handler installed.
        qInstallMessageHandler(previous);
        TestSupport::expectNothingFor(400); // past the answer's giving up
        QCOMPARE(error, QStringLiteral("server busy"));
        QVERIFY(!shown);
        // Logged with its reason.
        QVERIFY2(g_debugLines.contains(QStringLiteral("[checkUpdate] get version info failed! err: server busy")),
                 qPrintable(g_debugLines.join('\n')));
    }

    // The server's record in two lines, one blank between their items: the
    // separators " ,description:" and " ,beta_download:" bring their own.
    void theVersionRecordIsLoggedWithSingleBlanks()
    {
        // The server offers the running version, so no dialog is expected and none has to be
        // answered.
        m_server.http().injectFault(kVersionEndpoint, DevFault::rawBody(versionReply(QStringLiteral("1.0.0"))), 1);
        QString error;
        g_debugLines.clear();
        const QtMessageHandler previous = qInstallMessageHandler(captureDebugLines);
        KvConfig::instance()->checkUpdate(error);
        qInstallMessageHandler(previous);
        QCOMPARE(error, QString());
        // Debug lines from other code are filtered out, so the comparison below fixes the number,
        // order and exact text of checkUpdate's own lines.
        const QStringList lines = g_debugLines.filter(QStringLiteral("[checkUpdate]"));
        QCOMPARE(lines,
                 (QStringList{"[checkUpdate] version: 1.0.0 ,description: notes",
                              "[checkUpdate] download: https://www.vesta-edu.cn/download"
                              " ,beta_download: https://www.vesta-edu.cn/download/beta"}));
    }

private:
    // As a member the fixture is built before initTestCase and lives as long as the test object,
    // so one server serves all the tests.
    DevServerFixture m_server;
};

QTEST_MAIN(TestKvConfigCheckUpdate)
#include "tst_kvconfigcheckupdate.moc"
