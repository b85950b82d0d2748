/*
 * Serves releases held in memory to an updating client: a list of sizes and digests under "hash/"
 * and the files themselves under "data/". serve() counts the request, turns the version in the
 * path back into its dotted form and passes on to serveList() or serveFile(). Injected faults are
 * applied while a reply is built, so the stored release stays intact.
 */
#include "devupdatehost.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSettings>
#include <QTemporaryFile>
#include <QUrl>

namespace {

const QString kHash = QStringLiteral("hash/");
const QString kData = QStringLiteral("data/");

QString faultKey(const QString &version, const QString &name)
{
    return version + QLatin1Char('/') + name;
}

} // namespace

DevUpdateHost::DevUpdateHost()
{
    addRelease(demoVersion(), demoFiles(demoVersion()));
}

QMap<QString, QByteArray> DevUpdateHost::demoFiles(const QString &version)
{
    // A little of everything an upgrade carries: a text at the top, files in
    // folders, and one big enough for the progress bar to move.
    QByteArray library;
    // Each digest adds 20 bytes and the loop stops once 262144 are reached: 13108 rounds, 262160
    // bytes. The content depends only on the version, so it is the same on every run.
    for (int i = 0; library.size() < 256 * 1024; ++i)
        library += QCryptographicHash::hash(version.toUtf8() + QByteArray::number(i), QCryptographicHash::Sha1);
    return {
        {QStringLiteral("README.txt"), QStringLiteral("Orbel Client %1\n").arg(version).toUtf8()},
        {QStringLiteral("notes/changes.txt"),
         QStringLiteral("What is new in %1: automatic upgrades.\n").arg(version).toUtf8()},
        {QStringLiteral("plugins/libdemo.so"), library},
    };
}

QByteArray DevUpdateHost::hashList(const QMap<QString, QByteArray> &files)
{
    // Written by QSettings itself, so the folders become groups exactly as
    // the client's reader expects.
    QTemporaryFile file;
    if (!file.open())
        return QByteArray();
    // Closing keeps the file on disk until the object goes, so only its unique name is used from
    // here on.
    file.close();
    {
        // The inner block matters: QSettings writes its values out at the latest when it is
        // destroyed, and that must happen before the file is read.
        QSettings list(file.fileName(), QSettings::IniFormat);
        for (auto it = files.begin(); it != files.end(); ++it) {
            const QByteArray digest = QCryptographicHash::hash(it.value(), QCryptographicHash::Sha1).toHex();
            list.setValue(it.key(), QStringList{QString::number(it.value().size()), QString::fromLatin1(digest)});
        }
    }
    // QSettings replaced the file by renaming; read it by its name.
    QFile written(file.fileName());
    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
}

void DevUpdateHost::addRelease(const QString &version, const QMap<QString, QByteArray> &files)
{
    // Files given for a known version replace the old set, but a raw list set for it stays and is
    // still the one served.
    m_releases.insert(version, files);
}

void DevUpdateHost::clearReleases()
{
    // Faults and hit counts are kept.
    m_releases.clear();
    m_rawLists.clear();
}

void DevUpdateHost::setRawList(const QString &version, const QByteArray &list)
{
    // versionOf() searches only the releases, so a version that has nothing but a raw list needs
    // an empty one to be found.
    if (!m_releases.contains(version))
        m_releases.insert(version, {});
    m_rawLists.insert(version, list);
}

void DevUpdateHost::injectFault(const QString &version, const QString &name, Fault fault)
{
    m_faults.insert(faultKey(version, name), fault);
}

int DevUpdateHost::fileHits() const
{
    int count = 0;
    for (auto it = m_hits.begin(); it != m_hits.end(); ++it) {
        // Requests answered with 404 count too, since serve() counts before it looks anything up.
        if (it.key().startsWith(kData))
            count += it.value();
    }
    return count;
}

QString DevUpdateHost::underscored(const QString &version)
{
    QString text = version;
    return text.replace(QLatin1Char('.'), QLatin1Char('_'));
}

QString DevUpdateHost::versionOf(const QString &underscoredVersion) const
{
    // Each known version is converted and compared, because an underscore in the path cannot tell
    // whether it was a dot. With no match the result is empty, which serve() takes as unknown.
    for (const QString &version : m_releases.keys()) {
        if (underscored(version) == underscoredVersion)
            return version;
    }
    return QString();
}

DevHttpResponse DevUpdateHost::serve(const DevHttpRequest &request)
{
    // The prefix is cut by length without comparing it, so requests must already have been matched
    // to it.
    const QString path = QUrl::fromPercentEncoding(request.path.mid(prefix().size()).toUtf8());
    ++m_hits[path];
    if (path.startsWith(kHash) && path.endsWith(QLatin1String(".sha1"))) {
        // The 5 characters of ".sha1" are dropped: "hash/1_2_3.sha1" leaves "1_2_3", which finds
        // release 1.2.3.
        const QString version = versionOf(path.mid(kHash.size()).chopped(5));
        if (!version.isEmpty())
            return serveList(version);
    } else if (path.startsWith(kData)) {
        const QString rest = path.mid(kData.size());
        // Only the first slash separates: "1_2_3/notes/changes.txt" splits into the version and
        // "notes/changes.txt". Without a slash the index is -1 and the test below refuses the
        // path.
        const int slash = rest.indexOf(QLatin1Char('/'));
        const QString version = versionOf(rest.left(slash));
        if (slash > 0 && !version.isEmpty())
            return serveFile(version, rest.mid(slash + 1));
    }
    return DevHttpResponse::text(404, "no such release file\n");
}

DevHttpResponse DevUpdateHost::serveList(const QString &version) const
{
    // A raw list goes out byte for byte, and faults on names are not applied to it.
    if (m_rawLists.contains(version))
        return DevHttpResponse::text(200, m_rawLists.value(version));
    QMap<QString, QByteArray> listed;
    const QMap<QString, QByteArray> files = m_releases.value(version);
    for (auto it = files.begin(); it != files.end(); ++it) {
        const auto fault = m_faults.constFind(faultKey(version, it.key()));
        // Only the listed name changes; size and digest are still those of the real file.
        const bool outside = fault != m_faults.constEnd() && *fault == NameOutside;
        listed.insert(outside ? QStringLiteral("../") + it.key() : it.key(), it.value());
    }
    DevHttpResponse response = DevHttpResponse::text(200, hashList(listed));
    response.contentType = QByteArrayLiteral("application/octet-stream");
    return response;
}

DevHttpResponse DevUpdateHost::serveFile(const QString &version, const QString &name) const
{
    const QMap<QString, QByteArray> files = m_releases.value(version);
    if (!files.contains(name))
        return DevHttpResponse::text(404, "no such release file\n");
    DevHttpResponse response;
    response.contentType = QByteArrayLiteral("application/octet-stream");
    response.body = files.value(name);
    const auto fault = m_faults.constFind(faultKey(version, name));
    if (fault == m_faults.constEnd())
        return response;
    switch (*fault) {
    case MissingFile:
        return DevHttpResponse::text(404, "no such release file\n");
    case WrongContent:
        // Flipping bits in the first byte keeps the size right, so only the digest shows the
        // change. An empty file has no byte to flip and gets one instead.
        if (response.body.isEmpty())
            response.body = "x";
        else
            response.body[0] = char(response.body.at(0) ^ 0x5a);
        break;
    case TruncatedTransfer:
        // The body stays whole here and only the cut-off point is set: 131080 for a file of 262160
        // bytes. The stalled transfer below uses the same half.
        response.truncateAfter = response.body.size() / 2;
        break;
    // Takes effect in serveList(); the file itself is served unchanged.
    case NameOutside:
        break;
    case StalledTransfer:
        response.stallAfter = response.body.size() / 2;
        break;
    }
    return response;
}
