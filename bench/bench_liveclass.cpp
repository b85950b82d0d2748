// A live class of 1000 simulated students, left idle: how much of one core
// and how much memory the client takes, beside the memory of a minimal Qt
// Widgets program (this program run with --minimal).
//
//     xvfb-run -a build/release/bench/bench_liveclass [--seconds 20] [--students 1000]
//
// The stand-in server runs on a thread of its own in this process; its CPU
// time is taken from the thread's own counters and left out of the client's
// figure. Its memory (the data set, the simulated students) cannot be told
// apart and is counted with the client's.

#include "calendar/lessonrecord.h"
#include "classroom/kvbasicframe.h"
#include "core/kvconfig.h"
#include "devserver/devserverfixture.h"
#include "service/tzwebsocketmode.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <memory>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Clock ticks of user and system time in a /proc stat file.
double cpuSeconds(const QString &statFile)
{
    QFile file(statFile);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = file.readAll();
    // The command name may hold spaces: fields are counted after its ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

qint64 rssKiB()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

int runMinimal()
{
    QWidget window;
    window.resize(640, 480);
    window.show();
    QTest::qWait(1000);
    std::printf("%lld\n", rssKiB());
    return 0;
}

// The stand-in server with its simulated class, on its own thread.
class ServerThread : public QThread
{
public:
    explicit ServerThread(int students)
        : m_students(students)
    {}

    bool ready() const { return m_ok; }
    LessonRecord lesson() const { return m_lesson; }
    QString statFile() const { return QStringLiteral("/proc/self/task/%1/stat").arg(m_tid); }

    void startAndWait()
    {
        start();
        m_started.acquire();
    }

protected:
    void run() override
    {
        m_tid = qint64(syscall(SYS_gettid));
        DevServer::Options options;
        options.simulateStudents = true;
        options.announcePresence = true;
        options.classSize = m_students;
        DevServerFixture fixture(options);
        m_ok = fixture.isRunning();
        if (m_ok) {
            fixture.signInClient();
            for (const QJsonObject &lesson : fixture.data().lessons()) {
                if (fixture.data().lessonDate(lesson) == QDate::currentDate() && m_lesson.planId == 0) {
                    m_lesson.planId = lesson.value("plan_id").toInt();
                    m_lesson.classId = lesson.value("class_id").toInt();
                    m_lesson.courseId = lesson.value("course_id").toInt();
                    m_lesson.multiPlay = lesson.value("play_mode").toInt() == 1;
                }
            }
        }
        m_started.release();
        if (m_ok)
            exec();
    }

private:
    int m_students;
    qint64 m_tid = 0;
    bool m_ok = false;
    LessonRecord m_lesson;
    QSemaphore m_started;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the client starts (app/main.cpp), for the class and the minimal
    // program alike when they run on X11.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption minimal(QStringLiteral("minimal"), QStringLiteral("Only a window: print its RSS in KiB."));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("Idle time measured."),
                                     QStringLiteral("s"), QStringLiteral("20"));
    const QCommandLineOption students(QStringLiteral("students"), QStringLiteral("Students in the class."),
                                      QStringLiteral("n"), QStringLiteral("1000"));
    parser.addOptions({minimal, seconds, students});
    parser.addHelpOption();
    parser.process(app);
    if (parser.isSet(minimal))
        return runMinimal();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));

    QTemporaryDir configDir;
    if (qEnvironmentVariableIsEmpty("ORBEL_CONFIG_DIR"))
        KvConfig::setConfigDirectory(configDir.path());
    const int classSize = parser.value(students).toInt();
    ServerThread server(classSize);
    server.startAndWait();
    if (!server.ready() || server.lesson().planId == 0) {
        std::fprintf(stderr, "bench_liveclass: the stand-in server did not start or has no lesson today\n");
        return 1;
    }

    auto frame = std::make_unique<KvBasicFrame>();
    frame->GoToCourseList();
    frame->show();
    frame->GoToClassRoom(server.lesson());
    TzWebsocketMode *roster = TzWebsocketMode::instance();
    // Let the class fill up and settle before measuring.
    if (!QTest::qWaitFor([&] { return roster->GetOnlineCount() >= classSize * 9 / 10; }, 60000))
        std::fprintf(stderr, "bench_liveclass: the class did not fill up within a minute\n");
    QTest::qWait(3000);
    const int online = roster->GetOnlineCount();

    const double idleSeconds = parser.value(seconds).toDouble();
    const double processBefore = cpuSeconds(QStringLiteral("/proc/self/stat"));
    const double serverBefore = cpuSeconds(server.statFile());
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(int(idleSeconds * 1000));
    const double wall = clock.elapsed() / 1000.0;
    const double client = cpuSeconds(QStringLiteral("/proc/self/stat")) - processBefore
        - (cpuSeconds(server.statFile()) - serverBefore);
    const double server_ = cpuSeconds(server.statFile()) - serverBefore;
    const qint64 clientRss = rssKiB();

    QProcess bare;
    bare.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--minimal")});
    bare.waitForFinished(30000);
    const qint64 bareRss = bare.readAllStandardOutput().trimmed().toLongLong();

    std::printf("students online       %d of %d\n", online, classSize);
    std::printf("client CPU            %.1f %% of one core over %.1f s (server thread %.1f %%)\n",
                100.0 * client / wall, wall, 100.0 * server_ / wall);
    std::printf("client RSS            %lld KiB\n", clientRss);
    std::printf("minimal widgets RSS   %lld KiB\n", bareRss);
    std::printf("memory ratio          %.2f\n", bareRss > 0 ? double(clientRss) / double(bareRss) : 0.0);

    frame.reset();
    server.quit();
    server.wait();
    return online > 0 ? 0 : 1;
}
