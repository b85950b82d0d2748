#pragma once

#include <QPoint>
#include <QPointer>
#include <QTreeView>

class SqlBaseModel;
class StudentFilterGroupModel;
class StudentFilterModel;
class StudentItemDelegate;
class QTimer;

// The roster tree of the student panel: the roster model through a group
// filter and a keyword filter that also sorts, painted by
// StudentItemDelegate. A press on a row's icon gives its command and the
// release that follows goes nowhere else.
class StudentTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit StudentTreeView(QWidget *parent = nullptr);

    // Shows `source` (the roster model) through a fresh keyword filter (no
    // keyword) over the group filter, whose group is kept.
    void setStudentModel(SqlBaseModel *source);

    StudentItemDelegate *itemDelegate() const { return m_delegate; }
    StudentFilterModel *filterModel() const { return m_filterModel; }

    bool isDockMode() const { return m_dockMode; }
    void setDockMode(bool dock) { m_dockMode = dock; }
    bool handsUpForbidden() const { return m_handsUpForbidden; }
    void setHandsUpForbidden(bool forbidden);
    // The cursor in viewport coordinates; outside every row when it left.
    QPoint hoverPos() const { return m_hoverPos; }

public slots:
    void SetFilterWord(QString keyword);
    void setFilterGroupWord(QString keyword);
    void IndexClicked(QModelIndex index);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void chainGroupFilter();
    void noteExpanded(const QModelIndex &index);
    void forgetExpandedStudents();

    QPointer<SqlBaseModel> m_source;
    QString m_groupWord;
    StudentFilterModel *m_filterModel = nullptr;
    StudentFilterGroupModel *m_groupModel;
    StudentItemDelegate *m_delegate;
    QTimer *m_repaintTimer;
    bool m_dockMode = false;
    bool m_handsUpForbidden = false;
    bool m_pressHandled = false;
    bool m_forgetScheduled = false;
    QPoint m_hoverPos{-1, -1};
};
