#include "httpdownloader.h"

#include <QAuthenticator>
#include <QDebug>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QTemporaryFile>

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
        fail(message);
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
                fail(tr("Cannot download %1: Writing to file '%2' failed: %3")
                         .arg(url().toString(), d->file->fileName(), d->file->errorString()));
                return;
            }
            written += step;
        }
        addWrittenData(buffer, count);
    }
}

void HttpDownloader::httpReadProgress(qint64 done, qint64 total)
{
    setTransferProgress(done, total);
}

void HttpDownloader::httpError(QNetworkReply::NetworkError code)
{
    qDebug() << "[HttpDownloader] Netowrk error" << code << url();
    if (!d->canceled)
        httpDone(true);
}

void HttpDownloader::httpDone(bool error)
{
    if (!error)
        return;
    // The network's own texts are English and do not always say what
    // failed: the teacher reads ours, the log gets both.
    const QString reason = d->reply ? networkProblem(d->reply->error()) : QString();
    if (d->reply)
        qWarning() << "[HttpDownloader]" << url() << d->reply->error() << d->reply->errorString();
    const QString message = tr("Cannot download %1: %2").arg(url().toString(), reason);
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
    const QString problem = answerProblem();
    if (!problem.isEmpty()) {
        fail(problem);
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

QString HttpDownloader::networkProblem(QNetworkReply::NetworkError code)
{
    switch (code) {
    case QNetworkReply::ConnectionRefusedError:
        return tr("the server refused the connection.");
    case QNetworkReply::RemoteHostClosedError:
        return tr("the server closed the connection.");
    case QNetworkReply::HostNotFoundError:
        return tr("the server was not found.");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return tr("the server did not answer in time.");
    case QNetworkReply::ContentNotFoundError:
        return tr("the file is not on the server (404).");
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::AuthenticationRequiredError:
        return tr("the server refused access to the file.");
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
        return tr("the network is not available.");
    default:
        return tr("network error %1.").arg(int(code));
    }
}

QString HttpDownloader::answerProblem() const
{
    const QVariant status = d->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Redirects are not followed: their bodies are not the file.
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        return tr("Cannot download %1: the server answered %2 %3.")
            .arg(url().toString())
            .arg(status.toInt())
            .arg(d->reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    }
    // The announced length counts the bytes on the wire, which a compressed
    // answer does not have on disk.
    const QVariant length = d->reply->header(QNetworkRequest::ContentLengthHeader);
    const bool encoded = d->reply->hasRawHeader("Content-Encoding");
    if (length.isValid() && !encoded && length.toLongLong() != d->file->size()) {
        return tr("Cannot download %1: the transfer ended after %2 of %3 bytes.")
            .arg(url().toString())
            .arg(d->file->size())
            .arg(length.toLongLong());
    }
    return QString();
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
    qWarning() << "[HttpDownloader] onError:" << url();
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

void HttpDownloader::onSslErrors(QNetworkReply *reply, const QList<QSslError> &errors)
{
    QStringList texts;
    for (const QSslError &error : errors)
        texts.append(error.errorString());
    // Program files are never taken over a connection that cannot be trusted:
    // the errors are not ignored, so the request fails.
    qWarning() << "[HttpDownloader] SSL errors for" << reply->url() << ':' << texts.join(QStringLiteral(", "));
}
