/*
 * Checks a source tree against layering rules read from a text file and reports each breach as a
 * line of text. LayerRules parses the rules and answers whether one path may use another, both
 * written relative to the source root. LayeringCheck supplies those paths, from include lines and
 * form headers in the source files and from the links of a BuildGraph. It also lists top-level
 * folders the rules leave out. The rules and the graph must be loaded before the checks run.
 */
#include "layeringcheck.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// An unreadable file comes back as empty text, the same as an empty file.
QString readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

// Layers are listed from the bottom up: the first "layer" line gets index 0, and folders on one
// line share an index. Any line that fits none of the three forms ends the load with its file and
// line number.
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
        // Keeps what stands before the first #. Comment and blank lines are skipped but still
        // counted, so the number in an error matches the file.
        const QString line = in.readLine().section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")));
        // The line is trimmed and not empty, so there is at least one word to take.
        const QString keyword = words.takeFirst();
        if (keyword == QLatin1String("layer") && !words.isEmpty()) {
            // The size is taken before the layer is appended, so it equals the index this layer
            // will have in m_layers.
            for (const QString &folder : qAsConst(words))
                m_layerOf.insert(folder, m_layers.size());
            m_layers << words;
        } else if (keyword == QLatin1String("above") && !words.isEmpty()) {
            m_above << words;
        } else if (keyword == QLatin1String("uses") && !words.isEmpty()) {
            // The list after the key may be empty. Such a line permits nothing, but still puts the
            // key's top folder among folders().
            const QString key = words.takeFirst();
            m_uses.append({key, words});
        } else {
            *error = QStringLiteral("%1:%2: cannot read \"%3\"").arg(path).arg(lineNumber).arg(line);
            return false;
        }
    }
    return true;
}

// The top-level folders whose files are checked. A "uses" key may name a deeper path, so app/login
// counts as app.
QStringList LayerRules::folders() const
{
    QStringList result = m_layerOf.keys();
    for (const auto &use : m_uses)
        result << use.first.section(QLatin1Char('/'), 0, 0);
    result.removeDuplicates();
    result.sort();
    return result;
}

// The prefix core/log matches core/log, core/log.h and core/log/file.cpp, but not core/logger.h.
// Past the size comparison the path is longer than the prefix, so at() stays in range.
bool LayerRules::matches(const QString &path, const QString &prefix)
{
    if (!path.startsWith(prefix))
        return false;
    // A whole folder or a file name with its ending: "core" is not "corex".
    return path.size() == prefix.size() || path.at(prefix.size()) == QLatin1Char('/')
        || path.at(prefix.size()) == QLatin1Char('.');
}

// Three ways to be allowed, tried in turn: the same top folder, a folder in a lower layer, or a
// "uses" line that covers both the file and the target.
bool LayerRules::allows(const QString &file, const QString &target) const
{
    const QString from = file.section(QLatin1Char('/'), 0, 0);
    if (target.section(QLatin1Char('/'), 0, 0) == from)
        return true;
    const auto layer = m_layerOf.constFind(from);
    if (layer != m_layerOf.constEnd()) {
        // Strictly below: from layer 2 the loop tries 0 and 1, so folders sharing a layer may not
        // use each other without a "uses" line.
        for (int below = 0; below < layer.value(); ++below) {
            for (const QString &folder : m_layers.at(below)) {
                if (matches(target, folder))
                    return true;
            }
        }
    }
    // Several lines can match one file, for instance one for its folder and one for the file
    // itself, so the search goes on when a matching line does not list the target.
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
{}

// Empty for a path outside the folders the rules know, which is how system and Qt headers drop out
// of the include check.
QString LayeringCheck::folderOf(const QString &path) const
{
    // The tests and benchmarks are folders too: nothing below them may use them.
    const QString folder = path.section(QLatin1Char('/'), 0, 0);
    return m_rules.folders().contains(folder) || m_rules.unchecked().contains(folder) ? folder : QString();
}

// Paths are relative to the root, the form the rules are written in. Forms are included because
// their headers become includes in generated code. Sorting keeps the report's order steady, as
// QDirIterator promises none.
QStringList LayeringCheck::sourceFiles() const
{
    static const QStringList patterns{QStringLiteral("*.h"),   QStringLiteral("*.hh"), QStringLiteral("*.hpp"),
                                      QStringLiteral("*.c"),   QStringLiteral("*.cc"), QStringLiteral("*.cpp"),
                                      QStringLiteral("*.cxx"), QStringLiteral("*.ui")};
    QStringList files;
    const QDir root(m_root);
    for (const QString &folder : m_rules.folders()) {
        QDirIterator it(root.filePath(folder), patterns, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << root.relativeFilePath(it.next());
    }
    files.sort();
    return files;
}

QString LayeringCheck::resolve(const QString &file, const QString &include, bool quoted) const
{
    // As the compiler looks: a quoted include first beside the including
    // file, then every include from the source root, which every library
    // exports as a public include folder. A path that leaves the root names
    // none of its folders.
    const QDir root(m_root);
    const QString fromRoot = QDir::cleanPath(root.relativeFilePath(include));
    const bool insideRoot = !fromRoot.startsWith(QLatin1String("../")) && fromRoot != QLatin1String("..");
    if (quoted) {
        const QString beside = QDir::cleanPath(QFileInfo(file).path() + QLatin1Char('/') + include);
        // For ui/main.cpp, "../core/log.h" becomes core/log.h beside the file. Seen from the root
        // it would leave the tree, so the beside path is returned even if no such file exists.
        if (QFileInfo::exists(root.filePath(beside)) || !insideRoot)
            return beside;
    }
    return insideRoot ? fromRoot : QString();
}

QStringList LayeringCheck::includeBreaches() const
{
    // Both patterns put the quoting in capture 1 and the path in capture 2, so one loop serves
    // sources and forms. They are matched line by line.
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*([<\"])([^>\"]+)[>\"]"));
    static const QRegularExpression formHeader(
        QStringLiteral("<header(?:\\s+location=\"(global|local)\")?\\s*>\\s*([^<\\s]+)\\s*</header>"));
    QStringList breaches;
    for (const QString &file : sourceFiles()) {
        const bool isForm = file.endsWith(QLatin1String(".ui"));
        const QStringList lines = readAll(QDir(m_root).filePath(file)).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            auto matches = (isForm ? formHeader : include).globalMatch(lines.at(i));
            while (matches.hasNext()) {
                const QRegularExpressionMatch match = matches.next();
                const QString written = match.captured(2);
                // uic writes a form's header in quotes unless it is marked global.
                const bool quoted = isForm ? match.captured(1) != QLatin1String("global")
                                           : match.captured(1) == QLatin1String("\"");
                const QString target = resolve(file, written, quoted);
                const QString folder = folderOf(target);
                // A target without a slash is a bare header name or a file in the root itself, not
                // something inside a folder, even when its name equals a folder's.
                if (folder.isEmpty() || !target.contains(QLatin1Char('/')) || m_rules.allows(file, target))
                    continue;
                const QString spelled = quoted ? QStringLiteral("\"%1\"").arg(written)
                                               : QStringLiteral("<%1>").arg(written);
                breaches << QStringLiteral("%1:%2: #include %3 reaches %4").arg(file).arg(i + 1).arg(spelled, folder);
            }
        }
    }
    return breaches;
}

// Catches a library added to the tree without a place in the rules. Folders without a
// CMakeLists.txt of their own are not reported.
QStringList LayeringCheck::unplacedFolders() const
{
    QStringList unplaced;
    const QDir root(m_root);
    const QStringList named = m_rules.folders() + m_rules.unchecked();
    for (const QString &folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!named.contains(folder) && QFileInfo::exists(root.filePath(folder + QStringLiteral("/CMakeLists.txt"))))
            unplaced << folder;
    }
    return unplaced;
}

// Judges links by the same path rules as includes. Only links from checked folders are judged,
// while the linked target may lie anywhere in the tree.
QStringList LayeringCheck::linkBreaches(const BuildGraph &graph) const
{
    const QHash<QString, BuildGraph::Target> targets = graph.targets();
    // A target stands for its own files, or for its folder when it lists none.
    const auto pathsOf = [&](const BuildGraph::Target &target) {
        return target.sources.isEmpty() ? QStringList{target.folder} : target.sources;
    };
    const auto isChecked = [&](const BuildGraph::Target &target) {
        return m_rules.folders().contains(target.folder.section(QLatin1Char('/'), 0, 0));
    };

    QStringList breaches;
    for (const BuildGraph::Link &link : graph.links()) {
        const BuildGraph::Target from = targets.value(link.from);
        const BuildGraph::Target to = targets.value(link.to);
        if (!isChecked(from))
            continue;
        // Every pair of paths must be allowed: 2 sources linking a target with 3 make 6 pairs, and
        // one refusal is a breach. A "uses" line for a single file therefore permits the link only
        // if the target's other files may use the library too.
        bool allowed = true;
        for (const QString &fromPath : pathsOf(from)) {
            for (const QString &toPath : pathsOf(to))
                allowed = allowed && m_rules.allows(fromPath, toPath);
        }
        if (!allowed) {
            breaches << QStringLiteral("%1/CMakeLists.txt: %2 links %3 of %4")
                            .arg(from.folder, from.name, to.name, to.folder.section(QLatin1Char('/'), 0, 0));
        }
    }
    breaches.sort();
    return breaches;
}
