// The updater program: what it installs from a download, what it refuses,
// and that a refused or failed upgrade leaves the installed program as it
// was. The last cases run the program itself, as the client starts it.

#include "updater/upgradeinstaller.h"

#include "devserver/devupdatehost.h"
#include "platform/install/installrecord.h"
#include "testinstallation.h"
#include "testsupport.h"

#include <QProcess>
#include <QSettings>
#include <QTest>

namespace {

// The download's list file is named after this version with underscores for the dots, so "1.1.0"
// goes with "1_1_0.sha1" in writeDownload(). Change both together.
const QString kVersion = QStringLiteral("1.1.0");
using Files = TestInstallation::Files;

// Together with kRelease this covers the four fates of a file: OrbelClient.bin changes its
// content, plugins/old.so goes, plugins/new.so comes and same.txt stays as it is.
const Files kInstalled{{"OrbelClient.bin", "old client"}, {"plugins/old.so", "old plugin"}, {"same.txt", "same"}};
const Files kRelease{{"OrbelClient.bin", "new client"}, {"plugins/new.so", "new plugin"}, {"same.txt", "same"}};
// A changed file counts as added and as removed, so OrbelClient.bin is in both lists. same.txt is
// in neither and has to survive an upgrade untouched.
const QStringList kAdded{"OrbelClient.bin", "plugins/new.so"};
const QStringList kRemoved{"OrbelClient.bin", "plugins/old.so"};

// A download folder as the client leaves it: the list and the added files.
QString writeDownload(const Files &release, const QStringList &added, const Files &tampered = {})
{
    // One fixed folder serves all cases, so it is emptied first. Otherwise a file left by an
    // earlier case could stand in for one the current case leaves out.
    const QString folder = TestSupport::sandbox() + QStringLiteral("/download");
    QDir(folder).removeRecursively();
    // The list covers the whole release, same.txt included, while data/ gets just the added files.
    // The hashes come from the genuine contents even when a file is tampered with, which is what
    // makes the two disagree.
    TestInstallation::writeFile(folder + QStringLiteral("/1_1_0.sha1"), DevUpdateHost::hashList(release));
    for (const QString &name : added)
        TestInstallation::writeFile(folder + QStringLiteral("/data/") + name,
                                    tampered.value(name, release.value(name)));
    return folder;
}

} // namespace

class TestUpgradeInstaller : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestInstallation> m_installation;

    // Sets up an upgrade over the current installation. The defaults describe the good upgrade
    // from kInstalled to kRelease, so a case passes only the list it wants to spoil.
    UpgradeInstaller installer(const QString &download, const QStringList &added = kAdded,
                               const QStringList &removed = kRemoved) const
    {
        return UpgradeInstaller(m_installation->folder(), kVersion, download, added, removed);
    }

private slots:
    // Qt Test runs this before each test function and each data row, so a case may change the
    // installation freely. The new TestInstallation is built before the assignment destroys the
    // previous one, and the old files are written after both.
    void init()
    {
        m_installation = std::make_unique<TestInstallation>(TestSupport::sandbox() + QStringLiteral("/install"));
        m_installation->install(kInstalled);
    }

    void splitsTheHandedLists()
    {
        // An empty argument has to give no names at all, not one empty name. The "$" is the
        // separator the last cases use when they join the lists for the command line, and a "/"
        // inside a name is left alone.
        QCOMPARE(UpgradeInstaller::splitList(QString()), QStringList());
        QCOMPARE(UpgradeInstaller::splitList(QStringLiteral("a$b/c")), (QStringList{"a", "b/c"}));
    }

    void installsTheRelease()
    {
        UpgradeInstaller upgrade = installer(writeDownload(kRelease, kAdded));
        QString error;
        QVERIFY2(upgrade.install(&error), qPrintable(error));
        // Comparing the whole set of files also proves that plugins/old.so is gone and that
        // same.txt is still there, although the download has no copy of it.
        QCOMPARE(m_installation->files(), kRelease);
        QCOMPARE(m_installation->installedList(), DevUpdateHost::hashList(kRelease));

        const QString config = TestSupport::sandbox() + QStringLiteral("/config-folder");
        // Recording the version is a step of its own after install(), and it writes to the
        // configuration folder it is given, not to the installation.
        QVERIFY(upgrade.recordVersion(config, &error));
        QCOMPARE(
            QSettings(config + QStringLiteral("/config.ini"), QSettings::IniFormat).value("version/version").toString(),
            kVersion);
    }

    // clang-format off
    void refusesAndKeepsTheInstalledFiles_data()
    {
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<Files>("tampered");
        QTest::addColumn<QString>("message");
        // The list holds the hash of "new plugin" while data/ holds "evil plugin".
        QTest::newRow("tampered file") << kAdded << kRemoved << Files{{"plugins/new.so", "evil plugin"}} << "does not match its SHA-1";
        // The test gives this name a hash in the list, so the refusal has to come from the name
        // and not from a missing SHA-1.
        QTest::newRow("a name outside") << QStringList{"../outside.txt"} << QStringList() << Files() << "refused file name";
        // The added files are all good here, so the name to be removed is the sole reason to
        // refuse.
        QTest::newRow("removing outside") << kAdded << QStringList{"../../etc/hosts"} << Files() << "refused file name";
        QTest::newRow("not in the list") << QStringList{"unlisted.txt"} << QStringList() << Files() << "has no SHA-1";
    }
    // clang-format on

    void refusesAndKeepsTheInstalledFiles()
    {
        QFETCH(QStringList, added);
        QFETCH(QStringList, removed);
        QFETCH(Files, tampered);
        Files release = kRelease;
        // Gives every extra name a place in the hash list except unlisted.txt, whose row needs it
        // to be absent.
        for (const QString &name : added) {
            if (!release.contains(name) && name != QLatin1String("unlisted.txt"))
                release.insert(name, "x");
        }
        // Writes kAdded and not the row's own list, so the test itself never creates a file
        // through a name with "../" in it.
        QString download = writeDownload(release, kAdded, tampered);
        // The file does exist in the download, so its row fails for want of a hash and not for
        // want of a file.
        TestInstallation::writeFile(download + QStringLiteral("/data/unlisted.txt"), "x");
        QString error;
        QVERIFY(!installer(download, added, removed).install(&error));
        QFETCH(QString, message);
        QVERIFY2(error.contains(message), qPrintable(error));
        // A refusal must leave both the files and the installed hash list as init() made them.
        QCOMPARE(m_installation->files(), kInstalled);
        QCOMPARE(m_installation->installedList(), DevUpdateHost::hashList(kInstalled));
    }

    void aFailureHalfWayPutsEverythingBack()
    {
        // "same.txt/x" cannot be made while "same.txt" is a file.
        Files release = kRelease;
        // The name has a hash and a file in the download, where same.txt itself is not present and
        // so does not block the folder. The checks therefore pass and the failure comes while
        // copying, with this name last in the list.
        release.insert(QStringLiteral("same.txt/x"), "x");
        const QStringList added = kAdded + QStringList{"same.txt/x"};
        QString error;
        QVERIFY(!installer(writeDownload(release, added), added).install(&error));
        QVERIFY2(error.contains(QLatin1String("cannot copy")), qPrintable(error));
        QCOMPARE(m_installation->files(), kInstalled);
        QCOMPARE(m_installation->installedList(), DevUpdateHost::hashList(kInstalled));
    }

    void theProgramInstallsAndStartsTheClient()
    {
        m_installation->registerInstaller(TestSupport::programFolder() + QStringLiteral("/OrbelUpdater"));
        const QString download = writeDownload(kRelease, kAdded);
        QProcess updater;
        // None of the arguments names the installation folder; the working directory is set to it
        // instead.
        updater.setWorkingDirectory(m_installation->folder());
        updater.start(TestSupport::programFolder() + QStringLiteral("/OrbelUpdater"),
                      {QStringLiteral("--upgrade"), kVersion, download, kAdded.join('$'), kRemoved.join('$')});
        QVERIFY(updater.waitForFinished(30000));
        QCOMPARE(updater.exitCode(), 0);
        QCOMPARE(m_installation->files(), kRelease);
        QVERIFY(InstallRecord().upgraded());
        // After a successful upgrade the updater clears the download away.
        QVERIFY(!QDir(download).exists());
        // The updater has already ended by now, and the marker may come later than its exit, so it
        // is polled for up to ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_installation->restartMarker()), 10000);
    }

    void theProgramRefusesATamperedDownloadAndStartsTheOldClient()
    {
        const QString download = writeDownload(kRelease, kAdded, {{"OrbelClient.bin", "tampered client"}});
        QProcess updater;
        updater.setWorkingDirectory(m_installation->folder());
        updater.start(TestSupport::programFolder() + QStringLiteral("/OrbelUpdater"),
                      {QStringLiteral("--upgrade"), kVersion, download, kAdded.join('$'), kRemoved.join('$')});
        QVERIFY(updater.waitForFinished(30000));
        QCOMPARE(updater.exitCode(), 1);
        QVERIFY(updater.readAllStandardError().contains("does not match its SHA-1"));
        // The result is in the installer's log file too.
        const QDir logs(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/vesta/OrbelUpdater/log"));
        // QDir::Time puts the newest file first, so first() is the log of this run even if earlier
        // runs left theirs in the folder.
        const QStringList files = logs.entryList({QStringLiteral("OrbelUpdater_*.txt")}, QDir::Files, QDir::Time);
        QVERIFY(!files.isEmpty());
        QFile log(logs.filePath(files.first()));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        QVERIFY2(text.contains("[Critical]") && text.contains("the download is refused")
                     && text.contains("does not match its SHA-1"),
                 text.constData());
        QCOMPARE(m_installation->files(), kInstalled);
        QVERIFY(!InstallRecord().upgraded());
        // The old client comes back all the same.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_installation->restartMarker()), 10000);
    }

    // Unlike an upgrade, registering takes the installation folder as an argument. The record then
    // names the updater itself as the uninstall program.
    void theProgramRegistersAnInstallation()
    {
        QProcess updater;
        updater.start(TestSupport::programFolder() + QStringLiteral("/OrbelUpdater"),
                      {QStringLiteral("--register"), m_installation->folder()});
        QVERIFY(updater.waitForFinished(30000));
        QCOMPARE(updater.exitCode(), 0);
        const InstallRecord record;
        QCOMPARE(record.uninstallString(), TestSupport::programFolder() + QStringLiteral("/OrbelUpdater"));
        QCOMPARE(record.installLocation(), m_installation->folder());
    }
};

// The test needs no window of its own, so a QCoreApplication without a display is enough.
QTEST_GUILESS_MAIN(TestUpgradeInstaller)
#include "tst_upgradeinstaller.moc"
