/*
 * Holds the bookkeeping that concrete downloaders share, while the transfer itself is left to
 * their doDownload. An implementation passes its bytes to addWrittenData, which feeds both the
 * running digest and the speed count, and its totals to setTransferProgress. While the speed timer
 * runs, speedTick turns these numbers into the speed, status, byte progress and remaining time
 * signals. The static functions at the end build the texts and use no object state.
 */
#include "filedownloader.h"

#include <QBasicTimer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QStringList>
#include <QTimerEvent>

#include <algorithm>
#include <array>

// State behind the d pointer. speedSamples is a ring of bytes per tick, bytesThisTick collects the
// tick under way, and tickCount gives both the next slot and how many slots are filled.
class FileDownloaderPrivate
{
public:
    QUrl url;
    QString scheme;
    QCryptographicHash hash{QCryptographicHash::Sha1};
    QByteArray expectedDigest;
    bool autoRemoveDownloadedFile = true;
    QBasicTimer speedTimer;
    qint64 bytesReceived = 0;
    qint64 bytesTotal = 0;
    std::array<qint64, FileDownloader::SpeedSamples> speedSamples{};
    qint64 bytesThisTick = 0;
    int tickCount = 0;
    qint64 bytesPerSecond = 0;
};

FileDownloader::FileDownloader(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<FileDownloaderPrivate>())
{}

// Defined here because unique_ptr can delete FileDownloaderPrivate only where that type is
// complete.
FileDownloader::~FileDownloader() = default;

bool FileDownloader::autoRemoveDownloadedFile() const
{
    return d->autoRemoveDownloadedFile;
}
void FileDownloader::setAutoRemoveDownloadedFile(bool remove)
{
    d->autoRemoveDownloadedFile = remove;
}
QUrl FileDownloader::url() const
{
    return d->url;
}
void FileDownloader::setUrl(const QUrl &url)
{
    d->url = url;
}
QString FileDownloader::scheme() const
{
    return d->scheme;
}
void FileDownloader::setScheme(const QString &scheme)
{
    d->scheme = scheme;
}
QByteArray FileDownloader::expectedDigest() const
{
    return d->expectedDigest;
}
void FileDownloader::setExpectedDigest(const QByteArray &sha1)
{
    d->expectedDigest = sha1;
}
qint64 FileDownloader::bytesPerSecond() const
{
    return d->bytesPerSecond;
}
qint64 FileDownloader::bytesReceived() const
{
    return d->bytesReceived;
}
qint64 FileDownloader::bytesTotal() const
{
    return d->bytesTotal;
}

void FileDownloader::startDownload()
{
    // The slot is looked up by name at run time, so renaming doDownload without changing this
    // string still compiles but starts nothing.
    QMetaObject::invokeMethod(this, "doDownload", Qt::QueuedConnection);
}

void FileDownloader::cancelDownload() {}

void FileDownloader::addWrittenData(const char *data, qint64 size)
{
    d->bytesThisTick += size;
    // The hash takes an int length, so one call must not pass more than an int can hold.
    d->hash.addData(data, int(size));
}

void FileDownloader::resetDigest()
{
    d->hash.reset();
}

QByteArray FileDownloader::receivedDigest() const
{
    return d->hash.result();
}

bool FileDownloader::digestMatches() const
{
    // Compares raw bytes: a digest set as 40 hexadecimal characters would never match.
    return d->expectedDigest.isEmpty() || d->expectedDigest == d->hash.result();
}

void FileDownloader::setTransferProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    d->bytesReceived = bytesReceived;
    d->bytesTotal = bytesTotal;
    // Emits only the fraction, 0.0 while the total is unknown; the overload with byte counts comes
    // from speedTick.
    emit downloadProgress(bytesTotal > 0 ? double(bytesReceived) / double(bytesTotal) : 0.0);
}

void FileDownloader::startSpeedTimer()
{
    // Starting a running timer would begin its interval anew, and calls closer together than 100
    // ms would keep it from ever firing.
    if (!d->speedTimer.isActive())
        d->speedTimer.start(SpeedTimerInterval, this);
}

void FileDownloader::stopSpeedTimer()
{
    d->speedTimer.stop();
}

void FileDownloader::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == d->speedTimer.timerId())
        speedTick();
    else
        QObject::timerEvent(event);
}

void FileDownloader::speedTick()
{
    // Tick 50 overwrites slot 0, so the average covers the last 50 ticks, about five seconds.
    d->speedSamples[size_t(d->tickCount % SpeedSamples)] = d->bytesThisTick;
    d->bytesThisTick = 0;
    // Counted before the average is taken, so the divisor is at least 1 even in the first tick.
    ++d->tickCount;
    // In the first ticks only the samples taken so far count.
    const int samples = std::min(d->tickCount, SpeedSamples);
    qint64 sum = 0;
    for (int i = 0; i < samples; ++i)
        sum += d->speedSamples[size_t(i)];
    const qint64 average = sum / samples;
    // Ten ticks make a second: an average of 2048 bytes per tick gives 20480 bytes per second.
    d->bytesPerSecond = qint64(double(average) * (1000.0 / SpeedTimerInterval));
    emit downloadSpeed(d->bytesPerSecond);

    emit downloadStatus(statusText(d->bytesReceived, d->bytesTotal, d->bytesPerSecond));
    emit downloadProgress(d->bytesReceived, d->bytesTotal);

    // Both must be known, and the speed check also prevents a division by zero; -1 stands for an
    // unknown time.
    if (d->bytesTotal > 0 && d->bytesPerSecond > 0)
        emit estimatedDownloadTime(int((d->bytesTotal - d->bytesReceived) / d->bytesPerSecond));
    else
        emit estimatedDownloadTime(-1);
}

QString FileDownloader::formatSize(qint64 bytes, int decimals)
{
    static const QStringList units = {
        QCoreApplication::translate("Utility", "B"),  QCoreApplication::translate("Utility", "KB"),
        QCoreApplication::translate("Utility", "MB"), QCoreApplication::translate("Utility", "GB"),
        QCoreApplication::translate("Utility", "TB"), QCoreApplication::translate("Utility", "PB"),
        QCoreApplication::translate("Utility", "EB"), QCoreApplication::translate("Utility", "ZB"),
        QCoreApplication::translate("Utility", "YB"),
    };
    double value = double(bytes);
    int unit = 0;
    // 1536 bytes become 1.5 KB, while 1023 stay in B. The bound on unit keeps the index inside the
    // list.
    while (value >= 1024.0 && unit + 1 < units.size()) {
        value /= 1024.0;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(value, 0, 'f', decimals).arg(units.at(unit));
}

QString FileDownloader::statusText(qint64 bytesReceived, qint64 bytesTotal, qint64 bytesPerSecond)
{
    QString line;
    if (bytesTotal > 0) {
        QString received = formatSize(bytesReceived, 2);
        // Keeps the leading blank, so " B" does not match the end of "1.00 KB" and the chop takes
        // the blank away too.
        const QString total = formatSize(bytesTotal, 2);
        // "1.50 of 10.00 MB": the unit is said once when both share it.
        const QString unit = total.mid(total.indexOf(QLatin1Char(' ')));
        if (received.endsWith(unit))
            received.chop(unit.size());
        line = tr("%1 of %2").arg(received, total);
    } else if (bytesReceived > 0) {
        line = tr("%1 downloaded.").arg(formatSize(bytesReceived, 2));
    }
    line += QLatin1Char(' ') + tr("(%1/sec)").arg(formatSize(bytesPerSecond, 2));
    // Whole-number division drops the fraction: 1000 bytes left at 300 per second count as 3
    // seconds.
    if (bytesTotal > 0 && bytesPerSecond > 0)
        line += remainingText((bytesTotal - bytesReceived) / bytesPerSecond);
    else
        line += tr(" - unknown time remaining.");
    return line;
}

QString FileDownloader::remainingText(qint64 seconds)
{
    // Each part is what the larger units leave over: 90061 seconds give 1 day, 25 - 24 = 1 hour,
    // 1501 - 1500 = 1 minute and 1 second.
    const int days = int(seconds / 86400);
    const int hours = int(seconds / 3600 - qint64(days) * 24);
    const int minutes = int(seconds / 60 - (seconds / 3600) * 60);
    const int rest = int(seconds - (seconds / 60) * 60);
    const QString dayPart = days > 0 ? tr("%n day(s), ", nullptr, days) : QString();
    const QString hourPart = hours > 0 ? tr("%n hour(s), ", nullptr, hours) : QString();
    const QString minutePart = minutes > 0 ? tr("%n minute(s)", nullptr, minutes) : QString();
    // Seconds appear only when the minutes are 0, so 90 seconds read as 1 minute. At least 1 is
    // shown, even for 0 seconds left.
    const QString secondPart = minutePart.isEmpty() ? tr("%n second(s)", nullptr, std::max(rest, 1)) : QString();
    return tr(" - %1%2%3%4 remaining.").arg(dayPart, hourPart, minutePart, secondPart);
}
