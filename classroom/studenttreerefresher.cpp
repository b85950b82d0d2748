#include "studenttreerefresher.h"

#include "sqltreemodel.h"

#include <QDebug>
#include <QTimer>
#include <QTreeView>

namespace {

constexpr int MaxRememberedRows = 500;
constexpr int TreeRefreshDelayMs = 500;

} // namespace

StudentTreeRefresher::StudentTreeRefresher(QTreeView *tree, QObject *parent)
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
    m_tree->setModel(SqlTreeModel::instance());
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
    m_timer->start(TreeRefreshDelayMs);
}

void StudentTreeRefresher::refreshNow()
{
    m_tree->setModel(nullptr);
    m_tree->setModel(SqlTreeModel::instance());
    m_tree->update();
    for (int row : qAsConst(m_expandedRows))
        m_tree->expand(SqlTreeModel::instance()->index(row, 0));
}
