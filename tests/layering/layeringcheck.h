#pragma once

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
    // True when `file` (a path under the source root) may include or link
    // `target` (a path under the source root, or a folder).
    bool allows(const QString &file, const QString &target) const;

private:
    static bool matches(const QString &path, const QString &prefix);

    QHash<QString, int> m_layerOf;
    QList<QStringList> m_layers;
    QList<QPair<QString, QStringList>> m_uses;
};

// Reads the sources and CMakeLists.txt of the folders the rules name under a
// source root and lists every include and link that breaks the rules, each
// naming the file and what it uses.
class LayeringCheck
{
public:
    LayeringCheck(const QString &root, const LayerRules &rules);

    // "<file>:<line>: #include \"<path>\" reaches <folder>"
    QStringList includeBreaches() const;
    // "<folder>/CMakeLists.txt: <target> links <library> of <folder>"
    QStringList linkBreaches() const;

private:
    QStringList sourceFiles() const;
    QString folderOf(const QString &path) const;

    QString m_root;
    LayerRules m_rules;
};
