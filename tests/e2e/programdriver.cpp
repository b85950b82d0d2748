// Starting the programs, finding and driving their windows, and the
// teacher's steps from signing in to signing out.
#include "programdriver.h"

#include "classroomplaces.h"
#include "testsupport.h"
#include "x11windows.h"

#include <QtTest>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>

namespace {

void endProcess(QProcess &process)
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

ProgramDriver::ProgramDriver(const QString &runName)
    : m_runName(runName)
{}

bool ProgramDriver::waitFor(const std::function<bool()> &condition, int timeoutMs, int stepMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(stepMs);
    }
    return true;
}

QString ProgramDriver::xdotool(const QStringList &args, int timeoutMs)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(timeoutMs);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

void ProgramDriver::startServer(const QStringList &arguments)
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(),
             "xdotool is missing: run scripts/install-deps.sh");
    const QString configDir = qEnvironmentVariable("ORBEL_CONFIG_DIR");
    QVERIFY2(!configDir.isEmpty(), "run through CTest: the sandbox names the config folder");
    QDir().mkpath(configDir);

    // The stand-in server on free ports, telling each request and frame.
    const QString ready = configDir + QStringLiteral("/devserver.ready");
    QFile::remove(ready);
    m_serverText.clear();
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.start(TestSupport::programFolder() + QStringLiteral("/devserver"),
                   QStringList{"--http-port", "0", "--ws-port", "0", "--ready-file", ready, "-v", "2", "--seed", "1"}
                       + arguments);
    QVERIFY2(m_server.waitForStarted(), "devserver did not start");
    QVERIFY2(waitFor([&] { return QFileInfo(ready).size() > 0; }, 15000), "devserver did not say it listens");
    QSettings readyFile(ready, QSettings::IniFormat);
    const int httpPort = readyFile.value(QStringLiteral("http_port")).toInt();
    const int wsPort = readyFile.value(QStringLiteral("ws_port")).toInt();
    QVERIFY(httpPort > 0 && wsPort > 0);

    QFile ini(configDir + QStringLiteral("/config.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QString http = QStringLiteral("http://127.0.0.1:%1/").arg(httpPort);
    ini.write(
        QStringLiteral("[HttpUrl]\nhttp=%1\nHostUrl=127.0.0.1\nwsPort=%2\nVersionInfoDownloadHostUrl=%1download\n")
            .arg(http)
            .arg(wsPort)
            .toUtf8());
}

void ProgramDriver::launchClient()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORBEL_RTC_VIRTUAL_DEVICES"), QStringLiteral("1"));
    env.insert(QStringLiteral("ORBEL_RTC_SIMULATE_REMOTE"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_client.setProcessEnvironment(env);
    m_client.setProcessChannelMode(QProcess::ForwardedChannels);
    m_client.start(TestSupport::programFolder() + QStringLiteral("/OrbelClient"), QStringList());
    QVERIFY2(m_client.waitForStarted(), "OrbelClient did not start");
}

void ProgramDriver::startClient()
{
    RETURN_IF_FAILED(launchClient());
    QVERIFY2(
        waitFor([&] { return !(m_loginWindow = findWindow(Scenario::ClientTitle, Scenario::SignInSize)).isEmpty(); },
                30000),
        qPrintable(QStringLiteral("the sign-in dialog did not appear; windows: ") + windows().join(" | ")));
    QTest::qWait(500);
}

void ProgramDriver::stopPrograms()
{
    if (m_relaunchedPid > 0 && !processGone(m_relaunchedPid)) {
        QProcess::execute(QStringLiteral("kill"), {QString::number(m_relaunchedPid)});
        waitFor([&] { return processGone(m_relaunchedPid); }, 10000);
    }
    m_relaunchedPid = 0;
    endProcess(m_client);
    // A client the program started again that no step noted, or the apology
    // of a crashed one, on this test's own display: the next start would
    // find it running.
    const QStringList left = xdotool({"search", "--name",
                                      Scenario::ClientTitle + QLatin1Char('|') + Scenario::ApologyTitle})
                                 .split('\n', Qt::SkipEmptyParts);
    for (const QString &window : left) {
        const QString pid = xdotool({"getwindowpid", window});
        if (!pid.isEmpty())
            QProcess::execute(QStringLiteral("kill"), {pid});
    }
    endProcess(m_server);
    serverOutput();
    QFile log(TestSupport::outputFolder() + QStringLiteral("/%1-devserver.txt").arg(m_runName));
    if (log.open(QIODevice::WriteOnly))
        log.write(m_serverText);
}

bool ProgramDriver::clientEnded(int timeoutMs)
{
    // Also when it ended before this looks.
    return waitFor([&] { return m_client.state() == QProcess::NotRunning; }, timeoutMs);
}

QStringList ProgramDriver::windows()
{
    // Every mapped top-level window with its title, for failure messages.
    QStringList out;
    const QStringList ids = xdotool({"search", "--onlyvisible", "--name", "."}).split('\n', Qt::SkipEmptyParts);
    for (const QString &id : ids)
        out << id + QLatin1Char(' ') + xdotool({"getwindowname", id});
    return out;
}

QStringList ProgramDriver::clientWindows(const QString &title)
{
    // xdotool takes a pid of 0 for any process, and a window that meets any
    // one of the conditions unless told --all.
    if (m_client.state() != QProcess::Running)
        return {};
    return xdotool(
               {"search", "--all", "--onlyvisible", "--pid", QString::number(m_client.processId()), "--name", title})
        .split('\n', Qt::SkipEmptyParts);
}

QString ProgramDriver::findWindow(const QString &title, const QSize &size)
{
    // The client's windows carry its translated title; the sign-in dialog and
    // the main window share it and differ in size. Qt's own helper windows
    // (the group leader) match the title too but have no size.
    const QStringList ids = clientWindows(title);
    for (const QString &id : ids) {
        if (windowGeometry(id).size() == size)
            return id;
    }
    return QString();
}

QString ProgramDriver::findWindowNamed(const QString &title)
{
    const QStringList ids = clientWindows(title);
    return ids.isEmpty() ? QString() : ids.last();
}

QString ProgramDriver::findAnyWindow(const QString &title)
{
    const QStringList ids = xdotool({"search", "--onlyvisible", "--name", title}).split('\n', Qt::SkipEmptyParts);
    return ids.isEmpty() ? QString() : ids.last();
}

QString ProgramDriver::findPopup(const QRect &area)
{
    const QStringList ids = clientWindows(QString());
    QString found;
    for (const QString &id : ids) {
        const QRect geometry = windowGeometry(id);
        if (geometry.width() > 20 && geometry.height() > 20 && area.contains(geometry))
            found = id;
    }
    return found;
}

QRect ProgramDriver::windowGeometry(const QString &window)
{
    QRect rect;
    const QStringList lines = xdotool({"getwindowgeometry", "--shell", window}).split('\n');
    for (const QString &line : lines) {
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

QString ProgramDriver::waitForWindow(const QString &title, const QSize &size, int timeoutMs)
{
    QString window;
    waitFor([&] { return !(window = findWindow(title, size)).isEmpty(); }, timeoutMs);
    return window;
}

void ProgramDriver::closeAsWindowManager(const QString &window)
{
    X11Windows().requestClose(window.toUInt());
}

QImage ProgramDriver::grabArea(const QRect &area)
{
    // Xvfb's root window does not always hold what its windows show: a
    // window mapped over another window of the same program reads back
    // black from the root, though its own contents are right. So the picture
    // is put together as a compositor would: the root, then every mapped
    // top-level window, grabbed on its own, from the bottom up.
    QImage picture = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
        QImage::Format_ARGB32_Premultiplied);
    QProcess tree;
    tree.start(QStringLiteral("xwininfo"), {"-root", "-children"});
    tree.waitForFinished(5000);
    const QStringList visible = xdotool({"search", "--onlyvisible", "--name", ""}).split('\n', Qt::SkipEmptyParts);
    QStringList stack; // topmost first, as xwininfo lists them
    const QStringList lines = QString::fromUtf8(tree.readAllStandardOutput()).split('\n');
    for (const QString &line : lines) {
        const QString id = line.trimmed().section(QLatin1Char(' '), 0, 0);
        if (id.startsWith(QLatin1String("0x")))
            stack << QString::number(id.mid(2).toULongLong(nullptr, 16));
    }
    QPainter painter(&picture);
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
        if (!visible.contains(*it))
            continue;
        const QRect geometry = windowGeometry(*it);
        if (geometry.width() < 8 || geometry.height() < 8)
            continue;
        painter.drawPixmap(geometry.topLeft(), QGuiApplication::primaryScreen()->grabWindow(it->toULongLong()));
    }
    painter.end();
    return area.isNull() ? picture : picture.copy(area);
}

QImage ProgramDriver::screenshot(const QString &name)
{
    const QImage shot = grabArea(QRect());
    shot.save(TestSupport::outputFolder() + QStringLiteral("/%1-%2.png").arg(m_runName, name));
    return shot;
}

QString ProgramDriver::serverOutput()
{
    m_serverText += m_server.readAll();
    return QString::fromUtf8(m_serverText);
}

// Waits until the server's output since offset `since` holds `line` `times` times.
bool ProgramDriver::serverSaw(int since, const QString &line, int times, int timeoutMs)
{
    return waitFor([&] { return serverOutput().mid(since).count(line) >= times; }, timeoutMs);
}

QString ProgramDriver::processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QStringLiteral("gone");
    // "pid (name) state ...": the state letter follows the name's bracket.
    const QByteArray line = stat.readAll();
    return QString::fromLatin1(line.mid(line.lastIndexOf(')') + 2, 1));
}

bool ProgramDriver::processGone(qint64 pid)
{
    const QString state = processState(pid);
    return state == QLatin1String("gone") || state == QLatin1String("Z") || state == QLatin1String("X");
}

QString ProgramDriver::programLog(const QString &folder, const QString &pattern)
{
    // The program's log files in its data folder, oldest first, one after the other.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/vesta/OrbelClient/") + folder;
    QString text;
    const QStringList files = QDir(dir).entryList({pattern}, QDir::Files, QDir::Name);
    for (const QString &f : files) {
        QFile file(dir + QLatin1Char('/') + f);
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

QStringList ProgramDriver::crashDumps()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                + QStringLiteral("/vesta/OrbelClient/crash"))
        .entryList(QDir::Files, QDir::Name);
}

QString ProgramDriver::clientLog()
{
    return programLog(QStringLiteral("log"), QStringLiteral("ClientExe_*.txt"));
}

void ProgramDriver::typeText(const QString &text)
{
    xdotool({"type", "--delay", "30", text});
}

void ProgramDriver::key(const QString &keys)
{
    xdotool({"key", "--clearmodifiers", keys});
}

void ProgramDriver::clickIn(const QString &window, const QPoint &at)
{
    // There is no window manager: positions are the window's own plus the
    // widget's, and the keyboard follows the X input focus set here.
    const QPoint target = windowGeometry(window).topLeft() + at;
    xdotool({"windowfocus", window});
    xdotool({"mousemove", QString::number(target.x()), QString::number(target.y())});
    QTest::qWait(150);
    xdotool({"click", "1"});
    QTest::qWait(250);
}

void ProgramDriver::pickFromMenu(const QPoint &at, int index)
{
    clickIn(m_mainWindow, at);
    QTest::qWait(400);
    for (int i = 0; i <= index; ++i)
        key(QStringLiteral("Down"));
    key(QStringLiteral("Return"));
    QTest::qWait(300);
}

bool ProgramDriver::clickUntilServerSees(const QString &window, const QPoint &at, int since, const QString &line)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        clickIn(window, at);
        if (serverSaw(since, line, 1, 6000))
            return true;
    }
    return false;
}

void ProgramDriver::signIn()
{
    // The account, then the password in its box, and the sign-in button. An
    // input event that an X server under load drops is typed again; what
    // counts is what the server answers. Typed where the focus is, the
    // account goes into its box (the first focus) or into the password box,
    // which is cleared next.
    const int before = serverMark();
    bool accepted = false;
    for (int attempt = 0; attempt < 3 && !accepted; ++attempt) {
        xdotool({"windowfocus", m_loginWindow});
        key(QStringLiteral("ctrl+a"));
        typeText(QStringLiteral("teacher"));
        clickIn(m_loginWindow, SignInPlaces::PasswordBox);
        key(QStringLiteral("ctrl+a"));
        key(QStringLiteral("BackSpace"));
        typeText(QStringLiteral("123456"));
        clickIn(m_loginWindow, SignInPlaces::SignInButton);
        accepted = serverSaw(before, QStringLiteral("POST login -> ok"), 1, 5000);
        QVERIFY2(!serverOutput().mid(before).contains(QLatin1String("POST login -> code")),
                 "the server refused teacher / 123456");
    }
    QVERIFY2(accepted, "the server did not accept teacher / 123456");
    awaitCalendar();
}

void ProgramDriver::awaitCalendar()
{
    QVERIFY2(waitFor([&] { return clientLog().contains(QLatin1String("login ok")); }, 5000),
             "the client's log does not tell the sign-in");
    QVERIFY2(waitFor([&] { return !(m_mainWindow = findWindow(Scenario::ClientTitle, Scenario::MainSize)).isEmpty(); },
                     30000),
             qPrintable(QStringLiteral("the sign-in dialog stayed; windows: ") + windows().join(" | ")));
    QVERIFY2(waitFor([&] { return serverOutput().contains(QLatin1String("POST course/teachertable -> ok")); }, 15000),
             "the main window did not ask for today's lessons");
}

void ProgramDriver::enterTodaysClass()
{
    const int before = serverMark();
    clickIn(m_mainWindow, CalendarPlaces::FirstLessonButton);
    QVERIFY2(serverSaw(before, QStringLiteral("user 10001 opens plan 7002"), 1, 20000),
             "the classroom did not open the lesson's channel");
    // The simulated students of the class come online and the roster says so.
    QVERIFY2(serverSaw(before, QStringLiteral("signal 1006 \"online\" from 2000"), 6, 20000),
             "the class's six students did not come online");
}

void ProgramDriver::startClass()
{
    const int before = serverMark();
    clickIn(m_mainWindow, ClassroomPlaces::StartButton);
    QVERIFY2(serverSaw(before, QStringLiteral("signal 1009 \"start\" from 10001"), 1, 15000),
             "the server did not see the class start");
    QVERIFY(serverOutput().mid(before).contains(QLatin1String("signal 1100 \"open\" from 10001")));
}

QStringList ProgramDriver::noteHelpers()
{
    const QStringList helpers = xdotool({"search", "--name", "^SnapwellWnd$"}).split('\n', Qt::SkipEmptyParts);
    for (const QString &id : helpers) {
        const QString pid = xdotool({"getwindowpid", id});
        if (!pid.isEmpty() && !m_helperPids.contains(pid))
            m_helperPids << pid;
    }
    return m_helperPids;
}

void ProgramDriver::expectHelpersGone(int timeoutMs)
{
    for (const QString &pid : qAsConst(m_helperPids)) {
        QVERIFY2(waitFor([&] { return processGone(pid.toLongLong()); }, timeoutMs),
                 qPrintable(QStringLiteral("Snapwell (process %1) outlived the client's way out").arg(pid)));
    }
}

void ProgramDriver::endClass()
{
    const int before = serverMark();
    // The same button now ends the class, after a question.
    clickIn(m_mainWindow, ClassroomPlaces::EndButton);
    QVERIFY2(waitFor([&] { return !findWindowNamed(QStringLiteral("^Dialog$")).isEmpty(); }, 10000),
             "ending the class asked nothing");
    screenshot(QStringLiteral("42-ending"));
    // Clicked again should the first click meet the toast that a class's
    // first seconds show over the question.
    QVERIFY2(clickUntilServerSees(m_mainWindow, ClassroomPlaces::EndConfirm, before,
                                  QStringLiteral("signal 1100 \"close\" from 10001")),
             "the server did not see the class end");
}

void ProgramDriver::leaveClass()
{
    // The window's close button leaves an ended class for the calendar; the
    // class page's way out closes the helper.
    const QString leaving = QStringLiteral("notifyWndShare hwnd:");
    const int left = clientLog().count(leaving);
    clickIn(m_mainWindow, ClassroomPlaces::CloseButton);
    QVERIFY2(waitFor([&] { return clientLog().count(leaving) > left; }, 15000), "the class page was not left");
    RETURN_IF_FAILED(expectHelpersGone(15000));
    QVERIFY2(!findWindow(Scenario::ClientTitle, Scenario::MainSize).isEmpty(), "the main window went away");
}

void ProgramDriver::signOut()
{
    clickIn(m_mainWindow, CalendarPlaces::SignOutButton);
    QVERIFY2(waitFor([&] { return !findWindowNamed(QStringLiteral("^Dialog$")).isEmpty(); }, 10000),
             "signing out asked nothing");
    screenshot(QStringLiteral("45-signout"));
    clickIn(m_mainWindow, CalendarPlaces::SignOutConfirm);
    awaitSignInAgain();
}

void ProgramDriver::awaitSignInAgain()
{
    const qint64 signedIn = m_client.processId();
    QVERIFY2(clientEnded(15000), qPrintable(QStringLiteral("the client did not end: %1").arg(processState(signedIn))));
    QVERIFY2(m_client.exitStatus() == QProcess::NormalExit && m_client.exitCode() == 0,
             qPrintable(QStringLiteral("the client ended with status %1").arg(m_client.exitCode())));
    // The program starts again at the sign-in dialog.
    QString signInDialog;
    QVERIFY2(waitFor(
                 [&] {
                     const QStringList ids = xdotool({"search", "--onlyvisible", "--name", Scenario::ClientTitle})
                                                 .split('\n', Qt::SkipEmptyParts);
                     for (const QString &id : ids) {
                         if (windowGeometry(id).size() == Scenario::SignInSize)
                             signInDialog = id;
                     }
                     return !signInDialog.isEmpty();
                 },
                 30000),
             qPrintable(QStringLiteral("no sign-in dialog after the client ended; windows: ") + windows().join(" | ")));
    m_relaunchedPid = xdotool({"getwindowpid", signInDialog}).toLongLong();
    QVERIFY(m_relaunchedPid > 0);
}
