#pragma once

#include <QJsonDocument>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

// What the server says about one build of the client: its latest and
// minimum version, download links, release notes and named dependency
// links, with the version of the running program beside them. Read from
// the "windows" object of a version-information document.
class VersionInfo
{
public:
    VersionInfo() = default;

    static VersionInfo fromJson(const QJsonDocument &document);

    // Each writes its triple and returns whether the major number is not 1,
    // the default.
    bool latestVersion(int &major, int &minor, int &patch) const;
    bool minVersion(int &major, int &minor, int &patch) const;
    bool currentVersion(int &major, int &minor, int &patch) const;

    QList<QUrl> downloadUrls() const { return m_download; }
    QString description() const { return m_description; }
    QMap<QString, QList<QUrl>> dependency() const { return m_dependency; }

    // Whether the version is below the minimum, compared as
    // (major * 100 + minor) * 1000 + patch.
    bool isBelowMinimum(int major, int minor, int patch) const;

private:
    struct Triple
    {
        int major = 1;
        int minor = 1;
        int patch = 1;
    };

    static Triple tripleFromStrings(const QJsonValue &value);
    static bool read(const Triple &triple, int &major, int &minor, int &patch);

    Triple m_latest;
    Triple m_minimum;
    Triple m_current;
    QList<QUrl> m_download;
    QString m_description;
    QMap<QString, QList<QUrl>> m_dependency;
};
