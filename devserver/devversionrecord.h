#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// The version document the stand-in server answers "version/pc" with:
// the newest and the oldest version allowed for everybody, the values for
// the accounts of the white and the black list, and the notice about the
// installed build. Made for the case a test or a demo wants.
class DevVersionRecord
{
public:
    struct Channel
    {
        QString version;
        QString minVersion;
        QString description;
        QStringList phoneNumbers;
    };

    // No newer version: the running one is the latest and the minimum.
    static DevVersionRecord upToDate(const QString &running);
    // `latest` may be installed; the running version may go on.
    static DevVersionRecord optional(const QString &running, const QString &latest);
    // `latest` must be installed: it is the minimum too.
    static DevVersionRecord forced(const QString &running, const QString &latest);
    // Up to date, with the notice about the installed build for `running`.
    static DevVersionRecord notice(const QString &running, const QString &latest);
    // "none", "optional", "forced" or "notice"; false for any other name.
    static bool byName(const QString &name, const QString &running, const QString &latest, DevVersionRecord *record);

    DevVersionRecord &setGeneral(const Channel &channel);
    DevVersionRecord &setWhiteList(const Channel &channel);
    DevVersionRecord &setBlackList(const Channel &channel);
    // The notice: shown to a running version listed in `versions` or below
    // `minVersion`; `latest` and `description` fill its dialog.
    DevVersionRecord &setInstallNotice(const QString &minVersion, const QStringList &versions, const QString &latest,
                                       const QString &description);

    // Where the notice's download link points: the serving host's own
    // download folder ("http://127.0.0.1:<port>/download/").
    DevVersionRecord &setDownloadUrl(const QString &url);

    QJsonObject toJson() const;

private:
    static QJsonObject channelJson(const Channel &channel, bool withNumbers);
    static QString notes(const QString &version);

    Channel m_general;
    Channel m_white;
    Channel m_black;
    QJsonObject m_install;
    QString m_downloadUrl = QStringLiteral("http://127.0.0.1:18080/download/");
};
