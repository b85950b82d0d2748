#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The targets of a source tree and the libraries each one links, as CMake
// itself sees them once it has configured the tree: variables, functions and
// generator expressions on the link lines are resolved, not read as text.
//
// CMake writes the direct links as a Graphviz file (--graphviz) and the
// targets' folders and sources through its file API, both from one configure
// into a temporary build folder.
class BuildGraph
{
public:
    struct Target
    {
        QString name;
        QString folder;      // the folder of the CMakeLists.txt that made it, under the root
        QStringList sources; // the target's own files under the root
    };

    struct Link
    {
        QString from;
        QString to;
    };

    // How CMake is run: the same program, generator and compiler as the build
    // the test comes from, so a configure finds what that build found.
    struct Tools
    {
        QString cmake;
        QString generator;
        QStringList cacheEntries; // -D arguments
    };

    // Configures `sourceDir`; false with `error` holding CMake's output when
    // the tree does not configure.
    bool load(const Tools &tools, const QString &sourceDir, QString *error);

    // The tree's own targets, by name (imported and system libraries are not).
    QHash<QString, Target> targets() const { return m_targets; }
    // Every direct link between two of the tree's own targets.
    QList<Link> links() const { return m_links; }

private:
    bool readTargets(const QString &buildDir, QString *error);
    bool readLinks(const QString &dotFile, QString *error);

    QHash<QString, Target> m_targets;
    QList<Link> m_links;
};
