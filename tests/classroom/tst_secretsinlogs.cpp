// A teacher signs in (by picture and SMS code, then by password), enters a
// class, starts it, and the client crashes. Every file the client wrote on
// the way, its log and its dump among them, is then searched for the
// account's token, its password and both codes: none may be there.
//
// The client part runs in a child process (this program started again with
// "--client"), with the log handler and the crash handler of the program;
// the stand-in server runs here.

#include "classroom/kvbasicframe.h"
#include "core/crashfilter.h"
#include "core/kvconfig.h"
#include "core/kvlog.h"
#include "devserver/devserverfixture.h"
#include "service/tzhttpfnc.h"
#include "signin/kvloginpagefnc.h"
#include "testsupport.h"
#include "widgetlookup.h"

#include "calendar/lessonrecord.h"
#include "platform/rtc/localrtcengine.h"
#include "platform/rtc/rtcfactory.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>

#include <csignal>

namespace {

constexpr int kWait = 20000;
const QString kPassword = QStringLiteral("Pw-8f3kQ2z");
const QString kSmsCode = QStringLiteral("731946");
const QString kImageCode = QStringLiteral("qz7w");
const QString kMobile = QStringLiteral("13800000001");

// The child: the client's own log and crash handling, then the teacher's way
// into a started class, then a crash.
int runClient(int argc, char **argv)
{
    qInstallMessageHandler(KvLog::mainMessageHandler);
    QApplication app(argc, argv);
    CrashFilter::install();
    QDir().mkpath(QFileInfo(KvLog::dumpFile()).absolutePath());
    const int planId = QString::fromLatin1(argv[2]).toInt();
    const int classId = QString::fromLatin1(argv[3]).toInt();
    const int courseId = QString::fromLatin1(argv[4]).toInt();

    bool done = false;
    TzHttpFnc::instance()->GetImageCodeAsync(kMobile, [&](const QJsonObject &, const QString &) { done = true; });
    if (!QTest::qWaitFor([&] { return done; }, kWait))
        return 10;
    done = false;
    TzHttpFnc::instance()->GetSMSDynamicCodeAsync(kMobile, kImageCode,
                                                  [&](const QJsonObject &, const QString &) { done = true; });
    if (!QTest::qWaitFor([&] { return done; }, kWait))
        return 11;
    KvLoginPageFnc signIn;
    bool signedIn = false;
    done = false;
    signIn.loginByDyCode(kMobile, kImageCode, kSmsCode, [&](bool ok, const QString &) {
        signedIn = ok;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, kWait) || !signedIn)
        return 12;
    done = false;
    signIn.LoginRequest(QStringLiteral("teacher"), kPassword, [&](bool ok, const QString &) {
        signedIn = ok;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, kWait) || !signedIn)
        return 13;

    auto *frame = new KvBasicFrame;
    frame->show();
    LessonRecord record;
    record.planId = planId;
    record.classId = classId;
    record.courseId = courseId;
    record.multiPlay = true;
    if (!frame->GoToClassRoom(record))
        return 14;
    rtc::LocalRtcEngine *engine = rtc::localRtcEngine();
    if (!QTest::qWaitFor(
            [&] {
                return WidgetLookup::child<QStackedWidget>(frame, "stackedWidget")->currentIndex() == 1 && engine
                    && engine->isPreviewing();
            },
            kWait))
        return 15;
    QTest::mouseClick(WidgetLookup::child<QPushButton>(frame, "btnStartClass"), Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return frame->isClassStarted() && !engine->publishUrls().isEmpty(); }, kWait))
        return 16;
    QTest::qWait(500); // a moment of the live class in the log
    std::raise(SIGSEGV);
    return 17;
}

} // namespace

class TestSecretsInLogs : public QObject
{
    Q_OBJECT

private slots:
    void crashAfterAClassLeavesNoSecret()
    {
        // The demo with secrets that cannot turn up in a file by chance.
        QFile demo(QStringLiteral(":/devserver/demo.json"));
        DevServerFixture server;
        QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
        QVERIFY(demo.open(QIODevice::ReadOnly));
        QJsonObject document = QJsonDocument::fromJson(demo.readAll()).object();
        QJsonArray accounts = document.value("accounts").toArray();
        QJsonObject teacher = accounts.first().toObject();
        teacher.insert("password", kPassword);
        accounts.replace(0, teacher);
        document.insert("accounts", accounts);
        document.insert("smsCode", kSmsCode);
        document.insert("imageCode", kImageCode);
        QVERIFY(server.data().loadJson(QJsonDocument(document).toJson()));
        server.pointClientAt();
        const QString token = teacher.value("token").toString();
        QVERIFY(token.size() > 8);

        const QJsonObject lesson = server.data().lastLessonOf(301, QDate::currentDate());
        QVERIFY(!lesson.isEmpty());
        const int planId = lesson.value("plan_id").toInt();

        const QString home = TestSupport::sandbox() + QStringLiteral("/client-home");
        QDir(home).removeRecursively();
        QProcess client;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", home + "/data");
        environment.insert("XDG_CONFIG_HOME", home + "/config");
        environment.insert("XDG_CACHE_HOME", home + "/cache");
        environment.insert("ORBEL_RTC_VIRTUAL_DEVICES", "1");
        client.setProcessEnvironment(environment);
        client.setProcessChannelMode(QProcess::ForwardedChannels);
        client.start(QCoreApplication::applicationFilePath(),
                     {"--client", QString::number(planId), "301", QString::number(lesson.value("course_id").toInt())});
        QVERIFY(client.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(client.state() == QProcess::NotRunning, 4 * kWait);
        QCOMPARE(client.exitStatus(), QProcess::CrashExit);
        // The class was started on the way.
        QCOMPARE(server.http().hits("login"), 2);
        QTRY_VERIFY_WITH_TIMEOUT(server.channel().openingRequests(planId).size() >= 1, kWait);

        QStringList files;
        for (const QString &folder : {home, KvConfig::configDirectory()}) {
            QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                files << it.next();
        }
        // The engine's log goes beside the program.
        const QString engineLog = QCoreApplication::applicationDirPath() + "/agora_log_orbel.log";
        if (QFile::exists(engineLog))
            files << engineLog;
        QVERIFY2(files.filter("/log/ClientExe_").size() == 1, qPrintable(files.join('\n')));
        QVERIFY2(files.filter("/crash/crash_").size() == 1, qPrintable(files.join('\n')));

        const QString log = files.filter("/log/ClientExe_").first();
        QFile logFile(log);
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        const QByteArray logText = logFile.readAll();
        // What was masked was logged: the sign-in reply and the class's commands.
        QVERIFY(logText.contains(R"("token":"******")"));
        QVERIFY(logText.contains("message/add"));
        // All of it went well: no line reports an error with nothing to say,
        // but for the class loader's two lines that give the replies' error
        // texts and the engine's line of the published stream that gives its
        // code, whatever they are.
        QString lines = QString::fromUtf8(logText);
        lines.remove(QRegularExpression(
            QStringLiteral(R"([^\n]*\[KvBasicFrame\] (GetCourseInfo error|GetStudentListAsync err):[^\n]*\n)")));
        lines.remove(QRegularExpression(
            QStringLiteral(R"([^\n]*\[CAGEngineEventHandler\] onStreamPublished url: [^\n]* error: -?\d+\r?\n)")));
        const QRegularExpression emptyError(QStringLiteral(R"((?i)\berr(or)?\b[^\r\n]*:\s*(\\?"\\?"|0)?\s*\r\n)"));
        const QRegularExpressionMatch found = emptyError.match(lines);
        QVERIFY2(!found.hasMatch(), qPrintable(found.captured()));
        // The HTTP replies say how they parsed, "no error occurred" included;
        // no other line reports an error that is none.
        lines.remove(QStringLiteral("jsonerror: no error occurred"));
        QVERIFY(!lines.contains(QStringLiteral("no error occurred")));

        for (const QString &path : qAsConst(files)) {
            // The settings file holds the signed-in account: that is its job.
            if (QFileInfo(path).fileName() == QLatin1String("config.ini"))
                continue;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            for (const QString &secret : {token, kPassword, kSmsCode, kImageCode})
                QVERIFY2(!bytes.contains(secret.toUtf8()), qPrintable(QString("%1 holds %2").arg(path, secret)));
        }
    }
};

int main(int argc, char **argv)
{
    // The fresh copy a crash starts: its apology box has tests of its own.
    if (CrashFilter::isCrashMode())
        return 0;
    if (argc >= 5 && qstrcmp(argv[1], "--client") == 0)
        return runClient(argc, argv);
    QApplication app(argc, argv);
    TestSecretsInLogs test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_secretsinlogs.moc"
