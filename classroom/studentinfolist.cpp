/*
 * Builds the student list panel of a classroom: a searchable roster tree under a fold button, with
 * a tool bar of class-wide actions. Text typed in the search field goes straight to the tree view
 * as its filter word, while the tool bar and menu slots pass their work on to the roster model,
 * the HTTP service or dialogs. Two server calls can outlive the panel, the hands-up switch and the
 * red packet points, so each checks that the panel still exists before touching it again. The
 * group thumb-up relies on the name last stored by updateCurrentGroup().
 */
#include "studentinfolist.h"
#include "ui_studentinfolist.h"

#include "kvbasicframe.h"
#include "panelfold.h"
#include "sqltreemodel.h"
#include "studenttreeview.h"

#include "activities/answerdlg.h"
#include "activities/randdialog.h"
#include "activities/redpacketdialog.h"
#include "core/kvconfig.h"
#include "core/kvmessagebox.h"
#include "core/kvmenu.h"
#include "service/tzglobalvalue.h"
#include "service/tzhttpfnc.h"
#include "service/tzwebsocketclient.h"
#include "service/tzwebsocketmode.h"
#include "signin/objectwrapper.h"
#include "video/studentviewmanager.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

// The two looks of the same button: AdjustSearchButtonIcon() swaps them as the field becomes empty
// or gets text.
const QString kSearchStyle = QStringLiteral(
    "QPushButton{border-image: url(:/img/student/search.png);background-color: transparent;}");
const QString kClearStyle = QStringLiteral(
    "QPushButton{border-image: url(:/img/student/search_clear.png);background-color: transparent;}"
    "QPushButton:hover{border-image: url(:/img/student/search_clear_hover.png);}");

} // namespace

// The class counts as not started while there is no KvBasicFrame instance; setClassStartedCheck()
// replaces this default test.
StudentInfoList::StudentInfoList(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::StudentInfoList)
    , m_classStarted([] { return KvBasicFrame::instance() && KvBasicFrame::instance()->isClassStarted(); })
{
    // setupUi() also connects the on_<object>_<signal> slots by object name, so renaming a widget
    // or such a slot drops its connection with no compile error.
    ui->setupUi(this);
    KvConfig::loadQss(this, QStringLiteral(":/qss/StudentInfoList.qss"));

    // The layout lives inside the line edit itself, and the stretch pushes the button to its right
    // end.
    auto *searchLayout = new QHBoxLayout(ui->lineEdit_filter_student);
    searchLayout->setContentsMargins(2, 1, 10, 1);
    searchLayout->addStretch();
    m_searchButton = new QPushButton(ui->lineEdit_filter_student);
    m_searchButton->setObjectName(QStringLiteral("btnSearch"));
    m_searchButton->setFixedSize(18, 18);
    // Without its own cursor the button would show the text cursor inherited from the line edit.
    m_searchButton->setCursor(Qt::ArrowCursor);
    m_searchButton->setEnabled(false);
    m_searchButton->setStyleSheet(kSearchStyle);
    searchLayout->addWidget(m_searchButton);
    // Keeps typed text from running under the button: 18 px of button plus the 10 px right margin
    // take 28 of these 30 px.
    ui->lineEdit_filter_student->setTextMargins(0, 0, 30, 0);
    // Clearing emits textChanged, so this one connection also resets the tree's filter and the
    // button's icon.
    connect(m_searchButton, &QPushButton::clicked, ui->lineEdit_filter_student, &QLineEdit::clear);

    connect(ui->lineEdit_filter_student, &QLineEdit::textChanged, ui->treeView, &StudentTreeView::SetFilterWord);
    connect(ui->lineEdit_filter_student, &QLineEdit::textChanged, this, &StudentInfoList::AdjustSearchButtonIcon);
    connect(ui->cb_forbidHandsUp, &QCheckBox::stateChanged, this, &StudentInfoList::onCheckForbidHandsUp);

    ui->cb_forbidHandsUp->setText(tr("forbid hands up"));
    ui->cb_forbidHandsUp->setEnabled(false);
    ui->lineEdit_filter_student->hide();
    ui->widget_ctrl_panel->hide();
    ui->btnClose->hide();
    ui->frameSpacer->hide();
    // The tool bar sits inside widget_container and folds with the list. A
    // folded panel is 25 px high; a tool bar beside the container would
    // still need its own 31 px there and overlap the title: the title and
    // its fold button would be cut in half and the tool bar's buttons
    // squeezed to slivers, and the folded panel would push the chat below
    // out of its own folded height.
    m_fold = new PanelFold(ui->btnExpandCollapse, ui->widget_container, this);
    connect(m_fold, &PanelFold::beforeCollapse, this, &StudentInfoList::beforeCollapse);
    connect(m_fold, &PanelFold::finishCollapse, this, &StudentInfoList::finishCollapse);
    connect(m_fold, &PanelFold::finishExpand, this, &StudentInfoList::finishExpand);
}

StudentInfoList::~StudentInfoList() = default;

// This and the next two accessors hand out widgets that the panel still owns; callers must not
// delete them or keep them beyond its life.
StudentTreeView *StudentInfoList::studentTreeView() const
{
    return ui->treeView;
}

QCheckBox *StudentInfoList::forbidHandsUpCheckBox() const
{
    return ui->cb_forbidHandsUp;
}

QLineEdit *StudentInfoList::searchEdit() const
{
    return ui->lineEdit_filter_student;
}

void StudentInfoList::setFinishAllEnabled(bool enabled)
{
    ui->btnFinishAllStudent->setEnabled(enabled);
}

bool StudentInfoList::isCollapsed() const
{
    return m_fold->isContentShown();
}

// An empty function is accepted and makes the finish-all button do nothing.
void StudentInfoList::setClassStartedCheck(std::function<bool()> check)
{
    m_classStarted = std::move(check);
}

// Swaps the fold button and tool bar for a close button that only emits closeWindow(); the owner
// has to do the closing. There is no way back to the folding layout from here.
void StudentInfoList::setDockMode()
{
    ui->widgetToolBar->hide();
    ui->btnExpandCollapse->hide();
    ui->btnClose->show();
    ui->btnClose->setFixedSize(26, 26);
    ui->frameSpacer->show();
    ui->label->setMinimumHeight(30);
    ui->treeView->setDockMode(true);
}

void StudentInfoList::AdjustSearchButtonIcon()
{
    const bool hasText = !ui->lineEdit_filter_student->text().isEmpty();
    m_searchButton->setEnabled(hasText);
    m_searchButton->setStyleSheet(hasText ? kClearStyle : kSearchStyle);
}

void StudentInfoList::on_btnExpandCollapse_clicked()
{
    m_fold->toggle();
}

void StudentInfoList::onExpand()
{
    m_fold->expand();
}

void StudentInfoList::on_btnClose_clicked()
{
    emit closeWindow();
}

// Sends the new state to the server first and tells the tree only after a "success" reply. There
// are three outcomes: success updates the tree, a reply with a "code" but no success puts the box
// back, and a reply without a "code" leaves the box as it is.
void StudentInfoList::onCheckForbidHandsUp(int state)
{
    qDebug() << "[StudentInfoList] onCheckForbidHandsUp state:" << state;
    const bool forbid = state == Qt::Checked;
    // The request waits in a local event loop, where the window may go.
    const QPointer<StudentInfoList> alive(this);
    QString errorText;
    const QJsonObject reply = forbid
        ? TzHttpFnc::instance()->SendMessageDisableAll(TzGlobalValue::GetPlanId(), QString(), QString(), errorText)
        : TzHttpFnc::instance()->SendMessageEnableAll(TzGlobalValue::GetPlanId(), QString(), QString(), errorText);
    qDebug().noquote() << QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
    if (!errorText.isEmpty())
        qWarning() << "[StudentInfoList] forbidding hands up failed:" << errorText;
    // Only locals are used up to this point; from here on ui is needed, which is gone if the panel
    // was destroyed during the wait.
    if (!alive)
        return;
    if (reply.value(QStringLiteral("message")).toString() == QLatin1String("success")) {
        ui->treeView->setHandsUpForbidden(forbid);
        return;
    }
    // Without an answer (a time-out, a failed request) nobody knows what the
    // class has, and the box keeps the teacher's choice.
    if (!reply.contains(QStringLiteral("code")))
        return;
    // Refused by the server: the class keeps its state. A box left with the
    // teacher's choice would say hands are forbidden (or allowed) where they
    // are not.
    const QSignalBlocker blocker(ui->cb_forbidHandsUp);
    // With signals on, this would run the slot again: a refused tick would be unticked and at once
    // send an enable request nobody asked for.
    ui->cb_forbidHandsUp->setChecked(!forbid);
}

void StudentInfoList::on_btnFinishAllStudent_clicked()
{
    if (m_classStarted && m_classStarted())
        StudentViewManager::instance()->onFinishAll();
}

void StudentInfoList::on_testMic_clicked()
{
    SqlTreeModel::instance()->TestAllMics();
}

void StudentInfoList::on_checkAttendence_clicked()
{
    SqlTreeModel::instance()->CheckAttendanceAll();
}

void StudentInfoList::onSigned()
{
    SqlTreeModel::instance()->CheckAttendanceAll();
}

// A user of type 2 gives the thumb-up to the current group only, any other type to the whole
// class.
void StudentInfoList::on_thumbUp_clicked()
{
    ui->thumbUp->setEnabled(false);
    // Having the panel as context cancels the call if the panel is destroyed within the 10 ms.
    QTimer::singleShot(10, this, &StudentInfoList::enableThumbupBtn);
    if (TzGlobalValue::GetUserType() == 2)
        SqlTreeModel::instance()->ThumbUpGroup(m_currentGroupName);
    else
        SqlTreeModel::instance()->ThumbUpAll();
}

void StudentInfoList::enableThumbupBtn()
{
    ui->thumbUp->setEnabled(true);
}

void StudentInfoList::onThumbUpAll()
{
    SqlTreeModel::instance()->ThumbUpAll();
}

void StudentInfoList::on_rank_clicked() {}

// Despite its name, the parameter carries a group id as text. Text that is not a number becomes 0,
// and the name of group 0 is looked up.
void StudentInfoList::updateCurrentGroup(QString name)
{
    m_currentGroupName = TzWebsocketMode::instance()->GetGroupNameById(name.toInt());
}

// Opens the menu at the button whose signal led here; on a direct call sender() is null and
// btnMore serves as the anchor.
void StudentInfoList::on_btnMore_clicked()
{
    auto *button = qobject_cast<QWidget *>(sender());
    if (!button)
        button = ui->btnMore;
    KvMenu menu(this);
    menu.addAction(tr("red packet"), this, &StudentInfoList::onRedPacket);
    menu.addAction(tr("signed"), this, &StudentInfoList::onSigned);
    menu.addAction(tr("responder"), this, &StudentInfoList::onResponder);
    menu.addAction(tr("random call"), this, &StudentInfoList::onRandomCall);
    menu.addAction(tr("thumb up all"), this, &StudentInfoList::onThumbUpAll);
    const QPoint topLeft = button->mapToGlobal(QPoint(0, 0));
    const QSize size = menu.sizeHint();
    // Right edges line up and the menu ends 2 px above the button. With a 40 px wide button at
    // (500, 700) and a 120 x 160 menu, the corner is x = 500 - 80 = 420, y = 700 - 160 - 2 = 538.
    menu.exec(QPoint(topLeft.x() - (size.width() - button->width()), topLeft.y() - size.height() - 2));
}

void StudentInfoList::onRedPacket()
{
    // (0, 0) stands for "no position", leaving the dialog where it opens by default.
    openRedPacketDialog(QPoint(0, 0));
}

void StudentInfoList::onResponder()
{
    answerdlg dialog(this);
    dialog.exec();
}

void StudentInfoList::onRandomCall()
{
    RandDialog dialog(this);
    dialog.exec();
}

// Fetches the points first and opens the dialog from the reply. The dialog's reOpenRedPacket
// signal comes back here with a position, so a reopened dialog starts from freshly fetched points.
void StudentInfoList::openRedPacketDialog(QPoint pos)
{
    // The panel may be gone (class left, dock closed) before the points
    // arrive. The guard lives as long as the callback that holds it.
    const auto guard = std::make_shared<ObjectWrapper>(QMap<QString, QObject *>{{QStringLiteral("this"), this}});
    TzHttpFnc::instance()->getPlanPointAsync(
        TzGlobalValue::GetPlanId(), [guard, pos](const QJsonObject &reply, const QString &errorText) {
            auto *panel = qobject_cast<StudentInfoList *>(guard->GetObject(QStringLiteral("this")));
            if (!panel)
                return;
            if (!errorText.isEmpty()) {
                // The reply's box opens by itself: only a click answers it.
                KvMessageBox::showNotice(nullptr, StudentInfoList::tr("错误"),
                                         StudentInfoList::tr("积分总数获取失败[%1]").arg(errorText));
                return;
            }
            RedPacketDialog dialog(RedPacketDialog::pointsOf(reply), panel);
            connect(&dialog, &RedPacketDialog::reOpenRedPacket, panel, &StudentInfoList::openRedPacketDialog);
            if (pos != QPoint(0, 0))
                dialog.move(pos);
            // This has to happen before exec(), which does not return until the dialog is closed.
            const TzWebsocketClient *client = TzGlobalValue::GetWebsocketClient();
            if (client && client->GetRedPacketId() > 0)
                dialog.redPacketSended();
            dialog.exec();
        });
}
