// The window manager's close of the class page during a class, with the
// real programs under a real window manager (openbox): the client, signed
// in by itself with a remembered account against the stand-in server,
// enters today's lesson and starts it. The window manager's close (a
// WM_DELETE_WINDOW client message, what its close button and Alt+F4 send)
// then asks as the title bar's close asks, and once answered the class is
// closed on the server and the class page stays. Two more closes leave the
// ended class for the calendar and end the program, with the helper.

#include "core/kvglobalconfig.h"
#include "signin/kvencrypt.h"

#include "classroomplaces.h"
#include "programdriver.h"
#include "testwindowmanager.h"

#include <QTest>

namespace {

// Generous: three programs and a window manager share the machine.
constexpr int Wait = 30000;
// The start button of the class page, which the window manager shows
// maximised, from its bottom right.
constexpr QPoint StartButtonFromBottomRight(-370, -36);
// The question's OK button, left of its middle, above its bottom.
constexpr int OkLeftOfMiddle = 63;
constexpr int OkAboveBottom = 30;

} // namespace

class TestCloseDuringClass : public ProgramDriver
{
    Q_OBJECT

public:
    TestCloseDuringClass()
        : ProgramDriver(QStringLiteral("closeduringclass"))
    {}

private:
    TestWindowManager m_windowManager;

    QString mainWindow()
    {
        const QStringList windows = clientWindows(Scenario::ClientTitle);
        for (const QString &window : windows) {
            if (windowGeometry(window).size() == Scenario::MainSize)
                return window;
        }
        return QString();
    }

    // A question of the client over the main window (its boxes are titled "Dialog").
    QString question() { return clientWindows(QStringLiteral("^Dialog$")).value(0); }

    void clickAt(const QPoint &at)
    {
        xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
        xdotool({"click", "1"});
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_windowManager.start(), qPrintable(m_windowManager.errorString()));
        // Without students: the class is the teacher's alone.
        RETURN_IF_FAILED(startServer({"--no-students"}));

        // The teacher's account is remembered and signs itself in.
        KvGlobalConfig *account = KvGlobalConfig::instance();
        account->beginWriteArray(QStringLiteral("logins"));
        account->setArrayIndex(0);
        account->setValue(QStringLiteral("userName"), QStringLiteral("teacher"));
        account->setValue(QStringLiteral("password"), KvEncrypt(QStringLiteral("123456"), QStringLiteral("teacher")));
        account->setValue(QStringLiteral("Identity"), 0);
        account->endArray();
        account->beginGroup(QStringLiteral("logins"));
        account->setValue(QStringLiteral("remenberPwd"), int(Qt::Checked));
        account->setValue(QStringLiteral("autoLogin"), int(Qt::Checked));
        account->endGroup();
        account->sync();
    }

    void cleanup()
    {
        if (QTest::currentTestFailed()) {
            screenshot(QStringLiteral("FAILED"));
            qWarning().noquote() << windows();
        }
    }

    void cleanupTestCase()
    {
        stopPrograms();
        // The helper the client started, should it have outlived the client.
        for (const QString &pid : qAsConst(m_helperPids)) {
            if (!processGone(pid.toLongLong()))
                QProcess::execute(QStringLiteral("kill"), {pid});
        }
    }

    void theWindowManagersCloseAsksAndEndsTheClass()
    {
        RETURN_IF_FAILED(launchClient());
        QVERIFY2(serverSaw(0, QStringLiteral("POST login -> ok"), 1, Wait), "the remembered account did not sign in");
        QVERIFY2(waitFor([&] { return !(m_mainWindow = mainWindow()).isEmpty(); }, Wait),
                 qPrintable(QStringLiteral("the main window did not show; windows: ") + windows().join(" | ")));
        QVERIFY2(serverSaw(0, QStringLiteral("POST course/teachertable -> ok"), 1, Wait),
                 "the calendar did not ask for lessons");

        // Today's lesson, entered from its card, then started.
        QVERIFY2(waitFor(
                     [&] {
                         if (serverOutput().contains(QLatin1String("opens plan")))
                             return true;
                         clickIn(m_mainWindow, CalendarPlaces::FirstLessonButton);
                         return serverSaw(0, QStringLiteral("opens plan"), 1, 5000);
                     },
                     Wait),
                 "the lesson was not entered");
        QVERIFY2(waitFor(
                     [&] {
                         if (serverOutput().contains(QLatin1String("POST play/IsHavePrice")))
                             return true;
                         clickAt(windowGeometry(m_mainWindow).bottomRight() + StartButtonFromBottomRight);
                         return serverSaw(0, QStringLiteral("POST play/IsHavePrice"), 1, 5000);
                     },
                     Wait),
                 "the class was not started");
        QVERIFY2(serverSaw(0, QStringLiteral("signal 1009 \"start\" from 10001"), 1, Wait),
                 "the server did not see the class start");
        QVERIFY2(waitFor([&] { return !noteHelpers().isEmpty(); }, Wait), "the helper did not start with the class");
        screenshot(QStringLiteral("1-started"));

        // The window manager closes the class page: the class's question.
        const int beforeClose = serverMark();
        closeAsWindowManager(m_mainWindow);
        QVERIFY2(waitFor([&] { return !question().isEmpty() || m_client.state() == QProcess::NotRunning; }, Wait),
                 "the window manager's close neither asked nor ended the program");
        QVERIFY2(m_client.state() == QProcess::Running,
                 qPrintable(QStringLiteral("the window manager's close ended the program during the class (status %1)")
                                .arg(m_client.exitCode())));
        screenshot(QStringLiteral("2-asked"));
        QVERIFY2(!serverOutput().mid(beforeClose).contains(QLatin1String("signal 1100 \"close\"")),
                 "the class closed before the question was answered");

        // Answered: the class is closed on the server, the class page stays.
        QVERIFY2(waitFor(
                     [&] {
                         // Where the question stands now: it may come up
                         // as large as the screen before it takes its size.
                         const QRect box = windowGeometry(question());
                         if (box.isValid() && box.width() < Scenario::MainSize.width())
                             clickAt(QPoint(box.center().x() - OkLeftOfMiddle, box.bottom() - OkAboveBottom));
                         return serverSaw(beforeClose, QStringLiteral("signal 1100 \"close\" from 10001"), 1, 2000);
                     },
                     Wait),
                 "the class stayed open on the server");
        QVERIFY2(waitFor([&] { return question().isEmpty(); }, Wait), "the question stayed");
        QCOMPARE(m_client.state(), QProcess::Running);
        QVERIFY2(clientWindows(QString()).contains(m_mainWindow), qPrintable(windows().join(" | ")));
        screenshot(QStringLiteral("3-ended"));

        // Closed again: the ended class is left for the calendar, its helper
        // with it; and once more on the calendar: the program ends.
        closeAsWindowManager(m_mainWindow);
        RETURN_IF_FAILED(expectHelpersGone(Wait));
        QCOMPARE(m_client.state(), QProcess::Running);
        QVERIFY2(waitFor(
                     [&] {
                         if (m_client.state() == QProcess::NotRunning)
                             return true;
                         closeAsWindowManager(m_mainWindow);
                         return clientEnded(2000);
                     },
                     Wait),
                 "the calendar's close did not end the program");
        QCOMPARE(m_client.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_client.exitCode(), 0);
        QVERIFY(!serverOutput().mid(beforeClose).contains(QLatin1String("signal 1100 \"open\"")));
    }
};

QTEST_MAIN(TestCloseDuringClass)
#include "tst_closeduringclass.moc"
