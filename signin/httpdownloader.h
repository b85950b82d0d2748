#pragma once

#include "filedownloader.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslError>

#include <memory>

class HttpDownloaderPrivate;
class QAuthenticator;

// Downloads over HTTP(S) with its own network manager. The body goes into
// the named file, or a temporary file when no name is set, as it arrives.
// Network and certificate errors and a digest that differs from the
// expected one abort the download. Redirects are not followed: the answer's
// body is what is written and checked.
class HttpDownloader : public FileDownloader
{
    Q_OBJECT

public:
    // The one read buffer of all downloaders (they share the GUI thread).
    static constexpr int ReadBufferSize = 16384;

    explicit HttpDownloader(QObject *parent = nullptr);
    ~HttpDownloader() override;

    bool isDownloaded() const override;
    QString fileName() const override;
    void setFileName(const QString &fileName) override;
    FileDownloader *create(QObject *parent) const override;

public slots:
    void cancelDownload() override;

protected slots:
    void doDownload() override;

protected:
    void cleanupFailedDownload() override;
    void finishDownload() override;

private slots:
    void httpReadyRead();
    void httpReadProgress(qint64 done, qint64 total);
    void httpError(QNetworkReply::NetworkError code);
    void httpDone(bool error);
    void httpReqFinished();
    void onAuthenticationRequired(QNetworkReply *reply, QAuthenticator *authenticator);
    // Logs what the network manager says about the network's reach. Its
    // type is deprecated; the guards are hidden from moc, which cannot parse them.
#ifndef Q_MOC_RUN
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
#endif
    void OnNetworkAccessibleChanged(QNetworkAccessManager::NetworkAccessibility accessible);
#ifndef Q_MOC_RUN
    QT_WARNING_POP
#endif
    void onSslErrors(QNetworkReply *reply, const QList<QSslError> &errors);

private:
    void startRequest(const QUrl &url);
    // Ends the transfer as failed with `message`, as a network error does.
    void fail(const QString &message);
    // Ends the transfer when its file cannot be opened or written.
    void failOnFile(const QString &message);
    void releaseReply();
    // The body's length as the answer announced it; -1 when it announced
    // none, or only the length of a compressed body.
    qint64 announcedLength() const;

    std::unique_ptr<HttpDownloaderPrivate> d;
};
