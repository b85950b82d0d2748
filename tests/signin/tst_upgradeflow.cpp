// The whole upgrade as a teacher meets it, under X against the stand-in
// server: the check runs in a client process of its own, the real installer
// program replaces the files once the client has ended, and starts the
// client again.

#include "core/kvconfig.h"
#include "devserver/devserverfixture.h"
#include "devserver/devversionrecord.h"
#include "platform/install/installrecord.h"
#include "testinstallation.h"
#include "testsupport.h"

#include <QProcess>
#include <QSettings>
#include <QTest>

namespace {

const QString kRunning = QStringLiteral("1.0.0");
// The skipped-update test looks for the list file by the literal name 1_1_0, so it counts on this
// version being 1.1.0.
const QString kLatest = DevUpdateHost::demoVersion();

// What one run of the probe left behind. A program that could not be started also ends up as
// finished, since its state is NotRunning; it takes the printed text to tell the two apart.
struct ProbeRun
{
    bool finished = false;
    int exitCode = -1;
    QString output;
    QString errors;
};

} // namespace

class TestUpgradeFlow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DevServerFixture> m_fixture;
    std::unique_ptr<TestInstallation> m_installation;
    // Serves as both the starting point and the expected result when nothing is installed. After a
    // forced update the folder must equal the release exactly, so an old file that the release
    // lacks has to be gone.
    const TestInstallation::Files m_installed{{"README.txt", "Orbel Client 1.0.0\n"}, {"old/gone.txt", "old"}};

    // Runs the client's check; the event loop keeps serving meanwhile.
    ProbeRun runProbe(const QStringList &answers)
    {
        // The account comes first, then one "Dialog=button" argument for each dialog to be
        // answered.
        QProcess probe;
        probe.start(QStringLiteral(UPGRADEPROBE), QStringList{QStringLiteral("teacher")} + answers);
        ProbeRun run;
        // waitForFinished() in this place would block the event loop, and the probe would wait in
        // vain for its replies.
        run.finished = QTest::qWaitFor([&probe] { return probe.state() == QProcess::NotRunning; }, 60000);
        if (!run.finished)
            probe.kill();
        // Collects a probe that was just killed; for one that has already ended it returns at
        // once. The output is read after this, so it is complete.
        probe.waitForFinished(5000);
        run.exitCode = probe.exitCode();
        run.output = QString::fromUtf8(probe.readAllStandardOutput());
        run.errors = QString::fromUtf8(probe.readAllStandardError());
        return run;
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<DevServerFixture>();
        QVERIFY2(m_fixture->isRunning(), qPrintable(m_fixture->errorString()));
        m_fixture->pointClientAt();
        // Written to the configuration file, through which the separate client process learns
        // which version it is.
        KvConfig::setString(QStringLiteral("version"), QStringLiteral("version"), kRunning);
        m_installation = std::make_unique<TestInstallation>(TestSupport::sandbox() + QStringLiteral("/install"));
        m_installation->install(m_installed);
        m_installation->registerInstaller(TestSupport::programFolder() + QStringLiteral("/OrbelUpdater"));
    }

    void cleanup()
    {
        // QtTest calls this after a failed test too, so the next one starts from a new server and
        // folder.
        m_installation.reset();
        m_fixture.reset();
    }

    void anUpToDateClientGoesStraightOn()
    {
        m_fixture->data().setVersionDocument(DevVersionRecord::upToDate(kRunning).toJson());
        const ProbeRun run = runProbe({});
        QVERIFY2(run.finished, qPrintable(run.errors));
        // Nothing was seen, so no dialog opened, and the flag lets the client go on.
        QCOMPARE(run.output, QStringLiteral("seen=\ngoOn=1\n"));
        QCOMPARE(m_installation->files(), m_installed);
    }

    void anOptionalUpdateCanBeSkipped()
    {
        m_fixture->data().setVersionDocument(DevVersionRecord::optional(kRunning, kLatest).toJson());
        const ProbeRun run = runProbe({QStringLiteral("UpgradeSelectDialog=pushButton_ignore")});
        QVERIFY2(run.finished, qPrintable(run.errors));
        QCOMPARE(run.output, QStringLiteral("seen=UpgradeSelectDialog\ngoOn=1\n"));
        // No request for the list of hashes means that no download was begun.
        QCOMPARE(m_fixture->server().updateHost().hits(QStringLiteral("hash/1_1_0.sha1")), 0);
        QCOMPARE(m_installation->files(), m_installed);
        QVERIFY(!QFile::exists(m_installation->restartMarker()));
    }

    void aForcedUpdateIsInstalledAndTheClientComesBack()
    {
        m_fixture->data().setVersionDocument(DevVersionRecord::forced(kRunning, kLatest).toJson());
        // The download dialog is named without a button: it is expected, but closes by itself.
        const ProbeRun run = runProbe(
            {QStringLiteral("UpgradeInfoDialog=pushButton_upgrade"), QStringLiteral("DownloadDialog=")});
        QVERIFY2(run.finished, qPrintable(run.errors));
        // The installer asked the client to quit; it ended without going on.
        QCOMPARE(run.exitCode, 0);
        // The probe's summary is missing because the process ended inside the check, before it
        // could print one.
        QCOMPARE(run.output, QString());
        QVERIFY2(run.errors.contains(QLatin1String("##Upgrade before exit")), qPrintable(run.errors));

        // The installer starts the client again once the files are in place.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_installation->restartMarker()), 30000);
        const TestInstallation::Files release = m_fixture->server().updateHost().files(kLatest);
        QCOMPARE(m_installation->files(), release);
        QCOMPARE(m_installation->installedList(), DevUpdateHost::hashList(release));
        // Reads the file afresh, as the new version was written by another process.
        QSettings config(KvConfig::filePath(), QSettings::IniFormat);
        QCOMPARE(config.value(QStringLiteral("version/version")).toString(), kLatest);
        QVERIFY(InstallRecord().upgraded());
    }
};

QTEST_MAIN(TestUpgradeFlow)
#include "tst_upgradeflow.moc"
