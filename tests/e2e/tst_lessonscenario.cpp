// Starting the programs, the helpers that drive them, and the steps at the
// beginning and the end of the lesson.
#include "lessonscenario.h"

#include <QtTest>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QPixmap>
#include <QImage>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardPaths>

#include <numeric>

namespace {

QString binDir()
{
    return qEnvironmentVariable("ORBEL_BIN_DIR");
}

QString outputDir()
{
    QString dir = qEnvironmentVariable("ORBEL_TEST_OUTPUT");
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    return dir;
}

} // namespace

bool LessonScenario::waitFor(const std::function<bool()> &condition, int timeoutMs, int stepMs)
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

QString LessonScenario::xdotool(const QStringList &args, int timeoutMs)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(timeoutMs);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QStringList LessonScenario::windows()
{
    // Every mapped top-level window with its title, for failure messages.
    QStringList out;
    const QStringList ids = xdotool({"search", "--onlyvisible", "--name", "."}).split('\n', Qt::SkipEmptyParts);
    for (const QString &id : ids)
        out << id + QLatin1Char(' ') + xdotool({"getwindowname", id});
    return out;
}

QString LessonScenario::findWindow(const QString &title, const QSize &size)
{
    // The client's windows carry its translated title; the sign-in dialog and
    // the main window share it and differ in size. Qt's own helper windows
    // (the group leader) match the title too but have no size.
    const QStringList ids = xdotool({"search", "--onlyvisible", "--pid", QString::number(m_client.processId()),
                                     "--name", title})
                                .split('\n', Qt::SkipEmptyParts);
    for (const QString &id : ids) {
        if (windowGeometry(id).size() == size)
            return id;
    }
    return QString();
}

QString LessonScenario::findWindowNamed(const QString &title)
{
    const QStringList ids = xdotool({"search", "--onlyvisible", "--pid", QString::number(m_client.processId()),
                                     "--name", title})
                                .split('\n', Qt::SkipEmptyParts);
    return ids.isEmpty() ? QString() : ids.last();
}

QRect LessonScenario::windowGeometry(const QString &window)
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

QImage LessonScenario::grabArea(const QRect &area)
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

QImage LessonScenario::screenshot(const QString &name)
{
    const QImage shot = grabArea(QRect());
    shot.save(outputDir() + QStringLiteral("/%1-%2.png").arg(runName(), name));
    return shot;
}

QString LessonScenario::serverOutput()
{
    m_serverText += m_server.readAll();
    return QString::fromUtf8(m_serverText);
}

// Waits until the server's output since offset `since` holds `line` `times` times.
bool LessonScenario::serverSaw(int since, const QString &line, int times, int timeoutMs)
{
    return waitFor([&] { return serverOutput().mid(since).count(line) >= times; }, timeoutMs);
}

QString LessonScenario::processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QStringLiteral("gone");
    // "pid (name) state ...": the state letter follows the name's bracket.
    const QByteArray line = stat.readAll();
    return QString::fromLatin1(line.mid(line.lastIndexOf(')') + 2, 1));
}

bool LessonScenario::processGone(qint64 pid)
{
    const QString state = processState(pid);
    return state == QLatin1String("gone") || state == QLatin1String("Z") || state == QLatin1String("X");
}

QString LessonScenario::programLog(const QString &folder, const QString &pattern)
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

QString LessonScenario::clientLog()
{
    return programLog(QStringLiteral("log"), QStringLiteral("ClientExe_*.txt"));
}

void LessonScenario::typeText(const QString &text)
{
    xdotool({"type", "--delay", "30", text});
}

void LessonScenario::key(const QString &keys)
{
    xdotool({"key", "--clearmodifiers", keys});
}

void LessonScenario::clickIn(const QString &window, const QPoint &at)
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

void LessonScenario::pickFromMenu(const QPoint &at, int index)
{
    clickIn(m_mainWindow, at);
    QTest::qWait(400);
    for (int i = 0; i <= index; ++i)
        key(QStringLiteral("Down"));
    key(QStringLiteral("Return"));
    QTest::qWait(300);
}

void LessonScenario::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(),
             "xdotool is missing: run scripts/install-deps.sh");
    const QString configDir = qEnvironmentVariable("ORBEL_CONFIG_DIR");
    QVERIFY2(!configDir.isEmpty(), "run through CTest: the sandbox names the config folder");
    QDir().mkpath(configDir);

    // The stand-in server on free ports, telling each request and frame.
    const QString ready = configDir + QStringLiteral("/devserver.ready");
    QFile::remove(ready);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    QStringList serverArguments{"--http-port", "0", "--ws-port", "0", "--ready-file", ready,
                                "-v",          "2", "--seed",    "1", "--commands"};
    if (classSize() > 0)
        serverArguments << QStringLiteral("--class-size") << QString::number(classSize());
    m_server.start(binDir() + QStringLiteral("/devserver"), serverArguments);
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
    ini.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORBEL_RTC_VIRTUAL_DEVICES"), QStringLiteral("1"));
    env.insert(QStringLiteral("ORBEL_RTC_SIMULATE_REMOTE"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_client.setProcessEnvironment(env);
    m_client.setProcessChannelMode(QProcess::ForwardedChannels);
    m_client.start(binDir() + QStringLiteral("/OrbelClient"), QStringList());
    QVERIFY2(m_client.waitForStarted(), "OrbelClient did not start");
    QVERIFY2(
        waitFor([&] { return !(m_loginWindow = findWindow(Scenario::ClientTitle, Scenario::SignInSize)).isEmpty(); },
                30000),
        qPrintable(QStringLiteral("the sign-in dialog did not appear; windows: ") + windows().join(" | ")));
    QTest::qWait(500);
}

void LessonScenario::init()
{
    // An earlier step that fails leaves its screenshot under this step's name.
    if (!m_broken && !m_steps.playEarlier(this))
        cleanup();
}

void LessonScenario::cleanup()
{
    m_steps.played();
    if (QTest::currentTestFailed()) {
        screenshot(QStringLiteral("FAILED-%1").arg(QString::fromLatin1(QTest::currentTestFunction())));
        m_broken = true;
    }
}

void LessonScenario::cleanupTestCase()
{
    if (m_relaunchedPid > 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(m_relaunchedPid)))
        QProcess::execute(QStringLiteral("kill"), {QString::number(m_relaunchedPid)});
    if (m_client.state() != QProcess::NotRunning) {
        m_client.terminate();
        if (!m_client.waitForFinished(5000)) {
            m_client.kill();
            m_client.waitForFinished(2000);
        }
    }
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(2000);
        }
    }
    serverOutput();
    QFile log(outputDir() + QStringLiteral("/%1-devserver.txt").arg(runName()));
    if (log.open(QIODevice::WriteOnly))
        log.write(m_serverText);
}

void LessonScenario::wrongPasswordIsRefused()
{
    xdotool({"windowfocus", m_loginWindow});
    screenshot(QStringLiteral("01-signin"));
    // The user name box holds the focus first; then the password.
    key(QStringLiteral("ctrl+a"));
    typeText(QStringLiteral("teacher"));
    key(QStringLiteral("Tab"));
    typeText(QStringLiteral("wrong-pass"));
    const int before = serverOutput().size();
    key(QStringLiteral("Return"));
    QVERIFY2(serverSaw(before, QStringLiteral("POST login -> code 1001"), 1, 15000),
             "the server did not refuse a wrong password");
    QVERIFY2(!serverOutput().contains(QLatin1String("wrong-pass")), "the server log shows the password");
    QVERIFY2(!clientLog().contains(QLatin1String("wrong-pass")), "the client's log shows the password");
    QTest::qWait(1000);
    screenshot(QStringLiteral("02-refused"));
    QVERIFY2(!findWindow(Scenario::ClientTitle, Scenario::SignInSize).isEmpty(),
             "the sign-in dialog went away after a wrong password");
}

void LessonScenario::teacherSignsIn()
{
    if (m_broken)
        QSKIP("an earlier step failed");
    // Back to the password box (a click, as the refusal moved the focus):
    // clear it, type the right one and press the sign-in button. An input
    // event that an X server under load drops is typed again; what counts is
    // what the server answers.
    const int before = serverOutput().size();
    bool accepted = false;
    for (int attempt = 0; attempt < 3 && !accepted; ++attempt) {
        clickIn(m_loginWindow, QPoint(435, 151));
        key(QStringLiteral("ctrl+a"));
        key(QStringLiteral("BackSpace"));
        typeText(QStringLiteral("123456"));
        clickIn(m_loginWindow, QPoint(420, 232));
        accepted = serverSaw(before, QStringLiteral("POST login -> ok"), 1, 5000);
        QVERIFY2(!serverOutput().mid(before).contains(QLatin1String("POST login -> code")),
                 "the server refused teacher / 123456");
    }
    QVERIFY2(accepted, "the server did not accept teacher / 123456");
    QVERIFY2(waitFor([&] { return clientLog().contains(QLatin1String("login ok")); }, 5000),
             "the client's log does not tell the sign-in");
    QVERIFY2(waitFor([&] { return !(m_mainWindow = findWindow(Scenario::ClientTitle, Scenario::MainSize)).isEmpty(); },
                     30000),
             qPrintable(QStringLiteral("the sign-in dialog stayed; windows: ") + windows().join(" | ")));
    QVERIFY2(waitFor([&] { return serverOutput().contains(QLatin1String("POST course/teachertable -> ok")); }, 15000),
             "the main window did not ask for today's lessons");
    QTest::qWait(1500);
    screenshot(QStringLiteral("03-main"));
}

void LessonScenario::teacherEntersTodaysClass()
{
    if (m_broken)
        QSKIP("an earlier step failed");
    const int before = serverOutput().size();
    // The first lesson card's button, at the right of the card.
    clickIn(m_mainWindow, QPoint(1173, 346));
    QVERIFY2(serverSaw(before, QStringLiteral("user 10001 opens plan 7002"), 1, 20000),
             "the classroom did not open the lesson's channel");
    // The simulated students of the class come online and the roster says so.
    QVERIFY2(serverSaw(before, QStringLiteral("signal 1006 \"online\" from 2000"), 6, 20000),
             "the class's six students did not come online");
    QTest::qWait(1500);
    screenshot(QStringLiteral("04-class"));
}

void LessonScenario::teacherStartsTheClass()
{
    if (m_broken)
        QSKIP("an earlier step failed");
    const int before = serverOutput().size();
    // The class button at the bottom right of the classroom.
    clickIn(m_mainWindow, QPoint(910, 764));
    QVERIFY2(serverSaw(before, QStringLiteral("signal 1009 \"start\" from 10001"), 1, 15000),
             "the server did not see the class start");
    QVERIFY(serverOutput().mid(before).contains(QLatin1String("signal 1100 \"open\" from 10001")));
    QTest::qWait(1500);
    screenshot(QStringLiteral("05-started"));

    // The teacher's tile shows moving video: two grabs of it a second apart differ.
    const QRect tile = QRect(windowGeometry(m_mainWindow).topLeft() + QPoint(10, 40), QSize(960, 640));
    const QImage first = grabArea(tile);
    QTest::qWait(1000);
    const QImage second = grabArea(tile);
    QVERIFY2(!first.isNull() && first != second, "the teacher's video tile stands still");
}

QSet<QString> LessonScenario::studentsOnline(int until)
{
    // Replays the presence signals the server printed up to `until`.
    QSet<QString> online;
    const QRegularExpression presence(QStringLiteral("signal 1006 \"(online|offline)\" from (\\d+)"));
    for (auto it = presence.globalMatch(serverOutput().left(until)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(1) == QLatin1String("online"))
            online.insert(match.captured(2));
        else
            online.remove(match.captured(2));
    }
    online.remove(QStringLiteral("10001")); // the teacher
    return online;
}

QString LessonScenario::runName()
{
    return classSize() > 0 ? QStringLiteral("lessonscenario%1").arg(classSize()) : QStringLiteral("lessonscenario");
}

LessonScenario::Footprint LessonScenario::footprint(qint64 pid, int seconds)
{
    // bench/measure-footprint.sh samples the CPU over the interval and reads
    // the memory at its end. The event loop turns meanwhile, so the server's
    // output is read and the server never waits on a full pipe.
    QProcess measure;
    measure.start(QStringLiteral("bash"),
                  {QStringLiteral(ORBEL_MEASURE_FOOTPRINT), QStringLiteral("--seconds"), QString::number(seconds),
                   QString::number(pid)});
    waitFor([&] { return measure.state() == QProcess::NotRunning; }, (seconds + 10) * 1000);
    Footprint result;
    const QList<QByteArray> lines = measure.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        const int equals = line.indexOf('=');
        const QByteArray key = line.left(equals);
        const double value = line.mid(equals + 1).toDouble();
        if (key == "cpu_percent")
            result.cpuPercent = value;
        else if (key == "rss_kib")
            result.rssMiB = value / 1024.0;
        else if (key == "pss_kib")
            result.pssMiB = value / 1024.0;
        else if (key == "uss_kib")
            result.privateMiB = value / 1024.0;
    }
    return result;
}

void LessonScenario::largeClassRunsIdle()
{
    if (classSize() < 100)
        QSKIP("measured with a large class only");
    if (m_broken)
        QSKIP("an earlier step failed");
    // The whole class comes online; then nobody touches anything.
    const QRegularExpression online(QStringLiteral("signal 1006 \"online\" from (\\d+)"));
    QSet<QString> students;
    QVERIFY2(waitFor(
                 [&] {
                     for (auto it = online.globalMatch(serverOutput()); it.hasNext();)
                         students.insert(it.next().captured(1));
                     students.remove(QStringLiteral("10001"));
                     return students.size() >= classSize();
                 },
                 120000, 1000),
             qPrintable(QStringLiteral("the large class did not come online: %1 students").arg(students.size())));
    QTest::qWait(10000);
    screenshot(QStringLiteral("05b-large-class"));
    const Footprint client = footprint(m_client.processId(), 10);

    // The yardstick: a minimal Qt Widgets program showing one dialog, under
    // the same X server, measured the same way.
    QProcess baseline;
    baseline.start(binDir() + QStringLiteral("/startupbaseline"), {QStringLiteral("baseline")});
    QVERIFY2(baseline.waitForStarted(), "the minimal Qt program did not start");
    QTest::qWait(3000);
    const Footprint minimal = footprint(baseline.processId(), 2);
    baseline.kill();
    baseline.waitForFinished(5000);

    const QString report =
        QStringLiteral(
            "class of %1 students, idle: client CPU %2% of one core; memory RSS %3 MiB, PSS %4 MiB, private %5 MiB; "
            "minimal Qt program RSS %6 MiB, PSS %7 MiB, private %8 MiB; ratio RSS %9x, PSS %10x")
            .arg(classSize())
            .arg(client.cpuPercent, 0, 'f', 1)
            .arg(client.rssMiB, 0, 'f', 1)
            .arg(client.pssMiB, 0, 'f', 1)
            .arg(client.privateMiB, 0, 'f', 1)
            .arg(minimal.rssMiB, 0, 'f', 1)
            .arg(minimal.pssMiB, 0, 'f', 1)
            .arg(minimal.privateMiB, 0, 'f', 1)
            .arg(client.rssMiB / minimal.rssMiB, 0, 'f', 2)
            .arg(client.pssMiB / minimal.pssMiB, 0, 'f', 2);
    qInfo().noquote() << report;
    QFile file(outputDir() + QStringLiteral("/%1-footprint.txt").arg(runName()));
    if (file.open(QIODevice::WriteOnly))
        file.write(report.toUtf8() + '\n');
    // The goal is under 10% of a core with an optimised build; this guard,
    // for any build, catches a client that works through an idle class.
    QVERIFY2(client.cpuPercent < 25.0, qPrintable(QStringLiteral("the idle class keeps the client busy: ") + report));
}

void LessonScenario::teacherSendsAChatLine()
{
    if (m_broken)
        QSKIP("an earlier step failed");
    const int before = serverOutput().size();
    // The chat's input box at the bottom right: a line and Enter.
    clickIn(m_mainWindow, QPoint(1104, 752));
    typeText(QStringLiteral("hello class 42"));
    key(QStringLiteral("Return"));
    QVERIFY2(serverSaw(before, QStringLiteral("hello class 42"), 1, 15000), "the chat line did not reach the server");
    QTest::qWait(500);
    screenshot(QStringLiteral("06-chat"));
}

void LessonScenario::teacherEndsTheClass()
{
    if (m_broken)
        QSKIP("an earlier step failed");
    // Snapwell runs beside the classroom; it must go when the client goes.
    const QStringList helpers = xdotool({"search", "--name", "^SnapwellWnd$"}).split('\n', Qt::SkipEmptyParts);
    for (const QString &id : helpers) {
        const QString pid = xdotool({"getwindowpid", id});
        if (!pid.isEmpty() && !m_helperPids.contains(pid))
            m_helperPids << pid;
    }
    QVERIFY2(!m_helperPids.isEmpty(), "Snapwell is not running beside the classroom");

    const int before = serverOutput().size();
    // The same button now ends the class, after a question.
    clickIn(m_mainWindow, QPoint(928, 764));
    QString question;
    QVERIFY2(waitFor([&] { return !(question = findWindowNamed(QStringLiteral("^Dialog$"))).isEmpty(); }, 10000),
             "ending the class asked nothing");
    screenshot(QStringLiteral("42-ending"));
    // Its OK button; the question sits centred over the classroom.
    clickIn(m_mainWindow, QPoint(562, 410));
    QVERIFY2(serverSaw(before, QStringLiteral("signal 1100 \"close\" from 10001"), 1, 15000),
             "the server did not see the class end");
    // The students online at the end leave the ended class.
    const QSet<QString> present = studentsOnline(before);
    QVERIFY2(!present.isEmpty(), "nobody was in the class at its end");
    QSet<QString> left;
    const QRegularExpression offline(QStringLiteral("signal 1006 \"offline\" from (\\d+)"));
    QVERIFY2(waitFor(
                 [&] {
                     for (auto it = offline.globalMatch(serverOutput().mid(before)); it.hasNext();)
                         left.insert(it.next().captured(1));
                     return left.contains(present);
                 },
                 30000, 500),
             qPrintable(QStringLiteral("%1 of the %2 students online stayed in the ended class")
                            .arg((present - left).size())
                            .arg(present.size())));
    QTest::qWait(500);
    screenshot(QStringLiteral("43-ended"));
}

void LessonScenario::serverOutageLosesNothing()
{
    if (m_broken)
        QSKIP("an earlier step failed");
    const int before = serverMark();
    const QString logBefore = clientLog();
    m_server.write("outage 8000\n");
    QVERIFY2(serverSaw(before, QStringLiteral("devserver: network down"), 1, 5000), "the server did not go away");
    // The classroom tells the teacher the chat is gone, and that it is back.
    const QString gone = QStringLiteral("AddMessage msg: 聊天连接已断开");
    const QString restored = QStringLiteral("AddMessage msg: 聊天连接已恢复");
    QVERIFY2(waitFor([&] { return clientLog().count(gone) > logBefore.count(gone); }, 10000),
             "the chat did not say its connection was lost");
    QTest::qWait(1000);
    screenshot(QStringLiteral("40-outage"));
    QVERIFY2(serverSaw(before, QStringLiteral("devserver: network back"), 1, 20000), "the server did not come back");
    const int back = serverOutput().indexOf(QLatin1String("devserver: network back"), before);
    QVERIFY2(serverSaw(back, QStringLiteral("user 10001 opens plan 7002"), 1, 30000),
             "the classroom did not open its channel again");
    QVERIFY2(waitFor([&] { return clientLog().count(restored) > logBefore.count(restored); }, 15000),
             "the chat did not say its connection was back");

    // What the students said while the teacher was away reaches the chat. The
    // window starts where the network went: a line said just before may have
    // reached the chat before the log was first read.
    const int down = serverOutput().indexOf(QLatin1String("devserver: network down"), before);
    const QString away = serverOutput().mid(down, back - down);
    const QRegularExpression studentLine(QStringLiteral("plan 7002: text 1 \"([^\"]*)\" from (?!10001\\b)\\d+"));
    QHash<QString, int> said;
    for (auto it = studentLine.globalMatch(away); it.hasNext();)
        ++said[it.next().captured(1)];
    for (auto it = said.cbegin(); it != said.cend(); ++it) {
        const QString shown = QStringLiteral("AddMessage msg: ") + it.key();
        QVERIFY2(
            waitFor([&] { return clientLog().count(shown) - logBefore.count(shown) >= it.value(); }, 15000),
            qPrintable(
                QStringLiteral("\"%1\", said while the teacher was away, is missing from the chat").arg(it.key())));
    }
    qInfo("%d student lines were said during the outage", int(std::accumulate(said.cbegin(), said.cend(), 0)));

    // The class goes on: the clock runs and a chat line gets through.
    const int again = serverMark();
    clickIn(m_mainWindow, QPoint(1104, 752));
    typeText(QStringLiteral("back again 7"));
    key(QStringLiteral("Return"));
    QVERIFY2(serverSaw(again, QStringLiteral("back again 7"), 1, 15000),
             "a chat line after the outage did not reach the server");
    QVERIFY2(!serverOutput().mid(before).contains(QLatin1String("signal 1100 \"close\"")),
             "the outage ended the class");
    QTest::qWait(1000);
    screenshot(QStringLiteral("41-back"));
}

void LessonScenario::teacherLeavesTheClass()
{
    if (m_broken)
        QSKIP("an earlier step failed");
    // The window's close button leaves an ended class for the calendar; the
    // class page's way out closes the helper.
    const QString leaving = QStringLiteral("notifyWndShare hwnd:");
    const int left = clientLog().count(leaving);
    clickIn(m_mainWindow, QPoint(1254, 21));
    QVERIFY2(waitFor([&] { return clientLog().count(leaving) > left; }, 15000), "the class page was not left");
    for (const QString &pid : qAsConst(m_helperPids)) {
        QVERIFY2(waitFor([&] { return !QFileInfo::exists(QStringLiteral("/proc/") + pid); }, 15000),
                 qPrintable(QStringLiteral("Snapwell (process %1) outlived the class").arg(pid)));
    }
    QTest::qWait(1500);
    screenshot(QStringLiteral("44-calendar"));
    QVERIFY2(!findWindow(Scenario::ClientTitle, Scenario::MainSize).isEmpty(), "the main window went away");
}

void LessonScenario::teacherSignsOut()
{
    if (m_broken)
        QSKIP("an earlier step failed");
    // The switch-account button at the bottom of the calendar's side bar.
    clickIn(m_mainWindow, QPoint(106, 759));
    QString question;
    QVERIFY2(waitFor([&] { return !(question = findWindowNamed(QStringLiteral("^Dialog$"))).isEmpty(); }, 10000),
             "signing out asked nothing");
    screenshot(QStringLiteral("45-signout"));
    // Its OK button; the question sits centred over the window.
    clickIn(m_mainWindow, QPoint(570, 393));
    const qint64 signedIn = m_client.processId();
    QVERIFY2(waitFor([&] { return processGone(signedIn); }, 15000),
             qPrintable(QStringLiteral("the client did not end to sign out: %1").arg(processState(signedIn))));
    // The program starts again at the sign-in dialog.
    QString signIn;
    QVERIFY2(waitFor(
                 [&] {
                     const QStringList ids = xdotool({"search", "--onlyvisible", "--name", Scenario::ClientTitle})
                                                 .split('\n', Qt::SkipEmptyParts);
                     for (const QString &id : ids) {
                         if (windowGeometry(id).size() == Scenario::SignInSize)
                             signIn = id;
                     }
                     return !signIn.isEmpty();
                 },
                 30000),
             qPrintable(QStringLiteral("no sign-in dialog after signing out; windows: ") + windows().join(" | ")));
    m_relaunchedPid = xdotool({"getwindowpid", signIn}).toLongLong();
    QVERIFY(m_relaunchedPid > 0);
    QTest::qWait(1000);
    screenshot(QStringLiteral("46-signed-out"));
}

void LessonScenario::programClosesWithoutOrphans()
{
    if (m_broken)
        QSKIP("an earlier step failed");
    QVERIFY(m_relaunchedPid > 0);
    QProcess::execute(QStringLiteral("kill"), {QString::number(m_relaunchedPid)});
    QVERIFY2(waitFor([&] { return processGone(m_relaunchedPid); }, 15000), "the client did not exit");
    for (const QString &pid : qAsConst(m_helperPids)) {
        QVERIFY2(waitFor([&] { return !QFileInfo::exists(QStringLiteral("/proc/") + pid); }, 10000),
                 qPrintable(QStringLiteral("Snapwell (process %1) outlived the client").arg(pid)));
    }
}

int main(int argc, char *argv[])
{
    // A step run alone plays the lesson before it inside its own init(), up
    // to a whole lesson: past Qt Test's five minutes per function, which
    // would end the run with a fatal timeout. CTest's timeout still bounds it.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(15 * 60 * 1000));
    QTEST_MAIN_IMPL(LessonScenario)
}
