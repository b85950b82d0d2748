/*
 * Runs the client's start-up sequence with every outside step replaced by a function that records
 * its call. One test compares the order of the calls, the exit code and the log file for the three
 * ways a start can go. The other notes where the start page stands while a step is running, since
 * it can be looked up only during the run. The log file and Qt's message handler are shared by the
 * whole process, so they are reset around each row.
 */
#include "core/clientstartup.h"
#include "core/kvlog.h"
#include "core/kvstartpage.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

namespace {

// A log that cannot be opened reads as empty, so the checks for its contents fail instead of the
// reading.
QString readLog()
{
    QFile file(KvLog::clientLogFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

} // namespace

class TestClientStartup : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every data row, so the log that a row reads holds only the records of its own
    // start.
    void init() { QFile::remove(KvLog::clientLogFile()); }

    // Null brings back Qt's default handler, so messages between the tests do not go to one that a
    // start left installed.
    void cleanup() { qInstallMessageHandler(nullptr); }

    // clang-format off
    void theStartTakesOneOfThreePaths_data()
    {
        QTest::addColumn<bool>("anotherInstance");
        QTest::addColumn<int>("signInResult");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("exitLine");

        // The sign-in would succeed here, yet it must not be asked for. `terminate` only records
        // its code in this test, so run() comes back and its result can be compared too.
        QTest::newRow("another instance runs")
            << true << 1 << QStringList{"showAlreadyRunning", "terminate 0"} << 0 << false;
        QTest::newRow("sign-in cancelled")
            << false << 0 << QStringList{"signIn"} << 0 << true;
        // The 7 comes from the event loop and must be passed on as the result of run(). The
        // upgrade object has to live through the event loop, so its release is the last call.
        QTest::newRow("signed in")
            << false << 1
            << QStringList{"signIn", "checkUpgrade teacher", "openMainWindow", "runEventLoop", "upgrade released"}
            << 7 << true;
    }
    // clang-format on

    void theStartTakesOneOfThreePaths()
    {
        QFETCH(bool, anotherInstance);
        QFETCH(int, signInResult);
        QFETCH(QStringList, calls);
        QFETCH(int, exitCode);
        QFETCH(bool, exitLine);

        QStringList recorded;
        ClientStartup::Steps steps;
        steps.showAlreadyRunning = [&] { recorded << QStringLiteral("showAlreadyRunning"); };
        steps.terminate = [&](int code) { recorded << QStringLiteral("terminate %1").arg(code); };
        steps.signIn = [&](QString *userName) {
            // The name goes out through the pointer; "checkUpgrade teacher" in the expected calls
            // shows that it reached the next step.
            recorded << QStringLiteral("signIn");
            *userName = QStringLiteral("teacher");
            return signInResult;
        };
        steps.checkUpgrade = [&](const QString &userName) {
            recorded << QStringLiteral("checkUpgrade ") + userName;
            auto upgrade = std::make_unique<QObject>();
            QObject::connect(upgrade.get(), &QObject::destroyed,
                             [&] { recorded << QStringLiteral("upgrade released"); });
            return upgrade;
        };
        steps.openMainWindow = [&] { recorded << QStringLiteral("openMainWindow"); };
        steps.runEventLoop = [&] {
            recorded << QStringLiteral("runEventLoop");
            return 7;
        };

        {
            // The block ends `startup` before the calls are compared, so a release that happens
            // only in its destructor is recorded as well.
            ClientStartup startup(std::move(steps));
            QCOMPARE(startup.run(anotherInstance), exitCode);
        }
        QCOMPARE(recorded, calls);

        const QString log = readLog();
        // The settings are read on their first use, which logs before the version.
        if (QTest::currentDataTag() == QLatin1String("another instance runs"))
            QVERIFY2(log.startsWith(QStringLiteral("[Debug] Message:Config path:")), qPrintable(log));
        QVERIFY(log.contains(QStringLiteral("[Debug] Message:version: 1.0.0\r\n\r\n")));
        QVERIFY(log.contains(
            QStringLiteral("[Warning] Message:path: %1\r\n\r\n").arg(QCoreApplication::applicationDirPath())));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.0.0"));

        // The pattern is anchored at the end: the exit line must be the last record and carry the
        // exit code, so a signed-in start needs a 7 there.
        const QRegularExpression exitRecord(
            QStringLiteral(R"(\[Debug\] Message:-{14}client exit-{13} %1   "\d{4}_\d\d_\d\d_\d\d:\d\d:\d\d"\r\n\r\n$)")
                .arg(exitCode));
        QCOMPARE(exitRecord.match(log).hasMatch(), exitLine);
        // The match above also fails for an exit line in another form. This makes sure that a
        // start without one has none of any form.
        QCOMPARE(log.contains(QStringLiteral("client exit")), exitLine);
        QCOMPARE(log.contains(QStringLiteral("login successed! KvBasicFrame show...")),
                 signInResult == 1 && !anotherInstance);
    }

    // clang-format off
    void theStartPageOpensInTheMiddleOfTheScreen_data()
    {
        QTest::addColumn<bool>("anotherInstance");
        QTest::newRow("first start") << false;
        // The page stays behind the box that says the client runs.
        QTest::newRow("second start") << true;
    }
    // clang-format on

    void theStartPageOpensInTheMiddleOfTheScreen()
    {
        QFETCH(bool, anotherInstance);
        QRect page;
        // Called from inside the steps, while the page exists. Without a start page `page` stays a
        // null rectangle and the comparison at the end fails.
        const auto notePage = [&page] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (qobject_cast<KvStartPage *>(window))
                    page = window->frameGeometry();
            }
        };
        ClientStartup::Steps steps;
        steps.showAlreadyRunning = notePage;
        steps.terminate = [](int) {};
        steps.signIn = [&](QString *) {
            notePage();
            return 0;
        };
        ClientStartup(std::move(steps)).run(anotherInstance);
        // A page left over from this row would be found by notePage() in the next one. The loop
        // walks a list of its own, which deleting a window does not change.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (qobject_cast<KvStartPage *>(window))
                delete window;
        }

        // The frame is compared to the pixel. On an available area of 1920 by 1080 at the origin
        // the centre is (959, 539), which puts the top left corner at (660, 331).
        QRect middle(QPoint(), QSize(600, 418));
        middle.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
        QCOMPARE(page, middle);
    }
};

QTEST_MAIN(TestClientStartup)
#include "tst_clientstartup.moc"
