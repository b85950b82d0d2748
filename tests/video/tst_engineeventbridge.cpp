/*
 * Calls the engine's callbacks on a second thread and checks what comes out on the GUI thread. A
 * test sets a view as receiver of the one handler instance, runs callbacks through a short-lived
 * thread, then delivers the posted events and compares the view's signals or the captured log
 * lines with what it expects. A callback meant for the view travels as an event holding a counted
 * record. That count must be zero before and after each test, which ties a leaked record to the
 * test that made it.
 */
#include "core/videouids.h"
#include "video/agoramainview.h"
#include "video/cagengineeventhandler.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <functional>
#include <thread>

namespace {

// Filled on whichever thread logs, with no lock. The tests read it only after fromEngineThread has
// joined its thread.
QStringList g_messages;
// Those of them written at debug level.
QStringList g_debugMessages;
QtMessageHandler g_previousHandler = nullptr;

// Records the message, then passes it on to the handler installed before, so that the test run's
// own output still shows it.
void captureMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_messages << message;
    if (type == QtDebugMsg)
        g_debugMessages << message;
    g_previousHandler(type, context, message);
}

// Runs `event` on a thread of its own, as the engine's threads call the handler.
void fromEngineThread(const std::function<void(CAGEngineEventHandler &)> &event)
{
    // The join means that on return every callback has finished and whatever it posted is queued.
    // It also lets `event` capture the caller's locals by reference.
    std::thread thread([&] { event(*CAGEngineEventHandler::instance()); });
    thread.join();
}

} // namespace

class TestEngineEventBridge : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { g_previousHandler = qInstallMessageHandler(captureMessages); }

    void init()
    {
        // The message handler stays installed for the whole run, so lines of an earlier test or
        // data row would otherwise satisfy a later `contains`.
        g_messages.clear();
        g_debugMessages.clear();
        QCOMPARE(EngineEventRecord::liveCount(), 0);
    }

    // Runs once the test function has returned and its local view is gone. The receiver is cleared
    // first, then events still queued for any object are delivered, and only then is a remaining
    // record counted as a leak.
    void cleanup()
    {
        CAGEngineEventHandler::instance()->setReceiver(nullptr);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(EngineEventRecord::liveCount(), 0);
    }

    // Each signal adds one text to `order`, so a single list comparison covers the sequence, the
    // arguments and the absence of extra signals.
    void signalsArriveOnTheGuiThreadInOrderWithTheirArguments()
    {
        AgoraMainView view;
        CAGEngineEventHandler::instance()->setReceiver(&view);
        QStringList order;
        QThread *signalThread = nullptr;
        auto note = [&](const QString &what) {
            order << what;
            signalThread = QThread::currentThread();
        };
        connect(&view, &AgoraMainView::joinSuccessed, this, [&] { note(QStringLiteral("join")); });
        connect(&view, &AgoraMainView::rebindView, this,
                [&](rtc::uid_t uid) { note(QStringLiteral("rebind %1").arg(uid)); });
        connect(&view, &AgoraMainView::userMuteVedio, this,
                [&](rtc::uid_t uid, bool mute) { note(QStringLiteral("video %1 %2").arg(uid).arg(mute)); });
        connect(&view, &AgoraMainView::userMuteAudio, this,
                [&](rtc::uid_t uid, bool mute) { note(QStringLiteral("audio %1 %2").arg(uid).arg(mute)); });
        connect(&view, &AgoraMainView::firstRemoteVideoFrame, this,
                [&](rtc::uid_t uid) { note(QStringLiteral("first video %1").arg(uid)); });
        connect(&view, &AgoraMainView::firstRemoteAudioFrame, this,
                [&](rtc::uid_t uid) { note(QStringLiteral("first audio %1").arg(uid)); });
        connect(&view, &AgoraMainView::lastmileQuality, this,
                [&](int q) { note(QStringLiteral("lastmile %1").arg(q)); });
        connect(&view, &AgoraMainView::userLeaveChannel, this,
                [&](rtc::uid_t uid) { note(QStringLiteral("offline %1").arg(uid)); });
        connect(&view, &AgoraMainView::leaveChannel, this, [&] { note(QStringLiteral("leave")); });

        fromEngineThread([](CAGEngineEventHandler &h) {
            h.onJoinChannelSuccess("70000", VideoUid::Teacher, 12);
            // This uid lies above the signed 32-bit maximum, 2147483647. Passed through a signed
            // int on its way it would come out as -294967295 instead of 4000000001.
            h.onUserJoined(4000000001u, 3);
            h.onUserMuteVideo(1001, true);
            h.onUserMuteAudio(1001, false);
            h.onFirstRemoteVideoFrame(1001, 640, 360, 5);
            h.onFirstRemoteAudioFrame(1001, 6);
            h.onLastmileQuality(4);
            h.onUserOffline(1001, 0);
            h.onLeaveChannel(rtc::RtcStats());
        });
        QVERIFY(order.isEmpty()); // nothing is handled on the engine's thread
        // Runs the event loop until all nine callbacks have been noted or the default timeout ends
        // the wait.
        QTRY_COMPARE(order.size(), 9);
        // The booleans print as numbers: mute true gives "video 1001 1" and false gives "audio
        // 1001 0".
        QCOMPARE(order,
                 (QStringList{QStringLiteral("join"), QStringLiteral("rebind 4000000001"),
                              QStringLiteral("video 1001 1"), QStringLiteral("audio 1001 0"),
                              QStringLiteral("first video 1001"), QStringLiteral("first audio 1001"),
                              QStringLiteral("lastmile 4"), QStringLiteral("offline 1001"), QStringLiteral("leave")}));
        QCOMPARE(signalThread, QThread::currentThread());
    }

    // clang-format off
    void volumeIndication_data()
    {
        QTest::addColumn<int>("speakers");
        QTest::newRow("none") << 0;
        QTest::newRow("three") << 3;
    }
    // clang-format on

    void volumeIndication()
    {
        QFETCH(int, speakers);
        AgoraMainView view;
        CAGEngineEventHandler::instance()->setReceiver(&view);
        QSignalSpy spy(&view, &AgoraMainView::volumeChanged);
        QVector<rtc::AudioVolumeInfo> infos;
        // Three speakers get the uids 100, 101 and 102 with the volumes 0, 10 and 20, so a swapped
        // or repeated entry shows up in the comparison below.
        for (int i = 0; i < speakers; ++i)
            infos.append(rtc::AudioVolumeInfo{rtc::uid_t(100 + i), unsigned(10 * i), 1});
        fromEngineThread([&](CAGEngineEventHandler &h) {
            h.onAudioVolumeIndication(infos.constData(), unsigned(infos.size()), 99);
            h.onAudioVolumeIndication(nullptr, 5, 0); // a count without speakers is none
        });
        // Delivers the view's queued events at once, without an event loop. That is enough because
        // the engine thread has already been joined.
        QCoreApplication::sendPostedEvents(&view);
        // With three speakers only the first of the two calls counts, giving one signal. With
        // none, neither call may emit an empty list.
        QCOMPARE(spy.count(), speakers ? 1 : 0);
        if (speakers) {
            const auto list = spy.at(0).at(0).value<QList<rtc::AudioVolumeInfo>>();
            QCOMPARE(list.size(), 3);
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(list.at(i).uid, rtc::uid_t(100 + i));
                QCOMPARE(list.at(i).volume, unsigned(10 * i));
            }
        }
    }

    // clang-format off
    void deviceStates_data()
    {
        QTest::addColumn<bool>("camera");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("expected");
        // The two kinds of device differ in the state that means removal: 8 for the camera, 4 for
        // the microphone. Each kind must ignore the other's number, which is what the rows with an
        // empty expectation check.
        QTest::newRow("camera unplugged") << true << 8 << "camera out";
        QTest::newRow("camera plugged") << true << 1 << "camera in";
        QTest::newRow("camera not present") << true << 4 << "";
        QTest::newRow("microphone not present") << false << 4 << "mic out";
        QTest::newRow("microphone plugged") << false << 1 << "mic in";
        QTest::newRow("microphone unplugged") << false << 8 << "";
    }
    // clang-format on

    void deviceStates()
    {
        QFETCH(bool, camera);
        QFETCH(int, state);
        QFETCH(QString, expected);
        AgoraMainView view;
        CAGEngineEventHandler::instance()->setReceiver(&view);
        QStringList seen;
        // Each signal appends a pair, its name and then the device id, so index 0 tells which
        // signal came and index 1 what it carried.
        connect(&view, &AgoraMainView::cameraPlugOut, this, [&](const QString &id) { seen << "camera out" << id; });
        connect(&view, &AgoraMainView::cameraPlugIn, this, [&](const QString &id) { seen << "camera in" << id; });
        connect(&view, &AgoraMainView::micPlugOut, this, [&](const QString &id) { seen << "mic out" << id; });
        connect(&view, &AgoraMainView::micPlugIn, this, [&](const QString &id) { seen << "mic in" << id; });
        fromEngineThread([&](CAGEngineEventHandler &h) {
            if (camera)
                h.onVideoDeviceStateChanged("/dev/video0 摄像头", 3, state);
            else
                h.onAudioDeviceStateChanged("麦克风", 1, state);
        });
        QCoreApplication::sendPostedEvents(&view);
        const QString line = camera
            ? QStringLiteral("[Agora Message] onVideoDeviceStateChanged state: %1 device id: "
                             "/dev/video0 摄像头")
            : QStringLiteral("[Agora Message] onAudioDeviceStateChanged state: %1 device id: 麦克风");
        // The log line is required for every row, including those whose state leads to no signal.
        QVERIFY2(g_messages.contains(line.arg(state)), qPrintable(g_messages.join(QLatin1Char('\n'))));
        if (expected.isEmpty()) {
            QVERIFY(seen.isEmpty());
        } else {
            // `value` returns an empty string for an index out of range, so a missing signal fails
            // the comparison instead of stopping the program.
            QCOMPARE(seen.value(0), expected);
            QCOMPARE(seen.value(1), camera ? QStringLiteral("/dev/video0 摄像头") : QStringLiteral("麦克风"));
        }
    }

    // clang-format off
    void errorsAreLogged_data()
    {
        QTest::addColumn<bool>("withText");
        QTest::newRow("with text") << true;
        QTest::newRow("without text") << false;
    }
    // clang-format on

    void errorsAreLogged()
    {
        QFETCH(bool, withText);
        AgoraMainView view;
        CAGEngineEventHandler::instance()->setReceiver(&view);
        fromEngineThread(
            [&](CAGEngineEventHandler &h) { h.onError(17, withText ? "join channel rejected" : nullptr); });
        QCoreApplication::sendPostedEvents(&view);
        // Compared with `withText` rather than merely verified, so a null text must also leave no
        // such line. The line with the error number is required in both cases.
        QCOMPARE(g_messages.contains(QStringLiteral("[Agora Message] agora err: join channel rejected")), withText);
        QVERIFY(g_messages.contains(QStringLiteral("[Agora Message]error id: 17")));
    }

    // Posts straight to the view, past the handler, to show that a record is freed whether or not
    // the view acts on its message. The 36 events cover the offsets 1 to 0x24.
    void unfollowedMessagesAreReleased()
    {
        AgoraMainView view;
        QSignalSpy anySignal(&view, &AgoraMainView::joinSuccessed);
        for (int id = 1; id <= 0x24; ++id) {
            // Every number of the range, with a record of a type it never carries.
            QCoreApplication::postEvent(
                &view, new AgoraEngineEvent(AgoraEngineEvent::MessageBase + id, std::make_unique<LastmileRecord>()));
        }
        QVERIFY(EngineEventRecord::liveCount() > 0);
        // Qt owns a posted event and deletes it after delivery, and the event takes its record
        // with it.
        QCoreApplication::sendPostedEvents(&view);
        QCOMPARE(EngineEventRecord::liveCount(), 0);
        QCOMPARE(anySignal.count(), 1); // the join carries no arguments to check
    }

    void eventsWithoutReceiverAreDropped()
    {
        CAGEngineEventHandler::instance()->setReceiver(nullptr);
        fromEngineThread([](CAGEngineEventHandler &h) { h.onUserJoined(1, 0); });
        // Read without delivering anything first, so it also fails if the record is merely waiting
        // in a queue.
        QCOMPARE(EngineEventRecord::liveCount(), 0);
    }

    void eventsForAGoneViewLeakNothing()
    {
        // Held by pointer so that the view can be destroyed in mid-test, while its events are
        // still pending.
        auto view = std::make_unique<AgoraMainView>();
        CAGEngineEventHandler::instance()->setReceiver(view.get());
        QSignalSpy joined(view.get(), &AgoraMainView::joinSuccessed);
        fromEngineThread([](CAGEngineEventHandler &h) {
            h.onJoinChannelSuccess("70000", VideoUid::Teacher, 1);
            h.onUserJoined(1001, 1);
            h.onError(1, "never seen");
        });
        QCOMPARE(EngineEventRecord::liveCount(), 3); // posted, not yet delivered
        // Destroying a QObject removes the events still queued for it and deletes them, so the
        // three records must go without being handled.
        view.reset();
        QCOMPARE(EngineEventRecord::liveCount(), 0);
        // The handler has to drop its pointer by itself when the view dies, since nobody calls
        // setReceiver here. The callback that follows would otherwise post to a destroyed object.
        QCOMPARE(CAGEngineEventHandler::instance()->receiver(), nullptr);
        // Later events find no receiver.
        fromEngineThread([](CAGEngineEventHandler &h) { h.onUserJoined(1002, 1); });
        QCoreApplication::sendPostedEvents();
        QCOMPARE(EngineEventRecord::liveCount(), 0);
    }

    void streamPublishingIsOnlyLogged()
    {
        AgoraMainView view;
        CAGEngineEventHandler::instance()->setReceiver(&view);
        fromEngineThread([](CAGEngineEventHandler &h) {
            h.onStreamPublished("rtmp://s/x", 0);
            h.onStreamPublished("rtmp://s/y", 5);
            h.onStreamUnpublished("rtmp://s/x");
        });
        // Checked before any delivery: these callbacks must not create a record that outlives the
        // call.
        QCOMPARE(EngineEventRecord::liveCount(), 0);
        // One debug line each, with the engine's code whatever it is.
        QCOMPARE(g_debugMessages.filter(QStringLiteral("onStream")),
                 (QStringList{"[CAGEngineEventHandler] onStreamPublished url: rtmp://s/x error: 0",
                              "[CAGEngineEventHandler] onStreamPublished url: rtmp://s/y error: 5",
                              "[CAGEngineEventHandler] onStreamUnpublished url: rtmp://s/x"}));
        // Three matches among messages of all levels, the same number as at debug level, means
        // that none was also written as a warning or error.
        QCOMPARE(g_messages.filter(QStringLiteral("onStream")).size(), 3);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output is included below, after
// the definition it needs.
QTEST_MAIN(TestEngineEventBridge)
#include "tst_engineeventbridge.moc"
