// The update download against the stand-in download host: which files it
// fetches and where they land, and every way a download must fail without
// leaving anything usable behind.

#include "signin/downloaddialog.h"
#include "signin/filedownloader.h"

#include "devserver/devserverfixture.h"
#include "modalscript.h"
#include "testinstallation.h"
#include "testsupport.h"

#include "core/kvconfig.h"
#include "service/tzendpoints.h"

#include "loglines.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <QTest>

namespace {

// The host's paths spell the dots as underscores, so this version is asked for as
// "hash/2_0_10.sha1" and "data/2_0_10/...".
const QString kVersion = QStringLiteral("2.0.10");

// What one run of the dialog showed and left behind. The values are copied out while the dialog
// lives, because its temporary folder is removed with it.
struct Run
{
    // Neither Rejected (0) nor Accepted (1), so a run that never ended matches no expected result.
    int result = -1;
    QStringList added;
    QStringList removed;
    QString tempFolder;
    QMap<QString, QByteArray> fetched;
    QStringList seen;
    QString errorText;
    bool tempFolderGone = false;
    int maxPercent = 0;
    // The bar, while the dialog ran and after one more report.
    int minBar = 0;
    int maxBar = 0;
    // Stays -1 unless the run was asked to report, so the full bar can only be checked after such
    // a run.
    int endBar = -1;
};

} // namespace

// Tests set up a release on the host, run the dialog through download(), then compare the returned
// Run with the host's hit counts. Server and installation are made anew for each test, so hits and
// files never carry over.
class TestDownloadDialog : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DevServerFixture> m_fixture;
    std::unique_ptr<TestInstallation> m_installation;

    DevUpdateHost &host() { return m_fixture->server().updateHost(); }

    // With `reporting`, the downloader's report before the first byte of its
    // file comes every 5 ms, wherever the download is, and once more at the end.
    Run download(const QString &version = kVersion, bool reporting = false)
    {
        Run run;
        ModalScript script({{QStringLiteral("DownloadDialog"), QString()},
                            {QStringLiteral("KvMessageBox"), QStringLiteral("pushButton_OK")}});
        {
            DownloadDialog dialog(version);
            dialog.setInstalledListPath(m_installation->folder() + QStringLiteral("/hash.sha1"));
            auto *percent = dialog.findChild<QLabel *>(QStringLiteral("label_percent"));
            auto *bar = dialog.findChild<QProgressBar *>(QStringLiteral("progressBar"));
            // A label without a number reads as 0 through toInt(), so it cannot raise the maximum.
            const auto look = [&run, percent, bar] {
                run.maxPercent = qMax(run.maxPercent, percent->text().toInt());
                run.minBar = qMin(run.minBar, bar->value());
                run.maxBar = qMax(run.maxBar, bar->value());
            };
            QTimer watch;
            // The timer ticks inside the event loop that exec() runs. Sampling right after the
            // report catches a bad value before the next real report can cover it.
            connect(&watch, &QTimer::timeout, this, [&] {
                if (reporting)
                    dialog.DownloadProgress(0, 0);
                look();
            });
            watch.start(5);
            // Starts with the release's list; the transfers go on in the event loop of exec()
            // below.
            dialog.GetSha1File();
            run.result = dialog.exec();
            // The bar may have moved since the last tick of the timer, so the final state is
            // sampled too.
            look();
            if (reporting) {
                dialog.DownloadProgress(0, 0);
                look();
                run.endBar = bar->value();
            }
            run.added = dialog.GetAddedFiles();
            run.removed = dialog.GetRemovedFiles();
            run.tempFolder = dialog.GetTempDir().absolutePath();
            // Names are taken relative to "data", which makes the map comparable with the release
            // as it was given to the host. A run that failed before creating the folder yields an
            // empty map.
            QDirIterator it(run.tempFolder + QStringLiteral("/data"), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                run.fetched.insert(QDir(run.tempFolder + QStringLiteral("/data")).relativeFilePath(path),
                                   TestInstallation::readFile(path));
            }
        }
        // The dialog was destroyed at the end of the block above, so this tells whether its folder
        // went with it.
        run.tempFolderGone = !QDir(run.tempFolder).exists();
        run.seen = script.seen();
        run.errorText = script.texts(QStringLiteral("KvMessageBox")).join(QLatin1Char('|'));
        return run;
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<DevServerFixture>();
        QVERIFY2(m_fixture->isRunning(), qPrintable(m_fixture->errorString()));
        m_fixture->pointClientAt();
        m_installation = std::make_unique<TestInstallation>(TestSupport::sandbox() + QStringLiteral("/install"));
        // One file for each case of the comparison: the client gets changed, "same.txt" stays as
        // it is, and "dropped.txt" is missing from the new release.
        m_installation->install({{"OrbelClient.bin", "old client"}, {"same.txt", "same"}, {"dropped.txt", "bye"}});
    }

    void cleanup()
    {
        m_installation.reset();
        m_fixture.reset();
    }

    void identicalListsFetchNothing()
    {
        // The release is made of the installed files themselves, so both lists name the same
        // content.
        host().addRelease(kVersion, m_installation->files());
        const Run run = download();
        QCOMPARE(run.result, int(QDialog::Accepted));
        QVERIFY(run.added.isEmpty());
        QVERIFY(run.removed.isEmpty());
        QCOMPARE(host().hits(QStringLiteral("hash/2_0_10.sha1")), 1);
        // Fetching the list does not count as a file hit: the list was asked for once, yet this is
        // 0.
        QCOMPARE(host().fileHits(), 0);
    }

    void fetchesTheNewAndChangedFiles()
    {
        QByteArray library(100000, 'l');
        // Same size as installed, other content: changed all the same.
        const QMap<QString, QByteArray> release{
            {"OrbelClient.bin", "new client"}, {"same.txt", "same"}, {"plugins/a.so", library}};
        host().addRelease(kVersion, release);
        LogLines log;
        const Run run = download();
        QCOMPARE(run.result, int(QDialog::Accepted));
        // A changed file counts as both removed and added, so OrbelClient.bin stands in both
        // lists. "plugins/a.so" is only added, "dropped.txt" only removed, and "same.txt" is in
        // neither.
        QCOMPARE(run.added, (QStringList{"OrbelClient.bin", "plugins/a.so"}));
        const QString data = GetVersionInfoDownloadHostUrl() + QStringLiteral("/data/2_0_10/");
        // The exact lines fix the order of work: the list first, then the comparison, then one
        // file after the other, with the number before the colon going from 2 to 1. The temporary
        // folder's name is known only after the run, so the expected texts are built here.
        QCOMPARE(log.lines(QtWarningMsg),
                 (QStringList{
                     QStringLiteral("FectchFile: %1/hash/2_0_10.sha1 %2/2_0_10.sha1")
                         .arg(GetVersionInfoDownloadHostUrl(), run.tempFolder),
                     "Upgrade: R: (OrbelClient.bin, dropped.txt) A: (OrbelClient.bin, plugins/a.so)",
                     QStringLiteral("FectchFile: %1OrbelClient.bin %2/data/OrbelClient.bin").arg(data, run.tempFolder),
                     "2 : OrbelClient.bin",
                     QStringLiteral("FectchFile: %1plugins/a.so %2/data/plugins/a.so").arg(data, run.tempFolder),
                     "1 : plugins/a.so"}));
        // One for the list and one for each of the two files.
        QCOMPARE(log.count(QStringLiteral("DownloadCompleted")), 3);
        QCOMPARE(run.removed, (QStringList{"OrbelClient.bin", "dropped.txt"}));
        // QMap keys come out sorted, so this also needs the added files in sorted order.
        QCOMPARE(run.fetched.keys(), run.added);
        QCOMPARE(run.fetched.value("plugins/a.so"), library);
        QCOMPARE(run.fetched.value("OrbelClient.bin"), QByteArray("new client"));
        QCOMPARE(host().hits(QStringLiteral("data/2_0_10/plugins/a.so")), 1);
        QCOMPARE(host().hits(QStringLiteral("data/2_0_10/same.txt")), 0);
        QVERIFY(run.maxPercent <= 100);
        // The dialog's folder goes with it unless the installer takes it over.
        QVERIFY(run.tempFolderGone);
    }

    // The sizes only move the bar: whatever the list names, the files are
    // fetched and checked, and the bar stays between 0 and 100.
    // clang-format off
    void hostileSizesKeepTheBarSound_data()
    {
        QTest::addColumn<QStringList>("sizes"); // listed for a.bin, b.bin, ..., each one byte
        // Times 100 this is 10^19, past the largest qint64 of about 9.22 x 10^18. A percentage
        // that multiplies before it divides would overflow and could turn negative.
        QTest::newRow("a size past 9.2 x 10^16") << QStringList{"100000000000000000"};
        QTest::newRow("a huge size, then a file") << QStringList{"100000000000000000", "1"};
        // Each size fits a qint64, but their sum does not, so adding up the total is what gets
        // tested here.
        QTest::newRow("sizes past the largest number") << QStringList{"9223372036854775807", "9223372036854775807"};
    }
    // clang-format on

    void hostileSizesKeepTheBarSound()
    {
        QFETCH(QStringList, sizes);
        QMap<QString, QByteArray> files;
        QByteArray list = "[General]\n";
        for (int i = 0; i < sizes.size(); ++i) {
            const QByteArray body(1, char('a' + i));
            const QString name = QString::fromLatin1(body) + QStringLiteral(".bin");
            files.insert(name, body);
            // Gives lines such as "a.bin=100000000000000000, " and the 40 hex digits of the SHA-1.
            // The digest is the real one, so the size is the only false part and the download must
            // still succeed.
            list += name.toLatin1() + '=' + sizes.at(i).toLatin1() + ", "
                + QCryptographicHash::hash(body, QCryptographicHash::Sha1).toHex() + '\n';
        }
        host().addRelease(kVersion, files);
        // Has to follow addRelease(): the files are served as added, while the list with the false
        // sizes takes the place of the true one.
        host().setRawList(kVersion, list);
        const Run run = download(kVersion, true);
        QCOMPARE(run.result, int(QDialog::Accepted));
        QCOMPARE(run.fetched, files);
        QVERIFY2(run.minBar >= 0 && run.maxBar <= 100,
                 qPrintable(QStringLiteral("%1..%2").arg(run.minBar).arg(run.maxBar)));
        QVERIFY(run.maxPercent <= 100);
        // Every listed byte is in: the bar is full.
        QCOMPARE(run.endBar, 100);
    }

    // clang-format off
    void brokenDownloadsFail_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong content") << int(DevUpdateHost::WrongContent) << "Cryptographic hashes do not match.";
        QTest::newRow("truncated transfer") << int(DevUpdateHost::TruncatedTransfer) << "";
        QTest::newRow("missing file") << int(DevUpdateHost::MissingFile) << "";
        // The list itself is refused here, before a single file is fetched, which the hit count at
        // the end of the test confirms.
        QTest::newRow("listed outside") << int(DevUpdateHost::NameOutside) << "outside the program folder: ../plugins/b.so";
    }
    // clang-format on

    void brokenDownloadsFail()
    {
        QFETCH(int, fault);
        QFETCH(QString, message);
        // In sorted order the faulty file is the middle one. "plugins/a.so" arrives before the
        // failure, so there is something to clean up, and "z.txt" comes after it, so a hit on it
        // would show that the download went on.
        host().addRelease(kVersion, {{"plugins/a.so", "a"}, {"plugins/b.so", QByteArray(50000, 'b')}, {"z.txt", "z"}});
        host().injectFault(kVersion, QStringLiteral("plugins/b.so"), DevUpdateHost::Fault(fault));
        const Run run = download();
        QCOMPARE(run.result, int(QDialog::Rejected));
        // Exactly one message box: a failure is not reported a second time.
        QCOMPARE(run.seen, (QStringList{"DownloadDialog", "KvMessageBox"}));
        QVERIFY2(run.errorText.contains(message), qPrintable(run.errorText));
        QVERIFY(run.errorText.contains(QStringLiteral("错误")));
        // Nothing after the failure is fetched, and nothing fetched is kept.
        QCOMPARE(host().hits(QStringLiteral("data/2_0_10/z.txt")), 0);
        QVERIFY(run.tempFolderGone);
        // Appended to the "data" folder, "../plugins/b.so" would land here, beside "data" instead
        // of in it.
        QVERIFY(!QFile::exists(run.tempFolder + QStringLiteral("/plugins/b.so")));
        if (fault == DevUpdateHost::NameOutside)
            QCOMPARE(host().fileHits(), 0);
    }

    // A failed transfer shows what the network says about it.
    // clang-format off
    void aNetworkFailureShowsTheRepliesText_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing file") << int(DevUpdateHost::MissingFile) << "server replied: Not Found";
        // No fault of the host has the number -1; it makes the test point the client at a closed
        // port instead.
        QTest::newRow("refused connection") << -1 << "Connection refused";
    }
    // clang-format on

    void aNetworkFailureShowsTheRepliesText()
    {
        QFETCH(int, fault);
        QFETCH(QString, reason);
        host().addRelease(kVersion, {{"plugins/b.so", QByteArray(50000, 'b')}});
        if (fault >= 0) {
            host().injectFault(kVersion, QStringLiteral("plugins/b.so"), DevUpdateHost::Fault(fault));
        } else {
            // A download host where nothing listens.
            QTcpServer closed;
            // Listening without a port number lets the system pick a free one. Once the server is
            // closed, a connection to that port is refused, and the list is already the first
            // thing to fail.
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            const quint16 port = closed.serverPort();
            closed.close();
            KvConfig::setString("HttpUrl", "VersionInfoDownloadHostUrl",
                                QStringLiteral("http://127.0.0.1:%1/download").arg(port));
        }
        const Run run = download();
        QCOMPARE(run.result, int(QDialog::Rejected));
        QVERIFY2(run.errorText.contains(reason), qPrintable(run.errorText));
        // The network's own reason has to be shown without the general wording.
        QVERIFY2(!run.errorText.contains(QStringLiteral("Cannot download")), qPrintable(run.errorText));
    }

    // clang-format off
    void unusableListsFail_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such release") << "3.0.0" << "";
        QTest::newRow("empty release") << "4.0.0" << "empty or cannot be read";
        // Its dots become underscores: the list stays in the temporary folder.
        QTest::newRow("version with a path") << "../../1.0" << "Could not create";
        // The dots become underscores here as well, but a backslash is an ordinary character in a
        // Unix file name. The local file can therefore be created, and it is the host that has no
        // such list.
        QTest::newRow("version with a backslash") << "1.0\\..\\2" << "Not Found";
    }
    // clang-format on

    void unusableListsFail()
    {
        // Added for all rows, though only the "empty release" row asks for it.
        host().addRelease(QStringLiteral("4.0.0"), {});
        QFETCH(QString, version);
        QFETCH(QString, message);
        // Three files are installed, so a plain comparison with an empty list would name all three
        // as removed.
        const Run run = download(version);
        QCOMPARE(run.result, int(QDialog::Rejected));
        QVERIFY2(run.errorText.contains(message), qPrintable(run.errorText));
        // An empty list never tells the installer to remove every file.
        QVERIFY(run.removed.isEmpty());
        QCOMPARE(host().fileHits(), 0);
    }

    // A pre-release name is fetched like any other.
    void aPreReleaseVersionIsFetched()
    {
        // Dots alone are replaced: the hyphen stays, which gives "1_3_5-rc1" in both addresses
        // below.
        const QString version = QStringLiteral("1.3.5-rc1");
        host().addRelease(version, {{"OrbelClient.bin", "candidate"}});
        const Run run = download(version);
        QCOMPARE(run.result, int(QDialog::Accepted));
        QCOMPARE(run.added, QStringList{"OrbelClient.bin"});
        QCOMPARE(host().hits(QStringLiteral("hash/1_3_5-rc1.sha1")), 1);
        QCOMPARE(host().hits(QStringLiteral("data/1_3_5-rc1/OrbelClient.bin")), 1);
    }

    // The download host's address is used as it is set, a last "/" and all.
    void theHostIsUsedAsSet()
    {
        // The setting now ends in "/", and the path is still appended with its own, so the
        // expected address holds "//hash/".
        const QString hostUrl = GetVersionInfoDownloadHostUrl() + QLatin1Char('/');
        KvConfig::setString("HttpUrl", "VersionInfoDownloadHostUrl", hostUrl);
        host().addRelease(kVersion, m_installation->files());
        LogLines log;
        // The result is dropped on purpose: what counts is the address asked for, not whether the
        // host answers it.
        download();
        const QStringList fetched = log.lines(QStringLiteral("FectchFile: "));
        QVERIFY(!fetched.isEmpty());
        // The line reads "FectchFile: <address> <target>", so field 1 between the spaces is the
        // address. The first such line is the one for the list.
        QCOMPARE(fetched.first().section(QLatin1Char(' '), 1, 1), hostUrl + QStringLiteral("/hash/2_0_10.sha1"));
    }

    // A colon, a "." segment or an empty one is part of a name inside the folder.
    void namesInsideTheFolderAreFetched()
    {
        // On Unix "C:" is a folder name like any other. "notes:1.txt" would parse as an address
        // with the scheme "notes" if it were taken for a URL of its own.
        const QMap<QString, QByteArray> release{{"C:/a.dll", "c"}, {"notes:1.txt", "n"}};
        host().addRelease(kVersion, release);
        const Run run = download();
        QCOMPARE(run.result, int(QDialog::Accepted));
        QCOMPARE(run.added, release.keys());
        QCOMPARE(run.fetched, release);
    }

    void anUncheckableEntryFails()
    {
        // A list entry with no digest to check a download against.
        host().setRawList(QStringLiteral("5.0.0"), "[General]\nclient=12\n");
        // The entry gives a size and nothing after it, where a full one reads "name=size, digest".
        // It must fail before the file is asked for.
        const Run run = download(QStringLiteral("5.0.0"));
        QCOMPARE(run.result, int(QDialog::Rejected));
        QVERIFY2(run.errorText.contains(QStringLiteral("no valid SHA-1 for client")), qPrintable(run.errorText));
        QCOMPARE(host().fileHits(), 0);
    }

    // A file that stalls half-way: the bar, the percentage and the speed
    // show the half that arrived, and the log says so once, not again on
    // every report while nothing changes.
    void aStalledDownloadShowsWhatArrived()
    {
        // As in the field: a small file, then one that stalls.
        const QByteArray small(61, 's');
        const QByteArray big(262160, 'b');
        host().addRelease(kVersion, {{"a.txt", small}, {"b.bin", big}});
        host().injectFault(kVersion, QStringLiteral("b.bin"), DevUpdateHost::StalledTransfer);
        DownloadDialog dialog(kVersion);
        dialog.setInstalledListPath(m_installation->folder() + QStringLiteral("/hash.sha1"));
        auto *bar = dialog.findChild<QProgressBar *>(QStringLiteral("progressBar"));
        auto *percent = dialog.findChild<QLabel *>(QStringLiteral("label_percent"));
        auto *speed = dialog.findChild<QLabel *>(QStringLiteral("label_speed"));
        LogLines log;
        dialog.GetSha1File();
        // show() instead of exec() returns at once, so the test can look at the widgets while the
        // transfer hangs.
        dialog.show();

        const qint64 total = small.size() + big.size();
        const qint64 arrived = big.size() / 2;
        // With the sizes above: 61 + 131080 = 131141 bytes of 262221, times 100 and divided as
        // integers, gives 50.
        const int shown = int((small.size() + arrived) * 100 / total);
        QTRY_COMPARE_WITH_TIMEOUT(bar->value(), shown, 10000);
        QCOMPARE(percent->text(), QString::number(shown));
        // Within the seconds that the speed averages over, the half counts.
        QVERIFY2(speed->text().endsWith(QStringLiteral("/s")) && !speed->text().startsWith(QStringLiteral("0.00 ")),
                 qPrintable(speed->text()));

        // The downloader of "a.txt" may still be a child of the dialog, so the stalled one is
        // picked by its address.
        FileDownloader *stalled = nullptr;
        for (FileDownloader *downloader : dialog.findChildren<FileDownloader *>())
            if (downloader->url().path().endsWith(QStringLiteral("/b.bin")))
                stalled = downloader;
        QVERIFY(stalled);
        // The signal has two overloads, one with a fraction and one with byte counts; the spy
        // needs the second. It starts after the stall was seen, so what it counts are reports that
        // bring nothing new.
        QSignalSpy reports(stalled, QOverload<qint64, qint64>::of(&FileDownloader::downloadProgress));
        QTRY_VERIFY_WITH_TIMEOUT(reports.count() >= 5, 10000);
        const QString line =
            QStringLiteral("%1 %2 %3 %4 %5").arg(arrived).arg(big.size()).arg(small.size()).arg(total).arg(shown);
        // The line is "131080 262160 61 262221 50": arrived and full size of this file, bytes of
        // the finished file, total and percentage. The log has been kept since before the
        // download, so the first report is in it and the five later ones must have added none.
        QCOMPARE(log.lines(QtDebugMsg).filter(line).size(), 1);
        QCOMPARE(bar->value(), shown);

        dialog.reject();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // The script presses the close button while exec() runs, and that alone has to end the dialog
    // as rejected.
    void closingDuringATransferStopsIt()
    {
        // 8 MiB takes long enough that the close can come in the middle of the transfer.
        host().addRelease(kVersion, {{"big.bin", QByteArray(8 * 1024 * 1024, 'b')}});
        ModalScript script({{QStringLiteral("DownloadDialog"), QStringLiteral("pushButton_close")}});
        DownloadDialog dialog(kVersion);
        dialog.setInstalledListPath(m_installation->folder() + QStringLiteral("/hash.sha1"));
        dialog.GetSha1File();
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        // Depending on when the close comes, the lists may not have been compared yet, so both 0
        // and 1 are right.
        QVERIFY(dialog.GetAddedFiles().size() <= 1);
    }
};

// The dialog needs a QApplication, which this main provides.
QTEST_MAIN(TestDownloadDialog)
#include "tst_downloaddialog.moc"
