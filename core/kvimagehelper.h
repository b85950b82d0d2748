#pragma once

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QUrl>

class QColor;
class QNetworkAccessManager;
class QNetworkReply;

// Pictures named by URL: from the resources, the download cache, a local
// file or the network. A picture that is not at hand yet is downloaded in the
// background; UrlImageLoaded announces it once it sits in the cache, and
// whoever showed a placeholder asks again.
//
// GUI thread only.
class KvImageHelper : public QObject
{
    Q_OBJECT

public:
    // The one loader, created on first use and never freed.
    static KvImageHelper *instance();

    // The picture for `url`, or a null pixmap when it is not available now
    // (a download is then started). The flag is not used; callers pass it.
    static QPixmap GetUrlPixmap(const QUrl &url, bool unused = false);
    // The path of the cached picture or of a local file, or empty when it is
    // not available now (a download is then started).
    static QString GetCachedFilePath(const QUrl &url);

    static QPixmap GetDefaultPixmap();
    static void SetDefaultImagePath(const QString &path);
    // Where downloads are stored; empty (the default) is the current folder.
    static void SetCacheDir(const QString &folder);
    // The cache file of `url` (it may not exist yet).
    static QString cacheFilePath(const QUrl &url);

    // How long a picture request may go without receiving a byte before it
    // ends as a failed download, and the next call asks again.
    static constexpr int TransferTimeoutMs = 10000;
    // Tests shorten it.
    static void setTransferTimeout(int milliseconds);

    // A circular avatar: the source cut to a centred size x size circle on a
    // white disc, framed by a ring, on a transparent square of size + 2 ring
    // (null for a null source; a size of 0 or less leaves the disc and ring).
    static QPixmap GetRoundPixmap(const QPixmap &source, int ringWidth, int size, const QColor &ringColor);
    static void DrawPixmapFill(QPixmap &target, const QPixmap &source);
    // Paints the badge with its bottom-right corner at (target width, target height).
    static void DrawPixmapBottomRight(QPixmap &target, const QPixmap &badge);

signals:
    void UrlImageLoaded(const QUrl &url);

private slots:
    void LogoReplyFinished(QNetworkReply *reply);

private:
    KvImageHelper();

    bool gaveUp(const QUrl &url) const;
    bool isDownloading(const QUrl &firstUrl) const;
    void download(const QUrl &url, const QUrl &firstUrl, int redirects);
    void countFailure(const QUrl &url, const QUrl &firstUrl);

    QNetworkAccessManager *m_network;
    QString m_cacheDir;
    QString m_defaultImagePath;
    int m_transferTimeoutMs = TransferTimeoutMs;
    QHash<QUrl, int> m_failures;
    // First requested URLs whose download (or redirect chain) is under way.
    QSet<QUrl> m_pending;
};
