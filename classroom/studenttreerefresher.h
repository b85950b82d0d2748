#pragma once

#include <QList>
#include <QObject>

class QTimer;
class QTreeView;

// Keeps the student panel's tree up to date with the roster: a change asks
// for a refresh, which comes a little later, once for a burst of changes,
// and opens again the groups the teacher had open.
class StudentTreeRefresher : public QObject
{
    Q_OBJECT

public:
    StudentTreeRefresher(QTreeView *tree, QObject *parent);

    // A new class: no remembered groups, the roster model in the tree.
    void reset();
    // Remembers the open groups and refreshes soon.
    void refreshSoon();
    // Sets the model anew and opens the remembered groups.
    void refreshNow();

private:
    QTreeView *m_tree;
    QTimer *m_timer;
    QList<int> m_expandedRows;
};
