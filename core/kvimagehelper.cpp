#include "kvimagehelper.h"

#include <QBitmap>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>

namespace {

// After this many failed downloads a URL is not asked for again.
constexpr int kMaxFailures = 3;
// A longer chain of redirects is taken for a loop, which would otherwise
// send requests for ever.
constexpr int kMaxRedirects = 10;
// Keeps cache file names well inside the file system's limit.
constexpr int kMaxNameLength = 100;

constexpr auto kFirstUrlAttribute = QNetworkRequest::User;
constexpr auto kRedirectsAttribute = QNetworkRequest::Attribute(QNetworkRequest::User + 1);

bool isRedirect(int status)
{
    return status == 301 || status == 302;
}

} // namespace

KvImageHelper::KvImageHelper()
    : m_network(new QNetworkAccessManager(this))
{
    connect(m_network, &QNetworkAccessManager::finished, this, &KvImageHelper::LogoReplyFinished);
}

KvImageHelper *KvImageHelper::instance()
{
    static KvImageHelper *helper = new KvImageHelper;
    return helper;
}

QPixmap KvImageHelper::GetUrlPixmap(const QUrl &url, bool)
{
    KvImageHelper *self = instance();
    if (url.isEmpty() || !url.isValid() || self->gaveUp(url))
        return QPixmap();
    if (url.scheme() == QLatin1String("qrc"))
        return QPixmap(QLatin1Char(':') + url.path());

    const QString cached = cacheFilePath(url);
    if (QFileInfo(cached).isFile()) {
        QPixmap pixmap;
        pixmap.load(cached, "PNG");
        return pixmap;
    }
    if (url.isLocalFile())
        return QPixmap(url.toLocalFile());

    // Written when a request goes out, not on every call: a list repainting
    // its rows while the picture is on its way would write it on every paint.
    if (self->isDownloading(url))
        return QPixmap();
    qDebug().noquote() << "download logo from network url:" << url.toString();
    self->download(url, url, 0);
    return QPixmap();
}

QString KvImageHelper::GetCachedFilePath(const QUrl &url)
{
    KvImageHelper *self = instance();
    if (url.isEmpty() || !url.isValid() || self->gaveUp(url))
        return QString();
    const QString cached = cacheFilePath(url);
    if (QFileInfo(cached).isFile())
        return cached;
    // A path, as the callers load the picture from it: the "file:" URL text
    // is no path, and a picture loaded from it is empty.
    if (url.isLocalFile())
        return url.toLocalFile();
    // The download starts here too. The receivers of a red packet are
    // looked for in the cache alone; without it, the picture of a student no
    // other view has shown (a row the student list never painted) would
    // never arrive, and the list would show no avatar for ever.
    self->download(url, url, 0);
    return QString();
}

QPixmap KvImageHelper::GetDefaultPixmap()
{
    const QString path = instance()->m_defaultImagePath;
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}

void KvImageHelper::SetDefaultImagePath(const QString &path)
{
    instance()->m_defaultImagePath = path;
}

void KvImageHelper::SetCacheDir(const QString &folder)
{
    instance()->m_cacheDir = folder;
}

QString KvImageHelper::cacheFilePath(const QUrl &url)
{
    // The hash of the whole URL keeps apart pictures whose URLs end in the
    // same file name: named by the file name alone, one student's picture
    // would be shown for another's. The name only helps a person looking at
    // the folder.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha1).toHex().left(16));
    QString name = url.fileName(QUrl::FullyDecoded).left(kMaxNameLength);
    for (QChar &c : name) {
        if (c.unicode() < 0x20 || c == QLatin1Char('\\'))
            c = QLatin1Char('_');
    }
    const QString folder = QDir(instance()->m_cacheDir).absolutePath();
    return folder + QLatin1Char('/') + hash + (name.isEmpty() ? QString() : QLatin1Char('_') + name);
}

void KvImageHelper::setTransferTimeout(int milliseconds)
{
    instance()->m_transferTimeoutMs = milliseconds;
}

bool KvImageHelper::gaveUp(const QUrl &url) const
{
    return m_failures.value(url) > kMaxFailures;
}

bool KvImageHelper::isDownloading(const QUrl &firstUrl) const
{
    return m_pending.contains(firstUrl);
}

void KvImageHelper::download(const QUrl &url, const QUrl &firstUrl, int redirects)
{
    // One download per picture at a time. Without it every repaint of a row
    // asks for the picture again while it is on its way: the student list
    // repaints every 1.5 s and on each mouse move, so a class of 1,000
    // students sends the server request after request for every picture
    // until the first answer is in.
    if (redirects == 0) {
        if (isDownloading(firstUrl))
            return;
        m_pending.insert(firstUrl);
    }
    QNetworkRequest request(url);
    // Without it, a server that accepts the connection and never answers
    // holds the picture's one download for the rest of the run: the reply
    // never finishes, so the picture is never asked for again.
    request.setTransferTimeout(m_transferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(kFirstUrlAttribute, firstUrl);
    request.setAttribute(kRedirectsAttribute, redirects);
    m_network->get(request);
}

// Every failure counts against the URL that was asked for as well, and a
// body that is no picture (or a redirect that leads nowhere) is a failure.
// Without it such a picture is never given up: counted only under a redirect
// target, or not at all, it is fetched again on every call for as long as
// the program runs, and a list that repaints asks the server without end.
void KvImageHelper::countFailure(const QUrl &url, const QUrl &firstUrl)
{
    ++m_failures[url];
    if (firstUrl != url)
        ++m_failures[firstUrl];
}

void KvImageHelper::LogoReplyFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    const QUrl url = reply->request().url();
    const QUrl firstUrl = reply->request().attribute(kFirstUrlAttribute).toUrl();
    const int redirects = reply->request().attribute(kRedirectsAttribute).toInt();
    // The download ends here, whichever way, unless a redirect is followed.
    bool following = false;
    const auto ended = qScopeGuard([&] {
        if (!following)
            m_pending.remove(firstUrl);
    });

    if (reply->error() != QNetworkReply::NoError) {
        qWarning() << "[KvImageHelper] download failed:" << url << reply->errorString();
        countFailure(url, firstUrl);
        return;
    }

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (isRedirect(status)) {
        // The target is resolved against the answering URL: a relative one
        // ("/x.png", as servers often send) taken as it stands has no scheme
        // and no host, so its request fails and the picture never arrives.
        const QUrl location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (!location.isValid() || location.isEmpty()) {
            qWarning() << "[KvImageHelper] redirect without a target:" << url;
            countFailure(url, firstUrl);
        } else if (const QUrl target = url.resolved(location);
                   target.scheme() != QLatin1String("http") && target.scheme() != QLatin1String("https")) {
            // Followed, a redirect to "file:" would have the server make us read
            // and show files of the user's disk.
            qWarning() << "[KvImageHelper] refusing a redirect to" << target;
            countFailure(url, firstUrl);
        } else if (redirects >= kMaxRedirects) {
            qWarning() << "[KvImageHelper] too many redirects, giving up:" << firstUrl;
            countFailure(url, firstUrl);
        } else {
            following = true;
            download(target, firstUrl, redirects + 1);
        }
        return;
    }

    const QImage image = QImage::fromData(reply->readAll());
    if (image.isNull()) {
        qWarning() << "[KvImageHelper] not a picture:" << url;
        countFailure(url, firstUrl);
        return;
    }

    const QString folder = QDir(m_cacheDir).absolutePath();
    if (!QDir().mkpath(folder)) {
        qWarning() << "[KvImageHelper] cannot create the cache folder" << folder;
        return;
    }
    const QString path = cacheFilePath(firstUrl);
    if (!image.save(path, "PNG")) {
        qWarning() << "[KvImageHelper] cannot store" << path;
        return;
    }
    emit UrlImageLoaded(firstUrl);
}

QPixmap KvImageHelper::GetRoundPixmap(const QPixmap &source, int ringWidth, int size, const QColor &ringColor)
{
    if (source.isNull())
        return QPixmap();
    const int side = size + 2 * ringWidth;
    // A canvas of no pixels is the null pixmap; painting on it, or on a
    // picture square of no pixels below, would only fill the log with Qt's
    // painter warnings.
    if (side <= 0)
        return QPixmap();
    QPixmap canvas(side, side);
    canvas.fill(QColor(QStringLiteral("#00FFFFFF")));

    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#ffffff")));
    painter.drawEllipse(canvas.rect());

    if (size > 0) {
        const QPixmap scaled = source.width() <= source.height()
            ? source.scaledToWidth(size, Qt::SmoothTransformation)
            : source.scaledToHeight(size, Qt::SmoothTransformation);
        QPixmap square = scaled.copy((scaled.width() - size) / 2, (scaled.height() - size) / 2, size, size);

        QBitmap mask(size, size);
        mask.clear();
        {
            QPainter maskPainter(&mask);
            maskPainter.setRenderHint(QPainter::Antialiasing);
            maskPainter.setPen(Qt::NoPen);
            maskPainter.setBrush(Qt::color1);
            QPainterPath circle;
            circle.addEllipse(0, 0, size, size);
            QPainterPath bounds;
            bounds.addRect(-1, -1, size + 1, size + 1);
            maskPainter.drawPath(circle.intersected(bounds));
        }
        square.setMask(mask);
        painter.drawPixmap(ringWidth, ringWidth, square);
    }

    painter.setPen(QPen(ringColor, ringWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ringWidth, ringWidth, size, size);
    return canvas;
}

void KvImageHelper::DrawPixmapFill(QPixmap &target, const QPixmap &source)
{
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRect(0, 0, target.width(), target.height()), source);
}

void KvImageHelper::DrawPixmapBottomRight(QPixmap &target, const QPixmap &badge)
{
    QRect area(QPoint(0, 0), badge.size());
    area.moveBottomRight(QPoint(target.width(), target.height()));
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(area, badge);
}
