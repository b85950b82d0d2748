/*
 * Lets the user pick a window or the desktop, starts the share and watches over it. loadWindowList
 * builds the items, eventFilter turns clicks on them into m_chosen, and on_Btn_share_clicked hands
 * the chosen handle to the helper and to the tool bar. From then on m_sharedWindow is what the two
 * timers work on: one looks for the window, the other repaints it. An end of the share from the
 * bars comes back as sendStopShared, which stops both timers; handle 0 stands for the desktop
 * throughout.
 */
#include "kvsharewindow.h"
#include "ui_kvsharewindow.h"

#include "agoramanager.h"
#include "kvsharemanage.h"
#include "kvsharetopshowbar.h"
#include "kvsharewindowitem.h"
#include "kvsharewindowtopbar.h"
#include "sharewindowkeys.h"

#include "core/flowlayout.h"
#include "core/kvframelesshelper.h"
#include "core/kvmessagebox.h"
#include "core/kvopaqueshape.h"
#include "core/kvwindowposition.h"
#include "platform/capturecommand.h"
#include "platform/capturecommandsender.h"
#include "platform/nativewindows.h"
#include "service/tzglobalvalue.h"

#include <QCloseEvent>
#include <QDebug>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

using platform::CaptureCommand;
using platform::CaptureCommandSender;

namespace {

// A picture of the window (0: the whole primary screen), taken once.
QPixmap grabThumbnail(quint32 window)
{
    // The size of -1 by -1 takes the whole width and height. Without a screen the picture is null
    // and the item simply has no thumbnail.
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(WId(window), 0, 0, -1, -1) : QPixmap();
}

} // namespace

KvShareWindow::KvShareWindow(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::KvShareWindow)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    // Its margin would draw a black frame where no compositing manager runs.
    KvOpaqueShape::follow(this);
    new KvFramelessHelper(this, false);
    m_itemLayout = new FlowLayout(ui->scrollAreaWidgetContents, -1, -1, -1);
    m_checkTimer.setInterval(2000);
    m_repaintTimer.setInterval(500);
    connect(&m_checkTimer, &QTimer::timeout, this, &KvShareWindow::onCheckSharedWnd);
    connect(&m_repaintTimer, &QTimer::timeout, this, &KvShareWindow::onUpdateOfficeWindow);
    makeToolBar();
}

void KvShareWindow::makeToolBar()
{
    // The bar gets no parent, so Qt's ownership does not cover it and the destructor deletes it.
    // It also deletes itself on an accepted close; the QPointer then turns null, and the next
    // share makes a new one here.
    m_toolBar = new KvShareWindowTopBar;
    m_toolBar->setMainWindow(parentWidget());
    // Each end of a share through hideMiniToolBar emits this signal, so the timers need no
    // separate stop in the stop and exit buttons' paths.
    connect(m_toolBar, &KvShareWindowTopBar::sendStopShared, &m_checkTimer, &QTimer::stop);
    connect(m_toolBar, &KvShareWindowTopBar::sendStopShared, &m_repaintTimer, &QTimer::stop);
}

KvShareWindowTopBar *KvShareWindow::toolBar() const
{
    return m_toolBar;
}

KvShareWindow::~KvShareWindow()
{
    delete m_toolBar;
    delete ui;
    KvShareManage::release();
}

void KvShareWindow::loadWindowList(const QString &title)
{
    // The main window refills the picker without a title: the class's title
    // it was told before stays for the share's title bar.
    if (!title.isEmpty())
        m_classTitle = title;
    // The old items go first, while m_items still holds their addresses; nothing may dereference
    // the list until it is cleared on the next line. Only direct children are items of the picker.
    qDeleteAll(ui->scrollAreaWidgetContents->findChildren<KvShareWindowItem *>(QString(), Qt::FindDirectChildrenOnly));
    m_items.clear();
    m_chosen = nullptr;

    KvShareManage *manage = KvShareManage::instance();
    // getWndList returns what the last refresh found, so the refresh has to come before it.
    manage->RefreashWndInfo();
    m_windowList = manage->getWndList();

    // The desktop is added by hand because it is no top-level window in the list. Its handle 0
    // makes on_Btn_share_clicked skip maximizing and both timers.
    auto *desktop = new KvShareWindowItem(ui->scrollAreaWidgetContents);
    desktop->setHwnd(0);
    desktop->setTitle(tr("desktop"));
    desktop->setImage(grabThumbnail(0));
    addItem(desktop);

    for (quint32 window : qAsConst(m_windowList)) {
        const QString name = manage->getWndName(window);
        if (name == QLatin1String("Snapwell.exe"))
            continue;
        auto *item = new KvShareWindowItem(ui->scrollAreaWidgetContents);
        item->setImage(grabThumbnail(window));
        item->setTitle(name);
        item->setHwnd(window);
        // A mark of 0 asks for the 500 ms repaint while this window is shared; other items keep
        // -1. The match ignores case, so "report - Word" is marked.
        if (name.contains(QLatin1String("word"), Qt::CaseInsensitive))
            item->setRepaintMark(0);
        addItem(item);
    }
    // Over the class page it is opened from. The owner's size alone, taken
    // as a place on the screen, put the picker near the screen's top left
    // corner wherever the class page stood.
    if (QWidget *owner = parentWidget())
        KvWindowPosition::centreOver(this, owner);
}

void KvShareWindow::addItem(KvShareWindowItem *item)
{
    m_items.append(item);
    m_itemLayout->addWidget(item);
    // The item itself does not handle clicks: without this filter it could be neither chosen nor
    // double-clicked.
    item->installEventFilter(this);
}

bool KvShareWindow::eventFilter(QObject *watched, QEvent *event)
{
    auto *item = qobject_cast<KvShareWindowItem *>(watched);
    // Comparing against m_items leaves events of other watched objects to the base class.
    if (!item || !m_items.contains(item))
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (item->isSelected()) {
            // Unchosen as well as unselected: left chosen, the item the teacher
            // pressed again to take it back shows unselected, yet "确定共享"
            // shares it, and a window he did not want shown goes to the class.
            item->setSelected(false);
            if (m_chosen == item)
                m_chosen = nullptr;
        } else {
            item->setSelected(true);
            m_chosen = item;
            unSelectOtherItems();
        }
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // Qt delivers a single press before the double click, and that press may just have
        // unselected an item that was already chosen. Selecting it again here makes a double click
        // share the item whichever state it started in.
        item->setSelected(true);
        m_chosen = item;
        unSelectOtherItems();
        on_Btn_share_clicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void KvShareWindow::unSelectOtherItems()
{
    // With m_chosen null this unselects every item.
    for (KvShareWindowItem *item : qAsConst(m_items)) {
        if (item != m_chosen)
            item->setSelected(false);
    }
}

void KvShareWindow::on_Btn_close_clicked()
{
    hide();
}

void KvShareWindow::on_Btn_share_clicked()
{
    // The QPointer is null when nothing was chosen, when the choice was taken back, and after a
    // refill of the list deleted the chosen item.
    if (!m_chosen) {
        qDebug() << "tips : please select your share window firstly;";
        KvMessageBox::showMessage(parentWidget(), tr("tips"), tr("please select your share window firstly "));
        return;
    }
    if (!m_toolBar)
        makeToolBar();
    m_toolBar->initUi(m_classTitle);
    // This runs for each share on the same bar. Without UniqueConnection a second share would add
    // a second connection, and one exit would then send the leave command and exitRoom twice.
    connect(m_toolBar, &KvShareWindowTopBar::sendExitRoom, this, &KvShareWindow::onSendExitRoom, Qt::UniqueConnection);
    const QString channel = AgoraManager::channelName(TzGlobalValue::GetPlanId());
    const quint32 window = m_chosen->getHwnd();
    // The helper is told the window first and the channel second. Neither call returns a result,
    // so the bars appear whether or not the commands were delivered.
    notifyReShareWnd(window);
    notifyToJoin(channel);

    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_toolBar->move((screen->geometry().width() - m_toolBar->width()) / 2, 0);
    m_toolBar->showMiniToolBar();
    m_toolBar->raise();

    hide();
    m_sharedWindow = window;
    // The title bar's stop button sends this handle, so it has to follow each new choice.
    m_toolBar->setShareHandle(window);
    emit mianShowMinimized();

    // The desktop cannot be closed like a window, so it needs no check.
    if (window != 0) {
        platform::NativeWindows::maximize(window);
        // Without a window manager to keep them there, the bars go back on top.
        m_toolBar->raise();
        if (KvShareTopShowBar *title = m_toolBar->titleBar())
            title->raise();
        m_checkTimer.start(2000);
        if (m_chosen->getRepaintMark() == 0)
            m_repaintTimer.start(500);
    }
}

void KvShareWindow::onCheckSharedWnd()
{
    qDebug() << "[KvShareWindow] onCheckSharedWnd...";
    QList<quint32> windows;
    // The list is built anew at each tick with the picker's own rule. A shared window that is
    // still open but no longer shareable, for example hidden, therefore counts as gone.
    for (const platform::TopLevelWindow &window : KvShareManage::currentWindows())
        enumCheckWindowsProc(window, &windows);
    // An empty list ends only the checking: the bars stay and no stop command is sent.
    if (windows.isEmpty()) {
        stopTimers();
        qDebug() << "[KvShareWindow] onCheckSharedWnd no toplevel window...";
        return;
    }
    qDebug() << "[KvShareWindow] listWnd size:" << windows.size();
    if (windows.contains(m_sharedWindow)) {
        qDebug() << "[KvShareWindow] find shared window...check continued";
        return;
    }
    qDebug() << "[KvShareWindow] dont find shared window...stop shared";
    // Stopped directly as well as through the bar's signal, since the bar may be null. A timer
    // left running would find the window missing again and repeat the notice.
    stopTimers();
    if (m_toolBar)
        m_toolBar->hideMiniToolBar();
    // The window no longer exists, so 0 is sent in place of its handle.
    KvShareTopShowBar::notifyStopShareWnd(0);
    bringMainWindowBack();
    // It opens by itself, while the teacher may be typing elsewhere.
    KvMessageBox::showNotice(parentWidget(), tr("Tip"), tr("Exit shared"));
}

bool KvShareWindow::enumCheckWindowsProc(const platform::TopLevelWindow &window, QList<quint32> *list)
{
    if (KvShareManage::isShareable(window, QObject::tr("Orbel")))
        list->append(window.id);
    return true;
}

void KvShareWindow::onUpdateOfficeWindow()
{
    qDebug() << "[KvShareWindow] onUpdateOfficeWindow...";
    platform::NativeWindows::repaint(m_sharedWindow);
}

void KvShareWindow::onClassTitleName(const QString &title)
{
    m_classTitle = title;
    if (m_toolBar)
        m_toolBar->setTitle(title);
}

void KvShareWindow::onExitClassRoom(bool b_exit)
{
    if (!m_toolBar)
        return;
    // True only enables the exit button. False also ends the share on screen, and the bar's
    // sendStopShared stops the timers.
    m_toolBar->setExitEnabled(b_exit);
    // The panels go with the bars and the class: they stayed on top of the
    // classroom and the calendar, and sent into the class left.
    if (!b_exit)
        m_toolBar->hideMiniToolBar();
}

void KvShareWindow::onSendExitRoom()
{
    // The bar has already hidden itself and brought the main window back. The helper gets its stop
    // command before exitRoom lets others act on the leaving.
    notifyLeave();
    emit exitRoom();
}

void KvShareWindow::onSendClassBegin()
{
    if (m_toolBar)
        m_toolBar->setExitEnabled(true);
}

void KvShareWindow::stopTimers()
{
    // Stopping an idle QTimer does nothing, so this may be called in any state.
    m_checkTimer.stop();
    m_repaintTimer.stop();
}

void KvShareWindow::bringMainWindowBack()
{
    if (QWidget *owner = parentWidget()) {
        owner->activateWindow();
        owner->raise();
        owner->show();
    }
}

void KvShareWindow::keyPressEvent(QKeyEvent *event)
{
    if (isSwallowedShareKey(event))
        return;
    QWidget::keyPressEvent(event);
}

void KvShareWindow::closeEvent(QCloseEvent *event)
{
    // The picker lives as long as the main window: Btn_close puts it away.
    if (isWindowManagerClose(event)) {
        // An accepted close would delete the picker, and its destructor would take the tool bar
        // and the shared KvShareManage instance with it.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void KvShareWindow::notifyReShareWnd(quint32 window)
{
    const auto result = CaptureCommandSender::send(CaptureCommand::ResetShareWindow,
                                                   CaptureCommand::windowText(window));
    qDebug().nospace() << "notifyWndShare hwnd: " << CaptureCommandSender::resultName(result)
                       << " shareHandle: " << Qt::hex << window;
    if (result == CaptureCommandSender::Result::NoHelper)
        qCritical() << "This is a critical message at  KvShareWindow::notifyReShareWnd";
}

void KvShareWindow::notifyToJoin(const QString &channelId)
{
    const auto result = CaptureCommandSender::send(CaptureCommand::Channel, channelId.toUtf8());
    qDebug() << "notifyWndShare hwnd:" << CaptureCommandSender::resultName(result);
    if (result == CaptureCommandSender::Result::NoHelper) {
        qCritical() << "This is a critical message at KvShareWindow::notifyToJoin";
        return;
    }
    qDebug() << "KvShareWindow::notifyToJoin  ret:" << CaptureCommandSender::resultName(result);
}

void KvShareWindow::notifyLeave()
{
    // The chosen item is preferred; once a refill has deleted it, the handle remembered when the
    // share started takes its place.
    const quint32 window = m_chosen ? m_chosen->getHwnd() : m_sharedWindow;
    const auto result = CaptureCommandSender::send(CaptureCommand::StopShareWindow, CaptureCommand::windowText(window));
    qDebug() << "notifyWndShare hwnd:" << CaptureCommandSender::resultName(result);
    if (result == CaptureCommandSender::Result::NoHelper) {
        qCritical() << "This is a critical message at KvShareWindow::notifyLeave";
        return;
    }
    qDebug() << "KvShareWindow::notifyLeave  ret:" << CaptureCommandSender::resultName(result);
}
