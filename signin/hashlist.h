#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>

// One file list of the self-update: "hash.sha1" of the installed program or
// "<version>.sha1" of a release on the download host. An INI file whose keys
// are program files relative to the program folder, with "/" between folders
// ("plugins/a.so"), and whose values are two items: the size in bytes and
// the SHA-1 as hexadecimal text.
class HashList
{
public:
    explicit HashList(const QString &path);

    QString path() const { return m_path; }
    // False when the file is missing or cannot be parsed.
    bool isReadable() const { return m_readable; }
    QStringList keys() const { return m_keys; }

    QStringList items(const QString &key) const;
    // The listed size; -1 when the entry is not two items.
    qint64 size(const QString &key) const;
    // The listed SHA-1 as 20 raw bytes; empty when the entry has none that
    // could be checked (not two items, or not 40 hexadecimal digits).
    QByteArray digest(const QString &key) const;

    // Keys that must never become local paths: absolute, with a ".."
    // segment or a "$", or naming the folder itself.
    QStringList unsafeKeys() const;

    // Fills the keys of `server` that are new or changed (`added`) and those
    // of `installed` that are dropped or changed (`removed`). Two entries
    // differ by their digests (the last items); sizes are not compared.
    static void compare(const HashList &server, const HashList &installed, QStringList *added, QStringList *removed);

    static bool isSafeName(const QString &name);
    // `folder` joined with `name`, or an empty string when `name` is unsafe
    // or would lead outside `folder`.
    static QString localPath(const QString &folder, const QString &name);

private:
    static bool differ(const QStringList &a, const QStringList &b);

    QString m_path;
    QSettings m_settings;
    QStringList m_keys;
    bool m_readable = false;
};
