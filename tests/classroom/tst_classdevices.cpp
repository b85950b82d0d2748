// The teacher's cameras and microphones in the main window, against the
// stand-in server and the engine of this machine (with its test devices):
// what the teacher is told after entering a class, both menus from the
// bottom bar, devices plugged in and out through the engine's device
// events, the camera restart before and during the class, and switching
// the teacher's camera and microphone. Screenshots of both menus open and
// of a plug notice.

#include "classroom/kvbasicframe.h"
#include "classroom/kvdevicecontroller.h"
#include "core/kvconfig.h"
#include "core/videouids.h"
#include "devserver/devserverfixture.h"
#include "platform/rtc/localrtcengine.h"
#include "platform/rtc/rtcfactory.h"
#include "video/agoramanager.h"
#include "video/agorarenderview.h"
#include "video/kvaudiomenu.h"
#include "video/kvcameramenu.h"
#include "video/kvdevicecheckbox.h"
#include "video/kvdevicesetting.h"
#include "video/kvsharewindow.h"
#include "video/kvsharewindowtopbar.h"
#include "video/studentviewmanager.h"
#include "video/videotileservices.h"

#include "classpagefixture.h"
#include "expectnothing.h"
#include "loglines.h"
#include "modalanswer.h"
#include "paintnow.h"
#include "picturecheck.h"
#include "testsupport.h"
#include "toastlog.h"
#include "widgetlookup.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

#include <functional>
#include <memory>

using WidgetLookup::child;

namespace {

// Upper limit in milliseconds for the waits on the engine, menus and toasts. A wait ends as soon
// as its condition holds, so the 15 s is only spent in full when something fails.
constexpr int kWait = 15000;
const int Teacher = VideoUid::Teacher;
// A simulated camera that is absent at first. One test uses its id as a remembered camera that
// isn't plugged in, and a later one plugs it in and out.
const rtc::RtcDevice UsbCamera{QStringLiteral("usb-cam-7"), QStringLiteral("USB Camera")};

// Compares the whole text and gives nullptr when no entry has it. The camera entry's text changes
// with the camera's state, so looking for "close camera" also tells whether the camera is open.
QAction *entry(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Picks out the device rows by their action type: a row is a QWidgetAction, while entries such as
// "device test" are plain actions and are skipped. The cast is unchecked, so each widget action in
// these menus has to carry a KvDeviceCheckBox.
QList<KvDeviceCheckBox *> rowsOf(QMenu *menu)
{
    QList<KvDeviceCheckBox *> rows;
    for (QAction *action : menu->actions()) {
        if (auto *widgetAction = qobject_cast<QWidgetAction *>(action))
            rows << static_cast<KvDeviceCheckBox *>(widgetAction->defaultWidget());
    }
    return rows;
}

// QIcon has no comparison of its own, so icons are compared as pixels. The fixed size, mode, state
// and format make two renderings of the same picture equal, and a disabled button's icon is drawn
// as if enabled.
QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(QSize(36, 36), QIcon::Normal, QIcon::Off).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// The slots share one window, engine and sign-in, and Qt Test runs them in the order of
// declaration. Each one therefore starts from what the one before left: the preview running, the
// camera chosen, and in one case a class still going on.
class TestClassDevices : public QObject
{
    Q_OBJECT

private:
    DevServerFixture m_server;
    KvBasicFrame *m_frame = nullptr;
    // Fetched from rtc::localRtcEngine() and not deleted here, unlike m_frame, which
    // cleanupTestCase() deletes.
    rtc::LocalRtcEngine *m_engine = nullptr;
    // Lives from just before the class is entered until the first test has read it. It is null
    // afterwards, and later tests that look at toasts make their own log.
    std::unique_ptr<ToastLog> m_entryToasts;

    QToolButton *button(const char *name) const { return child<QToolButton>(m_frame, name); }
    KvCameraMenu *cameraMenu() const { return m_frame->deviceController()->cameraMenu(); }
    KvAudioMenu *audioMenu() const { return m_frame->deviceController()->audioMenu(); }
    AgoraRenderView *teacher() const { return StudentViewManager::instance()->teacherView(); }

    // Grabs the whole screen and not the widget, because an open menu or the device test page is a
    // window of its own and would be missing from a picture of m_frame. Callers crop the result to
    // the frame where they want less.
    QImage grabScreen() const
    {
        QCoreApplication::processEvents();
        return m_frame->screen()->grabWindow(0).toImage();
    }

    // A picture that can't be written fails the running test, as QVERIFY records the failure from
    // a helper too.
    void saveShot(const QImage &image, const QString &name) const
    {
        const QString folder = TestSupport::outputFolder() + QStringLiteral("/classroom");
        QDir().mkpath(folder);
        QVERIFY(image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    // Clicks a bottom-bar button and runs `inside` with its menu open.
    void withMenuOf(const char *buttonName, QMenu *menu, const std::function<void()> &inside)
    {
        // Set only after the menu became visible and the callback returned. It is read straight
        // after the click without waiting, which works because the click doesn't return while the
        // menu is open.
        bool ran = false;
        // Queued before the click, since the menu's own event loop holds up the code after it and
        // this timer has to run inside that loop. The lambda refers to locals of withMenuOf(), so
        // it must be done before the function returns.
        QTimer::singleShot(0, menu, [&] {
            if (QTest::qWaitFor([&] { return menu->isVisible(); }, kWait)) {
                TestSupport::paintNow();
                inside();
                ran = true;
            }
            // Runs whether or not the menu was seen in time, so that the menu's loop ends and the
            // click can return.
            menu->close();
        });
        QTest::mouseClick(button(buttonName), Qt::LeftButton);
        QVERIFY(ran);
    }

    // The teacher's tile shows a picture that changes.
    bool teacherVideoMoves() const
    {
        // There is no tile while no class page is entered. The answer is then false at once,
        // without waiting.
        AgoraRenderView *tile = teacher();
        QWidget *video = tile ? tile->findChild<QWidget *>(QStringLiteral("frameMain")) : nullptr;
        if (!video)
            return false;
        // The video's place in window coordinates, drawn in by 4 pixels on each side so that the
        // edge of the tile doesn't count as picture. A 200 by 120 video at (10, 20) gives 192 by
        // 112 at (14, 24).
        const QRect area = QRect(video->mapTo(m_frame, QPoint(0, 0)), video->size()).adjusted(4, 4, -4, -4);
        QImage first;
        const auto grab = [this] { return m_frame->screen()->grabWindow(m_frame->winId()).toImage(); };
        // First waits for a real picture: more than 6 distinct colours rules out a plain
        // background or a simple placeholder. The last grab stays in `first` as the one to compare
        // with.
        if (!QTest::qWaitFor(
                [&] {
                    first = grab();
                    return PictureCheck::distinctColours(first, area) > 6;
                },
                kWait))
            return false;
        // One differing pixel inside the area is enough, so a frozen picture is what makes this
        // run into the time limit.
        return QTest::qWaitFor([&] { return grab().copy(area) != first.copy(area); }, kWait);
    }

    // What the bottom bar's icons say of the teacher's camera and microphone,
    // and what the students get of them, in the same words.
    QString iconsShow() const
    {
        // Compares with both known pictures and doesn't take "not on" for off. An unexpected icon
        // then shows up in the failure message as "another icon".
        const auto shows = [](QToolButton *button, const char *on, const char *off) {
            const QImage icon = iconImage(button->icon());
            return icon == iconImage(QIcon(QLatin1String(on))) ? QStringLiteral("on")
                : icon == iconImage(QIcon(QLatin1String(off))) ? QStringLiteral("off")
                                                               : QStringLiteral("another icon");
        };
        return QStringLiteral("camera %1, microphone %2")
            .arg(shows(button("btnCamera"), ":/img/bottombar/camera.png", ":/img/bottombar/no_camera.png"),
                 shows(button("btnMic"), ":/img/bottombar/mic.png", ":/img/bottombar/no_mic.png"));
    }
    // Reads the engine and not the window, so that it can be held against iconsShow(). Both build
    // the same sentence, and a mismatch names the device that differs.
    QString studentsGet() const
    {
        // A parameter that was never set reads as false here, so the camera counts as on until
        // something mutes it.
        const bool camera = !m_engine->parameters().value(QStringLiteral("rtc.video.mute_me")).toBool();
        // The microphone can be silenced in two ways, by disabling the local audio or by muting
        // it. It counts as on only if neither is the case.
        const bool microphone = m_engine->isLocalAudioEnabled() && !m_engine->isLocalAudioMuted();
        return QStringLiteral("camera %1, microphone %2")
            .arg(camera ? QStringLiteral("on") : QStringLiteral("off"),
                 microphone ? QStringLiteral("on") : QStringLiteral("off"));
    }

    // Both devices must be open beforehand: the "close camera" entry exists only while the camera
    // is open, and onOpenCloseAudio() toggles, so a closed microphone would be opened.
    void closeCameraAndMicrophone()
    {
        withMenuOf("btnCamera", cameraMenu(), [&] { entry(cameraMenu(), QStringLiteral("close camera"))->trigger(); });
        m_frame->onOpenCloseAudio();
    }

    // The window has to report the class as started as soon as the click returns. The publishing
    // follows later, so that is waited for before a test looks at what the students get.
    bool startClass()
    {
        QTest::mouseClick(child<QPushButton>(m_frame, "btnStartClass"), Qt::LeftButton);
        return m_frame->isClassStarted()
            && QTest::qWaitFor([this] { return !m_engine->publishUrls().isEmpty(); }, kWait);
    }

    // Does nothing and reports success when no class is running, so cleanup can call it after any
    // test, including one that failed in the middle of a class.
    bool endClass()
    {
        if (!m_frame->isClassStarted())
            return true;
        // The answer to the confirmation is arranged before the click, because the class state is
        // read directly after the click returns.
        ModalAnswer::clickButton(QStringLiteral("pushButton_OK"), kWait);
        QTest::mouseClick(child<QPushButton>(m_frame, "btnExitClass"), Qt::LeftButton);
        return !m_frame->isClassStarted();
    }

private slots:
    void initTestCase()
    {
        // A test camera and a silent microphone beside what this machine has.
        qputenv("ORBEL_RTC_VIRTUAL_DEVICES", "1");
        QVERIFY2(m_server.isRunning(), qPrintable(m_server.errorString()));
        m_server.signInClient();
        const LessonRecord lesson = ClassPageFixture::todaysLesson(m_server);
        QVERIFY(lesson.planId >= 1);

        m_frame = new KvBasicFrame;
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
        m_engine = rtc::localRtcEngine();
        QVERIFY(m_engine && m_engine->isInitialized());
        // Must exist before GoToClassRoom(), or the notices shown on entering could be missed.
        m_entryToasts = std::make_unique<ToastLog>(m_frame);
        QVERIFY(m_frame->GoToClassRoom(lesson));
        QTRY_VERIFY_WITH_TIMEOUT(m_frame->isVisible() && teacher(), kWait);
        m_frame->resize(1400, 860);
        // The later tests count on a running preview, so the set-up isn't finished before it is
        // there.
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->isPreviewing(), kWait);
    }

    void cleanupTestCase()
    {
        endClass();
        delete m_frame;
    }

    void enteringTellsTheDevicesInUse()
    {
        const QString camera = cameraMenu()->getCurDeviceName();
        const QString mic = audioMenu()->getCurDeviceName();
        QCOMPARE(camera, QStringLiteral("Test Picture Camera"));
        QVERIFY(!mic.isEmpty());
        // Passes once exactly these two notices are logged, in this order.
        QTRY_COMPARE_WITH_TIMEOUT(m_entryToasts->texts(),
                                  (QStringList{QStringLiteral("now using cameara"), QStringLiteral("now using mic")}),
                                  kWait);
        // 3 s apart, each up for its 3 s.
        QVERIFY2(qAbs(m_entryToasts->at(1) - m_entryToasts->at(0) - 3000) < 900,
                 qPrintable(QString::number(m_entryToasts->at(1) - m_entryToasts->at(0))));
        // The second notice's lifetime has to be known before the loop reads it; the first one
        // came earlier.
        QTRY_VERIFY_WITH_TIMEOUT(m_entryToasts->lifetime(1) >= 0, kWait);
        for (int i = 0; i < 2; ++i)
            QVERIFY2(qAbs(m_entryToasts->lifetime(i) - 2500) < 500,
                     qPrintable(QString::number(m_entryToasts->lifetime(i))));
        QVERIFY(button("btnCamera")->isEnabled());
        QVERIFY(button("btnMic")->isEnabled());
        // Stops the logging, so notices of the later tests don't pile up in it.
        m_entryToasts.reset();
    }

    // The class media control encodes with the camera the menu has in use.
    void theMediaControlAsksTheMenuForTheCamera()
    {
        const QString inUse = cameraMenu()->getCurDeviceID();
        QVERIFY(!inUse.isEmpty());
        QCOMPARE(VideoTileServices::instance()->currentCameraId(), inUse);
        QCOMPARE(VideoTileServices::instance()->currentCameraName(), cameraMenu()->getCurDeviceName());
        // Also while the remembered camera is another one, not plugged in.
        KvConfig *config = KvConfig::instance();
        const QString remembered = config->getCurCameraId();
        // Makes the remembered id differ from the one in use. Without that the log line below
        // couldn't show which of the two the resolution was asked for.
        config->setCurCameraId(UsbCamera.id);
        // Created only now so that it counts the lines of this one preview update.
        LogLines log;
        AgoraManager::instance()->updateLocalPreview();
        QCOMPARE(log.count(QStringLiteral("--getCameraResolution--curDeviceID: %1").arg(inUse)), 1);
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->isPreviewing(), kWait);
        // The remembered camera is put back, since the configuration is shared with the tests that
        // follow.
        config->setCurCameraId(remembered);
    }

    void bothMenusOpenFromTheBottomBar()
    {
        withMenuOf("btnCamera", cameraMenu(), [&] {
            const QList<KvDeviceCheckBox *> rows = rowsOf(cameraMenu());
            QVERIFY(!rows.isEmpty());
            // The test camera comes last, after whatever cameras the machine has itself, and it is
            // the one in use.
            QCOMPARE(rows.last()->getDeviceID(), rtc::RtcDeviceLister::VirtualCameraId);
            QVERIFY(rows.last()->isChecked());
            // Before a class the camera can't be closed but can be tested. During a class it is
            // the other way round, as cameraAndMicrophoneSwitchDuringTheClass() checks.
            QVERIFY(!entry(cameraMenu(), QStringLiteral("close camera"))->isEnabled());
            QVERIFY(entry(cameraMenu(), QStringLiteral("device test"))->isEnabled());
            // QRect::bottom() is the last row inside the rectangle, hence the + 1. A menu 100 high
            // with its top at 500 has its bottom at 599 and touches a button that starts at 600.
            QCOMPARE(cameraMenu()->geometry().bottom() + 1, button("btnCamera")->mapToGlobal(QPoint(0, 0)).y());
            saveShot(grabScreen().copy(m_frame->frameGeometry()), QStringLiteral("main-menu-camera"));
        });
        withMenuOf("btnMic", audioMenu(), [&] {
            QVERIFY(rowsOf(audioMenu()).size() >= 1);
            QVERIFY(entry(audioMenu(), QStringLiteral("device test"))->isEnabled());
            saveShot(grabScreen().copy(m_frame->frameGeometry()), QStringLiteral("main-menu-microphone"));
        });
    }

    // While a window is shared the share bar's buttons pop the menus through
    // the main window: they open below the button, and the bar hears when
    // they close.
    void theShareBarPopsTheMenusBelowItsButtons()
    {
        KvShareWindowTopBar *bar = m_frame->findChild<KvShareWindow *>()->toolBar();
        const auto popBelow = [&](QMenu *menu, const char *buttonName) {
            auto *button = bar->findChild<QToolButton *>(QLatin1String(buttonName));
            QVERIFY(button);
            // The first row under the button: with its top at 10 and a height of 30 this is 40,
            // and the menu's top must be exactly there.
            const int below = button->mapToGlobal(QPoint(0, button->height())).y();
            bool opened = false;
            QTimer::singleShot(0, menu, [&] {
                opened = QTest::qWaitFor([&] { return menu->isVisible(); }, kWait);
                if (opened)
                    QCOMPARE(menu->geometry().top(), below);
                menu->close();
            });
            button->click();
            // Waits for the flag, unlike withMenuOf(), so it doesn't matter whether the click
            // returns before or after the menu has closed. The wait also keeps the locals alive
            // that the timer's lambda refers to.
            QTRY_VERIFY_WITH_TIMEOUT(opened, kWait);
        };
        // Made before the menu opens, so the signal can't be missed. The count must be exactly 1
        // for one opening and closing.
        QSignalSpy cameraHidden(m_frame->deviceController(), &KvDeviceController::cameraMenuHide);
        popBelow(cameraMenu(), "Btn_video");
        QTRY_COMPARE_WITH_TIMEOUT(cameraHidden.count(), 1, kWait);
        QSignalSpy micHidden(m_frame->deviceController(), &KvDeviceController::micMenuHide);
        popBelow(audioMenu(), "Btn_mic");
        QTRY_COMPARE_WITH_TIMEOUT(micHidden.count(), 1, kWait);
    }

    void deviceTestFromTheCameraMenu()
    {
        withMenuOf("btnCamera", cameraMenu(), [&] { entry(cameraMenu(), QStringLiteral("device test"))->trigger(); });
        KvDeviceSetting *page = m_frame->deviceController()->deviceSetting();
        QTRY_VERIFY(page->isVisible());
        // Page 0 is the one expected when the test is opened from the camera menu.
        QCOMPARE(child<QStackedWidget>(page, "stackedWidget")->currentIndex(), 0);
        // The page shows no picture of its own; the class's preview goes on under it.
        QVERIFY(m_engine->isPreviewing());
        QVERIFY(QTest::qWaitForWindowExposed(page));
        TestSupport::paintNow();
        saveShot(grabScreen().copy(m_frame->frameGeometry()), QStringLiteral("main-device-test-camera"));
        QTest::mouseClick(child<QPushButton>(page, "btnClose"), Qt::LeftButton);
        QVERIFY(page->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->isPreviewing(), kWait);
        QVERIFY(teacherVideoMoves());
    }

    // 设备检测 opens over the class page, not at the screen's corner over its
    // logo and title; from the share bar, while the class page is minimised
    // for the shared window, in the middle of the screen.
    void theDeviceTestOpensOverTheClassPage()
    {
        KvDeviceSetting *page = m_frame->deviceController()->deviceSetting();
        // Gives the distance as text so that a failed comparison says how far off the page is. An
        // offset of (3, -4) adds up to 7 and reads "7 px off the centre".
        const auto centred = [page](const QRect &over) {
            const QPoint offset = page->frameGeometry().center() - over.center();
            return QStringLiteral("%1 px off the centre").arg(offset.manhattanLength());
        };
        const auto closePage = [page] {
            QTest::mouseClick(child<QPushButton>(page, "btnClose"), Qt::LeftButton);
            return page->isHidden();
        };
        const QString onCentre = QStringLiteral("0 px off the centre");

        m_frame->move(90, 30);
        // The window manager may carry out a move later, so the position is waited for before
        // anything is measured against it.
        QTRY_COMPARE(m_frame->pos(), QPoint(90, 30));
        withMenuOf("btnMic", audioMenu(), [&] { entry(audioMenu(), QStringLiteral("device test"))->trigger(); });
        QTRY_VERIFY(page->isVisible());
        QCOMPARE(centred(m_frame->frameGeometry()), onCentre);
        QVERIFY(QTest::qWaitForWindowExposed(page));
        TestSupport::paintNow();
        saveShot(grabScreen(), QStringLiteral("main-device-test-placed"));
        QVERIFY(closePage());

        // The share picker has the window manager minimise the page: out of sight.
        m_frame->hide();
        KvShareWindowTopBar *bar = m_frame->findChild<KvShareWindow *>()->toolBar();
        bool opened = false;
        // The same order as in withMenuOf(), written out here because the button belongs to the
        // share bar and not to the main window.
        QTimer::singleShot(0, audioMenu(), [&] {
            if (QTest::qWaitFor([&] { return audioMenu()->isVisible(); }, kWait)) {
                entry(audioMenu(), QStringLiteral("device test"))->trigger();
                opened = true;
            }
            audioMenu()->close();
        });
        bar->findChild<QToolButton *>(QStringLiteral("Btn_mic"))->click();
        QTRY_VERIFY(opened);
        QTRY_VERIFY(page->isVisible());
        // With the class page hidden the reference is the screen's available area, which leaves
        // out panels and docks.
        QCOMPARE(centred(page->screen()->availableGeometry()), onCentre);
        QVERIFY(closePage());
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
    }

    void plugsArriveThroughTheEnginesEvents()
    {
        rtc::RtcDeviceLister *devices = m_engine->deviceLister();
        ToastLog toasts(m_frame);

        // A camera comes: it is listed and can be chosen.
        devices->plugInSimulated(true, UsbCamera);
        // The test camera and the USB camera make 2, so this holds on a machine that has no camera
        // of its own.
        QTRY_COMPARE_WITH_TIMEOUT(cameraMenu()->deviceCount(), 2, kWait);
        // Brings the rows up to date without opening the menu; the search below needs the new
        // camera's row.
        cameraMenu()->rebuildEntries();
        KvDeviceCheckBox *usb = nullptr;
        for (KvDeviceCheckBox *row : rowsOf(cameraMenu())) {
            if (row->getDeviceID() == UsbCamera.id)
                usb = row;
        }
        QVERIFY(usb);
        usb->click();
        // The choice has to reach both places: the engine that captures and the configuration that
        // remembers it.
        QCOMPARE(m_engine->currentDevice(rtc::LocalRtcEngine::DeviceKind::Camera), UsbCamera.id);
        QCOMPARE(KvConfig::instance()->getCurCameraId(), UsbCamera.id);

        // The chosen camera goes: the one left takes over, nobody is bothered.
        devices->unplugSimulated(true, UsbCamera.id);
        QTRY_COMPARE_WITH_TIMEOUT(KvConfig::instance()->getCurCameraId(), rtc::RtcDeviceLister::VirtualCameraId, kWait);
        QCOMPARE(m_engine->currentDevice(rtc::LocalRtcEngine::DeviceKind::Camera),
                 rtc::RtcDeviceLister::VirtualCameraId);
        QVERIFY(button("btnCamera")->isEnabled());
        QVERIFY2(toasts.size() == 0, qPrintable(toasts.texts().join('|')));

        // The last camera goes: the teacher is told, the button gives up.
        devices->setVirtualDevicesEnabled(false);
        // Looks for device changes at once, without waiting for the lister's next round.
        devices->pollNow();
        // value(0) gives an empty string while no notice has come, so polling an empty list does
        // no harm.
        QTRY_COMPARE_WITH_TIMEOUT(toasts.texts().value(0), QStringLiteral("no camera device"), kWait);
        QTRY_VERIFY(!button("btnCamera")->isEnabled());
        // The screenshot waits until the notice is completely shown.
        QTRY_VERIFY(toasts.shownFully());
        TestSupport::paintNow();
        saveShot(grabScreen().copy(m_frame->frameGeometry()), QStringLiteral("main-plug-notice"));

        // Back again: listed, the button works, no notice.
        const int told = toasts.size();
        devices->setVirtualDevicesEnabled(true);
        devices->pollNow();
        QTRY_VERIFY_WITH_TIMEOUT(button("btnCamera")->isEnabled(), kWait);
        QTRY_VERIFY(cameraMenu()->deviceCount() >= 1);
        // The absence of a notice can't be waited for as a condition, so some quiet time passes
        // before counting.
        TestSupport::expectNothingFor(300);
        QCOMPARE(toasts.texts().filter(QStringLiteral("no camera device")).size(), told);
        // The preview comes back with the camera chosen again.
        cameraMenu()->resetValidateCamera();
        QTest::mouseClick(button("btnRefreshCamera"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->isPreviewing(), kWait);
        QVERIFY(teacherVideoMoves());
    }

    void cameraRestartsBeforeAndDuringTheClass()
    {
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->isPreviewing(), kWait);
        QTest::mouseClick(button("btnRefreshCamera"), Qt::LeftButton);
        // Checked without waiting: the click itself stops the preview, and only its return takes
        // time.
        QVERIFY(!m_engine->isPreviewing());
        QVERIFY(button("btnRefreshCamera")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(m_engine->isPreviewing(), kWait);
        QVERIFY(teacherVideoMoves());

        // The class is left running at the end of this test; the next one carries on in it.
        QVERIFY(startClass());
        // Created after the start of the class, so that only the reopening caused by the button is
        // counted.
        LogLines log;
        QTest::mouseClick(button("btnRefreshCamera"), Qt::LeftButton);
        // Restarting the camera must not make the teacher leave the channel.
        QVERIFY(m_engine->isJoined());
        // In the class the camera opens again a moment later.
        QTRY_COMPARE_WITH_TIMEOUT(log.count(QStringLiteral("[AgoraManager] onOpenCamera...")), 1, kWait);
        QVERIFY(!teacher()->isVideoMuted());
        QVERIFY(m_engine->isLocalVideoActive());
        QVERIFY(teacherVideoMoves());
    }

    void cameraAndMicrophoneSwitchDuringTheClass()
    {
        // Starts a class only if the test before didn't leave one, so this test can also be run
        // alone.
        if (!m_frame->isClassStarted())
            QVERIFY(startClass());
        // Kept to compare with after the camera is opened again at the end.
        const QImage cameraOn = iconImage(button("btnCamera")->icon());
        withMenuOf("btnCamera", cameraMenu(), [&] {
            QAction *close = entry(cameraMenu(), QStringLiteral("close camera"));
            QVERIFY(close && close->isEnabled());
            QVERIFY(!entry(cameraMenu(), QStringLiteral("device test"))->isEnabled());
            close->trigger();
        });
        QVERIFY(teacher()->isVideoMuted());
        QCOMPARE(m_engine->parameters().value(QStringLiteral("rtc.video.mute_me")).toBool(), true);
        QCOMPARE(iconImage(button("btnCamera")->icon()),
                 iconImage(QIcon(QStringLiteral(":/img/bottombar/no_camera.png"))));

        // The microphone menu switches nothing: it lists the microphones and the device test.
        withMenuOf("btnMic", audioMenu(), [&] {
            // The 2 are the entries that aren't microphones. With one microphone the menu has 3
            // actions, and a further switch entry would make it 4 and fail.
            QCOMPARE(audioMenu()->actions().size(), rowsOf(audioMenu()).size() + 2);
            QVERIFY(entry(audioMenu(), QStringLiteral("device test"))->isEnabled());
        });
        QVERIFY(!teacher()->isAudioMuted());
        // The window's own slot still switches the teacher's microphone.
        m_frame->onOpenCloseAudio();
        QVERIFY(teacher()->isAudioMuted());
        QVERIFY(!m_engine->isLocalAudioEnabled());
        QCOMPARE(iconImage(button("btnMic")->icon()), iconImage(QIcon(QStringLiteral(":/img/bottombar/no_mic.png"))));

        // The entry that read "close camera" is now found as "open camera".
        withMenuOf("btnCamera", cameraMenu(), [&] { entry(cameraMenu(), QStringLiteral("open camera"))->trigger(); });
        m_frame->onOpenCloseAudio();
        QVERIFY(!teacher()->isVideoMuted());
        QVERIFY(!teacher()->isAudioMuted());
        QCOMPARE(m_engine->parameters().value(QStringLiteral("rtc.video.mute_me")).toBool(), false);
        QVERIFY(m_engine->isLocalAudioEnabled());
        QCOMPARE(iconImage(button("btnCamera")->icon()), cameraOn);
        QVERIFY(teacherVideoMoves());
        QVERIFY(endClass());
    }

    // The end of a class opens the teacher's camera and microphone again;
    // the icons say so after the end, in the next class and in the lesson
    // entered again.
    void theIconsShowWhatTheStudentsGetFromClassToClass()
    {
        const QString allOn = QStringLiteral("camera on, microphone on");
        const QString allOff = QStringLiteral("camera off, microphone off");
        QVERIFY(startClass());
        QCOMPARE(iconsShow(), allOn);
        closeCameraAndMicrophone();
        QCOMPARE(studentsGet(), allOff);
        QCOMPARE(iconsShow(), allOff);

        QVERIFY(endClass());
        // Nothing reopened the devices by hand, so it is the end of the class that did it.
        QCOMPARE(studentsGet(), allOn);
        QCOMPARE(iconsShow(), allOn);
        QVERIFY(startClass());
        QCOMPARE(studentsGet(), allOn);
        QCOMPARE(iconsShow(), allOn);
        // Finding the entry is the check: with the camera taken for closed the menu would offer
        // "open camera" and entry() would give nullptr.
        withMenuOf("btnCamera", cameraMenu(), [&] { QVERIFY(entry(cameraMenu(), QStringLiteral("close camera"))); });

        // Closed again, then the class ended and the lesson left and entered again.
        closeCameraAndMicrophone();
        QCOMPARE(iconsShow(), allOff);
        QVERIFY(endClass());
        QTest::mouseClick(child<QPushButton>(m_frame, "btnClose"), Qt::LeftButton);
        // The teacher's tile going away shows that the lesson was really left. Otherwise the wait
        // after entering again could be satisfied by the old tile.
        QTRY_VERIFY_WITH_TIMEOUT(!teacher(), kWait);
        QVERIFY(m_frame->GoToClassRoom(ClassPageFixture::todaysLesson(m_server)));
        QTRY_VERIFY_WITH_TIMEOUT(teacher(), kWait);
        // The icons are checked before the class starts as well, so that starting it can't hide a
        // state left over from the last visit.
        QCOMPARE(iconsShow(), allOn);
        QVERIFY(startClass());
        QCOMPARE(studentsGet(), allOn);
        QCOMPARE(iconsShow(), allOn);
        QVERIFY(teacherVideoMoves());
        QVERIFY(endClass());
    }
};

QTEST_MAIN(TestClassDevices)
#include "tst_classdevices.moc"
