#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class FileDownloaderPrivate;

// Fetches one URL into one file and reports progress, speed, remaining time
// and a status line while it does so. Keeps a running SHA-1 of the written
// bytes; with an expected digest set, a download whose bytes differ fails.
// Ends with downloadCompleted, downloadAborted or downloadCanceled.
class FileDownloader : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool autoRemoveDownloadedFile READ autoRemoveDownloadedFile WRITE setAutoRemoveDownloadedFile)
    Q_PROPERTY(QUrl url READ url WRITE setUrl)
    Q_PROPERTY(QString scheme READ scheme WRITE setScheme)

public:
    static constexpr int SpeedTimerInterval = 100;
    static constexpr int SpeedSamples = 50;

    explicit FileDownloader(QObject *parent = nullptr);
    ~FileDownloader() override;

    bool autoRemoveDownloadedFile() const;
    void setAutoRemoveDownloadedFile(bool remove);
    QUrl url() const;
    void setUrl(const QUrl &url);
    QString scheme() const;
    void setScheme(const QString &scheme);
    // The SHA-1 (20 raw bytes) the written bytes must have; empty accepts any.
    QByteArray expectedDigest() const;
    void setExpectedDigest(const QByteArray &sha1);
    qint64 bytesPerSecond() const;

    // Starts from the event loop, so the caller can finish its set-up first.
    void startDownload();

    virtual bool isDownloaded() const = 0;
    virtual QString fileName() const = 0;
    virtual void setFileName(const QString &fileName) = 0;
    virtual FileDownloader *create(QObject *parent) const = 0;

    // "%1 %2": the count in the largest unit (B to YB, steps of 1024) that
    // keeps it at least 1, with `decimals` decimals.
    static QString formatSize(qint64 bytes, int decimals);
    // The status line of a running transfer.
    static QString statusText(qint64 bytesReceived, qint64 bytesTotal, qint64 bytesPerSecond);
    // " - <days, hours, minutes or seconds> remaining." for `seconds` left.
    static QString remainingText(qint64 seconds);

public slots:
    virtual void cancelDownload();

signals:
    void downloadCanceled();
    void downloadProgress(double progress);
    void estimatedDownloadTime(int seconds);
    void downloadSpeed(qint64 bytesPerSecond);
    void downloadStatus(const QString &status);
    void downloadProgress(qint64 bytesReceived, qint64 bytesToReceive);
    void downloadCompleted();
    void downloadAborted(const QString &errorMessage);

protected slots:
    virtual void doDownload() = 0;

protected:
    virtual void cleanupFailedDownload() = 0;
    virtual void finishDownload() = 0;

    // What the implementations report while they write.
    void addWrittenData(const char *data, qint64 size);
    void resetDigest();
    bool digestMatches() const;
    // The SHA-1 of the bytes received so far.
    QByteArray receivedDigest() const;
    void setTransferProgress(qint64 bytesReceived, qint64 bytesTotal);
    qint64 bytesReceived() const;
    qint64 bytesTotal() const;
    void startSpeedTimer();
    void stopSpeedTimer();

    void timerEvent(QTimerEvent *event) override;

private:
    void speedTick();

    std::unique_ptr<FileDownloaderPrivate> d;
};
