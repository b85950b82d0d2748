/*
 * Runs one CMake configure of a source tree into a temporary build folder and turns its output
 * into two tables, targets by name and links between them. The query files go into the folder
 * before CMake starts. Afterwards the targets are read from the JSON replies and the links from
 * the Graphviz file. The link reader keeps an edge only if the target table knows both ends, so
 * the targets must come first. Failures stop the chain and leave their reason in `error`.
 */
#include "buildgraph.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// QFile does not create missing folders, so the path is made first; the query file sits several
// levels deep. Empty text succeeds too, since 0 bytes written equals its size.
bool writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// A file that cannot be read or parsed gives an empty object. Callers notice through the values
// then missing: no configurations, or a target without a name.
QJsonObject readJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

bool BuildGraph::load(const Tools &tools, const QString &sourceDir, QString *error)
{
    // Deleted with everything in it when load returns, so both outputs are parsed before then.
    QTemporaryDir build;
    if (!build.isValid()) {
        *error = QStringLiteral("cannot make a build folder: %1").arg(build.errorString());
        return false;
    }
    // Only the graph of the whole tree, without one file a target, and the
    // file API's code model for the targets' folders and sources.
    if (!writeFile(build.filePath(QStringLiteral("CMakeGraphVizOptions.cmake")),
                   "set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)\n"
                   "set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)\n"
                   "set(GRAPHVIZ_EXTERNAL_LIBS FALSE)\n")
        || !writeFile(build.filePath(QStringLiteral(".cmake/api/v1/query/codemodel-v2")), QByteArray())) {
        *error = QStringLiteral("cannot write the queries into %1").arg(build.path());
        return false;
    }

    const QString dotFile = build.filePath(QStringLiteral("links.dot"));
    QStringList arguments{QStringLiteral("-S"),       sourceDir,
                          QStringLiteral("-B"),       build.path(),
                          QStringLiteral("-Wno-dev"), QStringLiteral("--graphviz=") + dotFile};
    // Without a generator the option is left out and CMake picks its default.
    if (!tools.generator.isEmpty())
        arguments << QStringLiteral("-G") << tools.generator;
    arguments << tools.cacheEntries;

    QProcess cmake;
    // Merged, so that the error text below holds what CMake wrote to both output and error
    // channels.
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(tools.cmake, arguments);
    // Waits up to 300000 ms, five minutes. The wait also fails when the program could not be
    // started, and errorString() then tells why.
    if (!cmake.waitForFinished(300000) || cmake.exitStatus() != QProcess::NormalExit || cmake.exitCode() != 0) {
        *error = QStringLiteral("%1 %2 failed:\n%3")
                     .arg(tools.cmake, arguments.join(QLatin1Char(' ')),
                          cmake.errorString() + QLatin1Char('\n') + QString::fromLocal8Bit(cmake.readAll()));
        return false;
    }
    return readTargets(build.path(), error) && readLinks(dotFile, error);
}

bool BuildGraph::readTargets(const QString &buildDir, QString *error)
{
    const QDir reply(buildDir + QStringLiteral("/.cmake/api/v1/reply"));
    const QStringList indexes = reply.entryList({QStringLiteral("index-*.json")}, QDir::Files, QDir::Name);
    if (indexes.isEmpty()) {
        *error = QStringLiteral("CMake wrote no file API reply into %1").arg(reply.path());
        return false;
    }
    // The newest index is the last by name.
    const QJsonObject index = readJson(reply.filePath(indexes.last()));
    // The index maps each query to its reply: reply, then codemodel-v2, then jsonFile, a name
    // relative to the reply folder.
    const QString codeModelFile = index.value(QLatin1String("reply"))
                                      .toObject()
                                      .value(QLatin1String("codemodel-v2"))
                                      .toObject()
                                      .value(QLatin1String("jsonFile"))
                                      .toString();
    const QJsonArray configurations =
        readJson(reply.filePath(codeModelFile)).value(QLatin1String("configurations")).toArray();
    if (codeModelFile.isEmpty() || configurations.isEmpty()) {
        *error = QStringLiteral("CMake's file API reply in %1 has no code model").arg(reply.path());
        return false;
    }

    // A multi-configuration generator lists several configurations; only the first one's targets
    // are read.
    const QJsonArray targets = configurations.first().toObject().value(QLatin1String("targets")).toArray();
    for (const QJsonValue &entry : targets) {
        // The code model entry only points to the target's own JSON file, which holds its name,
        // folder and sources.
        const QJsonObject json = readJson(reply.filePath(entry.toObject().value(QLatin1String("jsonFile")).toString()));
        Target target;
        target.name = json.value(QLatin1String("name")).toString();
        target.folder = json.value(QLatin1String("paths")).toObject().value(QLatin1String("source")).toString();
        for (const QJsonValue &source : json.value(QLatin1String("sources")).toArray()) {
            const QJsonObject file = source.toObject();
            const QString path = file.value(QLatin1String("path")).toString();
            // Paths under the source root come relative to it; generated
            // files live in the build folder.
            if (file.value(QLatin1String("isGenerated")).toBool() || QDir::isAbsolutePath(path)
                || path.startsWith(QLatin1String("../")))
                continue;
            target.sources << path;
        }
        // Also catches a target file that could not be read. As no empty name enters m_targets,
        // readLinks can use an empty name for an unknown node.
        if (target.name.isEmpty()) {
            *error = QStringLiteral("a target without a name in %1").arg(reply.path());
            return false;
        }
        m_targets.insert(target.name, target);
    }
    return true;
}

bool BuildGraph::readLinks(const QString &dotFile, QString *error)
{
    QFile file(dotFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("CMake wrote no graph into %1").arg(dotFile);
        return false;
    }
    // A node line such as "node0" [ label = "core" ] gives the id node0 and the name core. An edge
    // line has -> where this pattern wants the bracket, so it falls through to the second one.
    static const QRegularExpression node(QStringLiteral("^\\s*\"(\\w+)\"\\s*\\[\\s*label\\s*=\\s*\"([^\"]*)\""));
    static const QRegularExpression edge(QStringLiteral("^\\s*\"(\\w+)\"\\s*->\\s*\"(\\w+)\""));
    QHash<QString, QString> nameOf;
    QList<QPair<QString, QString>> edges;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine());
        const QRegularExpressionMatch isNode = node.match(line);
        if (isNode.hasMatch()) {
            nameOf.insert(isNode.captured(1), isNode.captured(2));
            continue;
        }
        const QRegularExpressionMatch isEdge = edge.match(line);
        if (isEdge.hasMatch())
            edges.append({isEdge.captured(1), isEdge.captured(2)});
    }
    // Names are looked up only after the whole file is read, so an edge may come before the lines
    // of its nodes. An id without a label becomes an empty name and is dropped, as is a library
    // outside the tree.
    for (const auto &e : qAsConst(edges)) {
        const QString from = nameOf.value(e.first);
        const QString to = nameOf.value(e.second);
        if (m_targets.contains(from) && m_targets.contains(to))
            m_links.append({from, to});
    }
    return true;
}
