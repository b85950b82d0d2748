#include "kvbasicframe.h"
#include "ui_kvbasicframe.h"

#include "kvdevicecontroller.h"

#include "chatwidget.h"
#include "classchannelbinding.h"
#include "classloader.h"
#include "chatdebugcommands.h"
#include "chatmoderelay.h"
#include "classactivities.h"
#include "classnotices.h"
#include "classroomcalendarservices.h"
#include "classlinkcopier.h"
#include "classroomtileservices.h"
#include "classsession.h"
#include "classstartend.h"
#include "classsharecontroller.h"
#include "flowercounter.h"
#include "livetilelayouts.h"
#include "networkqualitymeter.h"
#include "networktips.h"
#include "reconnectprompt.h"
#include "rightcolumnsplitter.h"
#include "sharedocks.h"
#include "speakingstudents.h"
#include "windowchrome.h"
#include "studentinfolist.h"
#include "studenttreerefresher.h"

#include "calendar/kvcourselist.h"
#include "core/kvanimationtip.h"
#include "core/kvconfig.h"
#include "core/kvconfirmdialog.h"
#include "core/kvframelesshelper.h"
#include "core/kvmessagebox.h"
#include "core/mainwindowlifetime.h"
#include "core/modalwindowsontop.h"
#include "core/videouids.h"
#include "service/classplan.h"
#include "service/tzendpoints.h"
#include "service/tzglobalvalue.h"
#include "service/tzhttpfnc.h"
#include "service/tzwebsocketclient.h"
#include "service/tzwebsocketmode.h"
#include "video/agoraengineholder.h"
#include "video/agoramanager.h"
#include "video/agorarenderview.h"
#include "video/kvsharewindowtopbar.h"
#include "video/cagoraaudinputmanager.h"
#include "video/cagoracameramanager.h"
#include "video/kvprocessmanage.h"
#include "video/kvsharewindow.h"
#include "video/studentviewmanager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>

#include <utility>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

KvBasicFrame *s_instance = nullptr;

// When this build was made, as the version line of the log shows it.
const char BuildStamp[] = "03-25 15:21";
constexpr int MediaStartDelayMs = 3000;
constexpr int DefaultHeight = 800;
constexpr int ExpandAllBelowRows = 100;

} // namespace

KvBasicFrame::KvBasicFrame(QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::KvBasicFrame>())
{
    ui->setupUi(this);
    m_activities = std::make_unique<ClassActivities>(ui->widgetAgoraMsg, this);
    m_splitter = std::make_unique<RightColumnSplitter>(ui->splitter, ui->verticalLayout_right);
    m_flowers = new FlowerCounter(ui->label_flower, this);
    m_tiles = std::make_unique<LiveTileLayouts>(ui->stackedLayoutMode, ui->pageSpeaker, ui->pageGallery, ui->btnGallery,
                                                VideoUid::Teacher);
    // Moves freely: past the screen's edges, onto a second monitor.
    new KvFramelessHelper(this, true);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    // Closed inside one of its own waits, the window goes once the wait has
    // returned; and the program runs as long as the window is open.
    m_lifetime = new MainWindowLifetime(this);
    // The share bars and their panels stay on top of every window: a box or
    // page opened from them (the device test, the exit's question) opens
    // above them.
    new ModalWindowsOnTop(this);
    s_instance = this;
    m_tileServices = std::make_unique<ClassroomTileServices>();
    VideoTileServices::setInstance(m_tileServices.get());
    m_calendarServices = std::make_unique<ClassroomCalendarServices>();
    CalendarServices::setInstance(m_calendarServices.get());

    ui->labelTitle->hide();
    ui->btnExitClass->hide();
    initUI();
    buildClassLoader();
    buildStudentPanel();
    buildChatPanel();
    buildClassStartEnd();

    AgoraManager *media = AgoraManager::instance();
    media->init(ui->widgetAgoraMsg);
    connect(ui->widgetAgoraMsg, &AgoraMainView::userLeaveChannel, this, &KvBasicFrame::onUserLeave,
            Qt::UniqueConnection);
    connect(media, &AgoraManager::updateNetQuality, this, &KvBasicFrame::onUpdateNetQuality, Qt::UniqueConnection);
    connect(media, &AgoraManager::teacherLeave, this, &KvBasicFrame::onLeave, Qt::UniqueConnection);
    connect(media, &AgoraManager::enableTopLayout, this, &KvBasicFrame::onEnableSpeakerPageTopLayout,
            Qt::UniqueConnection);
    connect(media, &AgoraManager::studentViewsReleased, this, &KvBasicFrame::removeAllStudentViews,
            Qt::UniqueConnection);
    initDeviceMenus();
    connectShareBars();
    StudentViewManager *views = StudentViewManager::instance();
    connect(views, &StudentViewManager::openTeacherCamera, media, &AgoraManager::onOpenCamera, Qt::UniqueConnection);
    connect(views, &StudentViewManager::closeTeacherCamera, media, &AgoraManager::onCloseCamera, Qt::UniqueConnection);
    connect(views, &StudentViewManager::finishAllStudent, this, &KvBasicFrame::onFinishAllStudent);

    ui->btnCopyLink->setProperty("aboveTip", true);
    ui->btnNormal->hide();
    ui->btnMax->show();
    ui->label_flower_img->hide();
    ui->label_flower->hide();
    setWindowIcon(QIcon(QStringLiteral(":/img/toolbar/logo.png")));
    setWindowTitle(tr("OrbelClient"));

    installEventFilter(this);
    initWindowGeometry();
    m_reconnect = std::make_unique<ReconnectPrompt>(this, [this] { onShowReconnectDialog(); });
    logBuildVersion();
}

KvBasicFrame::~KvBasicFrame()
{
    m_reconnect.reset();
    m_activities.reset();
    if (VideoTileServices::instance() == m_tileServices.get())
        VideoTileServices::setInstance(nullptr);
    if (CalendarServices::instance() == m_calendarServices.get())
        CalendarServices::setInstance(nullptr);
    if (s_instance == this)
        s_instance = nullptr;
}

KvBasicFrame *KvBasicFrame::instance()
{
    return s_instance;
}

SheetMode *KvBasicFrame::getSheetMode() const
{
    return m_activities->sheetMode();
}

QuickTest *KvBasicFrame::quickTest() const
{
    return m_activities->quickTest();
}

int KvBasicFrame::layoutType() const
{
    return m_tiles->layoutType();
}

NetWorkTips *KvBasicFrame::networkTips() const
{
    return m_networkTips;
}

void KvBasicFrame::initUI()
{
    qDebug() << "[KvBasicFrame] initUI ...";
    m_courseList = new KvCourseList(QStringLiteral("mobile"), KvConfig::instance()->getVersion(), nullptr);
    connect(this, &KvBasicFrame::toLivingTable, m_courseList, &KvCourseList::GotoLivingTable);
    auto *courseLayout = new QHBoxLayout(ui->pageCourseList);
    courseLayout->setContentsMargins(0, 0, 0, 0);
    courseLayout->addWidget(m_courseList);
    ui->stackedWidget->setCurrentWidget(ui->pageCourseList);

    m_session = new ClassSession(ui->label_time, this);
    m_networkTips = new NetWorkTips(this);
    m_networkTips->hide();
    ui->netProgressBar->hide();
    m_netQuality = std::make_unique<NetworkQualityMeter>(ui->netProgressBar, m_networkTips, ui->widgetBottombar);
    m_mediaTimer = new QTimer(this);
    m_mediaTimer->setSingleShot(true);
    connect(m_mediaTimer, &QTimer::timeout, this, [this] {
        m_mediaStarted = true;
        AgoraManager::instance()->beginClassSession();
    });

    m_share = new ClassShareController(this);
    m_shareWindow = m_share->picker();
    connect(this, &KvBasicFrame::classTitleName, m_shareWindow, &KvShareWindow::onClassTitleName);
    connect(this, &KvBasicFrame::exitClassRoom, m_shareWindow, &KvShareWindow::onExitClassRoom);
    connect(m_shareWindow, &KvShareWindow::exitRoom, this, &KvBasicFrame::onExitRoom);
    connect(m_shareWindow, &KvShareWindow::mianShowMinimized, this, &KvBasicFrame::OnMianShowMinimized);

    ui->btnStudentList->hide();
    ui->btnChat->hide();
    ui->btnStartClass->show();
    ui->btnExitClass->hide();
    ui->btnGallery->setText(tr("gallery mode"));
    connect(this, &KvBasicFrame::rightControlReSizeGallery, ui->pageGallery, &PageGallery::onAdjustViewSize);
    connect(this, &KvBasicFrame::rightControlResizeSpeaker, ui->pageSpeaker, &PageSpeaker::onAdjustLeftRigthPageBtn);
    qDebug() << "[KvBasicFrame] initUI end...";
}

void KvBasicFrame::buildStudentPanel()
{
    m_studentList = new StudentInfoList(nullptr);
    m_studentTree = new StudentTreeRefresher(m_studentList->studentTreeView(), this);
    m_speaking = new SpeakingStudents(
        m_tiles.get(), m_studentList, m_studentTree, [this] { return isClassStarted(); }, this);
    auto *layout = new QVBoxLayout(ui->widgetStudentList);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_studentList);
    connect(m_studentList, &StudentInfoList::beforeCollapse, this, &KvBasicFrame::onBackupStudentPercent);
    connect(m_studentList, &StudentInfoList::finishCollapse, this, &KvBasicFrame::onStudentListCollapseFinished);
    connect(m_studentList, &StudentInfoList::finishExpand, this, &KvBasicFrame::onStudentListExpandFinished);
    connect(this, &KvBasicFrame::showStudentList, m_studentList, &StudentInfoList::onExpand);
}

void KvBasicFrame::buildChatPanel()
{
    m_chat = new ChatWidget(nullptr);
    m_chat->setProperty("flat", false);
    auto *layout = new QVBoxLayout(ui->widgetChat);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chat);
    connect(m_chat, &ChatWidget::beforeCollapse, this, &KvBasicFrame::onBackupChatPercent);
    connect(m_chat, &ChatWidget::finishCollapse, this, &KvBasicFrame::onChatCollapseFinished);
    connect(m_chat, &ChatWidget::finishExpand, this, &KvBasicFrame::onChatExpandFinished);
    connect(this, &KvBasicFrame::showChatView, m_chat, &ChatWidget::onExpand);
    ChatModeRelay::attach(m_chat, this, ChatModeRelay::PageChat);
}

void KvBasicFrame::buildClassStartEnd()
{
    ClassStartEnd::Parts parts;
    parts.window = this;
    parts.startButton = ui->btnStartClass;
    parts.exitButton = ui->btnExitClass;
    parts.galleryButton = ui->btnGallery;
    parts.session = m_session;
    parts.activities = m_activities.get();
    parts.speaking = m_speaking;
    parts.tiles = m_tiles.get();
    m_startEnd = new ClassStartEnd(parts, this);
    // However the class ends, the share bars and their panels go: the
    // panels stayed over the classroom when the share bar's exit ended it.
    connect(m_startEnd, &ClassStartEnd::stopped, this, [this] { emit exitClassRoom(false); });
}

bool KvBasicFrame::isClassStarted() const
{
    return m_startEnd && m_startEnd->isStarted();
}

void KvBasicFrame::initWindowGeometry()
{
    WindowChrome::placeOnScreen(this);
}

void KvBasicFrame::logBuildVersion()
{
    qDebug().noquote() << QStringLiteral("-------------------build version: %1-------------------------")
                              .arg(QLatin1String(BuildStamp));
    ui->labelVersion->setText(tr("OrbelClient v%1 %2").arg(KvConfig::instance()->getVersion(), QString()));
}

// Pages -------------------------------------------------------------------

void KvBasicFrame::GoToCourseList()
{
    qDebug() << "[KvBasicFrame] --GoToCourseList--";
    ui->stackedWidget->setCurrentWidget(ui->pageCourseList);
    emit toLivingTable();
    qDebug() << "[KvBasicFrame] --toLivingTable end--";
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        qWarning().nospace() << "[KvBasicFrame] " << screen->availableGeometry() << ' ' << screen->geometry();
        if (screen->geometry().height() <= DefaultHeight)
            on_btnMax_clicked();
    }
    fadeIn(1000);
    // Repaints the frameless window once it has settled.
    QTimer::singleShot(1000, this, [this] {
        hide();
        show();
    });
}

void KvBasicFrame::showCourseListPage()
{
    ui->stackedWidget->setCurrentWidget(ui->pageCourseList);
    show();
    raise();
    activateWindow();
}

void KvBasicFrame::fadeIn(int ms)
{
    WindowChrome::fadeIn(this, ms);
}

void KvBasicFrame::confirmRestart(bool relaunch)
{
    confirmClose(tr("Restart Effect"), tr("Now Restart ?"), relaunch);
}

void KvBasicFrame::confirmExit(bool relaunch)
{
    confirmClose(tr("Warm Tips"), tr("Now Exit ?"), relaunch);
}

void KvBasicFrame::confirmClose(const QString &title, const QString &text, bool relaunch)
{
    KvConfirmDialog dialog(title, text, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (relaunch)
        relaunchAfterExit();
    close();
}

void KvBasicFrame::relaunchAfterExit()
{
    WindowChrome::relaunchAfterExit();
}

bool KvBasicFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::MouseButtonDblClick) {
        if (isMaximized())
            on_btnNormal_clicked();
        else
            on_btnMax_clicked();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void KvBasicFrame::showEvent(QShowEvent *event)
{
    // The title row's buttons of a frameless window restored from the task bar.
    setAttribute(Qt::WA_Mapped);
    for (QWidget *button : {static_cast<QWidget *>(ui->btnMax), static_cast<QWidget *>(ui->btnNormal)}) {
        for (int i = 0; i < 2; ++i) {
            button->update();
            button->repaint();
        }
    }
    QMainWindow::showEvent(event);
}

void KvBasicFrame::closeEvent(QCloseEvent *event)
{
    // The window manager's close (its close button, Alt+F4) does what the
    // title bar's close button does. Taken as the window's end, it ended the
    // program on the class page at once: a running class stayed open on the
    // server with its students and no teacher, and nothing was asked.
    if (event->spontaneous() && ui->stackedWidget->currentWidget() != ui->pageCourseList) {
        event->ignore();
        QMetaObject::invokeMethod(this, &KvBasicFrame::on_btnClose_clicked, Qt::QueuedConnection);
        return;
    }
    // The window may close inside one of its own waits (back to sign-in):
    // a start still waiting for the server goes no further, and no question
    // about a lost channel comes to a closed window.
    classPageLeft();
    // The program ends with its window, however it closes (the window
    // manager's close included). Without this the requests still waiting
    // would keep the program up for up to four attempts of 10 s each, with
    // the sign-in not back, and would be sent again when the end of its
    // loop cut them short; and the code that resumes after them (a class
    // stopped, a start left) would wait as long again.
    TzHttpFnc::instance()->leave(this);
    QMainWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    m_lifetime->windowClosed();
    // Every way out closes a helper that runs: it watches for any program
    // of this name, the one started again included, and would stay with
    // its window for ever (back to sign-in after a class had ended).
    KvProcessManage::instance()->closeWndShareExe();
}

void KvBasicFrame::on_btnMin_clicked()
{
    showMinimized();
}

void KvBasicFrame::on_btnMax_clicked()
{
    qDebug() << "[KvBasicFrame] show max...";
    showMinimized();
    showMaximized();
    ui->btnMax->hide();
    ui->btnNormal->show();
}

void KvBasicFrame::on_btnNormal_clicked()
{
    qDebug() << "[KvBasicFrame] show normal...";
    showNormal();
    ui->btnMax->show();
    ui->btnNormal->hide();
}

void KvBasicFrame::OnMianShowMinimized()
{
    hide();
}

void KvBasicFrame::on_btnStudentList_clicked()
{
    emit showStudentList();
}

void KvBasicFrame::on_btnChat_clicked()
{
    emit showChatView();
}

void KvBasicFrame::on_btnClose_clicked()
{
    if (ui->stackedWidget->currentWidget() == ui->pageCourseList) {
        // The program ends with its window's close, as on every other way
        // out: the loop ends, and the window and all it holds go before the
        // application. Leaving the loop alone left the window alive to the
        // end, and with it the quick-test page of a class held before,
        // whose web engine then crashed the program on its way out.
        close();
        return;
    }
    if (isClassStarted()) {
        on_btnExitClass_clicked();
        return;
    }
    classPageLeft();
    m_session->pauseClock();
    ClassChannelBinding::unbind();
    resetClassRoomPage();
    ui->stackedWidget->setCurrentWidget(ui->pageCourseList);
    AgoraManager::instance()->endClassSession();
    m_mediaTimer->stop();
    m_mediaStarted = false;
}

void KvBasicFrame::classPageLeft()
{
    // A start still waiting for the server stops where it is, and the
    // question about a lost channel does not come.
    m_startEnd->pageLeft();
    m_reconnect->pageLeft();
    // Nothing goes to the class left, and the share bars' panels go with
    // its page: they stayed on top of the calendar, and what the teacher
    // typed into the chat panel reached the class left.
    ClassPlan::instance()->leave();
    emit exitClassRoom(false);
}

// The media of a class that could not be entered: not started, or stopped
// again when they already had.
void KvBasicFrame::stopClassMedia()
{
    m_mediaTimer->stop();
    if (std::exchange(m_mediaStarted, false))
        AgoraManager::instance()->endClassSession();
}

// Entering a class ----------------------------------------------------------

QString KvBasicFrame::classTitleText(const QString &courseName, const QString &className, const QString &sectionName)
{
    QString shortClass = className;
    shortClass.remove(QStringLiteral("班"));
    QString section = sectionName;
    section.remove(QStringLiteral("第")).remove(QStringLiteral("章")).remove(QStringLiteral("课时"));
    return tr("%1 Class %2  Current section: %3").arg(courseName, shortClass, section);
}

bool KvBasicFrame::GoToClassRoom(LessonRecord record)
{
    qDebug() << "[KvBasicFrame] --GoToClassRoom--";
    m_lastLesson = record;
    const bool anyId = record.courseId > 0 || record.classId > 0 || record.planId > 0;
    if (record.courseId <= 0 || record.classId <= 0 || record.planId <= 0) {
        // Also when only some id is missing: the window would hide for a
        // class that never loads, and nothing would show it again.
        KvMessageBox::showMessage(this, tr("错误"), tr("Id错误"), QMessageBox::Ok);
        return anyId;
    }
    if (!record.multiPlay)
        qDebug().nospace() << "[KvBasicFrame] class is not multi play...classId:" << ' ' << record.classId
                           << " planId:" << ' ' << record.planId;

    hide();
    TzGlobalValue::SetUserType(4);
    if (!loadClassInfo(record))
        qWarning() << "[KvBasicFrame] a class is being loaded, plan" << record.planId << "is not entered";
    fadeIn(2000);
    // A media start already on its way serves this entry as well.
    if (!m_mediaTimer->isActive())
        m_mediaTimer->start(MediaStartDelayMs);
    return true;
}

bool KvBasicFrame::loadClassInfo(LessonRecord record)
{
    return m_loader->load(record);
}

void KvBasicFrame::buildClassLoader()
{
    m_loader = new ClassLoader(this);
    connect(m_loader, &ClassLoader::started, this, [this] {
        m_classTitle.clear();
        ui->labelTitle->hide();
    });
    connect(m_loader, &ClassLoader::titleLoaded, this,
            [this](const QString &courseName, const QString &className, const QString &sectionName) {
                m_classTitle = classTitleText(courseName, className, sectionName);
                ui->labelTitle->setText(m_classTitle);
                ui->labelTitle->show();
                emit classTitleName(m_classTitle);
            });
    connect(m_loader, &ClassLoader::titleFailed, this,
            [this] { KvMessageBox::showNotice(this, tr("error"), tr("The title is not available")); });
    connect(m_loader, &ClassLoader::studentsFailed, this, [this] {
        // The media may have started while the list was on its way.
        stopClassMedia();
        KvMessageBox::showNotice(this, tr("错误"), tr("学生信息初始化失败。"));
        // No class without its students: back to the calendar.
        m_classTitle.clear();
        ui->labelTitle->hide();
        showCourseListPage();
    });
    connect(m_loader, &ClassLoader::studentsLoaded, this, &KvBasicFrame::setupLivePage);
}

void KvBasicFrame::setupLivePage()
{
    // What was folded in the class before is not carried into this one: the
    // column shows, as its arrow says, and both panels open, for the
    // half-and-half split below.
    setRightColumnShown(true);
    if (!m_studentList->isCollapsed())
        m_studentList->onExpand();
    if (!m_chat->isExpanded())
        m_chat->onExpand();
    ui->stackedWidget->setCurrentWidget(ui->pageMain);
    on_btnMax_clicked();
    InitLectureView();

    m_tiles->enterClass();
    QTimer::singleShot(1000, AgoraManager::instance(), &AgoraManager::updateLocalPreview);

    forbidHandsUpUntilStart();

    m_chat->resetChatMode();
    emit unForbidTopBarChatBeforeEnter();
    ui->btnGallery->setEnabled(false);

    QTimer::singleShot(200, this, &KvBasicFrame::initDefaultSplitter);
    QTimer::singleShot(3000, this, [this] {
        QTreeView *tree = m_studentList->studentTreeView();
        if (tree->model() && tree->model()->rowCount() < ExpandAllBelowRows)
            tree->expandAll();
    });
}

void KvBasicFrame::InitLectureView()
{
    qDebug() << "[KvBasicFrame] InitLectureView...";
    TzWebsocketClient *client = ClassChannelBinding::bind();
    TzWebsocketMode *mode = TzWebsocketMode::instance();

    const auto unique = Qt::UniqueConnection;
    connect(mode, &TzWebsocketMode::listChanged, this, &KvBasicFrame::onRefreshStudentList, unique);
    connect(mode, &TzWebsocketMode::forceStopSpeakingStatus, this, &KvBasicFrame::onForceStopSpeakingStatus, unique);
    connect(mode, &TzWebsocketMode::forceStopHandsUpStatus, this, &KvBasicFrame::onForceStopHandsUpStatus, unique);
    connect(mode, &TzWebsocketMode::openSpeaking, this, &KvBasicFrame::onOpenSpeeking, unique);
    connect(mode, &TzWebsocketMode::stopSpeaking, this, &KvBasicFrame::onStopSpeaking, unique);
    connect(mode, &TzWebsocketMode::studentHandsup, this, &KvBasicFrame::onRefreshStudentList, unique);
    connect(mode, &TzWebsocketMode::emitConnectTip, this, &KvBasicFrame::onConnectErrorMsg, unique);
    connect(mode, &TzWebsocketMode::forceRemoveFromSpeaking, this, &KvBasicFrame::onForceRemoveFromeSpeaking, unique);

    m_chat->ClearAll();
    m_chat->bindChannel(client);
    emit bindTopBarChatWS();

    m_studentTree->reset();
    // The search box says what the tree is filtered by: nothing, in a new class.
    m_studentList->searchEdit()->clear();

    client->ReLoad();
    // The class entered starts with the teacher's new tile, open.
    m_devices->showTeacherMedia();
    QTimer::singleShot(2000, this, &KvBasicFrame::onCheckDeiceValidate);
    initGiftInfo();
    qDebug() << "[KvBasicFrame] InitLectureView end...";
    replaceActivities(client);
}

void KvBasicFrame::connectShareBars()
{
    // While a window is shared the share bars stand in for the main window:
    // they pop the device menus below their buttons and offer the student
    // and chat panels as floating docks.
    KvShareWindowTopBar *bar = m_shareWindow->toolBar();
    m_shareDocks = new ShareDocks(bar, this);
    connect(bar->findChild<QToolButton *>(QStringLiteral("Btn_mic")), &QToolButton::clicked, this,
            &KvBasicFrame::onPopMicMenu);
    connect(bar->findChild<QToolButton *>(QStringLiteral("Btn_video")), &QToolButton::clicked, this,
            &KvBasicFrame::onPopCameraMenu);
    connect(m_devices, &KvDeviceController::micMenuHide, bar, &KvShareWindowTopBar::onMicMenuHide);
    connect(m_devices, &KvDeviceController::cameraMenuHide, bar, &KvShareWindowTopBar::onCameraMenuHide);
}

void KvBasicFrame::initDeviceMenus()
{
    m_devices = new KvDeviceController(this, {ui->btnMic, ui->btnCamera, ui->btnRefreshCamera},
                                       [this] { return isClassStarted(); });
    connect(m_devices, &KvDeviceController::cameraMenuHide, this, &KvBasicFrame::cameraMenuHide);
    connect(m_devices, &KvDeviceController::micMenuHide, this, &KvBasicFrame::micMenuHide);
    connect(m_devices, &KvDeviceController::initCameraError, this, &KvBasicFrame::onInitCameraError);
    connect(m_devices, &KvDeviceController::initAudioError, this, &KvBasicFrame::onInitAudioError);
    m_devices->initDeviceMenus();
    AgoraMainView *events = ui->widgetAgoraMsg;
    connect(events, &AgoraMainView::cameraPlugIn, this, &KvBasicFrame::onCameraPlugIn, Qt::UniqueConnection);
    connect(events, &AgoraMainView::cameraPlugOut, this, &KvBasicFrame::onCameraPlugOut, Qt::UniqueConnection);
    connect(events, &AgoraMainView::micPlugIn, this, &KvBasicFrame::onMicPhonePlugIn, Qt::UniqueConnection);
    connect(events, &AgoraMainView::micPlugOut, this, &KvBasicFrame::onMicPhonePlugOut, Qt::UniqueConnection);
}

QString KvBasicFrame::getCurCameraDeviceID() const
{
    return m_devices->getCurCameraDeviceID();
}

QString KvBasicFrame::getCurCameraDeviceName() const
{
    return m_devices->getCurCameraDeviceName();
}

void KvBasicFrame::on_btnMic_clicked()
{
    m_devices->popMicMenu(ui->btnMic, true);
}

void KvBasicFrame::on_btnCamera_clicked()
{
    m_devices->popCameraMenu(ui->btnCamera, true);
}

void KvBasicFrame::on_btnRefreshCamera_clicked()
{
    m_devices->onRefreshCamera();
}

void KvBasicFrame::onPopCameraMenu()
{
    m_devices->popCameraMenu(qobject_cast<QWidget *>(sender()), false);
}

void KvBasicFrame::onPopMicMenu()
{
    m_devices->popMicMenu(qobject_cast<QWidget *>(sender()), false);
}

void KvBasicFrame::onOpenCloseCamera()
{
    m_devices->onOpenCloseCamera();
}

void KvBasicFrame::onOpenCloseAudio()
{
    m_devices->onOpenCloseAudio();
}

void KvBasicFrame::onShowDeviceSetting()
{
    m_devices->showDeviceSetting(sender());
}

void KvBasicFrame::onCameraPlugIn(const QString &devID)
{
    m_devices->onCameraPlugIn(devID);
}

void KvBasicFrame::onCameraPlugOut(const QString &devID)
{
    m_devices->onCameraPlugOut(devID);
}

void KvBasicFrame::onMicPhonePlugIn(const QString &devID)
{
    m_devices->onMicPhonePlugIn(devID);
}

void KvBasicFrame::onMicPhonePlugOut(const QString &devID)
{
    m_devices->onMicPhonePlugOut(devID);
}

void KvBasicFrame::onCheckDeiceValidate()
{
    m_devices->onCheckDeiceValidate();
}

void KvBasicFrame::onToastCurDevice()
{
    m_devices->onToastCurDevice();
}

void KvBasicFrame::replaceActivities(TzWebsocketClient *client)
{
    m_activities->replace(client, TzGlobalValue::GetPlanId());
}

void KvBasicFrame::UpdateSdtTree()
{
    m_studentTree->refreshNow();
}

void KvBasicFrame::onRefreshStudentList()
{
    m_speaking->refreshList();
}

void KvBasicFrame::onUpdateStudentTreeView() {}

// Class start and end -----------------------------------------------------------

bool KvBasicFrame::checkPrice()
{
    return ClassSession::hasBalance();
}

void KvBasicFrame::on_btnStartClass_clicked()
{
    m_startEnd->startClicked();
}

bool KvBasicFrame::onStreamingStarted()
{
    return m_startEnd->openOnServer();
}

void KvBasicFrame::postStartClassAgora()
{
    m_startEnd->showStarted();
}

void KvBasicFrame::onClassStart()
{
    m_startEnd->classStarted();
}

void KvBasicFrame::onUpdateClock()
{
    m_session->updateClock();
}

bool KvBasicFrame::canFinishClass()
{
    return m_activities->canFinishClass();
}

bool KvBasicFrame::checkClassStarted()
{
    return m_startEnd->checkStarted();
}

void KvBasicFrame::on_btnExitClass_clicked()
{
    m_startEnd->exitClicked();
}

bool KvBasicFrame::onExitQuestion(bool ask)
{
    return m_startEnd->exit(ask);
}

void KvBasicFrame::onExitRoom()
{
    m_startEnd->exitRoom();
}

void KvBasicFrame::on_btnShareMode_clicked()
{
    m_share->toggleShareWindowPicker(isClassStarted());
}

void KvBasicFrame::notifyReShareWnd(const QString &channelId)
{
    ClassShareController::notifyReShareWnd(channelId);
}

void KvBasicFrame::on_btnCopyLink_clicked()
{
    m_share->copyLink(qobject_cast<QToolButton *>(sender()));
}

void KvBasicFrame::copyLinkTips(QToolButton *button)
{
    ClassLinkCopier::copyLinkTips(button);
}

void KvBasicFrame::onUpdateAllowHandsUpStatus(bool allow)
{
    m_speaking->updateAllowHandsUp(allow);
}

// Video layouts -------------------------------------------------------------------

void KvBasicFrame::on_btnGallery_clicked()
{
    galleryClicked(true);
}

void KvBasicFrame::galleryClicked(bool needSpeakers)
{
    const int speakers = TzWebsocketMode::instance()->GetSpeakingUids().size();
    // Only the way into the gallery needs a speaker: refused on the way out
    // too, a gallery whose last speakers left would keep the teacher in it.
    if (speakers == 0 && needSpeakers && m_tiles->layoutType() == LiveTileLayouts::Speaker) {
        KvAnimationTip::ShowTip(tr("暂无学生连麦，无法切换视图"), 3000, this);
        return;
    }
    ui->btnGallery->setEnabled(false);
    {
        // The layout request below runs a local event loop.
        const QSignalBlocker exitBlocker(ui->btnExitClass);
        const QSignalBlocker startBlocker(ui->btnStartClass);
        m_tiles->toggle(isClassStarted(), speakers);
    }
    ui->btnGallery->setEnabled(true);
}

// Leaving a class -------------------------------------------------------------

void KvBasicFrame::resetClassRoomPage()
{
    if (m_tiles->layoutType() == LiveTileLayouts::Gallery)
        galleryClicked(false);
    ui->pageSpeaker->removeStudent(VideoUid::Teacher);
    AgoraManager::instance()->stopLocalPreview();
    ui->label_flower->hide();
    if (TzWebsocketClient *client = TzGlobalValue::GetWebsocketClient())
        disconnect(client, &TzWebsocketClient::receiveFlower, this, &KvBasicFrame::receivedFlower);
    m_classTitle.clear();
    ui->labelTitle->clear();
    ui->labelTitle->hide();
    m_chat->unbindChannel();
    emit unBindTopBarChatWS();
    KvProcessManage::instance()->closeWndShareExe();
    if (m_networkTips)
        m_networkTips->hide();
}

void KvBasicFrame::onClassStop()
{
    m_startEnd->classStopped();
}

void KvBasicFrame::forbidHandsUpUntilStart()
{
    m_speaking->forbidHandsUpUntilStart();
}

// Flowers -----------------------------------------------------------------------

void KvBasicFrame::initGiftInfo()
{
    TzWebsocketClient *client = TzGlobalValue::GetWebsocketClient();
    m_flowers->load(TzGlobalValue::GetPlanId(), client ? client->GetUserIdFrom() : 0);
    if (client)
        connect(client, &TzWebsocketClient::receiveFlower, this, &KvBasicFrame::receivedFlower, Qt::UniqueConnection);
}

void KvBasicFrame::receivedFlower(const QList<QPair<QString, int>> &flowers)
{
    m_flowers->add(flowers);
}

int KvBasicFrame::flowerCount() const
{
    return m_flowers->count();
}

// Classroom events ----------------------------------------------------------------

void KvBasicFrame::insertStudentNotice(const QString &before, const QString &after, int uid)
{
    emit insertMsg(ClassNotices::studentLine(before, after, uid));
}

void KvBasicFrame::onConnectErrorMsg(const QString &type, int uid, int token)
{
    Q_UNUSED(token)
    if (type == QLatin1String("exceed")) {
        ClassNotices::showConnectTip(type, uid, this);
        return;
    }
    if (type == QLatin1String("disconnect")) {
        if (!m_mediaStarted)
            return;
        if (m_reconnect->raiseIfShown())
            return;
        m_reconnect->tellChannelLost();
        return;
    }
    if (type == QLatin1String("reconnect") || type == QLatin1String("resend_start")) {
        if (!m_mediaStarted)
            return;
        onHideReconnectDialog();
        if (type == QLatin1String("resend_start"))
            onStreamingStarted();
        return;
    }
    ClassNotices::showConnectTip(type, uid, this);
    if (isClassStarted())
        m_speaking->drop(uid);
}

void KvBasicFrame::onOpenSpeeking(int uid)
{
    m_speaking->open(uid);
}

void KvBasicFrame::onStopSpeaking(int uid)
{
    m_speaking->stop(uid);
}

void KvBasicFrame::forceStopStudentConnect(int uid)
{
    m_speaking->forceStopConnect(uid);
}

void KvBasicFrame::onForceStopSpeakingStatus(int uid, int token)
{
    m_speaking->forceStopSpeakingStatus(uid, token);
}

void KvBasicFrame::onForceStopHandsUpStatus(int uid, int token)
{
    Q_UNUSED(uid)
    Q_UNUSED(token)
    onRefreshStudentList();
}

void KvBasicFrame::onForceRemoveFromeSpeaking(int uid)
{
    m_speaking->forceRemove(uid);
}

void KvBasicFrame::onFinishAllStudent()
{
    m_speaking->finishAll();
}

void KvBasicFrame::onUserLeave(rtc::uid_t uid)
{
    qWarning() << "[KvBasicFrame] --onUserLeave--uid:" << uid;
    const int user = int(uid);
    if (user == VideoUid::SharedWindow) {
        AgoraManager::instance()->setShareStreamActive(false);
    } else if (user != VideoUid::Teacher) {
        insertStudentNotice(tr("Student"), tr("stop speaking!"), user);
        m_speaking->drop(user);
    }
    qWarning() << "[KvBasicFrame] --onUserLeave-- setUserLayout";
    AgoraManager::instance()->setUserLayout();
    AgoraManager::instance()->pushCameraLayout_webrtc(m_tiles->layoutType());
}

void KvBasicFrame::onLeave()
{
    qWarning() << "[KvBasicFrame] --onLeave--";
    m_studentList->studentTreeView()->viewport()->update();
}

// Video tiles ----------------------------------------------------------------------

void KvBasicFrame::removeAllStudentViews()
{
    m_tiles->removeAllStudents();
}

void KvBasicFrame::bindAgoraRederView(int uid)
{
    LiveTileLayouts::bindTile(uid);
}

void KvBasicFrame::unBindAgoraRederView(int uid)
{
    LiveTileLayouts::unbindTile(uid);
}

void KvBasicFrame::onEnableSpeakerPageTopLayout()
{
    m_tiles->hideSpeakerRow();
}

void KvBasicFrame::onCmdAddUser()
{
    ChatDebugCommands::addUser(m_tiles.get());
}

void KvBasicFrame::onCmdClearUser()
{
    ChatDebugCommands::clearUsers(m_tiles.get());
}

// Network quality and reconnection ---------------------------------------------

void KvBasicFrame::onUpdateNetQuality(int quality)
{
    if (ui->stackedWidget->currentWidget() == ui->pageCourseList)
        return;
    m_netQuality->show(quality);
}

void KvBasicFrame::onShowReconnectDialog()
{
    qDebug() << "[KvBasicFrame] onShowReconnectDialog...";
    if (m_reconnect->ask()) {
        // The steps below may wait on a network that has gone: they, and
        // the waits of the page that the answer came from inside, end
        // within one bound, so that the sign-in comes back.
        TzHttpFnc::instance()->leave(this);
        if (isClassStarted()) {
            TzWebsocketMode::instance()->ClearSpeakingUids();
            removeAllStudentViews();
            onClassStop();
            AgoraManager::instance()->stopLocalPreview();
            m_chat->ClearAll();
            m_chat->unbindChannel();
            emit unBindTopBarChatWS();
            ClassChannelBinding::unbind();
            KvProcessManage::instance()->closeWndShareExe();
        }
        relaunchAfterExit();
        close();
    }
    qDebug() << "[KvBasicFrame] onShowReconnectDialog end...";
}

void KvBasicFrame::onHideReconnectDialog()
{
    qDebug() << "[KvBasicFrame] onHideReconnectDialog...";
    m_reconnect->channelBack();
    qDebug() << "[KvBasicFrame] onHideReconnectDialog...";
}

// Small commands -----------------------------------------------------------------

void KvBasicFrame::onInitAudioError()
{
    QTimer::singleShot(2500, this, [this] {
        // Opens by itself: only a click answers it.
        KvMessageBox::showNotice(this, tr("error"), tr("Audio device init error!"));
    });
}

void KvBasicFrame::onInitCameraError()
{
    QTimer::singleShot(2500, this,
                       [this] { KvMessageBox::showNotice(this, tr("error"), tr("Camera device init error!")); });
}

void KvBasicFrame::onCheckUpdateTimer()
{
    qWarning() << "[KvBasicFrame] auto check new version...";
    QString errorText;
    KvConfig::instance()->checkUpdate(errorText);
}

void KvBasicFrame::onReconnectTimeOut() {}

void KvBasicFrame::onOpenQtLogWindow()
{
    ChatDebugCommands::openQtLogWindow();
}

void KvBasicFrame::onOpenSocketLogWindow()
{
    ChatDebugCommands::openSocketLogWindow();
}

void KvBasicFrame::on_btnTest_clicked()
{
    m_activities->toggleQuickTest(isClassStarted(), ui->btnTest);
}

void KvBasicFrame::collpaseTestWidget()
{
    m_activities->hideQuickTest();
}

// The right-hand column ------------------------------------------------------------

void KvBasicFrame::initDefaultSplitter()
{
    m_splitter->initDefault();
}

void KvBasicFrame::calcSplitterChildrenHeight()
{
    m_splitter->calcChildrenHeight();
}

void KvBasicFrame::onBackupStudentPercent()
{
    m_splitter->backupStudentPercent();
}

void KvBasicFrame::onBackupChatPercent()
{
    m_splitter->backupChatPercent();
}

void KvBasicFrame::on_splitter_splitterMoved(int pos, int index)
{
    Q_UNUSED(pos)
    Q_UNUSED(index)
    m_splitter->splitterMoved();
}

void KvBasicFrame::onChatCollapseFinished()
{
    m_splitter->chatFolded(m_studentList->isCollapsed());
}

void KvBasicFrame::onStudentListCollapseFinished()
{
    m_splitter->studentListFolded(m_chat->isExpanded());
}

void KvBasicFrame::onChatExpandFinished()
{
    m_splitter->chatUnfolded(m_studentList->isCollapsed());
}

void KvBasicFrame::onStudentListExpandFinished()
{
    m_splitter->studentListUnfolded(m_chat->isExpanded());
}

void KvBasicFrame::setRightColumnShown(bool shown)
{
    ui->btnExpandCollapse->setProperty("state", shown ? QStringLiteral("collapse") : QStringLiteral("expand"));
    for (QWidget *widget : {static_cast<QWidget *>(ui->frame_right), static_cast<QWidget *>(ui->splitter),
                            ui->widgetChat, ui->widgetStudentList})
        widget->setVisible(shown);
    RefreshStyle(ui->btnExpandCollapse);
}

void KvBasicFrame::on_btnExpandCollapse_clicked()
{
    // The class entry marks it "collapse": the column shows and the arrow folds it.
    const bool collapse = ui->btnExpandCollapse->property("state").toString() == QLatin1String("collapse");
    qDebug() << (collapse ? "[KvBasicFrame] collapse right widgets..." : "[KvBasicFrame] expand right widgets...");
    setRightColumnShown(!collapse);
    QTimer::singleShot(200, this, [this] {
        if (m_tiles->layoutType() == LiveTileLayouts::Gallery)
            emit rightControlReSizeGallery();
        else
            emit rightControlResizeSpeaker();
    });
}
