#include "downloaddialog.h"
#include "ui_downloaddialog.h"

#include "filedownloader.h"
#include "hashlist.h"
#include "httpdownloader.h"
#include "upgradewindow.h"

#include "core/kvmessagebox.h"
#include "service/tzendpoints.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>

#include <limits>

namespace {

const qint64 kMaxBytes = std::numeric_limits<qint64>::max();

// The sizes are the server's word, and a list may name any of them. Added
// as they stand, sizes that together pass the largest number overflow, and
// the bar shows garbage; the sum stops there instead.
qint64 addBytes(qint64 a, qint64 b)
{
    return b > kMaxBytes - a ? kMaxBytes : a + b;
}

// done x 100 / total, at most 100. Multiplied as it stands, a count above
// about 9.2 x 10^16 bytes overflows the product, and the bar shows garbage.
qint64 percentOf(qint64 done, qint64 total)
{
    if (done >= total)
        return 100;
    if (done <= kMaxBytes / 100)
        return done * 100 / total;
    return done / (total / 100);
}

} // namespace

DownloadDialog::DownloadDialog(const QString &version, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::DownloadDialog>())
    , m_version(version)
    , m_installedListPath(QCoreApplication::applicationDirPath() + QStringLiteral("/hash.sha1"))
{
    ui->setupUi(this);
    UpgradeWindow::makeFrameless(this);
    ui->label_version->setText(tr("升级版本：V%1").arg(version));
}

DownloadDialog::~DownloadDialog()
{
    releaseDownloader();
}

void DownloadDialog::setInstalledListPath(const QString &path)
{
    m_installedListPath = path;
}

QDir DownloadDialog::GetTempDir() const
{
    return QDir(m_tempDir.path());
}

void DownloadDialog::keepDownloadedFiles()
{
    m_tempDir.setAutoRemove(false);
}

QString DownloadDialog::downloadHost() const
{
    return GetVersionInfoDownloadHostUrl();
}

void DownloadDialog::GetSha1File()
{
    // Failures are told from the dialog's own event loop, which runs only
    // once the caller has called exec().
    const auto abortLater = [this](const QString &message) {
        QMetaObject::invokeMethod(
            this, [this, message] { DownloadAborted(message); }, Qt::QueuedConnection);
    };
    if (!m_tempDir.isValid()) {
        abortLater(tr("Cannot create a temporary folder for the update: %1").arg(m_tempDir.errorString()));
        return;
    }
    m_listStage = true;
    m_version.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QUrl url(QStringLiteral("%1/%2/%3.sha1").arg(downloadHost(), QStringLiteral("hash"), m_version));
    FecthFile(url, QStringLiteral("%1/%2.sha1").arg(m_tempDir.path(), m_version));
}

void DownloadDialog::FecthFile(const QUrl &url, const QString &path, const QByteArray &expectedSha1)
{
    qWarning().noquote() << QStringLiteral("FectchFile: ") + url.toString() << path;
    releaseDownloader();
    auto *downloader = new HttpDownloader(this);
    connect(downloader, &FileDownloader::downloadCompleted, this, &DownloadDialog::DownloadCompleted);
    connect(downloader, &FileDownloader::downloadStatus, this, &DownloadDialog::DownloadStatusChanged);
    connect(downloader, &FileDownloader::downloadAborted, this, &DownloadDialog::DownloadAborted);
    connect(downloader, &FileDownloader::downloadSpeed, this, &DownloadDialog::DownloadSpeed);
    connect(downloader, QOverload<qint64, qint64>::of(&FileDownloader::downloadProgress), this,
            &DownloadDialog::DownloadProgress);
    // The written files are the result; they go with the temporary folder.
    downloader->setAutoRemoveDownloadedFile(false);
    downloader->setUrl(url);
    downloader->setFileName(path);
    downloader->setExpectedDigest(expectedSha1);
    m_downloader = downloader;
    downloader->startDownload();
}

void DownloadDialog::releaseDownloader()
{
    if (!m_downloader)
        return;
    m_downloader->disconnect(this);
    m_downloader->cancelDownload();
    // Its signals may still be on the stack.
    m_downloader->deleteLater();
    m_downloader = nullptr;
}

void DownloadDialog::DownloadCompleted()
{
    qDebug() << "DownloadCompleted";
    if (m_listStage) {
        if (!takeServerList())
            return;
    } else if (!m_queue.isEmpty()) {
        qWarning().noquote() << m_queue.size() << ":" << m_queue.first();
        m_finishedBytes = addBytes(m_finishedBytes, m_sizes.value(m_queue.takeFirst(), 0));
    }
    fetchNext();
}

bool DownloadDialog::takeServerList()
{
    m_listStage = false;
    const HashList server(QStringLiteral("%1/%2.sha1").arg(m_tempDir.path(), m_version));
    qDebug().noquote() << m_installedListPath;
    const HashList installed(m_installedListPath);

    // Without a usable list the installer would be told to remove every file.
    if (!server.isReadable() || server.keys().isEmpty()) {
        DownloadAborted(tr("The file list of the update is empty or cannot be read."));
        return false;
    }
    // Such a name would have a file written, and the installer told to write
    // or remove one, outside the program folder.
    const QStringList unsafe = server.unsafeKeys() + installed.unsafeKeys();
    if (!unsafe.isEmpty()) {
        DownloadAborted(
            tr("The file list of the update names a file outside the program folder: %1").arg(unsafe.first()));
        return false;
    }

    HashList::compare(server, installed, &m_added, &m_removed);
    qWarning().noquote() << "Upgrade: R:" << m_removed << "A:" << m_added;

    m_queue = m_added;
    for (const QString &key : qAsConst(m_added)) {
        const QByteArray digest = server.digest(key);
        // Without a digest to check it against, a file altered on the way
        // would be handed to the installer.
        if (digest.isEmpty()) {
            qWarning().noquote() << QStringLiteral("Unknown sha1 value ") + QString::number(server.items(key).size());
            DownloadAborted(tr("The file list of the update gives no valid SHA-1 for %1.").arg(key));
            return false;
        }
        // A negative size would take bytes off the total, and the bar would
        // run past its end or backwards.
        const qint64 size = qMax<qint64>(server.size(key), 0);
        m_totalBytes = addBytes(m_totalBytes, size);
        m_sizes.insert(key, size);
        m_digests.insert(key, digest);
    }
    return true;
}

void DownloadDialog::fetchNext()
{
    if (m_queue.isEmpty()) {
        releaseDownloader();
        accept();
        return;
    }
    const QString key = m_queue.first();
    const QString path = HashList::localPath(m_tempDir.path() + QStringLiteral("/data"), key);
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QUrl url(QStringLiteral("%1/%2/%3/%4").arg(downloadHost(), QStringLiteral("data"), m_version, key));
    FecthFile(url, path, m_digests.value(key));
}

void DownloadDialog::DownloadAborted(const QString &message)
{
    qWarning().noquote() << "[DownloadDialog] the update download failed:" << message;
    m_listStage = false;
    releaseDownloader();
    KvMessageBox::execMessage(nullptr, tr("错误"), message, QMessageBox::Ok);
    reject();
}

void DownloadDialog::DownloadStatusChanged(const QString &) {}

void DownloadDialog::DownloadSpeed(qint64 bytesPerSecond)
{
    ui->label_speed->setText(FileDownloader::formatSize(bytesPerSecond, 2) + QStringLiteral("/s"));
}

void DownloadDialog::DownloadProgress(qint64 bytesReceived, qint64 bytesToReceive)
{
    if (m_totalBytes <= 0)
        return;
    const qint64 percent = percentOf(addBytes(qMax<qint64>(bytesReceived, 0), m_finishedBytes), m_totalBytes);
    // The downloader reports ten times a second whether or not bytes came:
    // a stalled transfer wrote the same line for as long as it stalled.
    const ProgressNumbers numbers{bytesReceived, bytesToReceive, m_finishedBytes, m_totalBytes, percent};
    if (numbers != m_loggedProgress) {
        qDebug() << bytesReceived << bytesToReceive << m_finishedBytes << m_totalBytes << percent;
        m_loggedProgress = numbers;
    }
    ui->progressBar->setValue(int(percent));
}

void DownloadDialog::reject()
{
    // A transfer must not go on into a folder that is about to go.
    releaseDownloader();
    QDialog::reject();
}
