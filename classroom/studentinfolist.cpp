#include "studentinfolist.h"

#include "kvbasicframe.h"
#include "sqltreemodel.h"

#include "service/tzglobalvalue.h"
#include "service/tzhttpfnc.h"
#include "service/tzwebsocketmode.h"
#include "video/studentviewmanager.h"

#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The stand-in model is reset on every roster change: keep its groups open.
class RosterTreeView : public QTreeView
{
public:
    using QTreeView::QTreeView;

    void reset() override
    {
        QTreeView::reset();
        expandAll();
    }
};

} // namespace

StudentInfoList::StudentInfoList(QWidget *parent)
    : FoldablePanel(tr("Student List"), parent)
    , m_treeView(new RosterTreeView(content()))
    , m_forbidHandsUp(new QCheckBox(tr("forbid hands up"), content()))
    , m_finishAll(new QPushButton(tr("all disconnect"), content()))
{
    setMinimumSize(262, 25);
    m_treeView->setObjectName(QStringLiteral("treeView"));
    m_treeView->header()->hide();
    m_treeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_treeView->setSelectionMode(QAbstractItemView::NoSelection);
    m_treeView->setFocusPolicy(Qt::NoFocus);
    m_treeView->setFrameShape(QFrame::NoFrame);
    m_treeView->setStyleSheet(QStringLiteral("QTreeView{font: 14px \"微软雅黑\"; color: #333333;}"
                                             "QTreeView::item{height: 30px;}"));
    m_forbidHandsUp->setObjectName(QStringLiteral("cb_forbidHandsUp"));
    m_forbidHandsUp->setEnabled(false);
    m_finishAll->setObjectName(QStringLiteral("btnFinishAllStudent"));
    // At least 75 wide, wider where a language's text needs it.
    m_finishAll->setFixedHeight(23);
    m_finishAll->setMinimumWidth(75);

    auto *toolBar = new QWidget(content());
    toolBar->setObjectName(QStringLiteral("widgetToolBar"));
    toolBar->setStyleSheet(QStringLiteral("QCheckBox, QPushButton{color: rgb(51, 51, 51); font: 12px \"微软雅黑\";}"));
    auto *tools = new QHBoxLayout(toolBar);
    tools->setContentsMargins(8, 4, 8, 4);
    tools->addWidget(m_forbidHandsUp);
    tools->addStretch();
    tools->addWidget(m_finishAll);
    contentLayout()->addWidget(m_treeView, 1);
    contentLayout()->addWidget(toolBar);

    connect(m_forbidHandsUp, &QCheckBox::stateChanged, this, &StudentInfoList::onCheckForbidHandsUp);
    connect(m_treeView, &QTreeView::doubleClicked, this, &StudentInfoList::giveTheFloor);
    connect(m_finishAll, &QPushButton::clicked, this, [] {
        if (KvBasicFrame::instance() && KvBasicFrame::instance()->isClassStarted())
            StudentViewManager::instance()->onFinishAll();
    });
}

void StudentInfoList::giveTheFloor(const QModelIndex &index)
{
    // An online student, in a class that runs: invited, or granted when the hand is up.
    if (!KvBasicFrame::instance() || !KvBasicFrame::instance()->isClassStarted())
        return;
    if (!index.parent().isValid() || index.parent().row() != 0)
        return;
    TzWebsocketMode *roster = TzWebsocketMode::instance();
    const UidToken key = roster->GetOnlineUidTokenAt(index.row());
    if (!key.Valid())
        return;
    const bool handUp = roster->GetOnlineRecord(key).handUp == 1;
    TzHttpFnc::instance()->SendSpeakingSignal(key.uid(), QString::asprintf("%05x", key.token()),
                                              handUp ? QStringLiteral("agree") : QStringLiteral("asking"));
}

void StudentInfoList::setFinishAllEnabled(bool enabled)
{
    m_finishAll->setEnabled(enabled);
}

void StudentInfoList::onCheckForbidHandsUp(int state)
{
    qDebug() << "[StudentInfoList] onCheckForbidHandsUp state:" << state;
    QString errorText;
    const QJsonObject reply = state == Qt::Checked
        ? TzHttpFnc::instance()->SendMessageDisableAll(TzGlobalValue::GetPlanId(), QString(), QString(), errorText)
        : TzHttpFnc::instance()->SendMessageEnableAll(TzGlobalValue::GetPlanId(), QString(), QString(), errorText);
    if (!errorText.isEmpty())
        qWarning() << "[StudentInfoList] forbidding hands up failed:" << errorText;
    else
        qDebug() << "[StudentInfoList] onCheckForbidHandsUp reply:" << QJsonDocument(reply).toJson(QJsonDocument::Compact);
}
