#pragma once

#include "buildgraph.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The allowed order of the project's folders, as cmake/layers.txt writes it:
// layers from the bottom up, and "uses" rules for the folders and files
// outside the order or allowed more.
class LayerRules
{
public:
    // Reads the rules; false with `error` set on a line it does not understand.
    bool load(const QString &path, QString *error);

    // The folders the rules name: the ones whose sources are checked.
    QStringList folders() const;
    // The folders above every library, which are not checked.
    QStringList unchecked() const { return m_above; }
    // True when `file` (a path under the source root) may include or link
    // `target` (a path under the source root, or a folder).
    bool allows(const QString &file, const QString &target) const;

private:
    static bool matches(const QString &path, const QString &prefix);

    QHash<QString, int> m_layerOf;
    QList<QStringList> m_layers;
    QList<QPair<QString, QStringList>> m_uses;
    QStringList m_above;
};

// Lists every include and link of the folders the rules name under a source
// root that breaks the rules, each naming the file and what it uses.
class LayeringCheck
{
public:
    LayeringCheck(const QString &root, const LayerRules &rules);

    // Every #include of the sources, quoted or in angle brackets, and every
    // custom widget header of the forms, found where the compiler finds it:
    // "<file>:<line>: #include \"<path>\" reaches <folder>"
    QStringList includeBreaches() const;
    // Every link between the tree's targets in CMake's own graph of them:
    // "<folder>/CMakeLists.txt: <target> links <library> of <folder>"
    QStringList linkBreaches(const BuildGraph &graph) const;
    // Folders of the root holding a CMakeLists.txt that the rules do not name.
    QStringList unplacedFolders() const;

private:
    QStringList sourceFiles() const;
    QString resolve(const QString &file, const QString &include, bool quoted) const;
    QString folderOf(const QString &path) const;

    QString m_root;
    LayerRules m_rules;
};
