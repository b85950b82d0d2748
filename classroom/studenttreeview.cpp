#include "studenttreeview.h"

#include "sqlbasemodel.h"
#include "studentfiltergroupmodel.h"
#include "studentfiltermodel.h"
#include "studentitemdelegate.h"
#include "studentrole.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

StudentTreeView::StudentTreeView(QWidget *parent)
    : QTreeView(parent)
    , m_groupModel(new StudentFilterGroupModel(this))
    , m_delegate(new StudentItemDelegate(this))
    , m_repaintTimer(new QTimer(this))
{
    setItemDelegate(m_delegate);
    setSortingEnabled(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    header()->hide();
    setMouseTracking(true);
    setUniformRowHeights(false);
    connect(this, &QTreeView::clicked, this, &StudentTreeView::IndexClicked);
    connect(this, &QTreeView::expanded, this, &StudentTreeView::noteExpanded);
    // Rows that move under the per-student menu.
    connect(this, &QTreeView::expanded, m_delegate, &StudentItemDelegate::followMenuRow);
    connect(this, &QTreeView::collapsed, m_delegate, &StudentItemDelegate::followMenuRow);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_delegate, &StudentItemDelegate::followMenuRow);
    // Hover and state icons stay current.
    m_repaintTimer->setInterval(1500);
    connect(m_repaintTimer, &QTimer::timeout, viewport(), QOverload<>::of(&QWidget::update));
    m_repaintTimer->start();
}

void StudentTreeView::setStudentModel(SqlBaseModel *source)
{
    connect(source, &SqlBaseModel::resetStudentStatus, viewport(), QOverload<>::of(&QWidget::update),
            Qt::UniqueConnection);
    StudentFilterModel *old = m_filterModel;
    m_source = source;
    m_groupModel->setSourceModel(source);
    // A fresh keyword filter: the keyword is gone until the panel sets it again.
    m_filterModel = new StudentFilterModel(this);
    m_filterModel->SetKeyword(QString());
    chainGroupFilter();
    setModel(m_filterModel);
    delete old;
    connect(m_filterModel, &QAbstractItemModel::rowsInserted, m_delegate, &StudentItemDelegate::followMenuRow);
    connect(m_filterModel, &QAbstractItemModel::rowsRemoved, m_delegate, &StudentItemDelegate::followMenuRow);
    connect(m_filterModel, &QAbstractItemModel::rowsMoved, m_delegate, &StudentItemDelegate::followMenuRow);
    connect(m_filterModel, &QAbstractItemModel::layoutChanged, m_delegate, &StudentItemDelegate::followMenuRow);
    connect(m_filterModel, &QAbstractItemModel::modelReset, m_delegate, &StudentItemDelegate::followMenuRow);
    connect(m_filterModel, &QAbstractItemModel::dataChanged, m_delegate, &StudentItemDelegate::followMenuRow);
    m_delegate->followMenuRow();
}

void StudentTreeView::chainGroupFilter()
{
    // The group filter sits in the chain only while it narrows anything: a
    // large class pays for every proxy on every roster change.
    QAbstractItemModel *source = m_groupWord.isEmpty() ? static_cast<QAbstractItemModel *>(m_source.data())
                                                       : m_groupModel;
    if (m_filterModel && m_filterModel->sourceModel() != source)
        m_filterModel->setSourceModel(source);
}

void StudentTreeView::setHandsUpForbidden(bool forbidden)
{
    m_handsUpForbidden = forbidden;
    viewport()->update();
}

void StudentTreeView::SetFilterWord(QString keyword)
{
    if (m_filterModel)
        m_filterModel->SetKeyword(keyword);
}

void StudentTreeView::setFilterGroupWord(QString keyword)
{
    m_groupModel->setKeyword(keyword);
    m_groupWord = m_groupModel->filterRegularExpression().pattern();
    chainGroupFilter();
}

void StudentTreeView::noteExpanded(const QModelIndex &index)
{
    // expandAll() remembers every row as expanded, student rows included,
    // and each remembered row is a persistent index that the filters and the
    // tree update on every roster change: a thousand students coming online
    // pay for it a million times over. Only the group rows have children, so
    // the students are forgotten again once expandAll() has returned.
    if (!index.parent().isValid() || m_forgetScheduled)
        return;
    m_forgetScheduled = true;
    QTimer::singleShot(0, this, &StudentTreeView::forgetExpandedStudents);
}

void StudentTreeView::forgetExpandedStudents()
{
    m_forgetScheduled = false;
    QAbstractItemModel *groups = model();
    if (!groups)
        return;
    QModelIndexList expandedGroups;
    for (int row = 0; row < groups->rowCount(); ++row) {
        const QModelIndex group = groups->index(row, 0);
        if (isExpanded(group))
            expandedGroups << group;
    }
    const bool blocked = blockSignals(true);
    collapseAll();
    for (const QModelIndex &group : qAsConst(expandedGroups))
        expand(group);
    blockSignals(blocked);
}

void StudentTreeView::IndexClicked(QModelIndex index)
{
    if (!index.data(StudentRole::GroupHeader).toBool())
        return;
    setExpanded(index, !isExpanded(index));
}

void StudentTreeView::mouseMoveEvent(QMouseEvent *event)
{
    QTreeView::mouseMoveEvent(event);
    m_hoverPos = event->pos();
    const QModelIndex index = indexAt(event->pos());
    m_delegate->handleHover(index, visualRect(index), event->pos());
    if (index.isValid())
        update(index);
}

void StudentTreeView::leaveEvent(QEvent *event)
{
    QTreeView::leaveEvent(event);
    m_hoverPos = QPoint(-1, -1);
    viewport()->update();
}

void StudentTreeView::mousePressEvent(QMouseEvent *event)
{
    m_hoverPos = event->pos();
    const QModelIndex index = indexAt(event->pos());
    m_pressHandled = m_delegate->handlePress(index, visualRect(index), event->pos());
    if (m_pressHandled) {
        viewport()->update();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void StudentTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressHandled) {
        m_pressHandled = false;
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}
