#pragma once

#include <QByteArray>
#include <QString>

// The SHA-1 of a file on disk, read in the steps the downloader writes it.
// The updater checks every file of an upgrade with it before installing.
class FileDigest
{
public:
    static constexpr int ChunkSize = 16384;

    // The 20 raw bytes of the digest; empty, with the reason in `error`, when
    // the file cannot be read.
    static QByteArray sha1(const QString &path, QString *error = nullptr);
};
