/*
 * Finds the entries of a translation catalogue that its sources no longer use or that have no
 * translation. problems() copies the catalogue into the work folder, lets lupdate update the copy
 * from the source folders, and hands the copy to readProblems(). That walks the XML, fills one
 * Entry for each message and has judge() turn it into at most one problem text. A failed copy, a
 * failed lupdate run or broken XML also comes back as a problem text, so an empty list means that
 * all steps succeeded.
 */
#include "cataloguecheck.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QXmlStreamReader>

namespace {

struct Entry
{
    QString context;
    QString source;
    QString comment;
    QString type;
    QStringList translations;
};

QString describe(const Entry &entry)
{
    // One arg() call takes both texts, so a "%1" or "%2" within the source text or context is not
    // replaced.
    const QString text = QStringLiteral("[%1] \"%2\"").arg(entry.context, entry.source);
    return entry.comment.isEmpty() ? text : text + QStringLiteral(" (%1)").arg(entry.comment);
}

void judge(const Entry &entry, QStringList *problems)
{
    if (entry.type == QLatin1String("vanished") || entry.type == QLatin1String("obsolete")) {
        problems->append(QStringLiteral("vanished: ") + describe(entry));
        return;
    }
    // One blank plural form is enough: {"text", " "} counts as empty.
    const bool empty = entry.translations.isEmpty()
        || std::any_of(entry.translations.cbegin(), entry.translations.cend(),
                       [](const QString &text) { return text.trimmed().isEmpty(); });
    if (entry.type == QLatin1String("unfinished") || empty)
        problems->append(QStringLiteral("untranslated: ") + describe(entry));
}

// The translation's text, or for a plural text one text a numerus form.
QStringList readTranslation(QXmlStreamReader &xml)
{
    QStringList forms;
    QString text;
    // Begins just after the opening tag and stops at the closing one. Broken XML ends the loop
    // too, and the error stays in the reader for readProblems() to report.
    while (xml.readNext() != QXmlStreamReader::Invalid) {
        if (xml.isEndElement() && xml.name() == QLatin1String("translation"))
            break;
        if (xml.isStartElement() && xml.name() == QLatin1String("numerusform"))
            forms.append(xml.readElementText());
        else if (xml.isCharacters())
            text += xml.text();
    }
    // Plural forms win over the white space collected between them. A plain translation without
    // text gives a list of one empty string, which judge() treats as untranslated.
    return forms.isEmpty() ? QStringList{text} : forms;
}

QStringList readProblems(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("cannot read %1").arg(path)};
    QStringList problems;
    QXmlStreamReader xml(&file);
    QString context;
    Entry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (name == QLatin1String("message")) {
                // A new entry for each message, so that a comment or translation of the last one
                // is not carried over.
                entry = Entry{context, QString(), QString(), QString(), {}};
            } else if (name == QLatin1String("source")) {
                entry.source = xml.readElementText();
            } else if (name == QLatin1String("comment")) {
                entry.comment = xml.readElementText();
            } else if (name == QLatin1String("translation")) {
                // The attribute has to be read first, as readTranslation() moves the reader past
                // this tag.
                entry.type = xml.attributes().value(QLatin1String("type")).toString();
                entry.translations = readTranslation(xml);
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            judge(entry, &problems);
        }
    }
    if (xml.hasError())
        problems.append(QStringLiteral("%1: %2").arg(path, xml.errorString()));
    return problems;
}

} // namespace

CatalogueCheck::CatalogueCheck(const QString &lupdate, const QString &workFolder)
    : m_lupdate(lupdate)
    , m_workFolder(workFolder)
{}

QStringList CatalogueCheck::problems(const QString &catalogue, const QStringList &sourceFolders) const
{
    const QString copy = QDir(m_workFolder).filePath(QFileInfo(catalogue).fileName());
    // QFile::copy() does not overwrite, so a copy left by an earlier run would make it fail.
    QFile::remove(copy);
    if (!QFile::copy(catalogue, copy))
        return {QStringLiteral("cannot copy %1 to %2").arg(catalogue, copy)};
    // The copy takes over the catalogue's permissions, and lupdate could not write to a read-only
    // one.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);

    // Only the kinds of files the program's texts are in, and no line
    // numbers, so the copy differs from the catalogue only where it must.
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList options{QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
                              QStringLiteral("-extensions"), QStringLiteral("cpp,h,ui")};
    lupdate.start(m_lupdate, options + sourceFolders + QStringList{QStringLiteral("-ts"), copy});
    // Waits two minutes at most. A program that does not start fails here as well, and
    // errorString() then gives the reason.
    if (!lupdate.waitForFinished(120000) || lupdate.exitStatus() != QProcess::NormalExit || lupdate.exitCode() != 0)
        return {QStringLiteral("lupdate failed on %1: %2 %3")
                    .arg(catalogue, lupdate.errorString(), QString::fromLocal8Bit(lupdate.readAll()))};
    return readProblems(copy);
}
