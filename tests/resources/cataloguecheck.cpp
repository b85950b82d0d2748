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
    QString type;
    QStringList translations;
};

QString describe(const Entry &entry)
{
    return QStringLiteral("[%1] \"%2\"").arg(entry.context, entry.source);
}

void judge(const Entry &entry, QStringList *problems)
{
    if (entry.type == QLatin1String("vanished") || entry.type == QLatin1String("obsolete")) {
        problems->append(QStringLiteral("vanished: ") + describe(entry));
        return;
    }
    const bool empty = entry.translations.isEmpty()
        || std::any_of(entry.translations.cbegin(), entry.translations.cend(),
                       [](const QString &text) { return text.trimmed().isEmpty(); });
    if (entry.type == QLatin1String("unfinished") || empty)
        problems->append(QStringLiteral("untranslated: ") + describe(entry));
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
                entry = Entry{context, QString(), QString(), {}};
            } else if (name == QLatin1String("source")) {
                entry.source = xml.readElementText();
            } else if (name == QLatin1String("translation")) {
                entry.type = xml.attributes().value(QLatin1String("type")).toString();
                // Plural texts hold one form a number; the others their text.
                QString text;
                while (xml.readNext() != QXmlStreamReader::EndElement || xml.name() != QLatin1String("translation")) {
                    if (xml.isCharacters())
                        text += xml.text();
                    else if (xml.isStartElement() && xml.name() == QLatin1String("numerusform"))
                        entry.translations.append(xml.readElementText());
                    if (xml.atEnd())
                        break;
                }
                if (entry.translations.isEmpty())
                    entry.translations.append(text);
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
{
}

QStringList CatalogueCheck::problems(const QString &catalogue, const QStringList &sourceFolders) const
{
    const QString copy = QDir(m_workFolder).filePath(QFileInfo(catalogue).fileName());
    QFile::remove(copy);
    if (!QFile::copy(catalogue, copy))
        return {QStringLiteral("cannot copy %1 to %2").arg(catalogue, copy)};
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);

    // Only the kinds of files the program's texts are in, and no line
    // numbers, so the copy differs from the catalogue only where it must.
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(m_lupdate, QStringList{QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
                                         QStringLiteral("-extensions"), QStringLiteral("cpp,h,ui")}
                                 + sourceFolders + QStringList{QStringLiteral("-ts"), copy});
    if (!lupdate.waitForFinished(120000) || lupdate.exitStatus() != QProcess::NormalExit || lupdate.exitCode() != 0)
        return {QStringLiteral("lupdate failed on %1: %2 %3")
                    .arg(catalogue, lupdate.errorString(), QString::fromLocal8Bit(lupdate.readAll()))};
    return readProblems(copy);
}
