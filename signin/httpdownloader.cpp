#include "httpdownloader.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QTemporaryFile>

#include <algorithm>

class HttpDownloaderPrivate
{
public:
    QNetworkAccessManager manager;
    QPointer<QNetworkReply> reply;
    std::unique_ptr<QFile> file;
    QString fileName;
    bool downloaded = false;
    bool canceled = false;
};

HttpDownloader::HttpDownloader(QObject *parent)
    : FileDownloader(parent)
    , d(std::make_unique<HttpDownloaderPrivate>())
{
    setScheme(QStringLiteral("http"));
    // A child, so that it moves with the downloader (to another thread too);
    // the private record still destroys it.
    d->manager.setParent(this);
    connect(&d->manager, &QNetworkAccessManager::sslErrors, this, &HttpDownloader::onSslErrors);
    connect(&d->manager, &QNetworkAccessManager::authenticationRequired, this,
            &HttpDownloader::onAuthenticationRequired);
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    connect(&d->manager, &QNetworkAccessManager::networkAccessibleChanged, this,
            &HttpDownloader::OnNetworkAccessibleChanged);
    QT_WARNING_POP
}

HttpDownloader::~HttpDownloader()
{
    if (d->reply) {
        d->reply->disconnect(this);
        d->reply->abort();
        delete d->reply;
    }
    d->file.reset();
    if (autoRemoveDownloadedFile() && !d->fileName.isEmpty())
        QFile::remove(d->fileName);
}

bool HttpDownloader::isDownloaded() const
{
    return d->downloaded;
}

QString HttpDownloader::fileName() const
{
    return d->fileName;
}

void HttpDownloader::setFileName(const QString &fileName)
{
    d->fileName = fileName;
}

FileDownloader *HttpDownloader::create(QObject *parent) const
{
    return new HttpDownloader(parent);
}

void HttpDownloader::doDownload()
{
    if (d->downloaded || d->reply)
        return;
    startRequest(url());
    // A request that failed at once has no transfer to time: ticking, the
    // timer would report one for ever.
    if (d->reply)
        startSpeedTimer();
}

void HttpDownloader::startRequest(const QUrl &url)
{
    d->canceled = false;
    d->reply = d->manager.get(QNetworkRequest(url));
    connect(d->reply, &QNetworkReply::readyRead, this, &HttpDownloader::httpReadyRead);
    connect(d->reply, &QNetworkReply::downloadProgress, this, &HttpDownloader::httpReadProgress);
    connect(d->reply, &QNetworkReply::finished, this, &HttpDownloader::httpReqFinished);
    connect(d->reply, &QNetworkReply::errorOccurred, this, &HttpDownloader::httpError);

    if (d->fileName.isEmpty()) {
        auto temporary = std::make_unique<QTemporaryFile>();
        temporary->open();
        d->file = std::move(temporary);
    } else {
        d->file = std::make_unique<QFile>(d->fileName);
        d->file->open(QIODevice::ReadWrite | QIODevice::Truncate);
    }
    if (!d->file->isOpen()) {
        const QString message = tr("Cannot download %1: Could not create %2: %3")
                                    .arg(url.toString(), d->file->fileName(), d->file->errorString());
        // Nothing was written to it. With its name kept, destroying the
        // downloader would delete whatever file of that name was there.
        d->fileName.clear();
        failOnFile(message);
    }
}

void HttpDownloader::httpReadyRead()
{
    if (!d->reply || !d->file)
        return;
    // One buffer for every downloader: all of them run in the GUI thread.
    static char buffer[ReadBufferSize];
    while (d->reply && d->reply->bytesAvailable() > 0) {
        const qint64 count = d->reply->read(buffer, sizeof buffer);
        if (count <= 0)
            break;
        qint64 written = 0;
        while (written < count) {
            const qint64 step = d->file->write(buffer + written, count - written);
            if (step <= 0) {
                failOnFile(tr("Cannot download %1: Writing to file '%2' failed: %3")
                               .arg(url().toString(), d->file->fileName(), d->file->errorString()));
                return;
            }
            written += step;
        }
        addWrittenData(buffer, count);
    }
    // The reply reports its progress only as bytes come in, and at most
    // every 100 ms from the request on: the bytes of a burst that came
    // before a stall were never reported, and the bar, the percentage and
    // the status stayed at 0 while half the file was written. What is
    // written has arrived.
    if (d->file && d->file->pos() > bytesReceived())
        setTransferProgress(d->file->pos(), bytesTotal() > 0 ? bytesTotal() : announcedLength());
}

void HttpDownloader::httpReadProgress(qint64 done, qint64 total)
{
    // Never less than what is written already.
    setTransferProgress(d->file ? std::max(done, d->file->pos()) : done, total);
}

qint64 HttpDownloader::announcedLength() const
{
    // The announced length counts the bytes on the wire, which a compressed
    // answer does not have on disk.
    if (!d->reply || d->reply->hasRawHeader("Content-Encoding"))
        return -1;
    const QVariant length = d->reply->header(QNetworkRequest::ContentLengthHeader);
    return length.isValid() ? length.toLongLong() : -1;
}

void HttpDownloader::httpError(QNetworkReply::NetworkError)
{
    qDebug() << "Netowrk error";
    if (!d->canceled)
        httpDone(true);
}

void HttpDownloader::httpDone(bool error)
{
    if (!error)
        return;
    const QString message = d->reply ? d->reply->errorString() : QString();
    releaseReply();
    cleanupFailedDownload();
    if (d->canceled) {
        d->canceled = false;
        emit downloadCanceled();
        emit downloadStatus(tr("Download canceled."));
        return;
    }
    emit downloadStatus(message);
    emit downloadAborted(message);
}

void HttpDownloader::httpReqFinished()
{
    if (!d->reply)
        return;
    // A reply that ended in an error (an abort included) is never a download.
    if (d->reply->error() != QNetworkReply::NoError) {
        httpDone(true);
        return;
    }
    httpReadyRead();
    if (!d->reply)
        return;
    // The update's file list comes without a digest to check it against, and
    // a connection closed early is not always reported as an error: a list
    // cut short would lose its last entries, and the installed files they
    // name would then count as removed.
    const qint64 length = announcedLength();
    if (length >= 0 && length != d->file->size()) {
        fail(QCoreApplication::translate("QHttp", "Connection closed"));
        return;
    }
    d->file->flush();
    releaseReply();
    if (!digestMatches()) {
        qWarning().noquote() << "[HttpDownloader] the SHA-1 of" << url().toString() << "is" << receivedDigest().toHex()
                             << "after" << d->file->size() << "bytes, the list says" << expectedDigest().toHex();
        cleanupFailedDownload();
        const QString message = tr("Cryptographic hashes do not match.");
        emit downloadStatus(message);
        emit downloadAborted(message);
        return;
    }
    finishDownload();
    emit downloadCompleted();
    emit downloadStatus(tr("Download finished."));
}

void HttpDownloader::fail(const QString &message)
{
    qWarning().noquote() << "[HttpDownloader]" << message;
    releaseReply();
    cleanupFailedDownload();
    resetDigest();
    emit downloadStatus(message);
    emit downloadAborted(message);
}

void HttpDownloader::failOnFile(const QString &message)
{
    qWarning().noquote() << "[HttpDownloader]" << message;
    releaseReply();
    d->file.reset();
    resetDigest();
    // Ticking on, it would report a transfer that has ended.
    stopSpeedTimer();
    emit downloadStatus(message);
    emit downloadAborted(message);
}

void HttpDownloader::releaseReply()
{
    if (!d->reply)
        return;
    d->reply->disconnect(this);
    // Called from the reply's own signals: it may only go once they return.
    d->reply->deleteLater();
    d->reply = nullptr;
}

void HttpDownloader::cancelDownload()
{
    d->canceled = true;
    if (!d->reply)
        return;
    // Disconnected first: an abort would otherwise report the reply as
    // finished before the cancel is handled.
    d->reply->disconnect(this);
    d->reply->abort();
    httpDone(true);
}

void HttpDownloader::cleanupFailedDownload()
{
    d->downloaded = false;
    d->fileName.clear();
    // A temporary file is removed with its object; a named one stays as written.
    d->file.reset();
    stopSpeedTimer();
    qWarning().noquote() << "onError:" << url().toString();
}

void HttpDownloader::finishDownload()
{
    d->downloaded = true;
    d->fileName = d->file->fileName();
    if (auto *temporary = qobject_cast<QTemporaryFile *>(d->file.get()))
        temporary->setAutoRemove(false);
    d->file.reset();
    stopSpeedTimer();
}

void HttpDownloader::onAuthenticationRequired(QNetworkReply *, QAuthenticator *)
{
    // No credentials are given, so the request fails.
}

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
void HttpDownloader::OnNetworkAccessibleChanged(QNetworkAccessManager::NetworkAccessibility accessible)
{
    qDebug() << "##############################" << accessible;
}
QT_WARNING_POP

void HttpDownloader::onSslErrors(QNetworkReply *, const QList<QSslError> &errors)
{
    QStringList texts;
    for (const QSslError &error : errors)
        texts.append(error.errorString());
    qDebug().noquote() << texts.join(QStringLiteral(", "));
    // Not ignored, so the request fails: over a connection that cannot be
    // trusted, anyone on the way could hand the installer program files of
    // their own.
}
