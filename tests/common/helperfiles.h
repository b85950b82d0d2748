#pragma once

// What tests read of the window-capture helper: its log, and command
// frames written byte by byte, sound or not.

#include "platform/capturecommand.h"
#include "platform/capturecommandsender.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtEndian>

namespace HelperFiles {

// Everything the helper logged in this sandbox ("Share_<start time>.txt").
inline QString shareLog()
{
    QString text;
    const QDir folder(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/vesta/OrbelClient/share"));
    for (const QString &name : folder.entryList({QStringLiteral("Share_*.txt")}, QDir::Files)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

// A command header that announces `length` bytes, whatever follows it.
inline QByteArray header(quint32 code, quint32 length)
{
    QByteArray bytes(platform::CaptureCommand::HeaderSize, Qt::Uninitialized);
    qToLittleEndian<quint32>(code, bytes.data());
    qToLittleEndian<quint32>(length, bytes.data() + 4);
    return bytes;
}

inline QByteArray frame(quint32 code, const QByteArray &payload)
{
    return header(code, quint32(payload.size())) + payload;
}

// Asks a helper started by the test to close, and kills it when it does not.
inline void closeHelper(QProcess *helper)
{
    if (!helper || helper->state() == QProcess::NotRunning)
        return;
    platform::CaptureCommandSender::send(platform::CaptureCommand::Close, "close");
    if (!helper->waitForFinished(5000)) {
        helper->kill();
        helper->waitForFinished(2000);
    }
}

} // namespace HelperFiles
