/*
 * Feeds a file to SHA-1 in chunks, so memory use stays the same however large the file is.
 */
#include "filedigest.h"

#include <QCryptographicHash>
#include <QFile>

QByteArray FileDigest::sha1(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return QByteArray();
    }
    QCryptographicHash hash(QCryptographicHash::Sha1);
    char buffer[ChunkSize];
    for (;;) {
        const qint64 count = file.read(buffer, sizeof buffer);
        // A failure midway returns empty, since a digest of the part read would look like a valid
        // one.
        if (count < 0) {
            if (error)
                *error = file.errorString();
            return QByteArray();
        }
        if (count == 0)
            break;
        hash.addData(buffer, int(count));
    }
    return hash.result();
}
