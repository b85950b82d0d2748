#pragma once

#include "calendar/lessonrecord.h"
#include "platform/rtc/rtcbase.h"

#include <QJsonObject>
#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTime>

#include <functional>
#include <memory>

class ChatWidget;
class ClassActivities;
class ClassLoader;
class ClassSession;
class ClassShareController;
class ClassStartEnd;
class ClassroomCalendarServices;
class ClassroomTileServices;
class FlowerCounter;
class KvCourseList;
class KvDeviceController;
class ShareDocks;
class SpeakingStudents;
class KvShareWindow;
class LiveTileLayouts;
class MainWindowLifetime;
class NetWorkTips;
class NetworkQualityMeter;
class QuickTest;
class ReconnectPrompt;
class RightColumnSplitter;
class SheetMode;
class StudentInfoList;
class StudentTreeRefresher;
class TzWebsocketClient;
class QTimer;
class QToolButton;

namespace Ui {
class KvBasicFrame;
}

// The one main window of the program: the teacher's course list page and
// the live-class page with the class video, its tool bars, the student
// panel and the chat. Entering a lesson loads the class (title, groups,
// students) and binds the page to the class's message channel.
//
// The window keeps its slots and signals and hands each job to a helper of
// this folder: ClassLoader (loading a class), ClassChannelBinding (the
// channel client), ClassSession (start to end on the server, the clock),
// LiveTileLayouts (speaker and gallery layouts and their tiles),
// RightColumnSplitter (the student panel's and the chat's shares),
// StudentTreeRefresher (the student tree), FlowerCounter (gifts),
// ClassNotices (chat lines and tips about students),
// NetworkQualityMeter and ReconnectPrompt (the network), WindowChrome (the
// frameless window), ClassStartEnd (starting and ending the class),
// SpeakingStudents (the speakers' tiles, tree rows and hand-up controls),
// ChatModeRelay (the page chat and the dock chat in step), ClassActivities
// (the answer sheet and quick test) and ChatDebugCommands (the developer
// commands of the chat). New jobs get a helper of their own in the same way.
class KvBasicFrame : public QMainWindow
{
    Q_OBJECT

public:
    explicit KvBasicFrame(QWidget *parent = nullptr);
    ~KvBasicFrame() override;

    // The main window, or null outside its life.
    static KvBasicFrame *instance();

    SheetMode *getSheetMode() const;
    QuickTest *quickTest() const;
    bool isClassStarted() const;
    // The class media started (3000 ms after a class was entered).
    bool isMediaStarted() const { return m_mediaStarted; }
    int layoutType() const;
    QString classTitle() const { return m_classTitle; }
    int flowerCount() const;
    KvCourseList *courseList() const { return m_courseList; }
    StudentInfoList *studentInfoList() const { return m_studentList; }
    ChatWidget *chatWidget() const { return m_chat; }
    // The camera and microphone menus, the device test page and the plug notices.
    KvDeviceController *deviceController() const { return m_devices; }
    ShareDocks *shareDocks() const { return m_shareDocks; }
    QString getCurCameraDeviceID() const;
    QString getCurCameraDeviceName() const;
    NetWorkTips *networkTips() const;
    // The record of the last class entered (for tests).
    const LessonRecord &lastLesson() const { return m_lastLesson; }

    void GoToCourseList();
    // False only when the record names no class at all.
    bool GoToClassRoom(LessonRecord record);
    // The three requests that load a class; false while another load runs.
    bool loadClassInfo(LessonRecord record);
    // Binds the live-class page to the class's message channel.
    void InitLectureView();

    // Ask, then close the window; with `relaunch` the program starts again
    // once this process has let go of its single-instance guard.
    void confirmRestart(bool relaunch);
    void confirmExit(bool relaunch);

    void initUI();
    void fadeIn(int ms);
    // "before <name> after" into the chat, the name in the chat's colour.
    void insertStudentNotice(const QString &before, const QString &after, int uid);
    void initGiftInfo();
    // Takes the live-class page back to its state before a class was entered.
    void resetClassRoomPage();
    void removeAllStudentViews();
    // Switches to the other video layout; with `needSpeakers` only while a
    // student speaks.
    void galleryClicked(bool needSpeakers);
    void bindAgoraRederView(int uid);
    void unBindAgoraRederView(int uid);
    void initDefaultSplitter();
    void calcSplitterChildrenHeight();

    // Class start and end.
    bool checkPrice();
    bool canFinishClass();
    bool checkClassStarted();
    void postStartClassAgora();

    // The class title of the course information reply ("courseName",
    // "className", "sectionName").
    static QString classTitleText(const QString &courseName, const QString &className, const QString &sectionName);

signals:
    void toLivingTable();
    void classLinkCopied();
    void classTitleName(const QString &title);
    void showStudentList();
    void showChatView();
    void insertMsg(const QString &msg);
    void exitClassRoom(bool exit);
    void cameraMenuHide();
    void micMenuHide();
    void rightControlReSizeGallery();
    void rightControlResizeSpeaker();
    void bindTopBarChatWS();
    void unForbidTopBarChatBeforeEnter();
    void unBindTopBarChatWS();
    void normalModeFromMain();
    void normalModeFromShare();
    void replyModeFromMain();
    void replyModeFromShare();
    void notalkModeFromMain();
    void notalkModeFromShare();

public slots:
    void onClassStart();
    void onClassStop();
    void onForceStopSpeakingStatus(int uid, int token);
    void onForceStopHandsUpStatus(int uid, int token);
    void onUpdateAllowHandsUpStatus(bool allow);
    void onChatExpandFinished();
    void onBackupChatPercent();
    void onChatCollapseFinished();
    void onStudentListExpandFinished();
    void onBackupStudentPercent();
    void onStudentListCollapseFinished();
    void onLeave();
    void onUserLeave(rtc::uid_t uid);
    void onOpenSpeeking(int uid);
    void onStopSpeaking(int uid);
    void onRefreshStudentList();
    void UpdateSdtTree();
    void onUpdateStudentTreeView();
    void forceStopStudentConnect(int uid);
    void onInitAudioError();
    void onInitCameraError();
    void OnMianShowMinimized();
    void onOpenQtLogWindow();
    // The received-messages viewer of the class's channel; nothing outside a class.
    void onOpenSocketLogWindow();
    void onForceRemoveFromeSpeaking(int uid);
    // True once the class has ended: asked (with `ask`), told to the server
    // and left.
    bool onExitQuestion(bool ask = true);
    void onEnableSpeakerPageTopLayout();
    void onCmdAddUser();
    void onCmdClearUser();
    void receivedFlower(const QList<QPair<QString, int>> &flowers);
    void onUpdateClock();
    void onUpdateNetQuality(int quality);
    void onShowReconnectDialog();
    void onHideReconnectDialog();
    void collpaseTestWidget();
    void onExitRoom();
    // Window sharing and the class link (see ClassShareController).
    void notifyReShareWnd(const QString &channelId);
    void on_btnCopyLink_clicked();
    void copyLinkTips(QToolButton *button);
    // The camera and microphone (the share bar pops the menus below its buttons).
    void onPopCameraMenu();
    void onPopMicMenu();
    void onOpenCloseCamera();
    void onOpenCloseAudio();
    // The device test page, on the page of the menu that asks for it.
    void onShowDeviceSetting();
    void onCameraPlugIn(const QString &devID);
    void onCameraPlugOut(const QString &devID);
    void onMicPhonePlugIn(const QString &devID);
    void onMicPhonePlugOut(const QString &devID);
    void onCheckDeiceValidate();
    void onToastCurDevice();
    // Asks the server whether a newer version is out; nothing runs it on a timer.
    void onCheckUpdateTimer();

private slots:
    void on_btnMin_clicked();
    void on_btnNormal_clicked();
    void on_btnClose_clicked();
    void on_btnStudentList_clicked();
    void on_btnChat_clicked();
    void on_btnMax_clicked();
    void on_btnExpandCollapse_clicked();
    void on_btnStartClass_clicked();
    void on_btnExitClass_clicked();
    void on_btnGallery_clicked();
    void on_btnShareMode_clicked();
    // Tells the server the class opens and starts; false when it refused.
    bool onStreamingStarted();
    void onFinishAllStudent();
    void onConnectErrorMsg(const QString &type, int uid, int token);
    void onReconnectTimeOut();
    void on_splitter_splitterMoved(int pos, int index);
    void on_btnTest_clicked();
    void on_btnMic_clicked();
    void on_btnCamera_clicked();
    void on_btnRefreshCamera_clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void initWindowGeometry();
    void buildStudentPanel();
    void buildChatPanel();
    void logBuildVersion();
    void buildClassLoader();
    void buildClassStartEnd();
    // The camera and microphone menus, their test page and the plug events.
    void initDeviceMenus();
    void connectShareBars();
    // Back on the course list, visible, after a class was left or could not be loaded.
    void showCourseListPage();
    void setupLivePage();
    // The right-hand column shown or hidden, and its arrow saying so.
    void setRightColumnShown(bool shown);
    // Nobody raises a hand before the class starts.
    void forbidHandsUpUntilStart();
    void replaceActivities(TzWebsocketClient *client);
    void stopClassMedia();
    // The class page is left, for the calendar or with the window.
    void classPageLeft();
    void confirmClose(const QString &title, const QString &text, bool relaunch);
    void relaunchAfterExit();

    std::unique_ptr<Ui::KvBasicFrame> ui;
    KvCourseList *m_courseList = nullptr;
    StudentInfoList *m_studentList = nullptr;
    ChatWidget *m_chat = nullptr;
    // Starting and ending the class, and whether it runs.
    ClassStartEnd *m_startEnd = nullptr;
    KvShareWindow *m_shareWindow = nullptr;
    ClassShareController *m_share = nullptr;
    // The student panel's tree, refreshed after roster changes.
    StudentTreeRefresher *m_studentTree = nullptr;
    QString m_classTitle;
    // The student panel's and the chat's shares of the right-hand column.
    std::unique_ptr<RightColumnSplitter> m_splitter;
    // The speaker and gallery layouts of the class video and their tiles.
    std::unique_ptr<LiveTileLayouts> m_tiles;
    // The question while the class's channel reconnects.
    std::unique_ptr<ReconnectPrompt> m_reconnect;
    bool m_mediaStarted = false;
    // The answer sheet and the quick test of the class entered.
    std::unique_ptr<ClassActivities> m_activities;
    // The speaking students' tiles, tree rows and hand-up controls.
    SpeakingStudents *m_speaking = nullptr;
    // The flowers of the class on the bottom bar.
    FlowerCounter *m_flowers = nullptr;
    // The class on the server from start to end, and its clock.
    ClassSession *m_session = nullptr;
    QPointer<NetWorkTips> m_networkTips;
    std::unique_ptr<NetworkQualityMeter> m_netQuality;
    // Starts the class media 3000 ms after a class was entered.
    QTimer *m_mediaTimer = nullptr;
    // Course information, groups and students of the class being entered.
    ClassLoader *m_loader = nullptr;
    LessonRecord m_lastLesson;
    std::unique_ptr<ClassroomTileServices> m_tileServices;
    std::unique_ptr<ClassroomCalendarServices> m_calendarServices;
    KvDeviceController *m_devices = nullptr;
    // The floating student and chat panels of the share bars.
    ShareDocks *m_shareDocks = nullptr;
    // The program's loop and this window: told when the window has closed.
    MainWindowLifetime *m_lifetime = nullptr;
};
