#pragma once

#include "foldablepanel.h"

class QCheckBox;
class QPushButton;
class QTreeView;

// The student panel of the live-class page. Stand-in until the student
// panel lands: a tree of the roster's groups and students, the
// forbid-hands-up switch and the "all disconnect" button; while the class
// runs a double click gives an online student the floor. No search, no
// per-student menu, no "More" menu of activities.
class StudentInfoList : public FoldablePanel
{
    Q_OBJECT

public:
    explicit StudentInfoList(QWidget *parent = nullptr);

    QTreeView *studentTreeView() const { return m_treeView; }
    QCheckBox *forbidHandsUpCheckBox() const { return m_forbidHandsUp; }
    void setFinishAllEnabled(bool enabled);
    // True while the fold button's "state" is "collapse": the list shows.
    bool isCollapsed() const { return isContentShown(); }

public slots:
    // Ticked (2) forbids raising hands for the whole class, else allows it.
    void onCheckForbidHandsUp(int state);

private:
    void giveTheFloor(const QModelIndex &index);

    QTreeView *m_treeView;
    QCheckBox *m_forbidHandsUp;
    QPushButton *m_finishAll;
};
