/*
 * Turns the server's version document into typed values and compares version triples. fromJson
 * fills one object field by field, and a field that is missing or of the wrong JSON type keeps its
 * default instead of failing the whole read. The three version getters share one helper, while
 * isBelowMinimum weighs a caller's triple against the stored minimum.
 */
#include "versioninfo.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

VersionInfo VersionInfo::fromJson(const QJsonDocument &document)
{
    VersionInfo info;
    const QStringList running = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
    // QStringList::value gives an empty string past the end, and toInt gives 0 for text that is no
    // number, so "1.4" becomes 1, 4, 0.
    info.m_current = {running.value(0).toInt(), running.value(1).toInt(), running.value(2).toInt()};

    const QJsonValue windows = document.object().value(QStringLiteral("windows"));
    // On this early return the running version is already filled in, while the latest and minimum
    // versions stay at 1.1.1.
    if (!document.isObject() || !windows.isObject())
        return info;
    const QJsonObject build = windows.toObject();

    const QJsonValue version = build.value(QStringLiteral("version"));
    if (version.isArray())
        info.m_latest = tripleFromStrings(version);

    const QJsonValue download = build.value(QStringLiteral("download"));
    if (download.isArray()) {
        for (const QJsonValue &entry : download.toArray()) {
            const QUrl url(entry.toString().trimmed(), QUrl::TolerantMode);
            if (url.isValid() && !url.isEmpty())
                info.m_download.append(url);
        }
    }

    const QJsonValue description = build.value(QStringLiteral("description"));
    if (description.isString())
        info.m_description = description.toString();

    const QJsonValue minVersion = build.value(QStringLiteral("min_version"));
    if (minVersion.isArray())
        info.m_minimum = tripleFromStrings(minVersion);

    const QJsonValue dependency = build.value(QStringLiteral("dependency"));
    if (dependency.isObject()) {
        const QJsonObject names = dependency.toObject();
        for (auto it = names.begin(); it != names.end(); ++it) {
            if (!it.value().isArray())
                continue;
            QList<QUrl> urls;
            // Not filtered as the download links are: an empty or invalid entry stays in the list,
            // so positions match the JSON array.
            for (const QJsonValue &entry : it.value().toArray())
                urls.append(QUrl(entry.toString().trimmed(), QUrl::TolerantMode));
            info.m_dependency.insert(it.key(), urls);
        }
    }
    return info;
}

// Version arrays hold strings ["1", "3", "5"]; anything else reads as 0.
VersionInfo::Triple VersionInfo::tripleFromStrings(const QJsonValue &value)
{
    // QJsonArray::at yields an undefined value past the end, so a short array ["2", "4"] reads as
    // 2, 4, 0.
    const QJsonArray parts = value.toArray();
    return {parts.at(0).toString().toInt(), parts.at(1).toString().toInt(), parts.at(2).toString().toInt()};
}

bool VersionInfo::read(const Triple &triple, int &major, int &minor, int &patch)
{
    major = triple.major;
    minor = triple.minor;
    patch = triple.patch;
    return triple.major != 1;
}

bool VersionInfo::latestVersion(int &major, int &minor, int &patch) const
{
    return read(m_latest, major, minor, patch);
}

bool VersionInfo::minVersion(int &major, int &minor, int &patch) const
{
    return read(m_minimum, major, minor, patch);
}

bool VersionInfo::currentVersion(int &major, int &minor, int &patch) const
{
    return read(m_current, major, minor, patch);
}

bool VersionInfo::isBelowMinimum(int major, int minor, int patch) const
{
    // 64-bit, so that absurd numbers from the server cannot overflow.
    const auto packed = [](qint64 a, qint64 b, qint64 c) { return (a * 100 + b) * 1000 + c; };
    // A minimum of 1.3.5 packs to 103005. Version 1.2.999 packs to 102999 and is below it, while
    // 1.3.5 itself is not.
    return packed(major, minor, patch) < packed(m_minimum.major, m_minimum.minor, m_minimum.patch);
}
