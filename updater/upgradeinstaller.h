#pragma once

#include <QString>
#include <QStringList>

// Installs one downloaded upgrade into the program folder. The download
// folder holds the release's file list "<version>.sha1" and, under "data/",
// the new and changed files. Nothing is touched before every added file has
// been found sound against the list; a failure half-way puts the replaced
// files back, so the installed program stays as it was.
class UpgradeInstaller
{
public:
    UpgradeInstaller(const QString &installFolder, const QString &version, const QString &downloadFolder,
                     const QStringList &added, const QStringList &removed);

    // Splits a "$"-joined list as the client hands it over ("" is empty).
    static QStringList splitList(const QString &joined);

    // Checks names and files against the release's list.
    bool verify(QString *error) const;
    // Replaces and removes the files, then writes the installed list
    // "hash.sha1". Verifies first.
    bool install(QString *error);
    // Records the new version in "config.ini" in `configFolder`.
    bool recordVersion(const QString &configFolder, QString *error) const;

    QString listPath() const;

private:
    struct Step
    {
        QString target;
        QString backup;
        QString staged;
    };

    bool stage(QList<Step> *steps, QString *error) const;
    static bool commit(QList<Step> *steps, int *done, QString *error);
    static void rollBack(const QList<Step> &steps, int done);
    static void discard(const QList<Step> &steps);

    QString m_installFolder;
    QString m_version;
    QString m_downloadFolder;
    QStringList m_added;
    QStringList m_removed;
};
