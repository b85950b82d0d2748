/*
 * Wraps a password between a fixed prefix and the user name and Base64-encodes the result, then
 * undoes this: "pw" for "bob" becomes the Base64 of "kvpwbob".
 */
#include "kvencrypt.h"

#include <QByteArray>

namespace {

const QString kPrefix = QStringLiteral("kv");

} // namespace

QString KvEncrypt(const QString &password, const QString &userName)
{
    return QString::fromLatin1((kPrefix + password + userName).toUtf8().toBase64());
}

QString KvDecrypt(const QString &stored, const QString &userName)
{
    QString text = QString::fromUtf8(QByteArray::fromBase64(stored.toUtf8()));
    if (text.size() >= kPrefix.size())
        text.remove(0, kPrefix.size());
    if (text.size() >= userName.size())
        text.chop(userName.size());
    return text;
}
