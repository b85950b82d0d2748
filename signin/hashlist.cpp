#include "hashlist.h"

#include <QDir>
#include <QFileInfo>

#include <cctype>

HashList::HashList(const QString &path)
    : m_path(path)
    , m_settings(path, QSettings::IniFormat)
{
    m_readable = QFileInfo(path).isFile() && m_settings.status() == QSettings::NoError;
    if (m_readable)
        m_keys = m_settings.allKeys();
}

QStringList HashList::items(const QString &key) const
{
    return m_settings.value(key).toStringList();
}

qint64 HashList::size(const QString &key) const
{
    const QStringList entry = items(key);
    if (entry.size() != 2)
        return -1;
    bool ok = false;
    const qint64 bytes = entry.first().trimmed().toLongLong(&ok);
    return ok && bytes >= 0 ? bytes : -1;
}

QByteArray HashList::digest(const QString &key) const
{
    const QStringList entry = items(key);
    if (entry.size() != 2)
        return QByteArray();
    const QByteArray hex = entry.last().trimmed().toLatin1();
    if (hex.size() != 40)
        return QByteArray();
    for (const char c : hex) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return QByteArray();
    }
    return QByteArray::fromHex(hex);
}

QStringList HashList::unsafeKeys() const
{
    QStringList unsafe;
    for (const QString &key : m_keys) {
        if (!isSafeName(key))
            unsafe.append(key);
    }
    return unsafe;
}

bool HashList::differ(const QStringList &a, const QStringList &b)
{
    if (!a.isEmpty() && !b.isEmpty())
        return a.last().trimmed().compare(b.last().trimmed(), Qt::CaseInsensitive) != 0;
    return a != b;
}

void HashList::compare(const HashList &server, const HashList &installed, QStringList *added, QStringList *removed)
{
    for (const QString &key : installed.keys()) {
        if (!server.m_settings.contains(key) || differ(server.items(key), installed.items(key)))
            removed->append(key);
    }
    for (const QString &key : server.keys()) {
        if (!installed.m_settings.contains(key) || differ(server.items(key), installed.items(key)))
            added->append(key);
    }
}

bool HashList::isSafeName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
        return false;
    // A drive colon or a backslash means something else on the other
    // platform; "$" separates the names handed to the installer.
    for (const char refused : {'\\', ':', '$'}) {
        if (name.contains(QLatin1Char(refused)))
            return false;
    }
    const QStringList segments = name.split(QLatin1Char('/'));
    for (const QString &segment : segments) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return false;
    }
    return true;
}

QString HashList::localPath(const QString &folder, const QString &name)
{
    if (!isSafeName(name))
        return QString();
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString path = QDir::cleanPath(base + QLatin1Char('/') + name);
    return path.startsWith(base + QLatin1Char('/')) ? path : QString();
}
