// The sign-in as the program's start runs it, under X against the stand-in
// server: a password and an SMS-code sign-in each lead on to the next stage,
// and the next start of the real program finds the account first in its
// history and signs in by itself. No log file ever holds the secrets.

#include "signin/kvencrypt.h"
#include "signin/kvloginpage.h"

#include "core/clientstartup.h"
#include "core/kvconfig.h"
#include "core/kvglobalconfig.h"
#include "core/kvlog.h"
#include "devserver/devserverfixture.h"
#include "service/tzhttpfnc.h"

#include "modalanswer.h"
#include "widgetlookup.h"
#include "signintestsupport.h"
#include "storysteps.h"
#include "testsupport.h"
#include "x11windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using WidgetLookup::child;

const QString kPassword = QStringLiteral("Start-Pa55word");
const QString kSmsCode = QStringLiteral("5566-sms");
const QString kNextStage = QStringLiteral("login successed! KvBasicFrame show...");

QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

// The logs of every run, this process's and the programs started by the test.
QString allLogs()
{
    QString text = readFile(KvLog::clientLogFile());
    QDir sandbox(TestSupport::sandbox());
    const QStringList programs = sandbox.entryList({QStringLiteral("program-*")}, QDir::Dirs);
    for (const QString &program : programs) {
        QDir logs(sandbox.filePath(program) + QStringLiteral("/vesta/OrbelClient/log"));
        for (const QString &file : logs.entryList({QStringLiteral("*.txt")}, QDir::Files))
            text += readFile(logs.filePath(file));
    }
    return text;
}

void typeInto(QWidget *dialog, const char *name, const QString &text)
{
    auto *edit = child<QLineEdit>(dialog, name);
    edit->clear();
    QTest::keyClicks(edit, text);
}

} // namespace

class TestSignInStartup : public QObject
{
    Q_OBJECT

private:
    DevServerFixture m_server;
    std::unique_ptr<X11Windows> m_x11;
    // The next start needs the account the sign-ins remembered, and the
    // logs are those of every sign-in.
    StorySteps m_steps;

    // Runs the start as main does, with the real dialog driven by `drive`
    // once it shows; returns the stages the start went through.
    QStringList runStart(std::function<void(QWidget *dialog)> drive)
    {
        QStringList stages;
        ClientStartup::Steps steps;
        steps.signIn = [&](QString *userName) {
            KvLoginPage login{QString()};
            ModalAnswer::next(drive, 20000);
            // A sign-in that never comes fails the test instead of hanging it.
            QTimer::singleShot(30000, &login, &QDialog::reject);
            const int result = login.exec();
            *userName = login.GetUserName();
            stages << QStringLiteral("signIn %1").arg(result);
            return result;
        };
        steps.checkUpgrade = [&](const QString &userName) {
            stages << QStringLiteral("checkUpgrade ") + userName;
            return std::make_unique<QObject>();
        };
        steps.openMainWindow = [&] { stages << QStringLiteral("openMainWindow"); };
        steps.showAlreadyRunning = [&] { stages << QStringLiteral("showAlreadyRunning"); };
        steps.terminate = [](int) {};
        steps.runEventLoop = [] { return 0; };
        const QtMessageHandler testHandler = qInstallMessageHandler(nullptr);
        qInstallMessageHandler(testHandler);
        ClientStartup startup(std::move(steps));
        startup.run(false);
        // The start installed the log file's handler; the test's own comes back.
        qInstallMessageHandler(testHandler);
        return stages;
    }

    void waitForPictureCode(QWidget *dialog)
    {
        const QString uuid = KvConfig::instance()->getLoginUUID();
        QVERIFY(QTest::qWaitFor(
            [&] {
                return !m_server.data().imageCode(uuid).isEmpty()
                    && child<QLabel>(dialog, "label_verifyCode")->property("verify").toBool();
            },
            10000));
    }

private slots:
    void initTestCase()
    {
        m_x11 = std::make_unique<X11Windows>();
        if (!m_x11->isConnected())
            QSKIP("needs an X server (./test.sh runs the suite under xvfb-run)");
        QVERIFY2(m_server.isRunning(), qPrintable(m_server.errorString()));
        // Secrets that cannot turn up in a log by chance.
        QVERIFY(SignInTest::useSecrets(m_server.data(), kPassword, kSmsCode));
        m_server.pointClientAt();

        // Somebody signed in on this machine before.
        KvGlobalConfig *settings = KvGlobalConfig::instance();
        settings->beginWriteArray(QStringLiteral("logins"), 1);
        settings->setArrayIndex(0);
        settings->setValue(QStringLiteral("userName"), QStringLiteral("alice"));
        settings->endArray();
        settings->sync();
    }

    void init() { m_steps.playEarlier(this); }
    void cleanup() { m_steps.played(); }

    void aPasswordSignInLeadsToTheNextStage()
    {
        const QStringList stages = runStart([](QWidget *dialog) {
            QLineEdit *account = child<QComboBox>(dialog, "comboBox_name")->lineEdit();
            account->clear();
            QTest::keyClicks(account, QStringLiteral("teacher"));
            typeInto(dialog, "lineEditPass", kPassword);
            child<QCheckBox>(dialog, "checkBoxRemember")->setChecked(true);
            child<QCheckBox>(dialog, "checkBoxRemember_2")->setChecked(true);
            QTest::mouseClick(child<QPushButton>(dialog, "pushButtonLogin"), Qt::LeftButton);
        });
        QCOMPARE(stages, QStringList({"signIn 1", "checkUpgrade teacher", "openMainWindow"}));
        QVERIFY(allLogs().contains(kNextStage));
        QCOMPARE(SignInTest::historyOnDisk(), QStringList({"teacher", "alice"}));
    }

    void anSmsSignInLeadsToTheNextStage()
    {
        // Automatic sign-in would take the password road.
        KvGlobalConfig::instance()->beginGroup(QStringLiteral("logins"));
        KvGlobalConfig::instance()->setValue(QStringLiteral("autoLogin"), 0);
        KvGlobalConfig::instance()->endGroup();
        const int logins = m_server.http().hits(QStringLiteral("login"));

        const QStringList stages = runStart([this](QWidget *dialog) {
            child<QTabWidget>(dialog, "container")->setCurrentIndex(1);
            waitForPictureCode(dialog);
            const QString mobile = QStringLiteral("13800000001");
            typeInto(dialog, "lineEdit_telephone", mobile);
            typeInto(dialog, "lineEdit_verify_code_2", m_server.data().imageCode(KvConfig::instance()->getLoginUUID()));
            QTest::mouseClick(child<QPushButton>(dialog, "Btn_getMobileCode"), Qt::LeftButton);
            QVERIFY(QTest::qWaitFor([&] { return !m_server.data().smsCode(mobile).isEmpty(); }, 10000));
            typeInto(dialog, "lineEdit_mobile_code", m_server.data().smsCode(mobile));
            QTest::mouseClick(child<QPushButton>(dialog, "Btn_login"), Qt::LeftButton);
        });
        // The account box still shows the last password account.
        QCOMPARE(stages, QStringList({"signIn 1", "checkUpgrade teacher", "openMainWindow"}));
        QCOMPARE(m_server.http().hits(QStringLiteral("login")), logins + 1);
        QCOMPARE(m_server.http().lastParams(QStringLiteral("login")).value(QStringLiteral("verifyCode")).toString(),
                 kSmsCode);
        QCOMPARE(KvConfig::getString(QStringLiteral("UserData"), QStringLiteral("mobile")),
                 QStringLiteral("13800000001"));
        QCOMPARE(SignInTest::historyOnDisk(), QStringList({"teacher", "alice"}));

        KvGlobalConfig::instance()->beginGroup(QStringLiteral("logins"));
        KvGlobalConfig::instance()->setValue(QStringLiteral("autoLogin"), 2);
        KvGlobalConfig::instance()->endGroup();
        KvGlobalConfig::instance()->sync();
    }

    // The program itself, started again by the user: it reads the history
    // and the choices from disk and signs the first account in by itself.
    void theNextStartSignsTheRememberedAccountIn()
    {
        const QString dataHome = TestSupport::sandbox() + QStringLiteral("/program-restart");
        QDir().mkpath(dataHome);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        const int logins = m_server.http().hits(QStringLiteral("login"));
        program.start(TestSupport::programFolder() + QStringLiteral("/OrbelClient"), QStringList());
        QVERIFY(program.waitForStarted());

        // The event loop serves the in-process server meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(allLogs().count(kNextStage) == 3 || program.state() == QProcess::NotRunning, 30000);
        QCOMPARE(program.state(), QProcess::Running);
        QCOMPARE(m_server.http().hits(QStringLiteral("login")), logins + 1);
        QCOMPARE(m_server.http().lastParams(QStringLiteral("login")),
                 (QJsonObject{{"name", "teacher"}, {"password", kPassword}, {"streamInfo", "yes"}}));

        // Closed by the user: a normal end.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (quint32 window : m_x11->windowsOfProcess(program.processId()))
                    m_x11->requestClose(window);
                return program.state() == QProcess::NotRunning;
            }(),
            20000);
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(SignInTest::historyOnDisk(), QStringList({"teacher", "alice"}));
    }

    void noLogHoldsTheSecrets()
    {
        const QString logs = allLogs();
        QVERIFY(logs.contains(QStringLiteral("[KvLogin] loginFnc->login ok!")));
        QVERIFY(!logs.contains(kPassword));
        // Nor the password as the history stores it.
        QVERIFY(!logs.contains(KvEncrypt(kPassword, QStringLiteral("teacher"))));
        QVERIFY(!logs.contains(kSmsCode));
    }
};

QTEST_MAIN(TestSignInStartup)
#include "tst_signinstartup.moc"
