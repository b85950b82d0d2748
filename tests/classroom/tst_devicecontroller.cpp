/*
 * Runs a KvDeviceController against a recording engine in place of real cameras and microphones. A
 * test sets the engine's device lists, fires plug events or calls the controller, then reads the
 * result from the buttons, the toasts, the config file and the engine's recorded calls. Engine,
 * window and controller are built once in initTestCase() and shared, so init() puts back the
 * lists, menus and buttons before each test. Tests that depend on the remembered camera write it
 * to the config themselves. Whether a class is running is one flag, which the controller asks for
 * through a callback.
 */
#include "classroom/kvdevicecontroller.h"

#include "core/kvanimationtip.h"
#include "core/kvconfig.h"
#include "core/videouids.h"
#include "platform/rtc/recordingrtcengine.h"
#include "video/agoraengineholder.h"
#include "video/agoramainview.h"
#include "video/agoramanager.h"
#include "video/agorarenderview.h"
#include "video/kvaudiomenu.h"
#include "video/kvcameramenu.h"
#include "video/kvdevicesetting.h"
#include "video/studentviewmanager.h"

#include "expectnothing.h"
#include "paintnow.h"
#include "testsupport.h"
#include "toastlog.h"
#include "widgetlookup.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using rtc::RecordingRtcEngine;
using rtc::RtcDevice;

namespace {

// Upper limit in milliseconds for one wait. The slowest notice is due after 4 s, so a single wait
// covers it with room to spare.
constexpr int kWait = 8000;

// The id is what plug events and the config carry; the name is what the controller reports for
// display.
const RtcDevice FrontCamera{QStringLiteral("/dev/video0"), QStringLiteral("Front Camera")};
const RtcDevice UsbCamera{QStringLiteral("/dev/video2"), QStringLiteral("USB Camera")};
const RtcDevice Headset{QStringLiteral("alsa_input.headset"), QStringLiteral("Headset")};

// Reads the ini file through its own QSettings instead of asking KvConfig, so the tests check the
// keys as they are stored. A missing key gives an empty string.
QString stored(const QString &key)
{
    return QSettings(KvConfig::filePath(), QSettings::IniFormat).value(key).toString();
}

// QIcon has no comparison, so icons are drawn at one size, mode and pixel format and compared as
// images. 36 x 36 is also the icon size of the buttons under test.
QImage iconImage(const QIcon &icon, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(QSize(36, 36), mode, QIcon::Off).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Takes the same path as a button's icon, so both sides of a comparison are scaled and converted
// alike.
QImage imageOf(const QString &resource)
{
    return iconImage(QIcon(resource));
}

} // namespace

class TestDeviceController : public QObject
{
    Q_OBJECT

private:
    // Declared before the window and so destroyed after it: widgets never outlive the engine they
    // were given.
    RecordingRtcEngine m_engine;
    std::unique_ptr<QWidget> m_window;
    AgoraMainView *m_view = nullptr;
    // The buttons are children of m_window and are deleted with it.
    QToolButton *m_mic = nullptr;
    QToolButton *m_camera = nullptr;
    QToolButton *m_refresh = nullptr;
    KvDeviceController *m_devices = nullptr;
    // The controller's callback captures this and reads the flag at each call, so a test can start
    // the class after the controller exists.
    bool m_started = false;

    // Only announces a change; the engine's device list has to be set with setDevices() first,
    // since the event carries just an id and a state. Removal has two spellings: UNPLUGGED for a
    // camera, NOT_PRESENT for a microphone.
    void plug(bool camera, const QString &id, bool in)
    {
        const QByteArray bytes = id.toUtf8();
        m_engine.fire([&](rtc::IRtcEngineEventHandler &handler) {
            if (camera)
                handler.onVideoDeviceStateChanged(bytes.constData(), rtc::VIDEO_CAPTURE_DEVICE,
                                                  in ? rtc::MEDIA_DEVICE_STATE_ACTIVE
                                                     : rtc::MEDIA_DEVICE_STATE_UNPLUGGED);
            else
                handler.onAudioDeviceStateChanged(bytes.constData(), rtc::AUDIO_RECORDING_DEVICE,
                                                  in ? rtc::MEDIA_DEVICE_STATE_ACTIVE
                                                     : rtc::MEDIA_DEVICE_STATE_NOT_PRESENT);
        });
    }

    // Grabs the whole screen rather than the widget, because a menu is a window of its own and
    // would be absent from a grab of m_window. Callers cut out the part they need.
    QImage grabScreen() const
    {
        QCoreApplication::processEvents();
        return m_window->screen()->grabWindow(0).toImage();
    }

    void saveShot(const QImage &image, const QString &name) const
    {
        const QString folder = TestSupport::outputFolder() + QStringLiteral("/classroom");
        QDir().mkpath(folder);
        QVERIFY(image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

private slots:
    void initTestCase()
    {
        // The engine and its devices come first: the manager, the menus and the controller set up
        // below are to find them already in place.
        AgoraEngineHolder::setEngineForTesting(&m_engine);
        m_engine.setDevices(true, {FrontCamera, UsbCamera});
        m_engine.setDevices(false, {Headset});
        m_engine.setCurrentDevice(true, FrontCamera.id.toUtf8());
        m_engine.setCurrentDevice(false, Headset.id.toUtf8());

        // A window with the live-class page's device buttons and the engine's event view.
        m_window = std::make_unique<QWidget>();
        m_window->resize(900, 600);
        auto *column = new QVBoxLayout(m_window.get());
        m_view = new AgoraMainView(m_window.get());
        m_view->setStyleSheet(QStringLiteral("background: #f0f2f5;"));
        column->addWidget(m_view, 1);
        auto *bar = new QHBoxLayout;
        column->addLayout(bar);
        for (auto [button, name, text, icon] :
             {std::make_tuple(&m_mic, "btnMic", "mic", ":/img/bottombar/mic.png"),
              std::make_tuple(&m_camera, "btnCamera", "camera", ":/img/bottombar/camera.png"),
              std::make_tuple(&m_refresh, "btnRefreshCamera", "refresh camera", ":/img/camera_refresh.png")}) {
            *button = new QToolButton(m_window.get());
            (*button)->setObjectName(QLatin1String(name));
            (*button)->setText(QLatin1String(text));
            (*button)->setIcon(QIcon(QLatin1String(icon)));
            (*button)->setIconSize(QSize(36, 36));
            (*button)->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            (*button)->setFixedSize(76, 65);
            bar->addWidget(*button);
        }
        bar->addStretch();
        AgoraManager::instance()->init(m_view);
        m_window->show();
        // The menu tests compare global positions, which need a window that is really on the
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

        m_devices = new KvDeviceController(m_window.get(), {m_mic, m_camera, m_refresh}, [this] { return m_started; });
        m_devices->initDeviceMenus();
        m_devices->followDeviceEvents(m_view);
        // Setting up the menus has already written the chosen ids to the config: the front camera
        // and the headset, each first in its list and current in the engine.
        QCOMPARE(stored(QStringLiteral("camera/deviceID")), FrontCamera.id);
        QCOMPARE(stored(QStringLiteral("micphone/deviceID")), Headset.id);
        QCOMPARE(m_devices->getCurCameraDeviceName(), FrontCamera.name);
    }

    void cleanupTestCase()
    {
        // The window goes while the recording engine is still installed, so its children meet that
        // engine if they use one while being destroyed.
        m_window.reset();
        AgoraEngineHolder::setEngineForTesting(nullptr);
    }

    void init()
    {
        m_started = false;
        m_engine.setDevices(true, {FrontCamera, UsbCamera});
        m_engine.setDevices(false, {Headset});
        m_devices->cameraMenu()->reset();
        m_devices->audioMenu()->reset();
        // A test can end with a button disabled, as the "neither" row of entryCheck() does with
        // both.
        m_camera->setEnabled(true);
        m_mic->setEnabled(true);
        // Notices of the test before are gone.
        QTRY_VERIFY_WITH_TIMEOUT(m_window->findChildren<KvAnimationTip *>().isEmpty(), kWait);
    }

    void menusOpenAboveTheirButtons()
    {
        AgoraRenderView teacher(nullptr, QStringLiteral("teacher"), VideoUid::Teacher);
        StudentViewManager::instance()->append(&teacher);
        for (QToolButton *button : {m_camera, m_mic}) {
            QMenu *menu = button == m_camera ? static_cast<QMenu *>(m_devices->cameraMenu())
                                             : static_cast<QMenu *>(m_devices->audioMenu());
            QRect shownAt;
            // The pop call returns only once its menu has closed, so the checks are queued
            // beforehand and run while the menu is open. Closing the menu at the end lets the call
            // return with shownAt filled in. The null call opens no menu, so the queued checks
            // still wait for the real one.
            QTimer::singleShot(0, menu, [&] {
                QTRY_VERIFY(menu->isVisible());
                TestSupport::paintNow();
                shownAt = menu->geometry();
                saveShot(grabScreen().copy(m_window->geometry().adjusted(0, -40, 0, 0)),
                         button == m_camera ? QStringLiteral("device-menu-camera")
                                            : QStringLiteral("device-menu-microphone"));
                menu->close();
            });
            m_devices->popCameraMenu(nullptr, true); // nothing to open it at: nothing happens
            if (button == m_camera)
                m_devices->popCameraMenu(button, true);
            else
                m_devices->popMicMenu(button, true);
            // QRect::bottom() is the last row inside the menu, hence the 1. A menu at y 300 and
            // 120 high has bottom 419, and the button must begin at 420.
            QCOMPARE(shownAt.bottom() + 1, button->mapToGlobal(QPoint(0, 0)).y());
            QCOMPARE(shownAt.left(), button->mapToGlobal(QPoint(0, 0)).x());
        }
        // From a share bar's button the menu opens below it.
        QRect shownAt;
        QTimer::singleShot(0, m_devices->audioMenu(), [&] {
            QTRY_VERIFY(m_devices->audioMenu()->isVisible());
            shownAt = m_devices->audioMenu()->geometry();
            m_devices->audioMenu()->close();
        });
        // The second argument picks the side: true opens above the button, false below it.
        m_devices->popMicMenu(m_refresh, false);
        QCOMPARE(shownAt.topLeft(), m_refresh->mapToGlobal(QPoint(0, m_refresh->height())));
    }

    void deviceTestOpensThePageOfTheMenusKind()
    {
        KvDeviceSetting *page = m_devices->deviceSetting();
        QVERIFY(page && page->isHidden());
        // The entries are built and triggered directly, without showing the menu, which would hold
        // up the test until it closed. If no entry has the text, nothing is triggered and the
        // visibility check after the call fails.
        const auto openFrom = [](KvDeviceMenu *menu) {
            menu->rebuildEntries();
            for (QAction *action : menu->actions()) {
                if (action->text() == QLatin1String("device test"))
                    action->trigger();
            }
        };
        // The page opens on the menu's own click.
        openFrom(m_devices->cameraMenu());
        QVERIFY(page->isVisible());
        auto *pages = page->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
        QCOMPARE(pages->currentIndex(), 0);
        // Both menus share this one page. It is closed in between, so that finding it visible
        // again proves the microphone menu opened it.
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
        openFrom(m_devices->audioMenu());
        QVERIFY(page->isVisible());
        QCOMPARE(pages->currentIndex(), 1);
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("btnClose")), Qt::LeftButton);
        QVERIFY(page->isHidden());
    }

    // clang-format off
    void entryCheck_data()
    {
        QTest::addColumn<bool>("camera");
        QTest::addColumn<bool>("mic");
        QTest::addColumn<QStringList>("toasts");
        // When each notice comes, in seconds after the check.
        QTest::addColumn<QList<int>>("seconds");
        // How long each is asked to stay: 2 s for a missing device, 3 s for the device in use.
        QTest::addColumn<QList<int>>("lifetimes");
        QTest::newRow("both") << true << true << QStringList{"now using cameara", "now using mic"}
                              << QList<int>{0, 3} << QList<int>{3000, 3000};
        // A missing device is told first, even when it is the microphone. The gap is 4 s although
        // the first notice is asked to stay only 2 s, so gaps are listed row by row and not worked
        // out from the lifetimes.
        QTest::newRow("camera only") << true << false << QStringList{"no mic device", "now using cameara"}
                                     << QList<int>{0, 4} << QList<int>{2000, 3000};
        QTest::newRow("microphone only") << false << true << QStringList{"no camera device", "now using mic"}
                                         << QList<int>{0, 2} << QList<int>{2000, 3000};
        QTest::newRow("neither") << false << false << QStringList{"no camera device", "no mic device"}
                                 << QList<int>{0, 2} << QList<int>{2000, 2000};
    }
    // clang-format on
    void entryCheck()
    {
        QFETCH(bool, camera);
        QFETCH(bool, mic);
        QFETCH(QStringList, toasts);
        QFETCH(QList<int>, seconds);
        QFETCH(QList<int>, lifetimes);
        m_engine.setDevices(true, camera ? QList<RtcDevice>{FrontCamera} : QList<RtcDevice>{});
        m_engine.setDevices(false, mic ? QList<RtcDevice>{Headset} : QList<RtcDevice>{});
        m_devices->cameraMenu()->reset();
        m_devices->audioMenu()->reset();

        // Created before the check, or the first notice could be missed.
        ToastLog log(m_window.get());
        m_devices->onCheckDeiceValidate();
        // The buttons must be right as soon as the check returns; only the notices are spread over
        // time.
        QCOMPARE(m_camera->isEnabled(), camera);
        QCOMPARE(m_mic->isEnabled(), mic);
        QTRY_COMPARE_WITH_TIMEOUT(log.texts(), toasts, kWait);
        // Both go again, and nothing more comes meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(log.lifetime(0) >= 0 && log.lifetime(1) >= 0, kWait);
        // Compared a second time because the first comparison succeeds as soon as two toasts exist
        // and would not see a third.
        QCOMPARE(log.texts(), toasts);
        const qint64 first = log.at(0);
        QVERIFY2(first < 900, qPrintable(QString::number(first)));
        const qint64 gap = log.at(1) - first;
        // For the row "camera only" the gap should be 4000 ms, and 3101 to 4899 passes. The margin
        // stays under a second, so a notice one whole second off fails.
        QVERIFY2(qAbs(gap - seconds.at(1) * 1000) < 900, qPrintable(QString::number(gap)));
        for (int i = 0; i < lifetimes.size(); ++i) {
            // A toast fades out 1000 ms before its time and is gone 500 ms later.
            const qint64 shown = log.lifetime(i);
            // A 2000 ms notice should be seen for 1500 ms (1101 to 1899 passes), a 3000 ms one for
            // 2500 ms (2101 to 2899). The ranges do not overlap, so one kind cannot pass as the
            // other.
            QVERIFY2(qAbs(shown - (lifetimes.at(i) - 500)) < 400, qPrintable(QString::number(shown)));
        }
    }

    void unpluggingTheLastCameraTellsAndDisables()
    {
        ToastLog log(m_window.get());
        // The list is empty before either event is fired, so each of the two removals finds no
        // camera left and gives its own notice.
        m_engine.setDevices(true, {});
        plug(true, FrontCamera.id, false);
        plug(true, UsbCamera.id, false);
        QTRY_COMPARE_WITH_TIMEOUT(log.texts(), (QStringList{"no camera device", "no camera device"}), kWait);
        QTRY_VERIFY(!m_camera->isEnabled());
        QTRY_VERIFY(m_window->findChildren<KvAnimationTip *>().size() >= 1);
        // Keeps the screenshot from catching the toast half faded in.
        QTRY_VERIFY(log.shownFully());
        TestSupport::paintNow();
        saveShot(grabScreen().copy(m_window->geometry()), QStringLiteral("device-plug-notice"));

        m_engine.setDevices(true, {UsbCamera});
        plug(true, UsbCamera.id, true);
        QTRY_VERIFY(m_camera->isEnabled());
        QCOMPARE(m_devices->cameraCount(), 1);
        TestSupport::expectNothingFor(300);
        QCOMPARE(log.size(), 2); // no notice for a device that came
    }

    void unpluggingAMicrophoneOtherThanTheChosenKeepsTheChoice()
    {
        const RtcDevice spare{QStringLiteral("alsa_input.spare"), QStringLiteral("Spare")};
        m_engine.setDevices(false, {Headset, spare});
        plug(false, spare.id, true);
        // The event need not have been handled when plug() returns, so the count is polled.
        QTRY_COMPARE(m_devices->micCount(), 2);
        m_engine.setDevices(false, {Headset});
        plug(false, spare.id, false);
        QTRY_COMPARE(m_devices->micCount(), 1);
        QCOMPARE(stored(QStringLiteral("micphone/deviceID")), Headset.id);
        QVERIFY(m_mic->isEnabled());
    }

    // The usual camera is missing at start and plugged in during the lesson:
    // it is listed, stays the remembered one, and nothing is switched.
    void pluggingInTheRememberedCameraKeepsItRemembered()
    {
        KvConfig *config = KvConfig::instance();
        config->setCurCameraId(UsbCamera.id);
        config->setCurCameraName(UsbCamera.name);
        // Saved, so that stored() finds the USB camera in the file.
        config->save();
        m_engine.setDevices(true, {FrontCamera});
        m_devices->cameraMenu()->reset();
        // Cleared after the reset, so that only calls from choosing the default camera and from
        // the later plug event are judged.
        m_engine.clearCalls();
        m_devices->cameraMenu()->initDafaultCamera();
        // Falling back to the front camera would show here as a setDevice call, or below as a
        // changed id.
        QVERIFY(m_engine.calls().filter(QStringLiteral("setDevice")).isEmpty());
        QCOMPARE(stored(QStringLiteral("camera/deviceID")), UsbCamera.id);

        m_engine.setDevices(true, {FrontCamera, UsbCamera});
        plug(true, UsbCamera.id, true);
        QTRY_COMPARE(m_devices->cameraCount(), 2);
        QVERIFY(m_camera->isEnabled());
        QVERIFY(m_engine.calls().filter(QStringLiteral("setDevice")).isEmpty());
        QCOMPARE(stored(QStringLiteral("camera/deviceID")), UsbCamera.id);
        QCOMPARE(stored(QStringLiteral("camera/deviceName")), UsbCamera.name);
    }

    void unpluggingTheChosenCameraChoosesAnother()
    {
        // The test before leaves the USB camera remembered. The front camera has to be the
        // remembered one for its removal to count as losing the chosen device.
        KvConfig::instance()->setCurCameraId(FrontCamera.id);
        KvConfig::instance()->save();
        m_engine.setDevices(true, {UsbCamera});
        plug(true, FrontCamera.id, false);
        QTRY_COMPARE(stored(QStringLiteral("camera/deviceID")), UsbCamera.id);
        // The engine must have switched too, not just the stored setting.
        QCOMPARE(m_engine.currentDevice(true), UsbCamera.id.toUtf8());
        QVERIFY(m_camera->isEnabled());
    }

    void cameraAndMicrophoneSwitchOnlyDuringTheClass()
    {
        AgoraRenderView teacher(nullptr, QStringLiteral("teacher"), VideoUid::Teacher);
        // The controller is never handed this view; it is registered here, and its muted state
        // then shows what the switches did.
        StudentViewManager::instance()->append(&teacher);
        const QImage cameraOn = iconImage(m_camera->icon());

        m_engine.clearCalls();
        // init() has cleared m_started, so both switches must leave engine and view untouched.
        m_devices->onOpenCloseCamera();
        m_devices->onOpenCloseAudio();
        QVERIFY(m_engine.calls().isEmpty());
        QVERIFY(!teacher.isVideoMuted());

        m_started = true;
        m_devices->onOpenCloseCamera();
        QVERIFY(teacher.isVideoMuted());
        // The camera is switched off through engine parameters, the microphone through
        // enableLocalAudio. The recorded call keeps the quotes inside the parameter text
        // unescaped.
        QVERIFY(m_engine.calls().contains(QStringLiteral(
            "parameter.setParameters(\"{\"rtc.video.mute_me\":true,\"che.video.local.send\":false}\")")));
        QCOMPARE(iconImage(m_camera->icon()), imageOf(QStringLiteral(":/img/bottombar/no_camera.png")));
        m_devices->onOpenCloseAudio();
        QVERIFY(teacher.isAudioMuted());
        QVERIFY(m_engine.calls().contains(QStringLiteral("enableLocalAudio(false)")));
        QCOMPARE(iconImage(m_mic->icon()), imageOf(QStringLiteral(":/img/bottombar/no_mic.png")));

        // Without this the checks below could be met by calls from switching off.
        m_engine.clearCalls();
        m_devices->onOpenCloseCamera();
        m_devices->onOpenCloseAudio();
        QVERIFY(!teacher.isVideoMuted());
        QVERIFY(!teacher.isAudioMuted());
        QVERIFY(m_engine.calls().contains(QStringLiteral("enableLocalAudio(true)")));
        QCOMPARE(iconImage(m_camera->icon()), cameraOn);
        QCOMPARE(iconImage(m_mic->icon()), imageOf(QStringLiteral(":/img/bottombar/mic.png")));
    }

    // clang-format off
    void cameraRestart_data()
    {
        QTest::addColumn<bool>("started");
        QTest::newRow("before the class") << false;
        QTest::newRow("during the class") << true;
    }
    // clang-format on
    void cameraRestart()
    {
        QFETCH(bool, started);
        m_started = started;
        // The camera that the first row expects the restart to select by its id.
        KvConfig::instance()->setCurCameraId(UsbCamera.id);
        m_engine.clearCalls();
        m_devices->onRefreshCamera();
        QVERIFY(m_refresh->isEnabled());
        // A snapshot of what the restart did before returning. Later calls are those past its
        // length, so the enableVideo() already among the first three is not taken for the
        // preview's return.
        const QStringList atOnce = m_engine.calls();
        QVERIFY(atOnce.contains(QStringLiteral("stopPreview()")));
        if (!started) {
            // The order matters: video is turned off and on again before the device is set, and
            // stopPreview() comes after these three.
            QCOMPARE(atOnce.mid(0, 3),
                     (QStringList{"disableVideo()", "enableVideo()", "videoDevices.setDevice(\"/dev/video2\")"}));
            // The preview comes back.
            QTRY_VERIFY_WITH_TIMEOUT(m_engine.calls().mid(atOnce.size()).contains(QStringLiteral("enableVideo()")),
                                     kWait);
        } else {
            // During the class the video module stays on. The reopening is looked for in the
            // joined text, because the parameter is only part of a recorded call and a list's
            // contains() matches whole entries.
            QVERIFY(!atOnce.contains(QStringLiteral("disableVideo()")));
            // The camera is opened again.
            QTRY_VERIFY_WITH_TIMEOUT(
                m_engine.calls().mid(atOnce.size()).join(' ').contains(QStringLiteral("\"rtc.video.mute_me\":false")),
                kWait);
        }
    }
};

// The class is declared in a .cpp, so its moc output is included below, after the full
// declaration.
QTEST_MAIN(TestDeviceController)
#include "tst_devicecontroller.moc"
