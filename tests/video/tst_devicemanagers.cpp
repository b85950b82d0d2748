/*
 * Puts the camera and the microphone manager through the same checks by way of their common base
 * class. Create() has to come first: it asks the engine for its device interface and enumerates
 * the devices once, the getters answer from what it holds, and Close() gives both back. Most tests
 * use an engine that records its calls as text, so the exact order of asking and releasing can be
 * compared; the last one uses the local engine with whatever hardware the machine has.
 */
#include "video/cagoraaudinputmanager.h"
#include "video/cagoracameramanager.h"

#include "platform/rtc/localrtcengine.h"
#include "platform/rtc/recordingrtcengine.h"

#include <QTest>

#include <memory>

using rtc::RecordingRtcEngine;
using rtc::RtcDevice;

namespace {

std::unique_ptr<CAgoraDeviceManager> makeManager(bool camera)
{
    if (camera)
        return std::make_unique<CAgoraCameraManager>();
    return std::make_unique<CAgoraAudInputManager>();
}

} // namespace

class TestDeviceManagers : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void kinds_data()
    {
        // Qt Test does not run slots ending in _data as tests, and there is no test called kinds,
        // so these rows are used only through the _data slots that call this one.
        QTest::addColumn<bool>("camera");
        QTest::newRow("cameras") << true;
        QTest::newRow("microphones") << false;
    }
    // clang-format on

    void withoutEngineEverythingIsNeutral_data() { kinds_data(); }
    // A null engine makes Create() fail, and the manager must then answer as if there were no
    // devices. GetDevice() must leave its output arguments alone on failure, hence the "kept"
    // values put in beforehand.
    void withoutEngineEverythingIsNeutral()
    {
        QFETCH(bool, camera);
        auto manager = makeManager(camera);
        QVERIFY(!manager->Create(nullptr));
        QCOMPARE(manager->GetDeviceCount(), 0);
        QString name = QStringLiteral("kept");
        QString id = QStringLiteral("kept");
        QVERIFY(!manager->GetDevice(0, name, id));
        QCOMPARE(name, QStringLiteral("kept"));
        QVERIFY(manager->GetCurDeviceID().isEmpty());
        QVERIFY(!manager->SetCurDevice(QStringLiteral("x")));
        manager->Close(); // nothing held: harmless
    }

    void listsAndChooses_data() { kinds_data(); }
    void listsAndChooses()
    {
        QFETCH(bool, camera);
        RecordingRtcEngine engine;
        // The devices have to be set before Create(), which is when the manager enumerates them.
        engine.setDevices(camera,
                          {RtcDevice{QStringLiteral("id-0"), QStringLiteral("First")},
                           RtcDevice{QStringLiteral("高清-1"), QStringLiteral("第二个")}});
        const QString prefix = camera ? QStringLiteral("videoDevices.") : QStringLiteral("audioDevices.");
        auto manager = makeManager(camera);
        QVERIFY(manager->Create(&engine));
        // The whole list is compared, so Create() may ask for one interface, 2 for cameras or 1
        // for microphones, and enumerate once, nothing more.
        QCOMPARE(engine.calls(),
                 (QStringList{QStringLiteral("queryInterface(%1)").arg(camera ? 2 : 1),
                              prefix + QStringLiteral("enumerateDevices()")}));
        QCOMPARE(manager->GetDeviceCount(), 2);

        QString name;
        QString id;
        QVERIFY(manager->GetDevice(1, name, id));
        QCOMPARE(name, QStringLiteral("第二个"));
        QCOMPARE(id, QStringLiteral("高清-1"));

        // With two devices the valid indexes are 0 and 1, so 2 and -1 are the nearest ones
        // outside.
        for (int outside : {2, -1}) {
            QString keptName = QStringLiteral("n");
            QString keptId = QStringLiteral("i");
            QVERIFY(!manager->GetDevice(outside, keptName, keptId));
            QCOMPARE(keptName, QStringLiteral("n"));
            QCOMPARE(keptId, QStringLiteral("i"));
        }

        // A non-ASCII id makes the round trip unchanged.
        QVERIFY(manager->SetCurDevice(id));
        QCOMPARE(manager->GetCurDeviceID(), QStringLiteral("高清-1"));
        QVERIFY(engine.calls().contains(prefix + QStringLiteral("setDevice(\"高清-1\")")));
        // The id is in the list, but the engine now answers -2, and SetCurDevice() must pass that
        // on as false.
        engine.setResult(prefix + QStringLiteral("setDevice"), -2);
        QVERIFY(!manager->SetCurDevice(QStringLiteral("id-0")));
    }

    // A second Create() first lets go of what the first one obtained, the collection before the
    // device interface it came from, and only then asks again. The device count of 1 shows that
    // the new list replaced the old one.
    void recreatingReleasesWhatWasHeld()
    {
        RecordingRtcEngine engine;
        CAgoraCameraManager manager;
        QVERIFY(manager.Create(&engine));
        engine.setDevices(true, {RtcDevice{QStringLiteral("new"), QStringLiteral("New camera")}});
        engine.clearCalls();
        QVERIFY(manager.Create(&engine));
        QCOMPARE(engine.calls(),
                 (QStringList{QStringLiteral("collection.release()"), QStringLiteral("videoDevices.release()"),
                              QStringLiteral("queryInterface(2)"), QStringLiteral("videoDevices.enumerateDevices()")}));
        QCOMPARE(manager.GetDeviceCount(), 1);
        engine.clearCalls();
        manager.Close();
        // The second Close() must add no calls: each release appears once in the comparison below.
        manager.Close();
        QCOMPARE(engine.calls(),
                 (QStringList{QStringLiteral("collection.release()"), QStringLiteral("videoDevices.release()")}));
    }

    // Create() can fail at two points. Without the interface there is nothing to give back; when
    // enumerating fails, the interface is already held and must be released, so that release is
    // the last call. Afterwards the getters are as neutral as without an engine.
    void failuresHoldNothing()
    {
        RecordingRtcEngine engine;
        CAgoraAudInputManager manager;
        engine.setInterfaceAvailable(rtc::AGORA_IID_AUDIO_DEVICE_MANAGER, false);
        QVERIFY(!manager.Create(&engine));
        engine.setInterfaceAvailable(rtc::AGORA_IID_AUDIO_DEVICE_MANAGER, true);
        engine.setResult(QStringLiteral("audioDevices.enumerateDevices"), -1);
        engine.clearCalls();
        QVERIFY(!manager.Create(&engine));
        QCOMPARE(engine.calls().last(), QStringLiteral("audioDevices.release()"));
        QCOMPARE(manager.GetDeviceCount(), 0);
        QVERIFY(manager.GetCurDeviceID().isEmpty());
    }

    void theLocalEngineWorksWithoutDevices_data() { kinds_data(); }
    // The number of real devices differs between machines, so the expected count is read from the
    // engine rather than written down.
    void theLocalEngineWorksWithoutDevices()
    {
        QFETCH(bool, camera);
        rtc::LocalRtcEngine engine;
        engine.deviceLister()->setVirtualDevicesEnabled(false);
        const int listed = engine
                               .devices(camera ? rtc::LocalRtcEngine::DeviceKind::Camera
                                               : rtc::LocalRtcEngine::DeviceKind::Microphone)
                               .size();
        auto manager = makeManager(camera);
        // An empty device list is no failure: Create() must succeed even when `listed` is 0.
        QVERIFY(manager->Create(&engine));
        QCOMPARE(manager->GetDeviceCount(), listed);
        // Only a machine without such hardware can check the empty answers; elsewhere this part is
        // skipped.
        if (listed == 0) {
            QVERIFY(manager->GetCurDeviceID().isEmpty());
            QString name;
            QString id;
            QVERIFY(!manager->GetDevice(0, name, id));
        }
        manager->Close();

        // The stand-in devices of a machine without hardware.
        engine.deviceLister()->setVirtualDevicesEnabled(true);
        QVERIFY(manager->Create(&engine));
        // The virtual device comes on top of the real ones: one for each kind, so a machine with
        // none now lists 1.
        QCOMPARE(manager->GetDeviceCount(), listed + 1);
    }
};

QTEST_MAIN(TestDeviceManagers)
#include "tst_devicemanagers.moc"
