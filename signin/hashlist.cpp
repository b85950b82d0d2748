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
    // A digest says the same in either case and with blanks around it (a
    // quoted item keeps them): compared as they stand, a list written in
    // upper case would count every unchanged file as changed, and the update
    // would fetch and replace the whole program.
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
    // "$" separates the names handed to the installer.
    if (name.contains(QLatin1Char('$')) || name.startsWith(QLatin1Char('/')))
        return false;
    if (name.split(QLatin1Char('/')).contains(QLatin1String("..")))
        return false;
    // Whatever else it holds, it names something inside the folder, not the
    // folder itself.
    const QString clean = QDir::cleanPath(name);
    return !clean.isEmpty() && clean != QLatin1String(".");
}

QString HashList::localPath(const QString &folder, const QString &name)
{
    if (!isSafeName(name))
        return QString();
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString path = QDir::cleanPath(base + QLatin1Char('/') + name);
    return path.startsWith(base + QLatin1Char('/')) ? path : QString();
}
