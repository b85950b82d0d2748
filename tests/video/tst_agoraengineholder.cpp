/*
 * Checks the holder of the Agora engine by putting a recording engine in the place of the real one
 * and comparing the text of the calls it receives. Before each case a new recorder is installed,
 * the holder is fetched and the calls made so far are dropped, so a case sees just its own. Simple
 * requests are table driven: an action and its expected calls are matched by the row's name. The
 * other cases make the recorder return error codes, withhold an interface or fire events, and then
 * look at the holder's state or at the view that receives the events.
 */
#include "core/videouids.h"
#include "video/agoraengineholder.h"
#include "video/agoramainview.h"
#include "video/cagengineeventhandler.h"

#include "platform/rtc/recordingrtcengine.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using rtc::RecordingRtcEngine;

namespace {

// Written out here and not taken from AgoraEngineHolder::appId(), so that a change of the holder's
// id makes the test fail.
const QString AppId = QStringLiteral("5c0e8a91d3f74b26a9e1047d8b3f62ce");
// The recorder writes window ids in decimal, so 0x1234 appears as 4660 in the expected calls.
const WId Window = 0x1234;

// The recorder puts the JSON between quotes without escaping the quotes inside it, so the expected
// text must not escape them either.
QString parameterCall(const QString &json)
{
    return QStringLiteral("parameter.setParameters(\"%1\")").arg(json);
}

// Wraps the calls that go through the engine's parameter interface. The holder queries it for each
// request and releases it afterwards, so a forgotten release shows up as a missing last entry.
QStringList withParameters(const QStringList &inner)
{
    return QStringList{QStringLiteral("queryInterface(3)")} + inner
        + QStringList{QStringLiteral("parameter.release()")};
}

// The 15 is the one the capture actions pass to enableScreenCapture(). Only the size differs from
// row to row.
QString captureRequest(int width, int height)
{
    return QStringLiteral("{%1, %2, 15, 0, true}").arg(width).arg(height);
}

} // namespace

class TestAgoraEngineHolder : public QObject
{
    Q_OBJECT

private:
    // Owned by the test: created in init() and deleted in cleanup(), once the holder no longer
    // uses it.
    RecordingRtcEngine *m_engine = nullptr;
    // Borrowed from AgoraEngineHolder::instance(); the test must not delete it.
    AgoraEngineHolder *m_holder = nullptr;
    // The key is the name of the row in callSequence_data() that lists the calls the action should
    // cause. A new action needs a row of the same name, and the other way round.
    QHash<QString, std::function<void(AgoraEngineHolder *)>> m_actions;

private slots:
    void initTestCase()
    {
        // The actions run long after this function has returned, so those that need the region
        // capture it by value and pass the address of their own copy.
        const QRect region(10, 20, 300, 200);
        m_actions = {
            {"instance with empty id", [](AgoraEngineHolder *) { AgoraEngineHolder::instance(QString()); }},
            {"instance with id", [](AgoraEngineHolder *) { AgoraEngineHolder::instance(AgoraEngineHolder::appId()); }},
            {"join", [](AgoraEngineHolder *h) { h->joinChannel(QStringLiteral("70000"), VideoUid::Teacher, 5); }},
            {"join sharing a screen",
             [this](AgoraEngineHolder *h) {
                 // Switching to sharing is only preparation, so whatever it records is dropped and
                 // the row lists the calls of the join alone. The action captures this and not the
                 // engine, because each row gets a new engine from init().
                 h->setScreenShareClient(true);
                 m_engine->clearCalls();
                 h->joinChannel(QStringLiteral("70000"), VideoUid::SharedWindow, 0);
             }},
            {"leave", [](AgoraEngineHolder *h) { h->leaveChannel(); }},
            {"preview on", [](AgoraEngineHolder *h) { h->setLocalPreview(Window, true); }},
            {"preview off", [](AgoraEngineHolder *h) { h->setLocalPreview(Window, false); }},
            {"mute local video", [](AgoraEngineHolder *h) { h->muteLocalVideo(true); }},
            {"unmute local video", [](AgoraEngineHolder *h) { h->muteLocalVideo(false); }},
            {"local render on", [](AgoraEngineHolder *h) { h->setLocalRender(true); }},
            {"local render off", [](AgoraEngineHolder *h) { h->setLocalRender(false); }},
            {"video on", [](AgoraEngineHolder *h) { h->enableVideo(true); }},
            {"video off", [](AgoraEngineHolder *h) { h->enableVideo(false); }},
            {"audio off", [](AgoraEngineHolder *h) { h->enableAudio(false); }},
            {"broadcaster", [](AgoraEngineHolder *h) { h->setClientRole(1, QStringLiteral("ignored")); }},
            {"publish",
             [](AgoraEngineHolder *h) { h->addPublishStreamUrl(QStringLiteral("rtmp://s/x&plan_id=7"), true); }},
            {"unpublish",
             [](AgoraEngineHolder *h) { h->removePublishStreamUrl(QStringLiteral("rtmp://s/x&plan_id=7")); }},
            {"capture window", [](AgoraEngineHolder *h) { h->enableScreenCapture(Window, 15, nullptr, true, 0); }},
            {"capture desktop", [](AgoraEngineHolder *h) { h->enableScreenCapture(0, 15, nullptr, true, 0); }},
            {"capture window region",
             [region](AgoraEngineHolder *h) { h->enableScreenCapture(Window, 15, &region, true, 0); }},
            {"capture desktop region",
             [region](AgoraEngineHolder *h) { h->enableScreenCapture(0, 15, &region, true, 0); }},
            {"capture off", [](AgoraEngineHolder *h) { h->enableScreenCapture(Window, 15, nullptr, false, 0); }},
        };
    }

    void init()
    {
        m_engine = new RecordingRtcEngine;
        // The engine has to be in place before the holder is fetched, and the calls are cleared
        // last so that nothing from this setup gets into a case's list.
        AgoraEngineHolder::setEngineForTesting(m_engine);
        m_holder = AgoraEngineHolder::instance(QString());
        m_engine->clearCalls();
    }

    void cleanup()
    {
        // The holder lets go of the engine before it is deleted; the other order would leave it
        // with a dangling pointer.
        AgoraEngineHolder::setEngineForTesting(nullptr);
        delete m_engine;
        m_engine = nullptr;
    }

    // clang-format off
    void callSequence_data()
    {
        QTest::addColumn<QStringList>("calls");
        // The whole desktop across all screens, which depends on the machine, so the expected
        // rectangle is built at run time.
        const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
        const QString desktopRect = QStringLiteral("{%1, %2, %3, %4}")
                                        .arg(desktop.x()).arg(desktop.y()).arg(desktop.width()).arg(desktop.height());

        // An empty id just fetches the holder and must not touch the engine. init() relies on
        // this.
        QTest::newRow("instance with empty id") << QStringList();
        QTest::newRow("instance with id")
            << QStringList{QStringLiteral("initialize(handler, \"%1\", null)").arg(AppId)};
        // 900000 is VideoUid::Teacher. The action's last argument, 5, does not show in the
        // engine's call.
        QTest::newRow("join") << QStringList{QStringLiteral("joinChannel(null, \"70000\", null, 900000)")};
        // A sharing client sets the camera index before it joins, and it joins as 900001,
        // VideoUid::SharedWindow.
        QTest::newRow("join sharing a screen")
            << withParameters({parameterCall(R"({"che.video.local.camera_index":1024})")})
                   + QStringList{QStringLiteral("joinChannel(null, \"70000\", null, 900001)")};
        // Leaving stops the preview first, even though this action never started one.
        QTest::newRow("leave") << QStringList{QStringLiteral("stopPreview()"), QStringLiteral("leaveChannel()")};
        // The view has to be set up before the preview starts; the order of the two calls is part
        // of the check.
        QTest::newRow("preview on") << QStringList{QStringLiteral("setupLocalVideo({4660, 1, 0})"),
                                                   QStringLiteral("startPreview()")};
        QTest::newRow("preview off") << QStringList{QStringLiteral("stopPreview()")};
        // Muting sets two switches with opposite values in a single call: mute_me becomes true and
        // send becomes false. Unmuting turns both round.
        QTest::newRow("mute local video")
            << withParameters({parameterCall(R"({"rtc.video.mute_me":true,"che.video.local.send":false})")});
        QTest::newRow("unmute local video")
            << withParameters({parameterCall(R"({"rtc.video.mute_me":false,"che.video.local.send":true})")});
        QTest::newRow("local render on") << withParameters({parameterCall(R"({"che.video.local.render":true})")});
        QTest::newRow("local render off") << withParameters({parameterCall(R"({"che.video.local.render":false})")});
        QTest::newRow("video on") << QStringList{QStringLiteral("enableVideo()")};
        QTest::newRow("video off") << QStringList{QStringLiteral("disableVideo()")};
        QTest::newRow("audio off") << QStringList{QStringLiteral("disableAudio()")};
        // The text the action passes along with the role must not reach the engine.
        QTest::newRow("broadcaster") << QStringList{QStringLiteral("setClientRole(1)")};
        // The address goes through whole; the part from "&plan_id" on is neither cut off nor
        // escaped.
        QTest::newRow("publish") << QStringList{QStringLiteral("addPublishStreamUrl(\"rtmp://s/x&plan_id=7\", true)")};
        QTest::newRow("unpublish") << QStringList{QStringLiteral("removePublishStreamUrl(\"rtmp://s/x&plan_id=7\")")};
        // Without an X server a foreign window has no known size.
        QTest::newRow("capture window")
            << withParameters({QStringLiteral("startScreenCaptureByWindowId(4660, {0, 0, 0, 0}, %1)")
                                   .arg(captureRequest(0, 0))});
        // Window 0 stands for the desktop. Without a region the inner rectangle stays empty and
        // the requested size is that of the whole desktop.
        QTest::newRow("capture desktop")
            << withParameters({QStringLiteral("startScreenCaptureByScreenRect(%1, {0, 0, 0, 0}, %2)")
                                   .arg(desktopRect, captureRequest(desktop.width(), desktop.height()))});
        // With a region the requested size is the region's, 300 by 200, so the unknown size of the
        // window does not matter.
        QTest::newRow("capture window region")
            << withParameters({QStringLiteral("startScreenCaptureByWindowId(4660, {10, 20, 300, 200}, %1)")
                                   .arg(captureRequest(300, 200))});
        // For the desktop the region is passed twice, as the screen rectangle and as the region
        // within it.
        QTest::newRow("capture desktop region")
            << withParameters({QStringLiteral("startScreenCaptureByScreenRect({10, 20, 300, 200}, {10, 20, 300, 200}, %1)")
                                   .arg(captureRequest(300, 200))});
        // Stopping needs neither the window nor the rate, though the action passes both.
        QTest::newRow("capture off") << withParameters({QStringLiteral("stopScreenCapture()")});
    }
    // clang-format on

    void callSequence()
    {
        QFETCH(QStringList, calls);
        const auto action = m_actions.value(QString::fromLatin1(QTest::currentDataTag()));
        // value() returns an empty function for a row without an action, and calling that would
        // throw. This turns a mistyped name into an ordinary failure.
        QVERIFY(action);
        action(m_holder);
        // Compares the complete list, so an extra call or a changed order fails as well as a
        // missing one.
        QCOMPARE(m_engine->calls(), calls);
    }

    void initialisationHandsOverTheEventHandler()
    {
        AgoraEngineHolder::instance(AgoraEngineHolder::appId());
        // The cast gives both sides the same pointer type, which QCOMPARE needs.
        QCOMPARE(m_engine->handler(), static_cast<rtc::IRtcEngineEventHandler *>(CAGEngineEventHandler::instance()));
        QCOMPARE(AgoraEngineHolder::lastAppId(), AppId);
        // An empty id neither initialises again nor forgets the id.
        m_engine->clearCalls();
        QCOMPARE(AgoraEngineHolder::instance(QString()), m_holder);
        QVERIFY(m_engine->calls().isEmpty());
        QCOMPARE(AgoraEngineHolder::lastAppId(), AppId);
        QCOMPARE(AgoraEngineHolder::appId(), AppId);
        QVERIFY(!m_holder->sdkVersion().isEmpty());
    }

    void eventsFromTheEngineReachTheReceiver()
    {
        AgoraMainView view;
        // The engine learns its event handler from the initialisation, so this has to come before
        // fire().
        AgoraEngineHolder::instance(AgoraEngineHolder::appId());
        m_holder->setReceiverWindow(&view);
        QSignalSpy joined(&view, &AgoraMainView::joinSuccessed);
        QSignalSpy userJoined(&view, &AgoraMainView::rebindView);
        m_engine->fire([](rtc::IRtcEngineEventHandler &h) {
            h.onJoinChannelSuccess("70000", VideoUid::Teacher, 3);
            h.onUserJoined(VideoUid::SharedWindow, 4);
        });
        // Waits with the event loop running, so delivery need not be immediate. The user's event
        // is fired second, so once it has arrived the join is expected to be there too and is
        // compared without waiting.
        QTRY_COMPARE(userJoined.count(), 1);
        QCOMPARE(joined.count(), 1);
        QCOMPARE(userJoined.at(0).at(0).value<rtc::uid_t>(), rtc::uid_t(VideoUid::SharedWindow));
        // The view lives on the stack of this function, so the holder must forget it before it is
        // destroyed.
        m_holder->setReceiverWindow(nullptr);
    }

    void stateFollowsTheEngineAnswers()
    {
        // A join the engine refuses must leave no channel name behind. When it accepts, channel
        // and joined state follow from the return value alone, as no event is fired here.
        m_engine->setResult(QStringLiteral("joinChannel"), -17);
        QVERIFY(!m_holder->joinChannel(QStringLiteral("70000"), VideoUid::Teacher));
        QVERIFY(m_holder->channel().isEmpty());
        m_engine->setResult(QStringLiteral("joinChannel"), 0);
        QVERIFY(m_holder->joinChannel(QStringLiteral("70000"), VideoUid::Teacher));
        QCOMPARE(m_holder->channel(), QStringLiteral("70000"));
        QVERIFY(m_holder->isJoined());
        QVERIFY(m_holder->leaveChannel());
        QVERIFY(!m_holder->isJoined());

        // Video and audio differ here: a failed enableVideo() leaves the video state off, while
        // the audio switch changes even if the engine reports an error.
        m_engine->setResult(QStringLiteral("enableVideo"), -1);
        QVERIFY(!m_holder->enableVideo(true));
        QVERIFY(!m_holder->isVideoOn());
        m_engine->setResult(QStringLiteral("disableAudio"), -1);
        QVERIFY(!m_holder->enableAudio(false));
        QVERIFY2(!m_holder->isAudioOn(), "the audio switch is kept whatever the answer");

        // A stop that fails keeps the capturing state, because the engine may still be capturing.
        m_engine->setResult(QStringLiteral("stopScreenCapture"), -1);
        QVERIFY(m_holder->enableScreenCapture(0, 15, nullptr, true, 0));
        QVERIFY(m_holder->isCapturing());
        QVERIFY(!m_holder->enableScreenCapture(0, 15, nullptr, false, 0));
        QVERIFY(m_holder->isCapturing());

        m_holder->setClientRole(1);
        QCOMPARE(m_holder->clientRole(), 1);
    }

    void parametersNeedTheInterface()
    {
        m_engine->setInterfaceAvailable(rtc::AGORA_IID_RTC_ENGINE_PARAMETER, false);
        QVERIFY(!m_holder->muteLocalVideo(true));
        QVERIFY(!m_holder->setLogFile(QStringLiteral("/tmp/x.log")));
        // Without the interface nothing is set and nothing is released. There are two queries
        // because the second request asks again instead of remembering the first failure.
        QCOMPARE(m_engine->calls(),
                 (QStringList{QStringLiteral("queryInterface(3)"), QStringLiteral("queryInterface(3)")}));
        m_engine->setInterfaceAvailable(rtc::AGORA_IID_RTC_ENGINE_PARAMETER, true);
        // With the interface back, an error from setParameters() itself must also come through as
        // false.
        m_engine->setResult(QStringLiteral("parameter.setParameters"), -2);
        QVERIFY(!m_holder->setLocalRender(true));
    }

    // clang-format off
    void logFile_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("helper");
        QTest::addColumn<QString>("expected");
        const QString folder = QDir::tempPath();
        const QString existing = folder + QStringLiteral("/existing.log");
        QFile file(existing);
        // Creates the file, since the rows turn on whether the given path exists.
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QString beside = QCoreApplication::applicationDirPath();

        // A path that exists is used as given, and that holds for a folder too. Any other path is
        // dropped in favour of a fixed file name beside the program.
        QTest::newRow("existing file") << existing << false << existing;
        QTest::newRow("existing folder") << folder << false << folder;
        QTest::newRow("new file") << folder + QStringLiteral("/duvid/client_1.log") << false
                                  << beside + QStringLiteral("/agora_log_orbel.log");
        QTest::newRow("no path") << QString() << false << beside + QStringLiteral("/agora_log_orbel.log");
        // The helper's own setter falls back to a different file name than the client's.
        QTest::newRow("helper, new file") << folder + QStringLiteral("/duvid/shared_1.log") << true
                                          << beside + QStringLiteral("/agora_share_log_orbel.log");
    }
    // clang-format on

    void logFile()
    {
        QFETCH(QString, given);
        QFETCH(bool, helper);
        QFETCH(QString, expected);
        // Both setters follow the same rule for existing paths, so one table serves both.
        QVERIFY(helper ? m_holder->setLogFilePath(given) : m_holder->setLogFile(given));
        QCOMPARE(m_engine->calls(),
                 withParameters({QStringLiteral("parameter.convertPath(\"%1\")").arg(expected),
                                 QStringLiteral("parameter.setString(\"rtc.log_file\", \"%1\")").arg(expected)}));
    }

    void logFileKeepsThePathWhenItCannotBeConverted()
    {
        // If the conversion fails, the path is set unconverted and the request still succeeds, so
        // logging does not depend on convertPath().
        m_engine->setResult(QStringLiteral("parameter.convertPath"), -1);
        QVERIFY(m_holder->setLogFile(QString()));
        QVERIFY(m_engine->calls().contains(
            QStringLiteral("parameter.setString(\"rtc.log_file\", \"%1/agora_log_orbel.log\")")
                .arg(QCoreApplication::applicationDirPath())));
    }

    void transcodingIsForwardedWithItsUsers()
    {
        // The transcoding settings only point to this array, so it has to stay alive during the
        // call.
        rtc::TranscodingUser users[2];
        users[0].uid = VideoUid::Teacher;
        users[0].width = 1280;
        users[0].height = 900;
        users[1].uid = 1001;
        rtc::LiveTranscoding transcoding;
        transcoding.width = 1280;
        transcoding.height = 900;
        transcoding.userCount = 2;
        transcoding.transcodingUsers = users;
        // This method hands back the engine's number, where 0 is success, unlike the requests
        // above that answer with a bool.
        QCOMPARE(m_holder->setLiveTranscoding(transcoding), 0);
        QCOMPARE(m_engine->lastTranscodingUsers().size(), 2);
        QCOMPARE(m_engine->lastTranscodingUsers().at(1).uid, rtc::uid_t(1001));
        // The first user's uid, width and height are the ones set above. The other numbers, such
        // as the 1 near the end, are initial values of the structure and show that unset fields
        // are forwarded unchanged.
        QVERIFY(m_engine->calls().value(0).contains(QStringLiteral("users 2: [{900000, 0, 0, 1280, 900, 0, 1, 0}")));
    }
};

// The rows ask for the primary screen, so a full GUI application object is needed.
QTEST_MAIN(TestAgoraEngineHolder)
#include "tst_agoraengineholder.moc"
