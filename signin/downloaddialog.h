#pragma once

#include <QDialog>
#include <QDir>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <array>
#include <memory>

class FileDownloader;

namespace Ui {
class DownloadDialog;
}

// Brings the program files of a newer version onto the machine before the
// installer runs. Fetches the server's file list of the version, compares it
// with the installed one, and downloads each new or changed file, one after
// the other, into a temporary folder, checking each against its listed
// SHA-1. Installs nothing. Accepted when every file is there and sound;
// rejected when the user closes it or anything fails (after a message box).
class DownloadDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DownloadDialog(const QString &version, QWidget *parent = nullptr);
    ~DownloadDialog() override;

    // The installed file list; "hash.sha1" in the program's folder unless set.
    void setInstalledListPath(const QString &path);
    QString installedListPath() const { return m_installedListPath; }

    // Program files the new version adds or changes, and installed files it
    // drops or changes, relative to the program folder.
    QStringList GetAddedFiles() const { return m_added; }
    QStringList GetRemovedFiles() const { return m_removed; }
    // Holds "<version>.sha1" and "data/" with the added files.
    QDir GetTempDir() const;
    // Leaves the temporary folder behind for the installer, which owns it now.
    void keepDownloadedFiles();

public slots:
    void GetSha1File();
    void FecthFile(const QUrl &url, const QString &path, const QByteArray &expectedSha1 = QByteArray());
    void DownloadCompleted();
    void DownloadAborted(const QString &message);
    void DownloadStatusChanged(const QString &status);
    void DownloadSpeed(qint64 bytesPerSecond);
    void DownloadProgress(qint64 bytesReceived, qint64 bytesToReceive);

    void reject() override;

private:
    // Reads the server's list; false (after aborting) when it cannot be used.
    bool takeServerList();
    void fetchNext();
    QString downloadHost() const;
    void releaseDownloader();

    // What the last progress line of the log said.
    using ProgressNumbers = std::array<qint64, 5>;

    std::unique_ptr<Ui::DownloadDialog> ui;
    QString m_version;
    QTemporaryDir m_tempDir;
    QString m_installedListPath;
    bool m_listStage = false;
    QStringList m_removed;
    QStringList m_added;
    QStringList m_queue;
    qint64 m_totalBytes = 0;
    qint64 m_finishedBytes = 0;
    QMap<QString, qint64> m_sizes;
    QMap<QString, QByteArray> m_digests;
    QPointer<FileDownloader> m_downloader;
    ProgressNumbers m_loggedProgress{};
};
