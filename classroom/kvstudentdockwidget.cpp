/*
 * Puts a student list into the floating dock panel and ties it to the shared SqlTreeModel; closing
 * the list only hides the panel, so it can be shown again.
 */
#include "kvstudentdockwidget.h"

#include "sqltreemodel.h"
#include "studentinfolist.h"

#include "service/tzglobalvalue.h"

#include <QFrame>
#include <QPointer>
#include <QTimer>

KvStudentDockWidget::KvStudentDockWidget(QWidget *parent)
    : KvDockWidgetBorder(parent)
    , m_studentList(new StudentInfoList(nullptr))
{
    connect(m_studentList, &StudentInfoList::closeWindow, this, &KvStudentDockWidget::onClose);
    addContentWidget(m_studentList);
    frame()->setProperty("white_bkg", false);
    RefreshStyle(frame());
    setMinimumSize(300, 500);
}

void KvStudentDockWidget::initStudentList()
{
    StudentTreeView *tree = m_studentList->studentTreeView();
    tree->setStudentModel(SqlTreeModel::instance());
    tree->setFilterGroupWord(QString());
    tree->SetFilterWord(QString());
    m_studentList->setDockMode();
    // The tree as context drops the timer if the tree is deleted first. Only a list with fewer
    // than 100 top-level rows is expanded.
    QTimer::singleShot(2000, tree, [tree] {
        if (tree->model() && tree->model()->rowCount() < 100)
            tree->expandAll();
    });
}

void KvStudentDockWidget::onClose()
{
    hide();
}
