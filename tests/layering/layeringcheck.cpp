#include "layeringcheck.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace {

QString readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

bool LayerRules::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    int lineNumber = 0;
    QTextStream in(&file);
    while (!in.atEnd()) {
        ++lineNumber;
        const QString line = in.readLine().section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")));
        const QString keyword = words.takeFirst();
        if (keyword == QLatin1String("layer") && !words.isEmpty()) {
            for (const QString &folder : qAsConst(words))
                m_layerOf.insert(folder, m_layers.size());
            m_layers << words;
        } else if (keyword == QLatin1String("uses") && !words.isEmpty()) {
            const QString key = words.takeFirst();
            m_uses.append({key, words});
        } else {
            *error = QStringLiteral("%1:%2: cannot read \"%3\"").arg(path).arg(lineNumber).arg(line);
            return false;
        }
    }
    return true;
}

QStringList LayerRules::folders() const
{
    QStringList result = m_layerOf.keys();
    for (const auto &use : m_uses)
        result << use.first.section(QLatin1Char('/'), 0, 0);
    result.removeDuplicates();
    result.sort();
    return result;
}

bool LayerRules::matches(const QString &path, const QString &prefix)
{
    if (!path.startsWith(prefix))
        return false;
    // A whole folder or a file name with its ending: "core" is not "corex".
    return path.size() == prefix.size() || path.at(prefix.size()) == QLatin1Char('/')
           || path.at(prefix.size()) == QLatin1Char('.');
}

bool LayerRules::allows(const QString &file, const QString &target) const
{
    const QString from = file.section(QLatin1Char('/'), 0, 0);
    if (target.section(QLatin1Char('/'), 0, 0) == from)
        return true;
    const auto layer = m_layerOf.constFind(from);
    if (layer != m_layerOf.constEnd()) {
        for (int below = 0; below < layer.value(); ++below) {
            for (const QString &folder : m_layers.at(below)) {
                if (matches(target, folder))
                    return true;
            }
        }
    }
    for (const auto &use : m_uses) {
        if (!matches(file, use.first))
            continue;
        for (const QString &item : use.second) {
            if (matches(target, item))
                return true;
        }
    }
    return false;
}

LayeringCheck::LayeringCheck(const QString &root, const LayerRules &rules)
    : m_root(QDir(root).absolutePath())
    , m_rules(rules)
{
}

QString LayeringCheck::folderOf(const QString &path) const
{
    const QString folder = path.section(QLatin1Char('/'), 0, 0);
    return m_rules.folders().contains(folder) ? folder : QString();
}

QStringList LayeringCheck::sourceFiles() const
{
    QStringList files;
    const QDir root(m_root);
    for (const QString &folder : m_rules.folders()) {
        QDirIterator it(root.filePath(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << root.relativeFilePath(it.next());
    }
    files.sort();
    return files;
}

QStringList LayeringCheck::includeBreaches() const
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""));
    QStringList breaches;
    for (const QString &file : sourceFiles()) {
        const QStringList lines = readAll(QDir(m_root).filePath(file)).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            const QRegularExpressionMatch match = include.match(lines.at(i));
            if (!match.hasMatch())
                continue;
            const QString target = match.captured(1);
            // Only paths from the source root name a folder; the rest are
            // the folder's own headers and generated ones.
            const QString folder = folderOf(target);
            if (folder.isEmpty() || !target.contains(QLatin1Char('/')) || m_rules.allows(file, target))
                continue;
            breaches << QStringLiteral("%1:%2: #include \"%3\" reaches %4").arg(file).arg(i + 1).arg(target, folder);
        }
    }
    return breaches;
}

QStringList LayeringCheck::linkBreaches() const
{
    // The CMake commands of every CMakeLists.txt, comments dropped.
    static const QRegularExpression command(QStringLiteral("(\\w+)\\s*\\(([^()]*)\\)"));
    static const QRegularExpression comment(QStringLiteral("#[^\\n]*"));
    static const QRegularExpression space(QStringLiteral("\\s+"));
    static const QRegularExpression sourceName(QStringLiteral("\\.(cpp|h|ui|qrc)$"));
    static const QRegularExpression library(QStringLiteral("^(?:\\$<TARGET_OBJECTS:)?(orbel_\\w+)>?$"));

    struct Link {
        QString listFile;
        QString target;
        QString library;
    };
    QHash<QString, QStringList> sourcesOf; // target -> paths under the root
    QHash<QString, QString> folderOfTarget;
    QList<Link> links;

    const QDir root(m_root);
    for (const QString &folder : m_rules.folders()) {
        QDirIterator it(root.filePath(folder), {QStringLiteral("CMakeLists.txt")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString listFile = root.relativeFilePath(it.next());
            const QString dir = QFileInfo(listFile).path();
            const QString text = readAll(root.filePath(listFile)).remove(comment);
            auto matches = command.globalMatch(text);
            while (matches.hasNext()) {
                const QRegularExpressionMatch match = matches.next();
                const QString name = match.captured(1).toLower();
                QStringList args = match.captured(2).split(space, Qt::SkipEmptyParts);
                if (args.isEmpty())
                    continue;
                const QString target = args.takeFirst();
                if (name == QLatin1String("add_library") || name == QLatin1String("add_executable")
                    || name == QLatin1String("target_sources")) {
                    folderOfTarget.insert(target, dir);
                    for (const QString &arg : qAsConst(args)) {
                        if (arg.contains(sourceName))
                            sourcesOf[target] << dir + QLatin1Char('/') + arg;
                    }
                } else if (name == QLatin1String("target_link_libraries")) {
                    for (const QString &arg : qAsConst(args)) {
                        const QRegularExpressionMatch linked = library.match(arg);
                        if (linked.hasMatch())
                            links.append({listFile, target, linked.captured(1)});
                    }
                }
            }
        }
    }

    // A target without listed sources stands for its folder.
    const auto pathsOf = [&](const QString &target) {
        const QStringList sources = sourcesOf.value(target);
        return sources.isEmpty() ? QStringList{folderOfTarget.value(target)} : sources;
    };
    QStringList breaches;
    for (const Link &link : qAsConst(links)) {
        if (!folderOfTarget.contains(link.library))
            continue; // not one of the checked folders' libraries
        bool allowed = true;
        for (const QString &from : pathsOf(link.target)) {
            for (const QString &to : pathsOf(link.library))
                allowed = allowed && m_rules.allows(from, to);
        }
        if (!allowed) {
            breaches << QStringLiteral("%1: %2 links %3 of %4")
                            .arg(link.listFile, link.target, link.library,
                                 folderOfTarget.value(link.library).section(QLatin1Char('/'), 0, 0));
        }
    }
    return breaches;
}
