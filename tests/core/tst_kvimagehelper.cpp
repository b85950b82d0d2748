// The network image loader against a local HTTP responder: pictures from
// the resources, a local file, the cache and a download; redirects, loops,
// failures and bodies that are no picture.

#include "core/kvimagehelper.h"
#include "core/kvnetworklabelimage.h"

#include "expectnothing.h"
#include "loglines.h"
#include "testsupport.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

QByteArray pictureBytes(const QColor &color, const char *format = "PNG")
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Answers GET requests from a fixed table and counts the hits per path.
class PictureServer : public QObject
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QByteArray location;
    };

    PictureServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
        });
        m_server.listen(QHostAddress::LocalHost);
    }

    void set(const QByteArray &path, const Answer &answer) { m_answers.insert(path, answer); }
    // A stalled server: the first request for `path` is taken and never
    // answered; later ones are answered.
    void stallFirst(const QByteArray &path) { m_stallFirst.insert(path); }
    // A slow server: requests for `path` wait unanswered until release().
    void hold(const QByteArray &path) { m_held.insert(path, {}); }
    void release(const QByteArray &path)
    {
        const QList<QPointer<QTcpSocket>> waiting = m_held.take(path);
        for (const QPointer<QTcpSocket> &socket : waiting) {
            if (socket)
                answer(socket, path);
        }
    }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    int hits(const QByteArray &path) const { return m_hits.value(path); }

private:
    void serve(QTcpSocket *socket)
    {
        QByteArray &request = m_requests[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        const QByteArray path = request.split(' ').value(1);
        m_requests.remove(socket);
        ++m_hits[path];
        if (m_stallFirst.remove(path))
            return;
        const auto held = m_held.find(path);
        if (held != m_held.end())
            held->append(socket);
        else
            answer(socket, path);
    }

    void answer(QTcpSocket *socket, const QByteArray &path)
    {
        const Answer answer = m_answers.value(path, Answer{404, "not found", {}});
        QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\n";
        if (!answer.location.isEmpty())
            response += "Location: " + answer.location + "\r\n";
        response += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        response += "Connection: close\r\n\r\n" + answer.body;
        socket->write(response);
        socket->disconnectFromHost();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QTcpServer m_server;
    QHash<QByteArray, Answer> m_answers;
    QHash<QByteArray, int> m_hits;
    QHash<QTcpSocket *, QByteArray> m_requests;
    QHash<QByteArray, QList<QPointer<QTcpSocket>>> m_held;
    QSet<QByteArray> m_stallFirst;
};

QColor centre(const QPixmap &pixmap)
{
    return pixmap.toImage().pixelColor(pixmap.width() / 2, pixmap.height() / 2);
}

} // namespace

class TestKvImageHelper : public QObject
{
    Q_OBJECT

private:
    PictureServer m_server;
    QString m_cache;
    // Replies the loader has finished handling: it is connected first, so
    // by the time this counts a reply the loader is done with it.
    std::unique_ptr<QSignalSpy> m_replies;

    bool waitForReplies(int count)
    {
        return QTest::qWaitFor([&] { return m_replies->count() >= count; }, 10000) && m_replies->count() == count;
    }

    QPixmap download(const QUrl &url)
    {
        QSignalSpy loaded(KvImageHelper::instance(), &KvImageHelper::UrlImageLoaded);
        if (!KvImageHelper::GetUrlPixmap(url).isNull())
            return QPixmap(); // it should not have been at hand
        if (!loaded.wait(5000) || loaded.first().first().toUrl() != url)
            return QPixmap();
        return KvImageHelper::GetUrlPixmap(url);
    }

private slots:
    void initTestCase()
    {
        m_cache = TestSupport::sandbox() + QStringLiteral("/image-cache");
        KvImageHelper::SetCacheDir(m_cache);
        KvImageHelper::SetDefaultImagePath(QStringLiteral(":/img/logo_default.jpg"));
        auto *network = KvImageHelper::instance()->findChild<QNetworkAccessManager *>();
        QVERIFY(network);
        m_replies = std::make_unique<QSignalSpy>(network, &QNetworkAccessManager::finished);
        m_server.set("/a/avatar.png", {200, pictureBytes(Qt::red), {}});
        m_server.set("/b/avatar.png", {200, pictureBytes(Qt::blue), {}});
        m_server.set("/photo.jpg", {200, pictureBytes(Qt::green, "JPEG"), {}});
        m_server.set("/moved.png", {302, {}, "/target/final.png"});
        m_server.set("/target/final.png", {200, pictureBytes(Qt::yellow), {}});
        m_server.set("/loop1.png", {302, {}, "/loop2.png"});
        m_server.set("/loop2.png", {301, {}, m_server.url(QStringLiteral("/loop1.png")).toEncoded()});
        m_server.set("/to-file.png", {302, {}, "file:///etc/hostname"});
        m_server.set("/text.png", {200, "hello, this is no picture", {}});
        m_server.set("/empty.png", {200, {}, {}});
    }

    void resourcesAndLocalFilesAreServedAtOnce()
    {
        QVERIFY(!KvImageHelper::GetUrlPixmap(QUrl(QStringLiteral("qrc:/img/logo_default.jpg"))).isNull());
        QVERIFY(!KvImageHelper::GetDefaultPixmap().isNull());

        const QString file = TestSupport::sandbox() + QStringLiteral("/local.png");
        QVERIFY(QImage::fromData(pictureBytes(Qt::cyan)).save(file));
        const QUrl url = QUrl::fromLocalFile(file);
        QCOMPARE(centre(KvImageHelper::GetUrlPixmap(url)), QColor(Qt::cyan));
        // A path to load the picture from, as for a cached one.
        QCOMPARE(KvImageHelper::GetCachedFilePath(url), file);
        QCOMPARE(centre(QPixmap(KvImageHelper::GetCachedFilePath(url))), QColor(Qt::cyan));

        QVERIFY(KvImageHelper::GetUrlPixmap(QUrl()).isNull());
    }

    void downloadIsCachedAndAnnounced()
    {
        const QUrl url = m_server.url(QStringLiteral("/photo.jpg"));
        KvNetworkLabelImage label;
        label.SetImageUrl(url);
        // Until it arrives the label shows the default picture, made round.
        QCOMPARE(label.pixmap(Qt::ReturnByValue).size(), QSize(107, 107));
        QCOMPARE(centre(label.pixmap(Qt::ReturnByValue)),
                 centre(KvImageHelper::GetRoundPixmap(KvImageHelper::GetDefaultPixmap(), 3, 101, Qt::white)));

        QSignalSpy loaded(KvImageHelper::instance(), &KvImageHelper::UrlImageLoaded);
        QVERIFY(loaded.wait(5000));
        QCOMPARE(loaded.first().first().toUrl(), url);
        const QColor shown = centre(label.pixmap(Qt::ReturnByValue));
        QVERIFY2(shown.green() > 200 && shown.red() < 60, qPrintable(shown.name()));

        // Stored as PNG whatever it was, and served from there from now on.
        QVERIFY(QFileInfo(KvImageHelper::cacheFilePath(url)).isFile());
        QCOMPARE(KvImageHelper::cacheFilePath(url).section(QLatin1Char('/'), 0, -2), m_cache);
        QCOMPARE(KvImageHelper::GetCachedFilePath(url), KvImageHelper::cacheFilePath(url));
        QVERIFY(!KvImageHelper::GetUrlPixmap(url).isNull());
        QCOMPARE(m_server.hits("/photo.jpg"), 1);
    }

    void sameFileNameDifferentUrlsAreDifferentPictures()
    {
        const QUrl a = m_server.url(QStringLiteral("/a/avatar.png"));
        const QUrl b = m_server.url(QStringLiteral("/b/avatar.png"));
        QCOMPARE(centre(download(a)), QColor(Qt::red));
        QCOMPARE(centre(download(b)), QColor(Qt::blue));
        QVERIFY(KvImageHelper::cacheFilePath(a) != KvImageHelper::cacheFilePath(b));
        QVERIFY(KvImageHelper::cacheFilePath(a).endsWith(QLatin1String("_avatar.png")));
        QCOMPARE(centre(KvImageHelper::GetUrlPixmap(a)), QColor(Qt::red));
    }

    void redirectIsStoredUnderTheFirstUrl()
    {
        const QUrl first = m_server.url(QStringLiteral("/moved.png"));
        QCOMPARE(centre(download(first)), QColor(Qt::yellow));
        QCOMPARE(m_server.hits("/target/final.png"), 1);
        QVERIFY(!QFileInfo::exists(KvImageHelper::cacheFilePath(m_server.url(QStringLiteral("/target/final.png")))));
    }

    void redirectLoopEndsWithAnError()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("too many redirects")));
        QSignalSpy loaded(KvImageHelper::instance(), &KvImageHelper::UrlImageLoaded);
        m_replies->clear();
        QVERIFY(KvImageHelper::GetUrlPixmap(m_server.url(QStringLiteral("/loop1.png"))).isNull());
        QVERIFY(waitForReplies(11));
        QCOMPARE(m_server.hits("/loop1.png") + m_server.hits("/loop2.png"), 11);
        QVERIFY(loaded.isEmpty());
    }

    void redirectToALocalFileIsRefused()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refusing a redirect to.*file:")));
        QSignalSpy loaded(KvImageHelper::instance(), &KvImageHelper::UrlImageLoaded);
        const QUrl url = m_server.url(QStringLiteral("/to-file.png"));
        m_replies->clear();
        QVERIFY(KvImageHelper::GetUrlPixmap(url).isNull());
        QVERIFY(waitForReplies(1));
        QVERIFY(loaded.isEmpty());
    }

    // clang-format off
    void bodiesThatAreNoPictureGiveTheDefault_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("text") << "/text.png";
        QTest::newRow("empty") << "/empty.png";
    }
    // clang-format on

    void bodiesThatAreNoPictureGiveTheDefault()
    {
        QFETCH(QString, path);
        const QUrl url = m_server.url(path);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not a picture")));
        KvNetworkLabelImage label;
        m_replies->clear();
        label.SetImageUrl(url);
        const QImage before = label.pixmap(Qt::ReturnByValue).toImage();
        QVERIFY(waitForReplies(1));
        QCOMPARE(m_server.hits(path.toUtf8()), 1);
        QCOMPARE(label.pixmap(Qt::ReturnByValue).toImage(), before);
        QVERIFY(!QFileInfo::exists(KvImageHelper::cacheFilePath(url)));
    }

    void failedDownloadIsTriedFourTimes()
    {
        const QUrl url = m_server.url(QStringLiteral("/missing.png"));
        m_replies->clear();
        for (int attempt = 1; attempt <= 4; ++attempt) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("download failed")));
            // Asking again while a download runs starts no second one.
            QVERIFY(KvImageHelper::GetUrlPixmap(url).isNull());
            QVERIFY(KvImageHelper::GetUrlPixmap(url).isNull());
            QVERIFY(waitForReplies(attempt));
            QCOMPARE(m_server.hits("/missing.png"), attempt);
        }
        QVERIFY(KvImageHelper::GetUrlPixmap(url).isNull());
        QVERIFY(KvImageHelper::GetCachedFilePath(url).isEmpty());
        TestSupport::expectNothingFor(100);
        QCOMPARE(m_server.hits("/missing.png"), 4);
        QCOMPARE(m_replies->count(), 4);
    }

    // One download per picture at a time: while a slow server holds the
    // picture back, a list repainting its rows asks for it again and again,
    // and the server gets one request, announced once when it is answered.
    void askingAgainWhileDownloadingSendsOneRequest()
    {
        const QByteArray path = "/slow/avatar.png";
        m_server.set(path, {200, pictureBytes(Qt::magenta), {}});
        m_server.hold(path);
        const QUrl url = m_server.url(QString::fromLatin1(path));
        QSignalSpy loaded(KvImageHelper::instance(), &KvImageHelper::UrlImageLoaded);
        m_replies->clear();
        const auto repaint = [&] {
            for (int ask = 0; ask < 10; ++ask) {
                if (!KvImageHelper::GetUrlPixmap(url).isNull() || !KvImageHelper::GetCachedFilePath(url).isEmpty())
                    return false;
                QCoreApplication::processEvents();
            }
            return true;
        };
        QVERIFY(repaint());
        QTRY_COMPARE(m_server.hits(path), 1);
        QVERIFY(repaint());
        TestSupport::expectNothingFor(200);
        QVERIFY(repaint());
        QCOMPARE(m_server.hits(path), 1);

        m_server.release(path);
        QVERIFY(waitForReplies(1));
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(centre(KvImageHelper::GetUrlPixmap(url)), QColor(Qt::magenta));
        QCOMPARE(m_server.hits(path), 1);
    }

    // A download that ended, however it ended, no longer holds back the next
    // one: after a failure the picture is asked for again.
    void aFailedDownloadIsAskedForAgain()
    {
        const QByteArray path = "/flaky/avatar.png";
        const QUrl url = m_server.url(QString::fromLatin1(path));
        m_replies->clear();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("download failed")));
        QVERIFY(KvImageHelper::GetUrlPixmap(url).isNull());
        QVERIFY(waitForReplies(1));
        m_server.set(path, {200, pictureBytes(Qt::darkCyan), {}});
        QCOMPARE(centre(download(url)), QColor(Qt::darkCyan));
        QCOMPARE(m_server.hits(path), 2);
    }

    // A server that takes the request and never answers holds the picture
    // no longer than the transfer timeout: the request ends, and the next
    // repaint asks again and gets it. The request is logged once for each
    // request that goes out, not on every repaint.
    void aStalledDownloadEndsAndIsAskedForAgain()
    {
        const QByteArray path = "/stalled/avatar.png";
        m_server.set(path, {200, pictureBytes(Qt::darkYellow), {}});
        m_server.stallFirst(path);
        const QUrl url = m_server.url(QString::fromLatin1(path));
        KvImageHelper::setTransferTimeout(500);
        const auto restore = qScopeGuard([] { KvImageHelper::setTransferTimeout(KvImageHelper::TransferTimeoutMs); });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("download failed")));
        LogLines log;
        QPixmap shown;
        // Each try is a repaint of the row that shows the picture.
        QTRY_VERIFY_WITH_TIMEOUT(!(shown = KvImageHelper::GetUrlPixmap(url)).isNull(), 6000);
        QCOMPARE(centre(shown), QColor(Qt::darkYellow));
        QCOMPARE(m_server.hits(path), 2);
        const QString request = QStringLiteral("download logo from network url: ") + url.toString();
        QCOMPARE(log.lines(QStringLiteral("download logo from network url:")), (QStringList{request, request}));
    }

    // Only "moved" and "found" are followed; any other redirect answer is
    // taken as it is, and its empty body is no picture.
    // clang-format off
    void otherRedirectsAreNotFollowed_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("303") << 303;
        QTest::newRow("307") << 307;
        QTest::newRow("308") << 308;
    }
    // clang-format on

    void otherRedirectsAreNotFollowed()
    {
        QFETCH(int, status);
        const QByteArray path = "/redirect-" + QByteArray::number(status) + ".png";
        m_server.set(path, {status, {}, "/elsewhere/final.png"});
        m_server.set("/elsewhere/final.png", {200, pictureBytes(Qt::yellow), {}});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not a picture")));
        QSignalSpy loaded(KvImageHelper::instance(), &KvImageHelper::UrlImageLoaded);
        m_replies->clear();
        QVERIFY(KvImageHelper::GetUrlPixmap(m_server.url(QString::fromLatin1(path))).isNull());
        QVERIFY(waitForReplies(1));
        QCOMPARE(m_server.hits("/elsewhere/final.png"), 0);
        QVERIFY(loaded.isEmpty());
    }

    void roundAvatar()
    {
        QPixmap source(40, 20);
        source.fill(Qt::blue);
        const QPixmap round = KvImageHelper::GetRoundPixmap(source, 3, 30, Qt::red);
        QCOMPARE(round.size(), QSize(36, 36));
        const QImage image = round.toImage();
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(image.pixelColor(35, 35).alpha(), 0);
        QCOMPARE(image.pixelColor(18, 18), QColor(Qt::blue));
        QCOMPARE(image.pixelColor(18, 3), QColor(Qt::red)); // on the ring
        QVERIFY(KvImageHelper::GetRoundPixmap(QPixmap(), 3, 30, Qt::red).isNull());

        // A ring of width 0 is the thinnest line there is, not none: the edge
        // is neither the blue picture nor the white disc.
        const QImage thin = KvImageHelper::GetRoundPixmap(source, 0, 30, Qt::red).toImage();
        QCOMPARE(thin.size(), QSize(30, 30));
        const QColor edge = thin.pixelColor(15, 0);
        QVERIFY2(edge.red() > 100 && edge.green() < 60, qPrintable(edge.name(QColor::HexArgb)));
    }

    // A size of 0 or less leaves the white disc and its ring with no picture
    // in it; only a canvas of no pixels is no picture. Nothing is logged.
    // clang-format off
    void roundAvatarOfNoSize_data()
    {
        QTest::addColumn<int>("ring");
        QTest::addColumn<int>("size");
        QTest::addColumn<QSize>("canvas");
        QTest::newRow("size 0") << 3 << 0 << QSize(6, 6);
        QTest::newRow("negative size") << 3 << -5 << QSize(1, 1);
        QTest::newRow("no ring, size 0") << 0 << 0 << QSize();
        QTest::newRow("ring eaten by the size") << 3 << -6 << QSize();
        QTest::newRow("far below") << 3 << -1000 << QSize();
    }
    // clang-format on

    void roundAvatarOfNoSize()
    {
        QFETCH(int, ring);
        QFETCH(int, size);
        QFETCH(QSize, canvas);
        QPixmap source(40, 20);
        source.fill(Qt::blue);
        LogLines log;
        const QPixmap round = KvImageHelper::GetRoundPixmap(source, ring, size, Qt::red);
        QVERIFY2(log.lines().isEmpty(), qPrintable(log.lines().join(QLatin1Char('\n'))));
        QCOMPARE(round.isNull(), canvas.isEmpty());
        if (round.isNull())
            return;
        QCOMPARE(round.size(), canvas);
        const QColor middle = round.toImage().pixelColor(canvas.width() / 2, canvas.height() / 2);
        QVERIFY2(middle.blue() < 100 || middle.red() > 100, qPrintable(middle.name(QColor::HexArgb)));
    }

    void badgeSitsOnePixelPastTheCorner()
    {
        QPixmap target(10, 10);
        target.fill(Qt::transparent);
        QPixmap badge(4, 4);
        badge.fill(Qt::red);
        KvImageHelper::DrawPixmapBottomRight(target, badge);
        const QImage image = target.toImage();
        QCOMPARE(image.pixelColor(7, 7), QColor(Qt::red));
        QCOMPARE(image.pixelColor(9, 9), QColor(Qt::red));
        QCOMPARE(image.pixelColor(6, 6).alpha(), 0);

        QPixmap fill(8, 8);
        fill.fill(Qt::transparent);
        KvImageHelper::DrawPixmapFill(fill, badge);
        QCOMPARE(fill.toImage().pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(fill.toImage().pixelColor(7, 7), QColor(Qt::red));
    }
};

QTEST_MAIN(TestKvImageHelper)
#include "tst_kvimagehelper.moc"
