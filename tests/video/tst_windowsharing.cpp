#include "core/videouids.h"
#include "video/kvprocessmanage.h"
#include "video/transcodinglayout.h"
#include "video/kvsharetopshowbar.h"
#include "video/kvsharewindow.h"
#include "video/kvsharewindowitem.h"
#include "video/kvsharewindowtopbar.h"

#include "platform/capturecommandsender.h"
#include "platform/nativewindowgeometry.h"
#include "platform/nativewindows.h"
#include "platform/processlookup.h"
#include "platform/rtc/irtcengineeventhandler.h"
#include "platform/rtc/localrtcengine.h"
#include "platform/rtc/rtcfactory.h"
#include "service/tzglobalvalue.h"

#include "helperfiles.h"
#include "loglines.h"
#include "modalanswer.h"
#include "paintnow.h"
#include "testsupport.h"
#include "testwindowmanager.h"
#include "x11windows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include <memory>

#include <signal.h>

using platform::CaptureCommandSender;

namespace {

// Generous: the helper and the other programs are processes of their own,
// slow to answer on a loaded machine.
constexpr int Wait = 20000;

struct TestWindow
{
    QString title;
    QColor left;
    QColor right;
    QPoint position;
    std::unique_ptr<QProcess> process;
    quint32 id = 0;
};

bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
}

// The users the class's own engine saw come and go.
class ChannelUsers : public rtc::IRtcEngineEventHandler
{
public:
    QStringList events() const
    {
        QMutexLocker lock(&m_mutex);
        return m_events;
    }
    void onUserJoined(rtc::uid_t uid, int) override { add(QStringLiteral("joined %1").arg(uid)); }
    void onUserOffline(rtc::uid_t uid, int) override { add(QStringLiteral("left %1").arg(uid)); }

private:
    void add(const QString &event)
    {
        QMutexLocker lock(&m_mutex);
        m_events << event;
    }
    mutable QMutex m_mutex;
    QStringList m_events;
};

// Whether the picture's left half shows `left` and its right half `right`.
bool shows(const QImage &picture, const QRect &area, const QColor &left, const QColor &right)
{
    if (picture.isNull())
        return false;
    const int y = area.center().y();
    return near(picture.pixelColor(area.left() + area.width() / 4, y), left)
        && near(picture.pixelColor(area.left() + area.width() * 3 / 4, y), right);
}

QImage screenArea(const QRect &area)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

} // namespace

// Sharing a real window of another process: the picker with its thumbnails,
// the helper started and commanded, the share tool bars.
class TestWindowSharing : public QObject
{
    Q_OBJECT

private:
    TestWindow m_notes{
        QStringLiteral("Lesson notes"), QColor(220, 30, 30), QColor(250, 220, 40), QPoint(20, 20), nullptr, 0};
    TestWindow m_board{
        QStringLiteral("Drawing board"), QColor(30, 170, 60), QColor(40, 80, 230), QPoint(20, 420), nullptr, 0};
    std::unique_ptr<QWidget> m_main;
    QPointer<KvShareWindow> m_picker;
    ChannelUsers m_users; // the engine's handler for the rest of the run

    // `kind`: what orbel_testwindow makes of the window, its default when empty.
    void startWindow(TestWindow &window, const QString &kind = QString())
    {
        window.process = std::make_unique<QProcess>();
        QStringList arguments{window.title, window.left.name(), window.right.name(),
                              QString::number(window.position.x()), QString::number(window.position.y())};
        if (!kind.isEmpty())
            arguments << kind;
        window.process->start(QStringLiteral(ORBEL_TESTWINDOW), arguments);
        QVERIFY(window.process->waitForStarted(5000));
        // Under a window manager the root's children are its frames: the
        // window is found in its client list.
        const qint64 pid = window.process->processId();
        const auto find = [pid] {
            const QList<quint32> ids = X11Windows().windowsOfProcess(pid);
            if (!ids.isEmpty())
                return ids.first();
            for (const platform::TopLevelWindow &candidate : platform::NativeWindows::topLevelWindows()) {
                if (candidate.pid == pid && candidate.visible)
                    return candidate.id;
            }
            return 0u;
        };
        QTRY_VERIFY_WITH_TIMEOUT((window.id = find()) != 0, Wait);
        // Painted: its two colours on the screen.
        const auto painted = [&window] {
            const QImage picture = QGuiApplication::primaryScreen()->grabWindow(window.id).toImage();
            return shows(picture, picture.rect(), window.left, window.right);
        };
        QTRY_VERIFY_WITH_TIMEOUT(painted(), Wait);
    }

    KvShareWindowItem *itemOf(quint32 window) const
    {
        for (KvShareWindowItem *item : m_picker->items()) {
            if (item->getHwnd() == window)
                return item;
        }
        return nullptr;
    }

    // The picker filled with the windows open now and shown, as the class's
    // share button opens it.
    void openPicker()
    {
        m_picker->loadWindowList(QStringLiteral("Class 7"));
        m_picker->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_picker));
    }

    void choose(KvShareWindowItem *item)
    {
        QTest::mouseClick(item, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QCOMPARE(m_picker->chosenItem(), item);
    }

private slots:
    void initTestCase()
    {
        KvProcessManage::setHelperFolder(TestSupport::programFolder());
        qputenv("ORBEL_WATCHED_CLIENT", QCoreApplication::applicationFilePath().section('/', -1).toLocal8Bit());
        TzGlobalValue::SetPlanId(7);
        startWindow(m_notes);
        startWindow(m_board);
        m_main = std::make_unique<QWidget>();
        m_main->setWindowTitle(QStringLiteral("Orbel"));
        m_main->setGeometry(560, 40, 1000, 800);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        m_picker = new KvShareWindow(m_main.get());
        connect(m_picker, &KvShareWindow::mianShowMinimized, m_main.get(), &QWidget::hide);
    }

    void cleanupTestCase()
    {
        delete m_picker;
        KvProcessManage::instance()->closeWndShareExe();
        // The engine reports to m_users until it is released, and the
        // application that would release it outlives this object.
        if (rtc::LocalRtcEngine *engine = rtc::localRtcEngine())
            engine->release();
        for (TestWindow *window : {&m_notes, &m_board}) {
            if (window->process) {
                window->process->kill();
                window->process->waitForFinished(3000);
            }
        }
    }

    void pickerShowsTheWindowsWithTheirPictures()
    {
        openPicker();
        const QList<KvShareWindowItem *> items = m_picker->items();
        QVERIFY(items.size() >= 3);
        QCOMPARE(items.first()->getHwnd(), 0u);
        QCOMPARE(items.first()->fullTitle(), QStringLiteral("desktop"));
        // Our own window, titled as the client, is not offered; the two other programs' windows are.
        QVERIFY(!itemOf(quint32(m_main->winId())));
        for (const TestWindow *window : {&m_notes, &m_board}) {
            KvShareWindowItem *item = itemOf(window->id);
            QVERIFY2(item, qPrintable(window->title));
            QCOMPARE(item->fullTitle(), window->title);
            const QPixmap thumbnail =
                item->findChild<QLabel *>(QStringLiteral("label_image"))->pixmap(Qt::ReturnByValue);
            QVERIFY(!thumbnail.isNull());
            const QImage picture = thumbnail.toImage();
            QVERIFY(near(picture.pixelColor(picture.width() / 4, picture.height() / 2), window->left));
            QVERIFY(near(picture.pixelColor(picture.width() * 3 / 4, picture.height() / 2), window->right));
        }
        // Over the class page, wherever that stands.
        QVERIFY2((m_picker->frameGeometry().center() - m_main->frameGeometry().center()).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("the picker at (%1,%2) is not over the class page at (%3,%4)")
                                .arg(m_picker->x())
                                .arg(m_picker->y())
                                .arg(m_main->x())
                                .arg(m_main->y())));
        TestSupport::paintNow();
        QVERIFY(screenArea(m_picker->frameGeometry())
                    .save(TestSupport::outputFolder() + QStringLiteral("/share-picker.png")));
    }

    void sharingWithoutAChoiceAsksForOne()
    {
        m_picker->loadWindowList(QString());
        QVERIFY(!m_picker->chosenItem());
        QString text;
        ModalAnswer::next([&text](QWidget *modal) {
            for (QLabel *label : modal->findChildren<QLabel *>())
                text += label->text();
            modal->close();
        });
        m_picker->on_Btn_share_clicked();
        QVERIFY(text.contains(QLatin1String("please select your share window firstly")));
        QVERIFY(!m_picker->toolBar()->isSharing());
    }

    void pressingTheChosenItemAgainUnchoosesIt()
    {
        openPicker();
        KvShareWindowItem *item = itemOf(m_notes.id);
        QVERIFY(item);
        choose(item);
        QTest::mouseClick(item, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QVERIFY(!item->isSelected());
        QVERIFY(!m_picker->chosenItem());
    }

    // A helper file that cannot be started is waited for like any other,
    // until the wait gives up; the class then goes on without it.
    void aHelperThatCannotStartIsAwaitedUntilTheWaitEnds()
    {
        const QString folder = TestSupport::sandbox() + QStringLiteral("/unstartable");
        QVERIFY(QDir().mkpath(folder));
        QFile helper(folder + QStringLiteral("/Snapwell"));
        QVERIFY(helper.open(QIODevice::WriteOnly));
        helper.write("not a program");
        helper.close();
        QVERIFY(helper.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        KvProcessManage::setHelperFolder(folder);
        const auto restore = qScopeGuard([] { KvProcessManage::setHelperFolder(TestSupport::programFolder()); });

        LogLines log;
        KvProcessManage::instance()->startWndShareExe();
        QVERIFY(log.count(QStringLiteral("[startWndShareExe] finding Snapwell.exe after running...")) > 1);
        QVERIFY(log.count(QStringLiteral("[startWndShareExe] find Snapwell process ret: false pid: 0")) > 1);
        QCOMPARE(log.lines(QtWarningMsg).filter(QStringLiteral("[startWndShareExe]")).size(), 1);
        QCOMPARE(log.count(QStringLiteral("[startWndShareExe]...end")), 0);
        QCOMPARE(KvProcessManage::instance()->startedPid(), 0);
        QVERIFY(!CaptureCommandSender::isHelperListening());
    }

    void shareStartsTheHelperAndStopsIt()
    {
        // A program of the helper's name that is not this client's helper
        // (another session's or another copy's) does not count as one.
        const QString otherFolder = TestSupport::sandbox() + QStringLiteral("/other");
        QVERIFY(QDir().mkpath(otherFolder));
        QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), otherFolder + QStringLiteral("/Snapwell")));
        QProcess other;
        other.start(otherFolder + QStringLiteral("/Snapwell"), {QStringLiteral("60")});
        QVERIFY(other.waitForStarted(5000));
        const auto stopOther = qScopeGuard([&other] {
            other.kill();
            other.waitForFinished(3000);
        });
        QVERIFY(KvProcessManage::findProcessByName("Snapwell.exe", nullptr));

        LogLines startLog;
        KvProcessManage::instance()->startWndShareExe();
        QVERIFY(CaptureCommandSender::isHelperListening());
        const qint64 helper = KvProcessManage::instance()->startedPid();
        QVERIFY(platform::ProcessLookup::isAlive(helper));
        // Each pass names the process it found: none until the helper answers.
        const QString pass = QStringLiteral("[startWndShareExe] find Snapwell process ret: ");
        const QStringList passes = startLog.lines(pass);
        QCOMPARE(passes.last(), pass + QStringLiteral("true pid: %1").arg(helper));
        QCOMPARE(passes.filter(QStringLiteral("true")).size(), 1);
        QCOMPARE(passes.filter(QStringLiteral("ret: false pid: 0")).size(), passes.size() - 1);
        // Started once only.
        KvProcessManage::instance()->startWndShareExe();
        QCOMPARE(KvProcessManage::instance()->startedPid(), helper);

        openPicker();
        choose(itemOf(m_notes.id));
        m_picker->on_Btn_share_clicked();

        KvShareWindowTopBar *bar = m_picker->toolBar();
        QVERIFY(!m_picker->isVisible());
        QVERIFY(!m_main->isVisible());
        QVERIFY(bar->isVisible() && bar->isSharing());
        QVERIFY(bar->titleBar()->isVisible());
        QCOMPARE(bar->titleBar()->shareHandle(), m_notes.id);
        QVERIFY(m_picker->isCheckingSharedWindow());
        const QString log = HelperFiles::shareLog();
        QVERIFY2(log.contains(QStringLiteral("[CUSTOM_TYPE_RESET_SHAREHWND] wnd: %1").arg(m_notes.id, 0, 16)),
                 qPrintable(log));
        QVERIFY(log.contains(QLatin1String("DRV __channelID  joinChannelById: 70000")));
        QTRY_VERIFY_WITH_TIMEOUT(
            HelperFiles::shareLog().contains(QStringLiteral("--pushShareWnd--targetHwnd: %1").arg(m_notes.id)), Wait);

        TestSupport::paintNow();
        const QRect bars = bar->frameGeometry().united(bar->titleBar()->frameGeometry());
        QVERIFY(screenArea(bars.adjusted(-20, 0, 20, 20))
                    .save(TestSupport::outputFolder() + QStringLiteral("/share-toolbars.png")));

        // The title bar's stop ends the share and brings the main window back.
        QTest::mouseClick(bar->titleBar()->findChild<QToolButton *>(QStringLiteral("btnStop")), Qt::LeftButton);
        QVERIFY(!bar->isVisible() && !bar->isSharing());
        QVERIFY(!bar->titleBar()->isVisible());
        QVERIFY(!m_picker->isCheckingSharedWindow());
        QTRY_VERIFY_WITH_TIMEOUT(m_main->isVisible(), Wait);
        QVERIFY(HelperFiles::shareLog().contains(QLatin1String("[CUSTOM_TYPE_STOP_SHAREWND] ...")));

        KvProcessManage::instance()->closeWndShareExe();
        QVERIFY(!platform::ProcessLookup::isAlive(helper));
        QVERIFY(!CaptureCommandSender::isHelperListening());
    }

    // The class's own engine, in the class's channel as the teacher.
    rtc::LocalRtcEngine *joinTheClass()
    {
        rtc::LocalRtcEngine *engine = rtc::localRtcEngine();
        if (!engine)
            return nullptr;
        rtc::RtcEngineContext context;
        context.eventHandler = &m_users;
        context.appId = "5c0e8a91d3f74b26a9e1047d8b3f62ce";
        if (engine->initialize(context) != 0)
            return nullptr;
        engine->enableVideo();
        return engine->joinChannel(nullptr, "70000", nullptr, VideoUid::Teacher) == 0 ? engine : nullptr;
    }

    // Whether the class receives the window's two colours from the helper.
    static bool classSees(rtc::LocalRtcEngine *engine, const TestWindow &window)
    {
        const QImage frame = engine->remoteFrame(VideoUid::SharedWindow);
        return shows(frame, frame.rect(), window.left, window.right);
    }

    // The class's own engine sees user 900001 join with the shared
    // window's picture, the published mix shows it, another choice switches
    // it, and stopping makes the user leave.
    void theClassSeesTheSharedWindow()
    {
        ChannelUsers &users = m_users;
        rtc::LocalRtcEngine *engine = joinTheClass();
        QVERIFY(engine);

        KvProcessManage::instance()->startWndShareExe();
        m_picker->loadWindowList(QStringLiteral("Class 7"));
        choose(itemOf(m_notes.id));
        m_picker->on_Btn_share_clicked();
        QTRY_VERIFY_WITH_TIMEOUT(users.events().contains(QStringLiteral("joined 900001")), Wait);
        QTRY_VERIFY_WITH_TIMEOUT(classSees(engine, m_notes), Wait);

        // The class mix: the shared window as the main picture, the teacher above.
        const QVector<rtc::TranscodingUser> layout = TranscodingLayout::users({VideoUid::Teacher}, true);
        rtc::LiveTranscoding transcoding;
        transcoding.width = TranscodingLayout::CanvasWidth;
        transcoding.height = TranscodingLayout::CanvasHeight;
        transcoding.userCount = unsigned(layout.size());
        transcoding.transcodingUsers = layout.constData();
        QCOMPARE(engine->setLiveTranscoding(transcoding), 0);
        const rtc::TranscodingUser &main = layout.first();
        QCOMPARE(main.uid, 900001u);
        const QImage mix = engine->composePublishedFrame();
        QVERIFY(mix.save(TestSupport::outputFolder() + QStringLiteral("/share-class-mix.png")));
        QVERIFY(shows(mix, QRect(main.x, main.y, main.width, main.height), m_notes.left, m_notes.right));

        // Another window: the same user now sends its picture.
        m_main->show();
        m_picker->loadWindowList(QStringLiteral("Class 7"));
        choose(itemOf(m_board.id));
        m_picker->on_Btn_share_clicked();
        QTRY_VERIFY_WITH_TIMEOUT(classSees(engine, m_board), Wait);

        // Stopping: the user leaves the class, the helper stays ready.
        QTest::mouseClick(m_picker->toolBar()->titleBar()->findChild<QToolButton *>(QStringLiteral("btnStop")),
                          Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(users.events().contains(QStringLiteral("left 900001")), Wait);
        QVERIFY(CaptureCommandSender::isHelperListening());

        // A killed helper leaves the class too, within the bus's beat.
        m_picker->loadWindowList(QStringLiteral("Class 7"));
        choose(itemOf(m_notes.id));
        m_picker->on_Btn_share_clicked();
        QTRY_COMPARE_WITH_TIMEOUT(users.events().count(QStringLiteral("joined 900001")), 2, Wait);
        const qint64 helper = KvProcessManage::instance()->startedPid();
        QVERIFY(helper > 0);
        ::kill(pid_t(helper), SIGKILL);
        QTRY_COMPARE_WITH_TIMEOUT(users.events().count(QStringLiteral("left 900001")), 2, Wait);
        m_picker->toolBar()->hideMiniToolBar();
        m_main->show();
        engine->leaveChannel();
        QTRY_VERIFY_WITH_TIMEOUT(!platform::ProcessLookup::isAlive(helper), Wait);
    }

    void aClosedWindowEndsTheShare()
    {
        KvProcessManage::instance()->startWndShareExe();
        // The main window names the class once and refills the picker without a title.
        m_picker->onClassTitleName(QStringLiteral("Class 8"));
        m_picker->loadWindowList(QString());
        choose(itemOf(m_board.id));
        m_picker->on_Btn_share_clicked();
        QVERIFY(m_picker->toolBar()->isSharing());
        QCOMPARE(m_picker->toolBar()->titleBar()->findChild<QLabel *>(QStringLiteral("label_title"))->text(),
                 QStringLiteral("Class 8"));
        QString text;
        ModalAnswer::next(
            [&text](QWidget *modal) {
                for (QLabel *label : modal->findChildren<QLabel *>())
                    text += label->text();
                modal->close();
            },
            8000);
        m_board.process->kill();
        m_board.process->waitForFinished(3000);
        QTRY_VERIFY_WITH_TIMEOUT(text.contains(QLatin1String("Exit shared")), Wait);
        QVERIFY(!m_picker->toolBar()->isSharing());
        QVERIFY(!m_picker->isCheckingSharedWindow());
        QVERIFY(m_main->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(HelperFiles::shareLog().count(QLatin1String("[CUSTOM_TYPE_STOP_SHAREWND] ...")) >= 1,
                                 Wait);
        KvProcessManage::instance()->closeWndShareExe();
    }

    // Under a window manager (openbox, from here on): an application
    // window that draws its own title bar and asks for no frame, as GTK3
    // header-bar programs, Chromium and frameless Electron programs do, is
    // offered with its picture and shared, and the 2-second check keeps it.
    // A tool window, a dialog without frame and the client's own frameless
    // window are not offered.
    void aWindowThatDrawsItsOwnTitleBarIsShared()
    {
        TestWindowManager windowManager;
        QVERIFY2(windowManager.start(), qPrintable(windowManager.errorString()));
        TestWindow whiteboard{
            QStringLiteral("Whiteboard"), QColor(240, 130, 20), QColor(20, 190, 200), QPoint(40, 60), nullptr, 0};
        TestWindow palette{
            QStringLiteral("Palette"), QColor(120, 40, 160), QColor(250, 250, 250), QPoint(600, 60), nullptr, 0};
        TestWindow openFile{
            QStringLiteral("Open file"), QColor(90, 90, 90), QColor(200, 40, 120), QPoint(600, 420), nullptr, 0};
        const auto stopWindows = qScopeGuard([&] {
            for (TestWindow *window : {&whiteboard, &palette, &openFile}) {
                if (window->process) {
                    window->process->kill();
                    window->process->waitForFinished(3000);
                }
            }
        });
        startWindow(whiteboard, QStringLiteral("ownframe"));
        startWindow(palette, QStringLiteral("tool"));
        startWindow(openFile, QStringLiteral("framelessdialog"));
        QWidget own;
        own.setWindowFlags(Qt::FramelessWindowHint);
        own.setWindowTitle(QStringLiteral("OrbelClient"));
        own.setGeometry(1100, 420, 300, 200);
        own.show();
        QVERIFY(QTest::qWaitForWindowExposed(&own));

        openPicker();
        KvShareWindowItem *item = itemOf(whiteboard.id);
        QVERIFY2(item, "the window with its own title bar is not offered");
        QCOMPARE(item->fullTitle(), whiteboard.title);
        const QImage thumbnail =
            item->findChild<QLabel *>(QStringLiteral("label_image"))->pixmap(Qt::ReturnByValue).toImage();
        QVERIFY(shows(thumbnail, thumbnail.rect(), whiteboard.left, whiteboard.right));
        QVERIFY2(itemOf(m_notes.id), "a framed window is no longer offered");
        QVERIFY2(!itemOf(palette.id), "a tool window is offered");
        QVERIFY2(!itemOf(openFile.id), "a dialog without frame is offered");
        QVERIFY2(!itemOf(quint32(own.winId())), "the client's own frameless window is offered");
        // Where the window manager shows it, which Qt may not know yet.
        TestSupport::paintNow();
        QVERIFY(screenArea(platform::nativeWindowGeometry(m_picker->winId()))
                    .save(TestSupport::outputFolder() + QStringLiteral("/share-picker-ownframe.png")));

        KvProcessManage::instance()->startWndShareExe();
        rtc::LocalRtcEngine *engine = joinTheClass();
        QVERIFY(engine);
        const auto leave = qScopeGuard([engine] { engine->leaveChannel(); });
        LogLines log;
        choose(item);
        m_picker->on_Btn_share_clicked();
        QTRY_VERIFY_WITH_TIMEOUT(
            HelperFiles::shareLog().contains(QStringLiteral("--pushShareWnd--targetHwnd: %1").arg(whiteboard.id)),
            Wait);
        QTRY_VERIFY_WITH_TIMEOUT(classSees(engine, whiteboard), Wait);
        QTRY_VERIFY_WITH_TIMEOUT(log.count(QStringLiteral("[KvShareWindow] find shared window...check continued")) >= 1,
                                 Wait);
        QVERIFY(m_picker->toolBar()->isSharing());
        QVERIFY(m_picker->isCheckingSharedWindow());

        QTest::mouseClick(m_picker->toolBar()->titleBar()->findChild<QToolButton *>(QStringLiteral("btnStop")),
                          Qt::LeftButton);
        QVERIFY(!m_picker->toolBar()->isSharing());
        KvProcessManage::instance()->closeWndShareExe();
    }
};

QTEST_MAIN(TestWindowSharing)
#include "tst_windowsharing.moc"
