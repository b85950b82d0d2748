/*
 * Rebuilds the roster tree after changes, using a single-shot timer to gather them. refreshSoon
 * notes the open groups by row number while the old model is still in the view, and refreshNow
 * expands those rows once the model has been set again.
 */
#include "studenttreerefresher.h"

#include "sqltreemodel.h"
#include "studenttreeview.h"

#include <QDebug>
#include <QTimer>

namespace {

constexpr int MaxRememberedRows = 500;
constexpr int TreeRefreshDelayMs = 500;

} // namespace

StudentTreeRefresher::StudentTreeRefresher(StudentTreeView *tree, QObject *parent)
    : QObject(parent)
    , m_tree(tree)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &StudentTreeRefresher::refreshNow);
}

void StudentTreeRefresher::reset()
{
    m_expandedRows.clear();
    m_tree->setStudentModel(SqlTreeModel::instance());
    m_tree->setFilterGroupWord(QString());
    m_tree->SetFilterWord(QString());
}

void StudentTreeRefresher::refreshSoon()
{
    if (m_expandedRows.size() > MaxRememberedRows)
        return;
    if (QAbstractItemModel *model = m_tree->model()) {
        for (int row = 0; row < model->rowCount(); ++row) {
            if (m_tree->isExpanded(model->index(row, 0)) && !m_expandedRows.contains(row))
                m_expandedRows.append(row);
        }
    }
    // Starting a running timer restarts it, so each further change puts the refresh off by another
    // 500 ms.
    m_timer->start(TreeRefreshDelayMs);
}

void StudentTreeRefresher::refreshNow()
{
    m_tree->setModel(nullptr);
    m_tree->setStudentModel(SqlTreeModel::instance());
    m_tree->viewport()->update();
    // Fetched again because setStudentModel has just replaced the view's model.
    QAbstractItemModel *model = m_tree->model();
    for (int row : qAsConst(m_expandedRows))
        m_tree->expand(model->index(row, 0));
}
