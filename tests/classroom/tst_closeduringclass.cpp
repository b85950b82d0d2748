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

#include "testsupport.h"
#include "x11windows.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <functional>

namespace {

// Generous: three programs and a window manager share the machine.
constexpr int Wait = 30000;
const QString ClientTitle = QStringLiteral("直播课堂");
constexpr QSize MainSize(1280, 800);
// The first lesson card's button of the calendar, from the main window's
// top left; the start button of the class page (which the window manager
// shows maximised), from its bottom right.
constexpr QPoint FirstLessonCard(1173, 346);
constexpr QPoint StartButtonFromBottomRight(-370, -36);
// The question's OK button, left of its middle, above its bottom.
constexpr int OkLeftOfMiddle = 63;
constexpr int OkAboveBottom = 30;

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString xdotool(const QStringList &arguments)
{
    return run(QStringLiteral("xdotool"), arguments);
}

QRect geometryOf(const QString &window)
{
    QRect rect;
    for (const QString &line : xdotool({"getwindowgeometry", "--shell", window}).split(QLatin1Char('\n'))) {
        const int value = line.section(QLatin1Char('='), 1).toInt();
        if (line.startsWith(QLatin1String("X=")))
            rect.moveLeft(value);
        else if (line.startsWith(QLatin1String("Y=")))
            rect.moveTop(value);
        else if (line.startsWith(QLatin1String("WIDTH=")))
            rect.setWidth(value);
        else if (line.startsWith(QLatin1String("HEIGHT=")))
            rect.setHeight(value);
    }
    return rect;
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs = Wait)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

bool processGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // "pid (name) state ...": a zombie has ended.
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

} // namespace

class TestCloseDuringClass : public QObject
{
    Q_OBJECT

private:
    QProcess m_windowManager;
    QProcess m_server;
    QProcess m_client;
    QByteArray m_serverText;
    QString m_mainWindow;
    qint64 m_helperPid = 0;

    QString serverOutput()
    {
        m_serverText += m_server.readAll();
        return QString::fromUtf8(m_serverText);
    }

    bool serverSaw(const QString &line, int timeoutMs = Wait)
    {
        return waitFor([&] { return serverOutput().contains(line); }, timeoutMs);
    }

    // The client's windows on the screen.
    QStringList clientWindows()
    {
        if (m_client.state() == QProcess::NotRunning)
            return {};
        return xdotool(
                   {"search", "--all", "--onlyvisible", "--pid", QString::number(m_client.processId()), "--name", "."})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The client's windows with their titles and places, for failure messages.
    QString windowsShown()
    {
        QStringList shown;
        for (const QString &window : clientWindows()) {
            const QRect place = geometryOf(window);
            shown << QStringLiteral("%1 \"%2\" %3,%4 %5x%6")
                         .arg(window, xdotool({"getwindowname", window}))
                         .arg(place.x())
                         .arg(place.y())
                         .arg(place.width())
                         .arg(place.height());
        }
        return QStringLiteral("windows: ") + shown.join(QStringLiteral(" | "));
    }

    QString mainWindow()
    {
        for (const QString &window : clientWindows()) {
            if (geometryOf(window).size() == MainSize && xdotool({"getwindowname", window}).contains(ClientTitle))
                return window;
        }
        return QString();
    }

    // A question of the client over the main window (its boxes are titled "Dialog").
    QString question()
    {
        if (m_client.state() == QProcess::NotRunning)
            return QString();
        return xdotool({"search", "--all", "--onlyvisible", "--pid", QString::number(m_client.processId()), "--name",
                        "^Dialog$"})
            .section(QLatin1Char('\n'), 0, 0);
    }

    void clickAt(const QPoint &at)
    {
        xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
        xdotool({"click", "1"});
    }

    void clickIn(const QString &window, const QPoint &at) { clickAt(geometryOf(window).topLeft() + at); }

    // The window manager's close, as its close button or Alt+F4 sends it.
    void closeAsWindowManager(const QString &window) { X11Windows().requestClose(window.toUInt()); }

    QString helperWindow() { return xdotool({"search", "--name", "^SnapwellWnd$"}); }

    void screenshot(const QString &name)
    {
        QGuiApplication::primaryScreen()->grabWindow(0).save(TestSupport::outputFolder()
                                                             + QStringLiteral("/closeduringclass-%1.png").arg(name));
    }

private slots:
    void initTestCase()
    {
        for (const char *tool : {"openbox", "xdotool"}) {
            QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(),
                     qPrintable(QStringLiteral("%1 is missing: scripts/install-deps.sh installs it").arg(tool)));
        }
        const QString started = TestSupport::sandbox() + QStringLiteral("/openbox-started");
        m_windowManager.setStandardOutputFile(QProcess::nullDevice());
        m_windowManager.setStandardErrorFile(QProcess::nullDevice());
        // The start command comes last in its start: windows shown before may stay unmapped.
        m_windowManager.start(
            QStandardPaths::findExecutable(QStringLiteral("openbox")),
            {QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("touch '%1'").arg(started)});
        QVERIFY(m_windowManager.waitForStarted(5000));
        QVERIFY2(waitFor([&] { return QFile::exists(started); }), "openbox did not start");

        // The stand-in server on free ports, without students: the class is the teacher's alone.
        const QString configFolder = qEnvironmentVariable("ORBEL_CONFIG_DIR");
        QVERIFY2(!configFolder.isEmpty(), "run through CTest: the sandbox names the config folder");
        const QString ready = configFolder + QStringLiteral("/devserver.ready");
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.start(TestSupport::programFolder() + QStringLiteral("/devserver"),
                       {"--http-port", "0", "--ws-port", "0", "--ready-file", ready, "-v", "1", "--no-students"});
        QVERIFY2(m_server.waitForStarted(), "devserver did not start");
        QVERIFY2(waitFor([&] { return QFileInfo(ready).size() > 0; }), "devserver did not say it listens");
        QSettings ports(ready, QSettings::IniFormat);
        const int httpPort = ports.value(QStringLiteral("http_port")).toInt();
        const int wsPort = ports.value(QStringLiteral("ws_port")).toInt();
        QVERIFY(httpPort > 0 && wsPort > 0);
        QFile ini(configFolder + QStringLiteral("/config.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QStringLiteral("[HttpUrl]\nhttp=http://127.0.0.1:%1/\nHostUrl=127.0.0.1\nwsPort=%2\n")
                      .arg(httpPort)
                      .arg(wsPort)
                      .toUtf8());
        ini.close();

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
            qWarning().noquote() << windowsShown();
        }
    }

    void cleanupTestCase()
    {
        stop(m_client);
        // The helper the client started, should it have outlived the client.
        if (m_helperPid > 0 && !processGone(m_helperPid))
            QProcess::execute(QStringLiteral("kill"), {QString::number(m_helperPid)});
        stop(m_server);
        QFile log(TestSupport::outputFolder() + QStringLiteral("/closeduringclass-devserver.txt"));
        if (log.open(QIODevice::WriteOnly))
            log.write(m_serverText + m_server.readAll());
        stop(m_windowManager);
    }

    void theWindowManagersCloseAsksAndEndsTheClass()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ORBEL_RTC_VIRTUAL_DEVICES"), QStringLiteral("1"));
        m_client.setProcessEnvironment(environment);
        m_client.setProcessChannelMode(QProcess::ForwardedChannels);
        m_client.start(TestSupport::programFolder() + QStringLiteral("/OrbelClient"), QStringList());
        QVERIFY2(m_client.waitForStarted(), "OrbelClient did not start");
        QVERIFY2(serverSaw(QStringLiteral("POST login -> ok")), "the remembered account did not sign in");
        QVERIFY2(waitFor([&] { return !(m_mainWindow = mainWindow()).isEmpty(); }),
                 qPrintable(QStringLiteral("the main window did not show; ") + windowsShown()));
        QVERIFY2(serverSaw(QStringLiteral("POST course/teachertable -> ok")), "the calendar did not ask for lessons");

        // Today's lesson, entered from its card, then started.
        QVERIFY2(waitFor(
                     [&] {
                         if (serverOutput().contains(QLatin1String("opens plan")))
                             return true;
                         clickIn(m_mainWindow, FirstLessonCard);
                         return serverSaw(QStringLiteral("opens plan"), 5000);
                     },
                     Wait),
                 "the lesson was not entered");
        QVERIFY2(waitFor(
                     [&] {
                         if (serverOutput().contains(QLatin1String("POST play/IsHavePrice")))
                             return true;
                         clickAt(geometryOf(m_mainWindow).bottomRight() + StartButtonFromBottomRight);
                         return serverSaw(QStringLiteral("POST play/IsHavePrice"), 5000);
                     },
                     Wait),
                 "the class was not started");
        QVERIFY2(serverSaw(QStringLiteral("signal 1009 \"start\" from 10001")),
                 "the server did not see the class start");
        QVERIFY2(waitFor([&] { return !helperWindow().isEmpty(); }), "the helper did not start with the class");
        m_helperPid = xdotool({"getwindowpid", helperWindow()}).toLongLong();
        screenshot(QStringLiteral("1-started"));

        // The window manager closes the class page: the class's question.
        const int beforeClose = serverOutput().size();
        closeAsWindowManager(m_mainWindow);
        QString asked;
        QVERIFY2(waitFor([&] { return !(asked = question()).isEmpty() || m_client.state() == QProcess::NotRunning; }),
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
                         const QRect box = geometryOf(question());
                         if (box.isValid() && box.width() < MainSize.width())
                             clickAt(QPoint(box.center().x() - OkLeftOfMiddle, box.bottom() - OkAboveBottom));
                         return serverSaw(QStringLiteral("signal 1100 \"close\" from 10001"), 2000);
                     },
                     Wait),
                 "the class stayed open on the server");
        QVERIFY2(waitFor([&] { return question().isEmpty(); }), "the question stayed");
        QCOMPARE(m_client.state(), QProcess::Running);
        QVERIFY2(clientWindows().contains(m_mainWindow), qPrintable(windowsShown()));
        screenshot(QStringLiteral("3-ended"));

        // Closed again: the ended class is left for the calendar, its helper
        // with it; and once more on the calendar: the program ends.
        closeAsWindowManager(m_mainWindow);
        QVERIFY2(waitFor([&] { return processGone(m_helperPid); }), "the helper outlived the class page");
        QCOMPARE(m_client.state(), QProcess::Running);
        QVERIFY2(waitFor(
                     [&] {
                         if (m_client.state() == QProcess::NotRunning)
                             return true;
                         closeAsWindowManager(m_mainWindow);
                         return m_client.waitForFinished(2000);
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
