#pragma once

#include "devhttpmessage.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>

// The download host of the stand-in server, under "/download/": the file
// list of each client release ("hash/<1_1_0>.sha1", an INI file of
// "size, sha1" per program file) and its files ("data/<1_1_0>/<name>").
// Releases are kept in memory; tests break them on purpose.
class DevUpdateHost
{
public:
    enum Fault {
        MissingFile,       // the file answers 404
        WrongContent,      // the file's bytes differ from what the list says
        TruncatedTransfer, // the full length is announced, the connection closes half-way
        NameOutside,       // the list names the file "../<name>"
        StalledTransfer,   // the full length is announced, half comes, then nothing while the connection stays open
    };

    static QString prefix() { return QStringLiteral("/download/"); }
    // The newer release of the demo, made at start-up.
    static QString demoVersion() { return QStringLiteral("1.1.0"); }
    static QMap<QString, QByteArray> demoFiles(const QString &version);
    // A file list as the host serves it and as an installed "hash.sha1" reads.
    static QByteArray hashList(const QMap<QString, QByteArray> &files);

    DevUpdateHost();

    // Adds or replaces a release: its program files by name ("plugins/a.so").
    void addRelease(const QString &version, const QMap<QString, QByteArray> &files);
    void clearReleases();
    QMap<QString, QByteArray> files(const QString &version) const { return m_releases.value(version); }

    // Serves `list` as the file list of `version` as it stands: a list made
    // by hand, broken in ways the faults below do not cover.
    void setRawList(const QString &version, const QByteArray &list);

    // Plays `fault` for the file `name` of `version` until cleared.
    void injectFault(const QString &version, const QString &name, Fault fault);
    void clearFaults() { m_faults.clear(); }

    // Requests per path after the prefix ("hash/1_1_0.sha1").
    int hits(const QString &path) const { return m_hits.value(path); }
    int fileHits() const;
    void clearHits() { m_hits.clear(); }

    DevHttpResponse serve(const DevHttpRequest &request);

private:
    static QString underscored(const QString &version);
    QString versionOf(const QString &underscoredVersion) const;
    DevHttpResponse serveList(const QString &version) const;
    DevHttpResponse serveFile(const QString &version, const QString &name) const;

    QMap<QString, QMap<QString, QByteArray>> m_releases;
    QHash<QString, QByteArray> m_rawLists;
    QHash<QString, Fault> m_faults; // by "<version>/<name>"
    QHash<QString, int> m_hits;
};
