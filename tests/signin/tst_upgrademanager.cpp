// The update check against the stand-in server: which dialog each version
// record leads to, what the go-on flag says, and the hand-off to the
// installer. The end of the process after the hand-off is replaced by a
// recorder here; tst_upgradeflow runs the real one in a process of its own.

#include "signin/upgrademanager.h"

#include "core/kvconfig.h"
#include "devserver/devserverfixture.h"
#include "devserver/devversionrecord.h"
#include "modalscript.h"
#include "testinstallation.h"
#include "testsupport.h"

#include "loglines.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonObject>
#include <QTest>

#include <limits>

namespace {

const QString kRunning = QStringLiteral("1.0.0");
// The update host names its list after the version with underscores for dots, hence
// hash/1_1_0.sha1 in the tests below.
const QString kLatest = QStringLiteral("1.1.0");

// What one call of check() brought about: the returned flag, the dialogs in the order they
// appeared, and how often the process would have ended.
struct Check
{
    bool goOn = false;
    QStringList seen;
    int exits = 0;
    ModalScript *script = nullptr;
};

// Warnings logged while a check runs.
QStringList g_warnings;

// A message handler is a plain function that can carry no state, so the lines go to a global list.
// Messages of other types are dropped while it is installed.
void recordWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        g_warnings << message;
}

// Records warnings for as long as it lives.
class WarningLog
{
public:
    // Installing a handler returns the one before it, which the destructor puts back. There is one
    // handler for the whole process, so nested logs must end in the reverse order of their start,
    // as scoped objects do.
    WarningLog()
        : m_previous(qInstallMessageHandler(recordWarnings))
    {
        g_warnings.clear();
    }
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    QString joined() const { return g_warnings.join(QLatin1Char('\n')); }

private:
    QtMessageHandler m_previous;
};

} // namespace

class TestUpgradeManager : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DevServerFixture> m_fixture;
    std::unique_ptr<TestInstallation> m_installation;
    // Texts of the message boxes from the latest check(); the next call replaces them.
    QStringList m_scriptTexts;
    // Set and read in the wrong-content row alone, where the log must name the digest that the
    // list gives.
    QString m_expectedDigest;

    // Runs one check with the dialogs answered as given.
    Check check(const QMap<QString, QString> &answers, const QString &account = QStringLiteral("teacher"))
    {
        Check result;
        // The script has to exist before the check starts, as checkUpgrade() blocks in its modal
        // dialogs until something answers them. Keys are class names, values the object names of
        // the buttons.
        ModalScript script(answers);
        script.saveScreenshots(TestSupport::outputFolder() + QStringLiteral("/upgrade"), QStringLiteral("check-"));
        UpgradeManager manager(account);
        // The handler returns instead of ending the process, so checkUpgrade() comes back here
        // even after a hand-off. It writes to a local by reference, which is sound because the
        // manager is destroyed before the result.
        manager.setExitHandler([&result] { ++result.exits; });
        result.goOn = manager.checkUpgrade();
        result.seen = script.seen();
        m_scriptTexts = script.texts(QStringLiteral("KvMessageBox"));
        return result;
    }

    // To be called before check(), which fetches the record as it runs.
    void serve(const DevVersionRecord &record) { m_fixture->data().setVersionDocument(record.toJson()); }

private slots:
    void initTestCase() { QCoreApplication::setApplicationVersion(kRunning); }

    void init()
    {
        m_fixture = std::make_unique<DevServerFixture>();
        QVERIFY2(m_fixture->isRunning(), qPrintable(m_fixture->errorString()));
        m_fixture->pointClientAt();
        m_installation = std::make_unique<TestInstallation>(TestSupport::sandbox() + QStringLiteral("/install"));
        // These two names turn up again in the hand-off, as the list of what is installed.
        m_installation->install({{"README.txt", "Orbel Client 1.0.0\n"}, {"old.txt", "old"}});
        // In place of the real installer comes one that notes its arguments, so a test can read
        // the call and nothing in the folder is replaced.
        m_installation->writeRecordingInstaller();
        // The setting is kept between tests, so a mobile from an earlier row would still choose
        // the list. Left empty, the account name is used instead.
        KvConfig::setString(QStringLiteral("UserData"), QStringLiteral("mobile"), QString());
    }

    void cleanup()
    {
        m_installation.reset();
        m_fixture.reset();
    }

    // clang-format off
    void theRecordDecidesTheDialog_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("seen");
        QTest::addColumn<bool>("goOn");
        // The check's steps as the log tells them.
        QTest::addColumn<QStringList>("steps");
        // The expected steps show how far the check came. A notice ends it before the versions are
        // compared, so that row has the first line alone.
        const QStringList upToDate{"Completed...", "----当前版本: 1.0.0", "----服务端最新版本: 1.0.0",
                                   "------当前版本为最新版本------"};
        const QStringList optional{"Completed...", "----当前版本: 1.0.0", "----服务端最新版本: 1.1.0", "----选择升级----"};
        const QStringList forced{"Completed...", "----当前版本: 1.0.0", "----服务端最新版本: 1.1.0", "----强制升级----"};
        const QStringList notice{"Completed..."};
        QTest::newRow("up to date") << "none" << "" << QStringList() << true << upToDate;
        QTest::newRow("optional, next time") << "optional" << "pushButton_ignore" << QStringList{"UpgradeSelectDialog"} << true << optional;
        // Closing the optional dialog counts as "next time": the program goes on.
        QTest::newRow("optional, closed") << "optional" << "pushButton_close" << QStringList{"UpgradeSelectDialog"} << true << optional;
        // Closing the forced dialog does not get round it: the flag is false and the program must
        // not go on.
        QTest::newRow("forced, closed") << "forced" << "pushButton_close" << QStringList{"UpgradeInfoDialog"} << false << forced;
        QTest::newRow("notice, ignored") << "notice" << "pushButton_OK" << QStringList{"UpgradePromptDialog"} << true << notice;
        // The notice tells its two buttons apart: OK goes on, closing does not.
        QTest::newRow("notice, closed") << "notice" << "btnMenu_Close" << QStringList{"UpgradePromptDialog"} << false << notice;
    }
    // clang-format on

    void theRecordDecidesTheDialog()
    {
        QFETCH(QString, kind);
        QFETCH(QString, answer);
        DevVersionRecord record;
        // An unknown kind fails here, so a misspelt row cannot pass on an empty record.
        QVERIFY(DevVersionRecord::byName(kind, kRunning, kLatest, &record));
        serve(record);
        LogLines log;
        // The same button is offered to all three dialogs, since the row's list of seen dialogs
        // decides which one should have come up.
        const Check result = check(
            {{"UpgradeSelectDialog", answer}, {"UpgradeInfoDialog", answer}, {"UpgradePromptDialog", answer}});
        QStringList steps;
        // Other debug lines may be logged meanwhile, so just those with the check's own beginnings
        // are kept, in their order.
        for (const QString &line : log.lines(QtDebugMsg)) {
            if (line.startsWith(QLatin1String("Completed")) || line.startsWith(QLatin1String("----")))
                steps << line;
        }
        QTEST(steps, "steps");
        QTEST(result.seen, "seen");
        QTEST(result.goOn, "goOn");
        // The request carries the account with "_2" appended.
        QCOMPARE(m_fixture->http().lastParams(QStringLiteral("version/pc")).value("type").toString(),
                 QStringLiteral("teacher_2"));
        // Declining downloads nothing and starts nothing.
        QCOMPARE(m_fixture->server().updateHost().hits(QStringLiteral("hash/1_1_0.sha1")), 0);
        QCOMPARE(result.exits, 0);
        QVERIFY(m_installation->installerCall().isEmpty());
    }

    void anUpToDateClientIsNeverForced()
    {
        // The running version is the latest, though below the minimum.
        DevVersionRecord record = DevVersionRecord::upToDate(kRunning);
        // The latest is 1.0.0 and the minimum 2.0.0. Judged by the minimum alone, 1.0.0 would be
        // forced to upgrade, to a version it already has; being the latest must be settled first.
        record.setGeneral({kRunning, QStringLiteral("2.0.0"), QString(), {}});
        serve(record);
        const Check result = check({});
        QVERIFY(result.seen.isEmpty());
        QVERIFY(result.goOn);
    }

    // clang-format off
    void compareVersionOrdersVersions_data()
    {
        // The expected values fit a version read as one number, with three digits each for the
        // second and third part: 1.3.0 is 1003000 and 1.2.9 is 1002009, which differ by 991. The
        // two texts below spell the ends of the 64-bit range in that form.
        const qint64 highest = std::numeric_limits<qint64>::max();
        const qint64 lowest = std::numeric_limits<qint64>::min();
        const QString top = QStringLiteral("9223372036854.775.807");
        const QString bottom = QStringLiteral("-9223372036854.775.808");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<qint64>("difference");
        QTest::newRow("equal")                << "1.2.3"   << "1.2.3"   << qint64(0);
        // Compared as text, "10" would sort before "3"; as numbers, 1002003 - 1002010 = -7.
        QTest::newRow("patch 10 beats 3")     << "1.2.3"   << "1.2.10"  << qint64(-7);
        QTest::newRow("newer minor")          << "1.3.0"   << "1.2.9"   << qint64(1000 - 9);
        // Fewer than three parts give no order at all: the result is 0 whatever the other side is.
        QTest::newRow("two parts are equal")  << "1.2"     << "9.9.9"   << qint64(0);
        QTest::newRow("a fourth part is cut") << "1.2.3.4" << "1.2.3"   << qint64(0);
        // One bad character makes the whole version 0, not just its last part: 0 - 1 = -1.
        QTest::newRow("not a number is 0")    << "1.2.3a"  << "0.0.1"   << qint64(-1);
        // 1000000 minus the lowest value is more than 64 bits can hold, so the result stops at the
        // highest instead of wrapping round to a negative number.
        QTest::newRow("above the lowest")     << "1.0.0"   << bottom    << highest;
        QTest::newRow("the lowest is older")  << bottom    << "1.0.0"   << lowest;
        QTest::newRow("highest over lowest")  << top       << bottom    << highest;
        QTest::newRow("lowest under highest") << bottom    << top       << lowest;
        QTest::newRow("lowest against itself") << bottom   << bottom    << qint64(0);
        // The last two rows just fit: 0 + 9223372036854775807 is the highest itself, and
        // -9223372036854775807 - 1 the lowest. They show that the limit does not set in one too
        // early.
        QTest::newRow("highest less one")     << "0.0.0"   << "-9223372036854.775.807" << highest;
        QTest::newRow("down to the lowest")   << "-9223372036854.775.807" << "0.0.1" << lowest;
    }
    // clang-format on

    void compareVersionOrdersVersions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        // The result is the difference itself and not just its sign: positive when the first
        // version is newer, negative when it is older.
        QTEST(UpgradeManager::compareVersion(a, b), "difference");
    }

    // clang-format off
    void versionsAtTheEndsOfTheRangeKeepTheirOrder_data()
    {
        const QString bottom = QStringLiteral("-9223372036854.775.808");
        QTest::addColumn<QString>("latest");
        QTest::addColumn<QString>("noticeBelow");
        // If the difference wrapped round, the running 1.0.0 would look older than the lowest
        // version and an upgrade dialog would open. The second row asks the same of the notice,
        // whose own bound is then the lowest version.
        QTest::newRow("latest far below") << bottom << QString();
        QTest::newRow("notice far below") << kRunning << bottom;
    }
    // clang-format on

    void versionsAtTheEndsOfTheRangeKeepTheirOrder()
    {
        QFETCH(QString, latest);
        QFETCH(QString, noticeBelow);
        DevVersionRecord record = DevVersionRecord::upToDate(kRunning);
        // The same value is both latest and minimum, so a wrong order would show as a forced
        // upgrade.
        record.setGeneral({latest, latest, QString(), {}});
        if (!noticeBelow.isEmpty())
            record.setInstallNotice(noticeBelow, {}, kLatest, QStringLiteral("notes"));
        serve(record);
        // The running version is newer than both: nothing to show.
        const Check result = check({{"UpgradeSelectDialog", "pushButton_ignore"},
                                    {"UpgradeInfoDialog", "pushButton_close"},
                                    {"UpgradePromptDialog", "pushButton_OK"}});
        // No dialog is expected, yet answers were given for three: one that opens by mistake is
        // then closed and listed here, and does not hold up the run.
        QCOMPARE(result.seen, QStringList());
        QVERIFY(result.goOn);
    }

    // clang-format off
    void theListsFollowTheSignedInMobile_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QStringList>("seen");
        QTest::newRow("white list: forced") << "13900000001" << QStringList{"UpgradeInfoDialog"};
        QTest::newRow("black list: nothing") << "13900000002" << QStringList();
        QTest::newRow("both: white wins") << "13900000003" << QStringList{"UpgradeInfoDialog"};
        QTest::newRow("neither: optional") << "13900000009" << QStringList{"UpgradeSelectDialog"};
        // With no mobile stored, the account "teacher" is looked up, and the white list holds it.
        QTest::newRow("no mobile: the account") << "" << QStringList{"UpgradeInfoDialog"};
    }
    // clang-format on

    void theListsFollowTheSignedInMobile()
    {
        // Each source leads to another outcome, so the dialog tells which one was used: the
        // general record offers 1.1.0, the white list also makes it the minimum and so forces it,
        // and the black list gives 1.0.0 as the latest, which asks for nothing.
        DevVersionRecord record = DevVersionRecord::optional(kRunning, kLatest);
        record.setWhiteList({kLatest, kLatest, QString(), {"13900000001", "13900000003", "teacher"}});
        record.setBlackList({kRunning, kRunning, QString(), {"13900000002", "13900000003"}});
        serve(record);
        QFETCH(QString, mobile);
        // Must come after init(), which empties the setting, and before the check reads it.
        KvConfig::setString(QStringLiteral("UserData"), QStringLiteral("mobile"), mobile);
        const Check result = check(
            {{"UpgradeSelectDialog", "pushButton_ignore"}, {"UpgradeInfoDialog", "pushButton_close"}});
        QTEST(result.seen, "seen");
    }

    void anEmptyInstallObjectShowsNoNotice()
    {
        QJsonObject document = DevVersionRecord::upToDate(kRunning).toJson();
        // The key is there but its object holds no fields. Testing for the key alone would open a
        // notice with nothing in it.
        document.insert(QStringLiteral("install"), QJsonObject());
        m_fixture->data().setVersionDocument(document);
        QVERIFY(check({}).seen.isEmpty());
    }

    void theNoticeEndsTheCheck()
    {
        // A newer version too, but the notice comes first and alone.
        DevVersionRecord record = DevVersionRecord::forced(kRunning, kLatest);
        // The running 1.0.0 is not below 0.9.0; it is being named in the list that calls for the
        // notice. The forced upgrade in the same record must then not follow.
        record.setInstallNotice(QStringLiteral("0.9.0"), {kRunning}, kLatest, QStringLiteral("notes"));
        serve(record);
        const Check result = check({{"UpgradePromptDialog", "pushButton_OK"}});
        QCOMPARE(result.seen, QStringList{"UpgradePromptDialog"});
        QVERIFY(result.goOn);
    }

    void aFailedRequestIsShownAndTheProgramGoesOn()
    {
        m_fixture->http().injectFault(QStringLiteral("version/pc"), DevFault::appError(77, QStringLiteral("维护中")),
                                      -1);
        WarningLog log;
        const Check result = check({{"KvMessageBox", "pushButton_OK"}});
        // The log says why, not only that.
        QVERIFY2(log.joined().contains(QStringLiteral("the update check failed: \"维护中\"")),
                 qPrintable(log.joined()));
        QCOMPARE(result.seen, QStringList{"KvMessageBox"});
        // The server's message comes straight after the fixed words. value(0) gives an empty text
        // if no box opened, so the test fails here without reading past the end.
        QVERIFY(m_scriptTexts.value(0).contains(QStringLiteral("版本信息获取失败维护中")));
        // A check that could not be made does not keep the user out.
        QVERIFY(result.goOn);
    }

    void aMissingInstallerStopsBeforeTheDownload()
    {
        serve(DevVersionRecord::forced(kRunning, kLatest));
        // Replaces the installer registered in init() by a path where nothing exists.
        m_installation->registerInstaller(m_installation->folder() + QStringLiteral("/no-such-installer"));
        const Check result = check({{"UpgradeInfoDialog", "pushButton_upgrade"}, {"KvMessageBox", "pushButton_OK"}});
        QCOMPARE(result.seen, (QStringList{"UpgradeInfoDialog", "KvMessageBox"}));
        QVERIFY(m_scriptTexts.value(0).contains(QStringLiteral("自动升级模块丢失，请从官方网站下载完整安装包安装。")));
        // The forced upgrade still stands, so the program must not go on. An installer that is
        // found but cannot be started is treated differently, see the last test.
        QVERIFY(!result.goOn);
        QCOMPARE(m_fixture->server().updateHost().hits(QStringLiteral("hash/1_1_0.sha1")), 0);
    }

    void anAcceptedUpgradeIsHandedToTheInstaller()
    {
        serve(DevVersionRecord::optional(kRunning, kLatest));
        // The download dialog gets no button; it has to close by itself when the files are there.
        const Check result = check({{"UpgradeSelectDialog", "pushButton_upgrade"}, {"DownloadDialog", QString()}});
        QCOMPARE(result.seen, (QStringList{"UpgradeSelectDialog", "DownloadDialog"}));
        QCOMPARE(result.exits, 1);

        // The installer runs as a process of its own and may still be writing when check()
        // returns. Seven line ends mean that the seven arguments, one on each line, have arrived
        // complete.
        QTRY_COMPARE_WITH_TIMEOUT(m_installation->installerCall().count(QLatin1Char('\n')), 7, 10000);
        const QStringList call = m_installation->installerCall().split(QLatin1Char('\n'));
        QCOMPARE(call.at(0), QStringLiteral("--upgrade"));
        QCOMPARE(call.at(1), kLatest);
        // The files of the new release, joined by a dollar sign; the next argument lists the
        // installed ones in the same way. README.txt is in both, old.txt only among the installed.
        QCOMPARE(call.at(3), QStringLiteral("README.txt$notes/changes.txt$plugins/libdemo.so"));
        QCOMPARE(call.at(4), QStringLiteral("README.txt$old.txt"));
        QCOMPARE(call.at(5), m_installation->folder());
        // The process id of the client, by which the installer can tell when it has ended.
        QCOMPARE(call.at(6), QString::number(QCoreApplication::applicationPid()));
        // The downloaded files are left to the installer.
        const QString downloads = call.at(2);
        QVERIFY(QFile::exists(downloads + QStringLiteral("/1_1_0.sha1")));
        QCOMPARE(TestInstallation::readFile(downloads + QStringLiteral("/data/plugins/libdemo.so")),
                 m_fixture->server().updateHost().files(kLatest).value("plugins/libdemo.so"));
        // The recording installer leaves the download where it is, so the test clears it away.
        QDir(downloads).removeRecursively();
    }

    // clang-format off
    void aFailedDownloadInstallsNothing_data()
    {
        // The enum travels as an int, a type QtTest can hold in a column, and is cast back where
        // it is used. "message" is looked for in the box, "logged" in the warnings.
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("logged");
        QTest::newRow("wrong content") << int(DevUpdateHost::WrongContent) << "Cryptographic hashes do not match."
                                       << "the SHA-1 of";
        QTest::newRow("truncated transfer") << int(DevUpdateHost::TruncatedTransfer) << "Connection closed"
                                            << "the update download failed: Connection closed";
        QTest::newRow("missing file") << int(DevUpdateHost::MissingFile) << "server replied: Not Found"
                                      << "the update download failed: Error transferring";
        // A listed name that climbs out with ".." must be refused before it is written anywhere;
        // both the box and the log give the name.
        QTest::newRow("name outside the folder") << int(DevUpdateHost::NameOutside) << "../plugins/libdemo.so"
                                                 << "outside the program folder: ../plugins/libdemo.so";
    }
    // clang-format on

    void aFailedDownloadInstallsNothing()
    {
        QFETCH(int, fault);
        QFETCH(QString, message);
        QFETCH(QString, logged);
        serve(DevVersionRecord::forced(kRunning, kLatest));
        // One file of the release is spoilt, so the whole update has to be given up even though
        // the others are in order.
        m_fixture->server().updateHost().injectFault(kLatest, QStringLiteral("plugins/libdemo.so"),
                                                     DevUpdateHost::Fault(fault));
        if (fault == DevUpdateHost::WrongContent) {
            // The bytes that come and the digest the list gives, both logged.
            const QByteArray listed = m_fixture->server().updateHost().files(kLatest).value("plugins/libdemo.so");
            // Hashed from the host's own copy of the file, which is what its list describes, and
            // not from the spoilt bytes that are sent.
            m_expectedDigest = QString::fromLatin1(QCryptographicHash::hash(listed, QCryptographicHash::Sha1).toHex());
        }
        WarningLog log;
        // Taken before the check, to show afterwards that a failed download has left the installed
        // files as they were.
        const TestInstallation::Files before = m_installation->files();
        const Check result = check({{"UpgradeInfoDialog", "pushButton_upgrade"},
                                    {"DownloadDialog", QString()},
                                    {"KvMessageBox", "pushButton_OK"}});
        // The download dialog has gone by the time the error box reports; no installer is called
        // and the exit handler stays unused.
        QCOMPARE(result.seen, (QStringList{"UpgradeInfoDialog", "DownloadDialog", "KvMessageBox"}));
        QVERIFY2(m_scriptTexts.value(0).contains(message), qPrintable(m_scriptTexts.value(0)));
        QVERIFY(!result.goOn);
        QCOMPARE(result.exits, 0);
        QVERIFY(m_installation->installerCall().isEmpty());
        QCOMPARE(m_installation->files(), before);
        QVERIFY2(log.joined().contains(logged), qPrintable(log.joined()));
        if (fault == DevUpdateHost::WrongContent)
            QVERIFY2(log.joined().contains("the list says " + m_expectedDigest), qPrintable(log.joined()));
    }

    void aFailedInstallerStartLetsTheProgramGoOn()
    {
        serve(DevVersionRecord::forced(kRunning, kLatest));
        // There, but not a program that can be started.
        const QString notAProgram = m_installation->folder() + QStringLiteral("/installer.txt");
        TestInstallation::writeFile(notAProgram, "not a program");
        m_installation->registerInstaller(notAProgram);
        LogLines log;
        const Check result = check({{"UpgradeInfoDialog", "pushButton_upgrade"},
                                    {"DownloadDialog", QString()},
                                    {"KvMessageBox", "pushButton_OK"}});
        QCOMPARE(result.seen, (QStringList{"UpgradeInfoDialog", "DownloadDialog", "KvMessageBox"}));
        QVERIFY(m_scriptTexts.value(0).contains(QStringLiteral("自动升级模块调起失败")));
        QVERIFY(m_scriptTexts.value(0).contains(notAProgram));
        // The box's text is also the warning line, as it stands.
        const QStringList failed = log.lines(QStringLiteral("自动升级模块调起失败"));
        // The text has several lines but is logged as one message, so one entry is expected; the
        // next check finds the same entry among the warnings.
        QCOMPARE(failed.size(), 1);
        QVERIFY(log.lines(QtWarningMsg).contains(failed.first()));
        // The arguments are written one to a line. The folder of the download stands among them
        // and is not known beforehand, so the beginning and the end are compared and the middle is
        // left out.
        QVERIFY2(failed.first().startsWith(
                     QStringLiteral("自动升级模块调起失败\n path:%1 \n param: --upgrade\n1.1.0\n").arg(notAProgram)),
                 qPrintable(failed.first()));
        // The installer's working directory is the installation folder.
        QVERIFY2(failed.first().endsWith(QStringLiteral(" \n wd: %1\n").arg(m_installation->folder())),
                 qPrintable(failed.first()));
        // The client ends only after a successful start. As nothing was started, it has to stay
        // alive and goes on, although the upgrade was a forced one.
        QCOMPARE(result.exits, 0);
        QVERIFY(result.goOn);
    }
};

QTEST_MAIN(TestUpgradeManager)
#include "tst_upgrademanager.moc"
