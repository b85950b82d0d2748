#pragma once

#include <QList>
#include <QObject>

class QTimer;
class StudentTreeView;

// Keeps the student panel's tree up to date with the roster: a change asks
// for a refresh, which comes a little later, once for a burst of changes,
// and opens again the groups the teacher had open.
class StudentTreeRefresher : public QObject
{
    Q_OBJECT

public:
    StudentTreeRefresher(StudentTreeView *tree, QObject *parent);

    // A new class: no remembered groups, the roster model in the tree,
    // neither a search word nor a group filtering it.
    void reset();
    // Remembers the open groups and refreshes soon.
    void refreshSoon();
    // Gives the tree the roster model afresh (the search word goes with the
    // old filter), repaints it and opens the remembered groups.
    void refreshNow();

private:
    StudentTreeView *m_tree;
    QTimer *m_timer;
    QList<int> m_expandedRows;
};
