// The file downloader: its size and status texts, its speed average, and
// downloads from the stand-in download host, good and broken.

#include "signin/httpdownloader.h"

#include "devserver/devserver.h"
#include "testsupport.h"

#include "loglines.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

// Counts what a downloader reported, in order.
struct Outcome
{
    // Has to be made before startDownload(): a download that fails at once may report its end
    // before that call returns.
    explicit Outcome(FileDownloader *downloader)
        : completed(downloader, &FileDownloader::downloadCompleted)
        , aborted(downloader, &FileDownloader::downloadAborted)
        , canceled(downloader, &FileDownloader::downloadCanceled)
        , status(downloader, &FileDownloader::downloadStatus)
    {}

    // Looks at the counts before it waits, so an end that has already come is not missed. Returns
    // false if none of the three ends comes within 20 seconds.
    bool waitForEnd() const
    {
        return QTest::qWaitFor([this] { return completed.count() + aborted.count() + canceled.count() > 0; }, 20000);
    }
    // Takes the first abort, while lastStatus() takes the latest text; both are empty when nothing
    // was reported.
    QString abortText() const { return aborted.isEmpty() ? QString() : aborted.first().first().toString(); }
    QString lastStatus() const { return status.isEmpty() ? QString() : status.last().first().toString(); }

    QSignalSpy completed;
    QSignalSpy aborted;
    QSignalSpy canceled;
    QSignalSpy status;
};

// Reports written bytes without a network, to watch the speed ticks.
class FeedingDownloader : public FileDownloader
{
public:
    bool isDownloaded() const override { return false; }
    QString fileName() const override { return QString(); }
    void setFileName(const QString &) override {}
    // The base class's constructors are not inherited, so the parent is set afterwards.
    FileDownloader *create(QObject *parent) const override
    {
        auto *downloader = new FeedingDownloader;
        downloader->setParent(parent);
        return downloader;
    }
    // The bytes go straight into the downloader's count, with no file or reply behind them.
    void feed(qint64 bytes)
    {
        const QByteArray data(int(bytes), 'x');
        addWrittenData(data.constData(), bytes);
    }
    using FileDownloader::startSpeedTimer;

protected:
    void doDownload() override {}
    void cleanupFailedDownload() override {}
    void finishDownload() override {}
};

// An HTTPS server with a certificate nobody vouches for.
class UntrustedHttpsServer : public QTcpServer
{
public:
    // Makes a key and a certificate signed by that same key, then listens on a free local port.
    // Returns false when openssl is missing, fails or takes over 30 seconds, so that the test can
    // be skipped. "-nodes" leaves the key unencrypted, because it is read back without a
    // passphrase.
    bool setUp(const QString &folder)
    {
        const QString key = folder + QStringLiteral("/key.pem");
        const QString certificate = folder + QStringLiteral("/cert.pem");
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-days", "1",
                       "-keyout", key, "-out", certificate});
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            return false;
        QFile keyFile(key);
        QFile certificateFile(certificate);
        if (!keyFile.open(QIODevice::ReadOnly) || !certificateFile.open(QIODevice::ReadOnly))
            return false;
        m_key = QSslKey(&keyFile, QSsl::Rsa);
        m_certificate = QSslCertificate(&certificateFile);
        return !m_key.isNull() && !m_certificate.isNull() && listen(QHostAddress::LocalHost);
    }

    // Counts request data that arrived decrypted. It stays 0 as long as clients break off during
    // the handshake.
    int answered = 0;

protected:
    // Replaces QTcpServer's own handling, which would make a plain QTcpSocket. The socket belongs
    // to the server and goes with it.
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setPrivateKey(m_key);
        socket->setLocalCertificate(m_certificate);
        // On an encrypted socket readyRead comes with decrypted data, so this runs only for a
        // client that accepted the certificate. The answer is a complete one: its 4 bytes match
        // the announced length, so such a download would succeed and the test would notice.
        connect(socket, &QSslSocket::readyRead, socket, [this, socket] {
            socket->readAll();
            ++answered;
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nevil");
        });
        // The key and the certificate must be set before this, since the handshake presents them.
        socket->startServerEncryption();
    }

private:
    QSslKey m_key;
    QSslCertificate m_certificate;
};

} // namespace

// One server and one release serve all the tests here. Faults are the state that tests change on
// that release, and they are cleared before each one.
class TestFileDownloader : public QObject
{
    Q_OBJECT

private:
    DevServer m_server;
    QByteArray m_body;

    // The release is added as "9.0.0" and served under "9_0_0".
    QUrl fileUrl(const QString &name) const
    {
        return QUrl(m_server.httpBaseUrl() + QStringLiteral("download/data/9_0_0/") + name);
    }
    // The "out" folder is made once in initTestCase(). The downloader does not make missing
    // folders, as the "uncreatable file" row shows.
    QString target(const QString &name) const { return TestSupport::sandbox() + QStringLiteral("/out/") + name; }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(DevServer::Options(), &error), qPrintable(error));
        // The body is "0 1 2 3 ...", so a lost, doubled or swapped piece changes it, which a run
        // of one letter could hide. The loop ends at exactly 200000 bytes: the numbers below 10000
        // take 48890 with their spaces, and 25185 more at 6 bytes each fill the rest.
        for (int i = 0; m_body.size() < 200000; ++i)
            m_body += QByteArray::number(i) + ' ';
        m_server.updateHost().addRelease(QStringLiteral("9.0.0"), {{"body.bin", m_body}});
        QDir().mkpath(TestSupport::sandbox() + QStringLiteral("/out"));
    }

    // A fault left from one test would otherwise break the download of the next.
    void init() { m_server.updateHost().clearFaults(); }

    // clang-format off
    void formatSize_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << 2 << "0.00 B";
        QTest::newRow("1023") << qint64(1023) << 0 << "1023 B";
        QTest::newRow("1024") << qint64(1024) << 0 << "1 KB";
        // 1536 / 1024 = 1.5: a unit is 1024 of the one below, and the step up comes at 1024
        // itself, as the two rows above show.
        QTest::newRow("1536") << qint64(1536) << 1 << "1.5 KB";
        // A negative size is never divided, however large its amount.
        QTest::newRow("negative stays in bytes") << qint64(-5000) << 0 << "-5000 B";
        QTest::newRow("megabytes") << qint64(1258291) << 2 << "1.20 MB";
        // 2^63 - 1 is just under 8 times 2^60, so it rounds up to 8 without decimals. No qint64
        // needs a unit beyond EB.
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << 0 << "8 EB";
    }
    // clang-format on

    void formatSize()
    {
        QFETCH(qint64, bytes);
        QFETCH(int, decimals);
        // QTEST compares with the value in the column of that name, so the expected text needs no
        // QFETCH.
        QTEST(FileDownloader::formatSize(bytes, decimals), "text");
    }

    // clang-format off
    void statusText_data()
    {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("speed");
        QTest::addColumn<QString>("text");
        // With nothing received and no length the size part is left out, and the text begins with
        // the space before the bracket.
        QTest::newRow("before any byte") << qint64(0) << qint64(0) << qint64(0) << " (0.00 B/sec) - unknown time remaining.";
        // A total of 0 means that the length is unknown. No time can be told then, although the
        // speed is known.
        QTest::newRow("no length") << qint64(2048) << qint64(0) << qint64(1024)
                                   << "2.00 KB downloaded. (1.00 KB/sec) - unknown time remaining.";
        // 1572864 / 1048576 = 1.5 and 10485760 / 1048576 = 10. Both come out in MB, so the unit
        // follows the second number alone. A speed of 0 leaves the time unknown, though the length
        // is given.
        QTest::newRow("same unit said once") << qint64(1572864) << qint64(10485760) << qint64(0)
                                             << "1.50 of 10.00 MB (0.00 B/sec) - unknown time remaining.";
        QTest::newRow("different units") << qint64(921600) << qint64(1258291) << qint64(0)
                                         << "900.00 KB of 1.20 MB (0.00 B/sec) - unknown time remaining.";
        // 3725 bytes at 1 byte a second take 3725 seconds, which is 1 hour, 2 minutes and 5
        // seconds. The seconds are dropped beside the larger units.
        QTest::newRow("time left") << qint64(0) << qint64(3725) << qint64(1)
                                   << "0.00 B of 3.64 KB (1.00 B/sec) - 1 hour(s), 2 minute(s) remaining.";
    }
    // clang-format on

    void statusText()
    {
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(qint64, speed);
        QTEST(FileDownloader::statusText(received, total, speed), "text");
    }

    // clang-format off
    void remainingText_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("3725 s") << qint64(3725) << " - 1 hour(s), 2 minute(s) remaining.";
        QTest::newRow("59 s") << qint64(59) << " - 59 second(s) remaining.";
        // The shortest time told is one second, so the text never says 0 while a download still
        // runs.
        QTest::newRow("0 s") << qint64(0) << " - 1 second(s) remaining.";
        // 86400 + 3600 + 60 + 1: a day, an hour and a minute, with the last second dropped.
        QTest::newRow("a day") << qint64(90061) << " - 1 day(s), 1 hour(s), 1 minute(s) remaining.";
    }
    // clang-format on

    void remainingText()
    {
        QFETCH(qint64, seconds);
        QTEST(FileDownloader::remainingText(seconds), "text");
    }

    void theSpeedAveragesTheTicksSoFar()
    {
        FeedingDownloader downloader;
        QSignalSpy speed(&downloader, &FileDownloader::downloadSpeed);
        QSignalSpy estimate(&downloader, &FileDownloader::estimatedDownloadTime);
        // Fed before the timer starts, so all 1000 bytes fall into the first tick.
        downloader.feed(1000);
        downloader.startSpeedTimer();
        QTRY_COMPARE_WITH_TIMEOUT(speed.count(), 2, 10000);
        // 1000 bytes in the first tick of 100 ms, nothing in the second.
        QCOMPARE(speed.at(0).first().toLongLong(), qint64(10000));
        // The second tick adds a speed of 0, and the average over both is (10000 + 0) / 2.
        QCOMPARE(speed.at(1).first().toLongLong(), qint64(5000));
        // -1 stands for an unknown time: nothing told this downloader how many bytes to expect.
        QCOMPARE(estimate.first().first().toInt(), -1);
    }

    void downloadsIntoTheNamedFile()
    {
        HttpDownloader downloader;
        // This overload reports a fraction, so a finished download ends at 1.0 and not at 100.
        QSignalSpy progress(&downloader, QOverload<double>::of(&FileDownloader::downloadProgress));
        Outcome outcome(&downloader);
        // Left alone, the downloader removes its file when it is destroyed, as a test further down
        // checks.
        downloader.setAutoRemoveDownloadedFile(false);
        downloader.setUrl(fileUrl(QStringLiteral("body.bin")));
        downloader.setFileName(target(QStringLiteral("named.bin")));
        // The digest is passed as the 20 raw bytes of the hash, not as hex text.
        downloader.setExpectedDigest(QCryptographicHash::hash(m_body, QCryptographicHash::Sha1));
        downloader.startDownload();
        QVERIFY(outcome.waitForEnd());
        QCOMPARE(outcome.completed.count(), 1);
        QCOMPARE(outcome.lastStatus(), QStringLiteral("Download finished."));
        QVERIFY(downloader.isDownloaded());
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().first().toDouble(), 1.0);
        QFile file(target(QStringLiteral("named.bin")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), m_body);
    }

    // The downloader hears its network manager on the network's reach, logs
    // it, and downloads as before.
    void theNetworkReachIsLoggedAndDownloadsGoOn()
    {
        // The lookup goes by the normalized signature as text and gives -1 when the slot is
        // missing or its argument type is spelled differently.
        QVERIFY(HttpDownloader::staticMetaObject.indexOfSlot(
                    "OnNetworkAccessibleChanged(QNetworkAccessManager::NetworkAccessibility)")
                >= 0);
        HttpDownloader downloader;
        // The manager is reached as a child object of the downloader. If it had another parent,
        // this would be null and the test would stop here.
        auto *manager = downloader.findChild<QNetworkAccessManager *>();
        QVERIFY(manager);

        QStringList debugLines;
        {
            // The capture covers just the two signals. The lines are copied out before the block
            // ends, so what the download logs later cannot mix with them.
            const LogLines log;
            // The signal is deprecated in Qt 5, so the compiler's warning is switched off around
            // the two emits and nowhere else. The test sends the signal itself, as no real network
            // change can be arranged.
            QT_WARNING_PUSH
            QT_WARNING_DISABLE_DEPRECATED
            emit manager->networkAccessibleChanged(QNetworkAccessManager::NotAccessible);
            emit manager->networkAccessibleChanged(QNetworkAccessManager::Accessible);
            QT_WARNING_POP
            debugLines = log.lines(QtDebugMsg);
        }
        QCOMPARE(debugLines,
                 (QStringList{"############################## QNetworkAccessManager::NotAccessible",
                              "############################## QNetworkAccessManager::Accessible"}));

        Outcome outcome(&downloader);
        downloader.setAutoRemoveDownloadedFile(false);
        downloader.setUrl(fileUrl(QStringLiteral("body.bin")));
        downloader.setFileName(target(QStringLiteral("reach.bin")));
        downloader.setExpectedDigest(QCryptographicHash::hash(m_body, QCryptographicHash::Sha1));
        downloader.startDownload();
        QVERIFY(outcome.waitForEnd());
        QCOMPARE(outcome.completed.count(), 1);
        QCOMPARE(outcome.lastStatus(), QStringLiteral("Download finished."));
        QFile file(target(QStringLiteral("reach.bin")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1),
                 QCryptographicHash::hash(m_body, QCryptographicHash::Sha1));
    }

    void aTemporaryDownloadIsRemovedWithTheDownloader()
    {
        // Kept outside the block, since the path is needed once the downloader is gone.
        QString path;
        {
            HttpDownloader downloader;
            Outcome outcome(&downloader);
            // Neither a file name nor a digest is set: the downloader picks its own file, and
            // fileName() tells where it is.
            downloader.setUrl(fileUrl(QStringLiteral("body.bin")));
            downloader.startDownload();
            QVERIFY(outcome.waitForEnd());
            QCOMPARE(outcome.completed.count(), 1);
            path = downloader.fileName();
            QVERIFY(QFile::exists(path));
        }
        QVERIFY(!QFile::exists(path));
    }

    // clang-format off
    void failures_data()
    {
        QTest::addColumn<QString>("name");
        // -1 injects nothing: the host serves the file properly and the row's target is what goes
        // wrong.
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("digest");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("cleanedUp"); // "onError:" logged, the file name cleared
        QTest::addColumn<bool>("keepsName");
        QTest::newRow("wrong content") << "body.bin" << int(DevUpdateHost::WrongContent) << true << "wrong.bin"
                                       << "Cryptographic hashes do not match." << true << false;
        QTest::newRow("truncated transfer") << "body.bin" << int(DevUpdateHost::TruncatedTransfer) << true
                                            << "short.bin" << "" << true << false;
        // Without a digest too: a file list cut short never passes as whole.
        QTest::newRow("truncated transfer, no digest") << "body.bin" << int(DevUpdateHost::TruncatedTransfer) << false
                                                       << "short-list.bin" << "Connection closed" << true << false;
        QTest::newRow("missing file") << "body.bin" << int(DevUpdateHost::MissingFile) << true << "missing.bin"
                                      << "server replied: Not Found" << true << false;
        // A file that cannot be opened or written is no failed transfer to
        // clean up after; one never opened keeps no name either.
        QTest::newRow("uncreatable file") << "body.bin" << -1 << true << "no/such/folder/x.bin" << "Could not create"
                                          << false << false;
        // On Linux "/dev/full" can be opened, but each write to it fails as on a disk without
        // space. This reaches the write error, where the row above fails on opening.
        QTest::newRow("full disk") << "body.bin" << -1 << true << "/dev/full" << "Writing to file '/dev/full' failed"
                                   << false << true;
    }
    // clang-format on

    void failures()
    {
        QFETCH(QString, name);
        QFETCH(int, fault);
        QFETCH(bool, digest);
        QFETCH(QString, target);
        if (fault >= 0)
            m_server.updateHost().injectFault(QStringLiteral("9.0.0"), name, DevUpdateHost::Fault(fault));
        HttpDownloader downloader;
        Outcome outcome(&downloader);
        // Whatever a row names is never removed: "/dev/full" least of all.
        downloader.setAutoRemoveDownloadedFile(false);
        downloader.setUrl(fileUrl(name));
        // The fetched `target` hides the member function of that name, hence `this->`. An absolute
        // name is used as it stands; others go into the sandbox's "out" folder.
        const QString path = target.startsWith(QLatin1Char('/')) ? target : this->target(target);
        downloader.setFileName(path);
        if (digest)
            downloader.setExpectedDigest(QCryptographicHash::hash(m_body, QCryptographicHash::Sha1));
        // Starts before the download, so an error logged during startDownload() is caught as well.
        LogLines log;
        downloader.startDownload();
        QVERIFY(outcome.waitForEnd());
        QCOMPARE(outcome.completed.count(), 0);
        // One failure, one report: a later event of the same transfer must not abort a second
        // time.
        QCOMPARE(outcome.aborted.count(), 1);
        QVERIFY(!downloader.isDownloaded());
        QVERIFY2(!outcome.abortText().isEmpty(), "every failure says what went wrong");
        QFETCH(QString, message);
        QVERIFY2(outcome.abortText().contains(message), qPrintable(outcome.abortText()));
        // The status line ends on the reason itself, and no later status text may cover it.
        QCOMPARE(outcome.lastStatus(), outcome.abortText());
        QFETCH(bool, cleanedUp);
        QFETCH(bool, keepsName);
        // Both sides are compared whole, so a failure that is cleaned up logs one line with the
        // address and the others log none.
        QCOMPARE(log.lines(QStringLiteral("onError:")),
                 cleanedUp ? QStringList{QStringLiteral("onError: ") + fileUrl(name).toString()} : QStringList());
        QCOMPARE(downloader.fileName(), keepsName ? path : QString());
    }

    // A target that is there but cannot be opened was never written: the
    // downloader leaves it alone, also when it removes what it downloads.
    void aFileThatCannotBeOpenedStays()
    {
        // A socket cannot be opened as a file, by root neither.
        QLocalServer socket;
        const QString path = target(QStringLiteral("busy.socket"));
        // listen() fails when something with this name is already there, such as a socket left by
        // a run that broke off.
        QFile::remove(path);
        QVERIFY(socket.listen(path));
        {
            // Automatic removal is left on here, so destroying the downloader at the end of the
            // block is the moment when the target could be lost.
            HttpDownloader downloader;
            Outcome outcome(&downloader);
            downloader.setUrl(fileUrl(QStringLiteral("body.bin")));
            downloader.setFileName(path);
            downloader.startDownload();
            QVERIFY(outcome.waitForEnd());
            QVERIFY2(outcome.abortText().contains(QStringLiteral("Could not create")), qPrintable(outcome.abortText()));
        }
        // Checked while the server still listens, because closing it would remove the socket file
        // too.
        QVERIFY(QFileInfo::exists(path));
    }

    // A redirect is not followed: its body is written and checked.
    void aRedirectsBodyIsWhatIsChecked_data()
    {
        QTest::addColumn<bool>("digest");
        QTest::newRow("no digest") << false;
        QTest::newRow("digest") << true;
    }

    void aRedirectsBodyIsWhatIsChecked()
    {
        QFETCH(bool, digest);
        // The 302 comes with a body of 6 bytes, which is what ends up in the file.
        m_server.http().addGetRoute(QStringLiteral("/moved"),
                                    [](const DevHttpRequest &) { return DevHttpResponse::text(302, "moved\n"); });
        HttpDownloader downloader;
        Outcome outcome(&downloader);
        downloader.setUrl(QUrl(m_server.httpBaseUrl() + QStringLiteral("moved")));
        downloader.setFileName(target(QStringLiteral("moved.bin")));
        if (digest)
            downloader.setExpectedDigest(QCryptographicHash::hash(m_body, QCryptographicHash::Sha1));
        downloader.startDownload();
        QVERIFY(outcome.waitForEnd());
        // With nothing to compare against, the 6 bytes count as a finished download. The digest of
        // the real body is what turns the same answer into a failure, so a caller who wants to
        // notice a redirect has to set one.
        if (digest) {
            QCOMPARE(outcome.completed.count(), 0);
            QCOMPARE(outcome.abortText(), QStringLiteral("Cryptographic hashes do not match."));
        } else {
            QCOMPARE(outcome.completed.count(), 1);
            QCOMPARE(outcome.lastStatus(), QStringLiteral("Download finished."));
            QFile file(target(QStringLiteral("moved.bin")));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("moved\n"));
        }
    }

    void aCanceledDownloadIsNotCompleted()
    {
        // A server that sends the first bytes and then nothing more keeps
        // the transfer running until the cancel.
        QTcpServer stalling;
        // This server is written by hand, because the test needs to know when the request has
        // arrived.
        QVERIFY(stalling.listen(QHostAddress::LocalHost));
        bool requested = false;
        connect(&stalling, &QTcpServer::newConnection, &stalling, [&stalling, &requested] {
            QTcpSocket *socket = stalling.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket, &requested] {
                socket->readAll();
                requested = true;
                // Announces 100000 bytes and sends 11, so the client keeps waiting for the rest.
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nfirst bytes");
            });
        });
        HttpDownloader downloader;
        Outcome outcome(&downloader);
        downloader.setUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/stall").arg(stalling.serverPort())));
        downloader.setFileName(target(QStringLiteral("canceled.bin")));
        downloader.startDownload();
        // Cancelling earlier could hit a download that has not reached the server yet.
        QTRY_VERIFY_WITH_TIMEOUT(requested, 10000);

        downloader.cancelDownload();
        // Checked without waiting: the cancel has to be reported before cancelDownload() returns.
        // Neither of the other two ends may be reported with it.
        QCOMPARE(outcome.canceled.count(), 1);
        QCOMPARE(outcome.lastStatus(), QStringLiteral("Download canceled."));
        QCOMPARE(outcome.completed.count(), 0);
        QCOMPARE(outcome.aborted.count(), 0);
        QVERIFY(!downloader.isDownloaded());
    }

    // The bytes that came before a transfer stalled are reported as
    // received, with the announced length, on every tick of the stall.
    void aStalledTransferReportsWhatArrived()
    {
        m_server.updateHost().injectFault(QStringLiteral("9.0.0"), QStringLiteral("body.bin"),
                                          DevUpdateHost::StalledTransfer);
        HttpDownloader downloader;
        QSignalSpy progress(&downloader, QOverload<qint64, qint64>::of(&FileDownloader::downloadProgress));
        Outcome outcome(&downloader);
        downloader.setUrl(fileUrl(QStringLiteral("body.bin")));
        downloader.setFileName(target(QStringLiteral("stalled.bin")));
        downloader.startDownload();
        // Both numbers in one text let a single comparison wait for the pair, and a failure prints
        // them together.
        const auto lastReport = [&progress] {
            return progress.isEmpty() ? QString()
                                      : QStringLiteral("%1 of %2")
                                            .arg(progress.last().at(0).toLongLong())
                                            .arg(progress.last().at(1).toLongLong());
        };
        // The host stops after half the body, so with 200000 bytes the report to wait for is
        // "100000 of 200000".
        const qint64 half = m_body.size() / 2;
        const QString halfReport = QStringLiteral("%1 of %2").arg(half).arg(m_body.size());
        QTRY_COMPARE_WITH_TIMEOUT(lastReport(), halfReport, 10000);
        // "97.66 of 195.31 KB (...)"
        const QString arrived = FileDownloader::statusText(half, m_body.size(), 0).section(QStringLiteral(" ("), 0, 0);
        // Only the size part is compared, up to the bracket, because the speed and the time after
        // it change from tick to tick.
        QVERIFY2(outcome.lastStatus().startsWith(arrived + QStringLiteral(" (")), qPrintable(outcome.lastStatus()));

        // Counted from here, three further reports prove that the ticks go on during the stall,
        // and the comparison after them that the numbers stand still.
        const int reports = progress.count();
        QTRY_VERIFY_WITH_TIMEOUT(progress.count() >= reports + 3, 10000);
        QCOMPARE(lastReport(), halfReport);
        // A stall by itself is not an end; the transfer stays open until the cancel below.
        QCOMPARE(outcome.completed.count() + outcome.aborted.count(), 0);
        downloader.cancelDownload();
        QCOMPARE(outcome.canceled.count(), 1);
    }

    void anUntrustedCertificateFailsTheDownload()
    {
        // Without a TLS library or the openssl program there is nothing to test against, so the
        // test is skipped rather than failed.
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS library");
        UntrustedHttpsServer server;
        if (!server.setUp(TestSupport::sandbox()))
            QSKIP("cannot make a test certificate with openssl");
        HttpDownloader downloader;
        Outcome outcome(&downloader);
        downloader.setUrl(QUrl(QStringLiteral("https://127.0.0.1:%1/file").arg(server.serverPort())));
        downloader.setFileName(target(QStringLiteral("untrusted.bin")));
        LogLines log;
        downloader.startDownload();
        QVERIFY(outcome.waitForEnd());
        QCOMPARE(outcome.completed.count(), 0);
        QCOMPARE(outcome.aborted.count(), 1);
        // The connection was given up in the handshake, before any request was sent over it.
        QCOMPARE(server.answered, 0);
        // The certificate's problems, in one debug line of their own.
        const QStringList lines = log.lines(QStringLiteral("self-signed"));
        // "self-signed" comes from Qt's own text for this certificate error, and the search takes
        // in all levels. The next check then makes sure that the line found is a debug line.
        QCOMPARE(lines.size(), 1);
        QVERIFY(log.lines(QtDebugMsg).contains(lines.first()));
        QVERIFY(!lines.first().contains(QLatin1Char('[')));
    }

    // A request for credentials ends the download instead of waiting for someone to enter them. Qt
    // reports a 401 as an error of the reply, unlike the 302 above, so its body does not pass for
    // the file even without a digest.
    void aServerAskingForCredentialsFails()
    {
        m_server.http().addGetRoute(QStringLiteral("/private"),
                                    [](const DevHttpRequest &) { return DevHttpResponse::text(401, "who are you\n"); });
        HttpDownloader downloader;
        Outcome outcome(&downloader);
        downloader.setUrl(QUrl(m_server.httpBaseUrl() + QStringLiteral("private")));
        downloader.setFileName(target(QStringLiteral("private.bin")));
        downloader.startDownload();
        QVERIFY(outcome.waitForEnd());
        QCOMPARE(outcome.aborted.count(), 1);
        QCOMPARE(outcome.completed.count(), 0);
    }
};

// Nothing here shows a widget, so a QCoreApplication is enough for the event loop that the
// transfers and timers need, and the tests run without a display.
QTEST_GUILESS_MAIN(TestFileDownloader)
#include "tst_filedownloader.moc"
