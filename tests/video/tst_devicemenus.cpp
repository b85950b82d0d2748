/*
 * Drives the camera and microphone menus against a recording engine and checks three places after
 * a step: the engine's calls and current device, the saved settings, and the rows the menu shows.
 * A test puts devices into the engine, builds a menu, and then starts it up, rebuilds its entries
 * or clicks a row. The menus are made without an engine argument and find it through a global
 * holder, so it has to be installed there before a menu is made. Where both kinds must behave
 * alike, a data column picks the kind and one body covers them.
 */
#include "video/agoraengineholder.h"
#include "video/agorarenderview.h"
#include "video/cagoracameramanager.h"
#include "video/kvaudiomenu.h"
#include "video/kvcameramenu.h"
#include "video/kvdevicecheckbox.h"
#include "video/studentviewmanager.h"
#include "video/videotileservices.h"

#include "core/kvconfig.h"
#include "core/videouids.h"
#include "platform/rtc/recordingrtcengine.h"

#include "modalanswer.h"
#include "widgetlookup.h"

#include <QAction>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidgetAction>

#include <memory>

using rtc::RecordingRtcEngine;
using rtc::RtcDevice;

namespace {

// Ids and names differ throughout, so a mix-up of id and name, or of the two devices of a kind,
// fails a comparison.
const RtcDevice FrontCamera{QStringLiteral("/dev/video0"), QStringLiteral("Front Camera")};
const RtcDevice UsbCamera{QStringLiteral("/dev/video2"), QStringLiteral("USB Camera")};
const RtcDevice Headset{QStringLiteral("alsa_input.headset"), QStringLiteral("Headset")};
const RtcDevice Builtin{QStringLiteral("alsa_input.builtin"), QStringLiteral("Built-in Microphone")};

// Answers from a plain flag whether the class is running. One object serves the whole run, and
// init() puts the flag back to false, so a test that needs a running class has to set it itself.
class ClassState : public VideoTileServices
{
public:
    bool started = false;
    bool isClassStarted() const override { return started; }
};

// What "config.ini" holds on disk.
QString stored(const QString &group, const QString &key)
{
    // Reads by path instead of asking KvConfig, so the tests compare what was written and not what
    // the object returns. An absent key reads as an empty string, the same as a key stored empty,
    // and the isEmpty() checks accept both.
    return QSettings(KvConfig::filePath(), QSettings::IniFormat).value(group + QLatin1Char('/') + key).toString();
}

// Collects the row widgets in menu order; separators and text entries are no widget actions and
// are passed over. The cast to the row type is unchecked, so it holds only while each widget
// action in these menus carries a KvDeviceCheckBox. Don't use the pointers after the next rebuild,
// which makes new rows.
QList<KvDeviceCheckBox *> rowsOf(QMenu &menu)
{
    QList<KvDeviceCheckBox *> rows;
    for (QAction *action : menu.actions()) {
        if (auto *widgetAction = qobject_cast<QWidgetAction *>(action))
            rows << static_cast<KvDeviceCheckBox *>(widgetAction->defaultWidget());
    }
    return rows;
}

// One row per device kind.
void addKindRows()
{
    // The column name has to match the QFETCH(bool, camera) of the tests that use these rows.
    QTest::addColumn<bool>("camera");
    QTest::newRow("camera") << true;
    QTest::newRow("microphone") << false;
}

// Finds an entry by its exact text. Null means that there is none, which the tests also use to
// prove an entry absent.
QAction *entry(QMenu &menu, const QString &text)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so no row sees
// devices, calls or choices left by the one before it. Only the private slots count as tests; the
// helpers above them are not run by themselves.
class TestDeviceMenus : public QObject
{
    Q_OBJECT

private:
    // Owned by the test object and valid only between init() and cleanup().
    RecordingRtcEngine *m_engine = nullptr;
    ClassState m_classState;

    // Goes back to nothing chosen and writes that out, because both the KvConfig object and its
    // file outlive a single test. The rate of -1 and the empty size are the starting point from
    // which a camera's first start is expected to arrive at 30 and 640 x 480.
    void forgetChoices()
    {
        KvConfig *config = KvConfig::instance();
        config->setCurCameraId(QString());
        config->setCurCameraName(QString());
        config->setCurMicPhoneId(QString());
        config->setCurMicPhoneName(QString());
        config->setCameraRate(-1);
        config->setCameraResolution(QSize(0, 0));
        config->save();
    }

    // Leaves a choice behind as an earlier run would have, without a menu or the engine taking
    // part. The engine's current device can therefore differ from the remembered one, which is the
    // situation several tests are about.
    void remember(bool camera, const RtcDevice &device)
    {
        KvConfig *config = KvConfig::instance();
        if (camera) {
            config->setCurCameraId(device.id);
            config->setCurCameraName(device.name);
        } else {
            config->setCurMicPhoneId(device.id);
            config->setCurMicPhoneName(device.name);
        }
        config->save();
    }

    // Hands out either kind through the common base, so that a data-driven test can hold both in
    // one variable. The caller keeps the flag, because start() needs the same one to cast the menu
    // back.
    static std::unique_ptr<KvDeviceMenu> makeMenu(bool camera)
    {
        if (camera)
            return std::make_unique<KvCameraMenu>();
        return std::make_unique<KvAudioMenu>();
    }

    // The start-up choice of the menu's kind.
    static void start(bool camera, KvDeviceMenu *menu)
    {
        // The casts are unchecked: the flag must be the one the menu was made with.
        if (camera)
            static_cast<KvCameraMenu *>(menu)->initDafaultCamera();
        else
            static_cast<KvAudioMenu *>(menu)->initDafaultMic();
    }

private slots:
    void initTestCase() { VideoTileServices::setInstance(&m_classState); }

    void init()
    {
        // A new engine starts without devices, so each test sets up just the lists it needs, and
        // an empty list needs no call.
        m_engine = new RecordingRtcEngine;
        AgoraEngineHolder::setEngineForTesting(m_engine);
        m_classState.started = false;
        forgetChoices();
    }

    void cleanup()
    {
        // The holder lets go of the engine before it is deleted; the other way round it would be
        // left pointing to a deleted object. The menus are locals of the tests and are gone by
        // now.
        AgoraEngineHolder::setEngineForTesting(nullptr);
        delete m_engine;
        m_engine = nullptr;
    }

    // With autoExclusive, Qt unchecks the other buttons of the same parent when one is checked.
    // The tests that click one row and find the other unticked build on this.
    void rowIsAnExclusiveCheckBox()
    {
        KvDeviceCheckBox row;
        QCOMPARE(row.objectName(), QStringLiteral("checkBox"));
        QVERIFY(row.autoExclusive());
        row.setDeviceID(QStringLiteral("id"));
        row.setDeviceName(QStringLiteral("name"));
        QCOMPARE(row.getDeviceID(), QStringLiteral("id"));
        QCOMPARE(row.getDeviceName(), QStringLiteral("name"));
    }

    // With nothing remembered, the start takes over the device the engine already uses. That is
    // the second of two here, so simply taking the first in the list would fail. The capture mode
    // is filled in as well, and the rate is compared as text because stored() turns each value
    // into a string.
    void firstStartAdoptsTheEnginesCamera()
    {
        m_engine->setDevices(true, {FrontCamera, UsbCamera});
        m_engine->setCurrentDevice(true, UsbCamera.id.toUtf8());
        KvCameraMenu menu;
        QCOMPARE(menu.property("deviceMenu").toBool(), true);
        QCOMPARE(menu.objectName(), QStringLiteral("kvmenu"));
        menu.initDafaultCamera();
        QCOMPARE(stored("camera", "deviceID"), UsbCamera.id);
        QCOMPARE(stored("camera", "deviceName"), UsbCamera.name);
        QCOMPARE(stored("camera", "rate"), QStringLiteral("30"));
        QCOMPARE(KvConfig::instance()->getCameraResolution(), QSize(640, 480));
        QCOMPARE(menu.getCurDeviceID(), UsbCamera.id);
        QCOMPARE(menu.getCurDeviceName(), UsbCamera.name);
    }

    void firstStartAdoptsTheEnginesMicrophone()
    {
        m_engine->setDevices(false, {Headset, Builtin});
        m_engine->setCurrentDevice(false, Builtin.id.toUtf8());
        KvAudioMenu menu;
        menu.initDafaultMic();
        // The group is spelled "micphone" in the file; under any other spelling stored() would
        // find nothing and return an empty string.
        QCOMPARE(stored("micphone", "deviceID"), Builtin.id);
        QCOMPARE(stored("micphone", "deviceName"), Builtin.name);
        // The microphone takes over no capture mode.
        QCOMPARE(KvConfig::instance()->getCameraRate(), -1);
    }

    void configuredDeviceIsChosenAgain()
    {
        m_engine->setDevices(true, {FrontCamera, UsbCamera});
        KvConfig::instance()->setCurCameraId(UsbCamera.id);
        KvConfig::instance()->setCurCameraName(UsbCamera.name);
        KvCameraMenu menu;
        // Drops the calls made while the menu was built, so the setDevice call found below must
        // come from the start-up choice.
        m_engine->clearCalls();
        menu.initDafaultCamera();
        // The recorded line holds the quoted argument too, so this checks which id was passed and
        // not only that a call took place.
        QVERIFY(m_engine->calls().contains(QStringLiteral("videoDevices.setDevice(\"/dev/video2\")")));
        QCOMPARE(m_engine->currentDevice(true), UsbCamera.id.toUtf8());
    }

    // The usual device is not plugged in at start, and the engine uses the
    // one that is there: nothing is chosen in its place and "config.ini"
    // keeps it. The menu ticks the device in use without saving it, also
    // once the remembered one is plugged in again; the next start chooses it.
    void absentRememberedDeviceStaysRemembered_data() { addKindRows(); }
    void absentRememberedDeviceStaysRemembered()
    {
        QFETCH(bool, camera);
        const RtcDevice remembered = camera ? UsbCamera : Builtin;
        const RtcDevice present = camera ? FrontCamera : Headset;
        const QString group = camera ? QStringLiteral("camera") : QStringLiteral("micphone");
        KvConfig *config = KvConfig::instance();
        // The remembered device is saved but left out of the engine's list, so the settings and
        // the engine disagree from the outset. For the camera row the file says /dev/video2 while
        // the engine uses /dev/video0.
        remember(camera, remembered);
        m_engine->setDevices(camera, {present});
        m_engine->setCurrentDevice(camera, present.id.toUtf8());

        std::unique_ptr<KvDeviceMenu> menu = makeMenu(camera);
        m_engine->clearCalls();
        start(camera, menu.get());
        // The filter matches part of a recorded line, so a setDevice call with any id would be
        // found, also one that sets the present device again.
        QVERIFY(m_engine->calls().filter(QStringLiteral("setDevice")).isEmpty());
        QCOMPARE(m_engine->currentDevice(camera), present.id.toUtf8());
        QCOMPARE(stored(group, "deviceID"), remembered.id);
        QCOMPARE(stored(group, "deviceName"), remembered.name);
        QCOMPARE(camera ? config->getCurCameraId() : config->getCurMicPhoneId(), remembered.id);

        // Missing, then plugged in while the program runs: listed, the
        // device in use ticked at every pop-up, nothing chosen or written.
        for (const bool pluggedIn : {false, true}) {
            if (pluggedIn) {
                m_engine->setDevices(camera, {present, remembered});
                // The device list changed behind the menu's back, and reset() makes it take up the
                // new one. The count is checked before the rows are built, so a list that was not
                // read again is told apart from rows that are wrong.
                menu->reset();
                QCOMPARE(menu->deviceCount(), 2);
            }
            // A second rebuild follows the first without any change between them, to catch
            // something the first one leaves behind, such as the ticked device being taken for the
            // remembered one.
            for (int popUp = 0; popUp < 2; ++popUp) {
                menu->rebuildEntries();
                const QList<KvDeviceCheckBox *> rows = rowsOf(*menu);
                QCOMPARE(rows.size(), pluggedIn ? 2 : 1);
                QCOMPARE(rows.at(0)->getDeviceID(), present.id);
                QVERIFY(rows.at(0)->isChecked());
                if (pluggedIn)
                    QVERIFY(!rows.at(1)->isChecked());
                QVERIFY(m_engine->calls().filter(QStringLiteral("setDevice")).isEmpty());
                QCOMPARE(m_engine->currentDevice(camera), present.id.toUtf8());
                QCOMPARE(stored(group, "deviceID"), remembered.id);
                QCOMPARE(stored(group, "deviceName"), remembered.name);
                QCOMPARE(camera ? config->getCurCameraId() : config->getCurMicPhoneId(), remembered.id);
            }
        }

        // The next start chooses it.
        menu = makeMenu(camera);
        // The new menu plays the part of a restarted program. The engine lists both devices by now
        // but still uses the present one, so the change to the remembered one can only come from
        // this call.
        start(camera, menu.get());
        QCOMPARE(m_engine->currentDevice(camera), remembered.id.toUtf8());
        QCOMPARE(stored(group, "deviceID"), remembered.id);
    }

    // While another device is remembered, the teacher's click on a row
    // chooses and saves its device, the ticked one included.
    // clang-format off
    void theTeachersClickChooses_data()
    {
        QTest::addColumn<bool>("camera");
        // Picks the row to click: false is the first row, which is already ticked, true the
        // second, which holds the remembered device.
        QTest::addColumn<bool>("clickRemembered");
        QTest::newRow("camera, the one in use") << true << false;
        QTest::newRow("camera, the remembered one") << true << true;
        QTest::newRow("microphone, the one in use") << false << false;
        QTest::newRow("microphone, the remembered one") << false << true;
    }
    // clang-format on
    void theTeachersClickChooses()
    {
        QFETCH(bool, camera);
        QFETCH(bool, clickRemembered);
        const RtcDevice remembered = camera ? UsbCamera : Builtin;
        const RtcDevice present = camera ? FrontCamera : Headset;
        // In the row "camera, the one in use" the remembered device is USB Camera, while the
        // present and chosen one is Front Camera. The click must then change the stored id from
        // /dev/video2 to /dev/video0, although the tick stays where it is.
        const RtcDevice chosen = clickRemembered ? remembered : present;
        const QString group = camera ? QStringLiteral("camera") : QStringLiteral("micphone");
        remember(camera, remembered);
        m_engine->setDevices(camera, {present, remembered});
        m_engine->setCurrentDevice(camera, present.id.toUtf8());
        std::unique_ptr<KvDeviceMenu> menu = makeMenu(camera);
        // There is no start() here on purpose of the setup: it would put the remembered device
        // into use, and the two would no longer differ.
        menu->rebuildEntries();
        const QList<KvDeviceCheckBox *> rows = rowsOf(*menu);
        QVERIFY(rows.at(0)->isChecked());
        m_engine->clearCalls();
        rows.at(clickRemembered ? 1 : 0)->click();
        QCOMPARE(rows.at(0)->isChecked(), !clickRemembered);
        QCOMPARE(rows.at(1)->isChecked(), clickRemembered);
        // One call also when the other row is clicked, where two rows change their state: the row
        // that loses its tick must not choose its own device.
        QCOMPARE(m_engine->calls().filter(QStringLiteral("setDevice")).size(), 1);
        QCOMPARE(m_engine->currentDevice(camera), chosen.id.toUtf8());
        QCOMPARE(stored(group, "deviceID"), chosen.id);
        QCOMPARE(stored(group, "deviceName"), chosen.name);

        // Chosen now: a click on its ticked row changes nothing more.
        m_engine->clearCalls();
        rows.at(clickRemembered ? 1 : 0)->click();
        QVERIFY(m_engine->calls().filter(QStringLiteral("setDevice")).isEmpty());
        QCOMPARE(stored(group, "deviceID"), chosen.id);
    }

    // Each row's device is named in the log as the menu is built.
    // clang-format off
    void rowsAreLogged_data()
    {
        QTest::addColumn<bool>("camera");
        // The lines are given in full, since ignoreMessage() compares the whole text. Only the
        // microphone's lines begin with the menu's name in brackets.
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("camera") << true << QStringList{"camera name: Front Camera id: /dev/video0",
                                                       "camera name: USB Camera id: /dev/video2"};
        QTest::newRow("microphone") << false
            << QStringList{"[KvAudioMenu] micphone name: Headset id: alsa_input.headset",
                           "[KvAudioMenu] micphone name: Built-in Microphone id: alsa_input.builtin"};
    }
    // clang-format on

    void rowsAreLogged()
    {
        QFETCH(bool, camera);
        QFETCH(QStringList, lines);
        if (camera)
            m_engine->setDevices(true, {FrontCamera, UsbCamera});
        else
            m_engine->setDevices(false, {Headset, Builtin});
        std::unique_ptr<KvDeviceMenu> menu = makeMenu(camera);
        // ignoreMessage() does more than hide a line: the test fails if an announced message has
        // not come by its end. The lines must be announced before the rebuild that logs them.
        for (const QString &line : qAsConst(lines))
            QTest::ignoreMessage(QtWarningMsg, qPrintable(line));
        menu->rebuildEntries();
    }

    // No devices are set, so both lists are empty. Two entries in all means that the device test
    // entry is left out too, not only the rows.
    void withoutDevicesOnlyNull()
    {
        KvCameraMenu cameras;
        KvAudioMenu microphones;
        // The casts give the braced list a single element type; without them the compiler could
        // not deduce one from two different pointer types.
        for (KvDeviceMenu *menu : {static_cast<KvDeviceMenu *>(&cameras), static_cast<KvDeviceMenu *>(&microphones)}) {
            menu->rebuildEntries();
            QCOMPARE(menu->actions().size(), 2);
            QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("NULL"));
            QVERIFY(menu->actions().at(1)->isSeparator());
        }
        // Nothing configured, nothing written.
        cameras.initDafaultCamera();
        QVERIFY(stored("camera", "deviceID").isEmpty());
    }

    // clang-format off
    void entriesFollowTheClassState_data()
    {
        QTest::addColumn<bool>("started");
        QTest::newRow("before the class") << false;
        QTest::newRow("during the class") << true;
    }
    // clang-format on
    void entriesFollowTheClassState()
    {
        QFETCH(bool, started);
        m_classState.started = started;
        m_engine->setDevices(true, {FrontCamera, UsbCamera});
        m_engine->setDevices(false, {Headset});
        KvCameraMenu cameras;
        KvAudioMenu microphones;

        // Without the teacher's tile there is no on/off entry.
        cameras.rebuildEntries();
        QVERIFY(!entry(cameras, QStringLiteral("close camera")));
        QCOMPARE(rowsOf(cameras).size(), 2);

        // The on/off entry depends on a tile with the teacher's uid being among the manager's
        // views. The tile lives on the stack, so it has to outlast each rebuild below that looks
        // at it.
        AgoraRenderView teacher(nullptr, QStringLiteral("teacher"), VideoUid::Teacher);
        StudentViewManager::instance()->append(&teacher);
        cameras.rebuildEntries();
        QAction *closeCamera = entry(cameras, QStringLiteral("close camera"));
        QVERIFY(closeCamera);
        // The two entries are enabled in turn: during the class the camera can be switched but not
        // tested, before it the other way round.
        QCOMPARE(closeCamera->isEnabled(), started);
        QCOMPARE(cameras.actions().indexOf(closeCamera), 0);
        QVERIFY(cameras.actions().at(1)->isSeparator());
        QAction *cameraTest = entry(cameras, QStringLiteral("device test"));
        QCOMPARE(cameraTest->isEnabled(), !started);
        QCOMPARE(cameras.actions().last(), cameraTest);

        // Muting changes the tile and not the entries already built; the text turns into "open
        // camera" with the rebuild. As the rebuild makes new entries, they are looked up again
        // from here on.
        teacher.muteVideo(true);
        cameras.rebuildEntries();
        QVERIFY(entry(cameras, QStringLiteral("open camera")));

        // The microphone menu: its rows, then the device test, always there;
        // no on/off entry, whatever the teacher's tile shows.
        teacher.muteMic(true);
        microphones.rebuildEntries();
        QCOMPARE(rowsOf(microphones).size(), 1);
        // One row, a separator and the device test make 3; an on/off entry would raise the count.
        QCOMPARE(microphones.actions().size(), 3);
        QVERIFY(microphones.actions().at(1)->isSeparator());
        QAction *micTest = entry(microphones, QStringLiteral("device test"));
        QCOMPARE(microphones.actions().last(), micTest);
        // Enabled in both data rows, unlike the camera's device test.
        QVERIFY(micTest->isEnabled());

        // The entries say what they do.
        QSignalSpy openClose(&cameras, &KvCameraMenu::openCloseCamera);
        QSignalSpy cameraSetting(&cameras, &KvCameraMenu::openCameraSetting);
        QSignalSpy audioSetting(&microphones, &KvAudioMenu::openAudioSetting);
        QSignalSpy openCloseMic(&microphones, &KvAudioMenu::openCloseAudio);
        // A disabled entry cannot be chosen.
        for (QAction *action :
             {entry(cameras, QStringLiteral("open camera")), entry(cameras, QStringLiteral("device test")),
              entry(microphones, QStringLiteral("device test"))}) {
            // trigger() is a call from code, so this check supplies what the user meets on screen,
            // where a disabled entry does not react.
            if (action->isEnabled())
                action->trigger();
        }
        // During the class the counts are 1, 0 and 1, before it 0, 1 and 1: the microphone's test
        // entry is chosen either way.
        QCOMPARE(openClose.size(), started ? 1 : 0);
        QCOMPARE(cameraSetting.size(), started ? 0 : 1);
        QCOMPARE(audioSetting.size(), 1);
        QCOMPARE(openCloseMic.size(), 0);
    }

    // Nothing is remembered here, in contrast to absentRememberedDeviceStaysRemembered(). In that
    // case building the entries is enough to save the device in use, without any start-up choice.
    void openingMarksTheDeviceInUseAndSavesIt()
    {
        m_engine->setDevices(true, {FrontCamera, UsbCamera});
        m_engine->setCurrentDevice(true, UsbCamera.id.toUtf8());
        KvCameraMenu menu;
        menu.rebuildEntries();
        const QList<KvDeviceCheckBox *> rows = rowsOf(menu);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0)->text(), FrontCamera.name);
        QCOMPARE(rows.at(1)->getDeviceID(), UsbCamera.id);
        QCOMPARE(rows.at(1)->height(), 40);
        QVERIFY(!rows.at(0)->isChecked());
        QVERIFY(rows.at(1)->isChecked());
        // Shown again, the device in use is written down again.
        QCOMPARE(stored("camera", "deviceID"), UsbCamera.id);
    }

    void clickingAnotherRowChoosesItsDevice_data() { addKindRows(); }
    void clickingAnotherRowChoosesItsDevice()
    {
        QFETCH(bool, camera);
        const RtcDevice first = camera ? FrontCamera : Headset;
        const RtcDevice second = camera ? UsbCamera : Builtin;
        m_engine->setDevices(camera, {first, second});
        m_engine->setCurrentDevice(camera, first.id.toUtf8());
        std::unique_ptr<KvDeviceMenu> menu;
        if (camera)
            menu = std::make_unique<KvCameraMenu>();
        else
            menu = std::make_unique<KvAudioMenu>();
        menu->rebuildEntries();
        QList<KvDeviceCheckBox *> rows = rowsOf(*menu);
        // Cleared after the rows are built, so that the single setDevice call counted below
        // belongs to the clicks.
        m_engine->clearCalls();
        rows.at(1)->click();
        QVERIFY(!rows.at(0)->isChecked());
        QVERIFY(rows.at(1)->isChecked());
        // The clicked row's device is the one in use and remembered, although
        // Qt reports the old row's uncheck after the new row's check.
        QCOMPARE(m_engine->currentDevice(camera), second.id.toUtf8());
        const QString group = camera ? QStringLiteral("camera") : QStringLiteral("micphone");
        QCOMPARE(stored(group, "deviceID"), second.id);
        QCOMPARE(stored(group, "deviceName"), second.name);
        // Chosen once: the unchecked row chooses nothing.
        QCOMPARE(m_engine->calls().filter(QStringLiteral("setDevice")).size(), 1);
        // The checked row again: nothing changes.
        rows.at(1)->click();
        // A click cannot untick the checked button of an exclusive group, so the menu is not left
        // without a ticked row.
        QVERIFY(rows.at(1)->isChecked());
        QCOMPARE(m_engine->currentDevice(camera), second.id.toUtf8());

        // The next pop-up has fresh rows with the new choice checked.
        menu->rebuildEntries();
        // The old pointers belong to the entries the rebuild has replaced, so the list is filled
        // again before use.
        rows = rowsOf(*menu);
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows.at(1)->isChecked());
    }

    void popsUpAboveThePoint()
    {
        m_engine->setDevices(true, {FrontCamera, UsbCamera});
        KvCameraMenu menu;
        menu.rebuildEntries();
        const QPoint point(300, 500);
        // With false the point is the menu's top left corner, with true its bottom left one: a
        // menu 120 pixels high would get its top at 500 - 120 = 380.
        QCOMPARE(menu.popupPosition(point, false), point);
        QCOMPARE(menu.popupPosition(point, true), QPoint(300, 500 - menu.sizeHint().height()));

        // Run modally: it opens there, and a choice closes nothing else.
        QPoint shownAt;
        // updateMenu() does not return before the menu closes, so the check is queued first and
        // runs inside the menu's own event loop. Closing the menu there is what lets the test go
        // on. The locals captured by reference are still alive, as the call below has not
        // returned.
        QTimer::singleShot(0, &menu, [&] {
            QTRY_VERIFY(menu.isVisible());
            shownAt = menu.pos();
            menu.close();
        });
        menu.updateMenu(point, true);
        QCOMPARE(shownAt.x(), 300);
        QCOMPARE(shownAt.y() + menu.sizeHint().height(), 500);
    }

    // A second camera must be noticed without touching the choice: the count goes from 1 to 2,
    // while the engine gets no setDevice call and the file keeps the first id.
    void replugReopensWithoutChanging()
    {
        m_engine->setDevices(true, {FrontCamera});
        KvConfig::instance()->setCurCameraId(FrontCamera.id);
        KvConfig::instance()->save();
        KvCameraMenu menu;
        QCOMPARE(menu.getDeviceManager()->GetDeviceCount(), 1);
        m_engine->setDevices(true, {FrontCamera, UsbCamera});
        m_engine->clearCalls();
        menu.reset();
        QCOMPARE(menu.getDeviceManager()->GetDeviceCount(), 2);
        QVERIFY(m_engine->calls().filter(QStringLiteral("setDevice")).isEmpty());
        QCOMPARE(stored("camera", "deviceID"), FrontCamera.id);
    }

    void unplugOfTheDeviceInUseChoosesAgain()
    {
        m_engine->setDevices(false, {Headset, Builtin});
        // Only the id is set, so the name found in the file at the end must have been written by
        // the menu.
        KvConfig::instance()->setCurMicPhoneId(Headset.id);
        KvAudioMenu menu;
        // The device goes after the menu was made, so the menu has to read the list anew to
        // notice. Unlike a device missing at start, one that is lost while the program runs is
        // replaced in the settings too.
        m_engine->setDevices(false, {Builtin});
        menu.resetValidateMicPhone();
        QCOMPARE(m_engine->currentDevice(false), Builtin.id.toUtf8());
        QCOMPARE(stored("micphone", "deviceID"), Builtin.id);
        QCOMPARE(stored("micphone", "deviceName"), Builtin.name);
    }

    void unplugOfTheLastDeviceTellsTheTeacher()
    {
        QWidget window;
        m_engine->setDevices(true, {FrontCamera});
        KvConfig::instance()->setCurCameraId(FrontCamera.id);
        KvConfig::instance()->setCurCameraName(FrontCamera.name);
        KvCameraMenu menu(&window);
        m_engine->setDevices(true, {});
        QString shown;
        QWidget *boxParent = nullptr;
        // The box is modal and holds up resetValidateCamera() until it is answered, so the answer
        // is arranged before the call. Text and parent are noted while the box exists; only these
        // copies are used afterwards.
        ModalAnswer::next([&](QWidget *modal) {
            shown = WidgetLookup::texts(modal);
            boxParent = modal->parentWidget();
            ModalAnswer::click(modal, QStringLiteral("pushButton_OK"));
        });
        menu.resetValidateCamera();
        QVERIFY2(shown.contains(QStringLiteral("no device, please plug-in a device!")), qPrintable(shown));
        QVERIFY(shown.contains(QStringLiteral("tip")));
        // The box belongs to the window the menu was made with, not to the menu itself.
        QCOMPARE(boxParent, &window);
        // With no device left to take over, id and name are both emptied and not kept for later.
        QVERIFY(stored("camera", "deviceID").isEmpty());
        QVERIFY(stored("camera", "deviceName").isEmpty());
    }
};

// Makes the application object that the menus need as widgets, then runs the slots. The include
// after it brings in the meta-object code, which is needed because the Q_OBJECT class is declared
// in a source file.
QTEST_MAIN(TestDeviceMenus)
#include "tst_devicemenus.moc"
