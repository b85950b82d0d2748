#pragma once

#include <QString>
#include <QStringList>

// What reading the sources into a translation catalogue would do to it:
// lupdate runs over the catalogue's source folders into a copy of the
// catalogue, and every entry of the copy that lupdate marks as vanished
// (its text is no longer found where lupdate looks) or that has no
// translation is named, as "vanished: [Context] "text"" or
// "untranslated: [Context] "text"", with its disambiguation in brackets
// where it has one.
class CatalogueCheck
{
public:
    // `workFolder` takes the copies; it must exist.
    CatalogueCheck(const QString &lupdate, const QString &workFolder);

    QStringList problems(const QString &catalogue, const QStringList &sourceFolders) const;

private:
    QString m_lupdate;
    QString m_workFolder;
};
