/*
 * Feeds commands and engine events to a MainWindow in the test's own process and checks the engine
 * calls, log lines and signals that come out. A recording engine takes the real one's place
 * through AgoraEngineHolder, keeps each call as text and fires events when a test asks. The usual
 * path is a command that stores a window id, a command that names the channel, a join event fired
 * by the test, and a capture that starts a moment later. Because of that delay, captures are
 * awaited rather than compared at once. The holder is shared state, so the engine must be set
 * before the window is built and must outlive it.
 */
#include "core/videouids.h"
#include "snapwell/mainwindow.h"
#include "snapwell/vedioview.h"

#include "platform/capturecommand.h"
#include "platform/rtc/recordingrtcengine.h"
#include "video/agoraengineholder.h"

#include "expectnothing.h"

#include "loglines.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

using platform::CaptureCommand;
using rtc::RecordingRtcEngine;

namespace {

// One call of handleCommand. The code is a plain number, so a row can also hold codes that mean
// nothing, such as 999.
struct Step
{
    quint32 code;
    QByteArray payload;
};

} // namespace

// Lets the test table carry a list of steps as a column. The macro has to stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Step>)

// The helper's window and its commands, against the recording engine.
class TestSnapwellCommands : public QObject
{
    Q_OBJECT

private:
    // Owned here; the holder only gets the raw pointer. The window is declared after the engine
    // and so is destroyed before it.
    std::unique_ptr<RecordingRtcEngine> m_engine;
    std::unique_ptr<MainWindow> m_window;

    // The start and stop calls of the capture, in order and cut down to what the tests compare.
    // The arguments are dropped, except the window id: a call that begins
    // "startScreenCaptureByWindowId(6699," becomes "startScreenCaptureByWindowId 6699".
    QStringList captureCalls() const
    {
        QStringList calls;
        for (const QString &call : m_engine->calls()) {
            if (call.contains(QLatin1String("ScreenCapture")))
                calls << call.section('(', 0, 0)
                        + (call.startsWith(QLatin1String("startScreenCaptureByWindowId"))
                               ? QLatin1Char(' ') + call.section('(', 1).section(',', 0, 0)
                               : QString());
        }
        return calls;
    }

    // The engine calls without the parameter interface's coming and going.
    QStringList mainCalls() const
    {
        QStringList calls = m_engine->calls();
        // remove_if moves the kept calls to the front in their old order and erase cuts off the
        // rest, so the result can still be compared as a sequence.
        calls.erase(std::remove_if(calls.begin(), calls.end(),
                                   [](const QString &call) {
                                       return call.startsWith(QLatin1String("queryInterface"))
                                           || call.startsWith(QLatin1String("parameter."));
                                   }),
                    calls.end());
        return calls;
    }

    // Plays the engine's report of a successful join. The tests fire it after a Channel command,
    // because that command alone starts no capture.
    void joinSucceeds()
    {
        m_engine->fire(
            [](rtc::IRtcEngineEventHandler &h) { h.onJoinChannelSuccess("12340000", VideoUid::SharedWindow, 0); });
    }

private slots:
    void init()
    {
        // The engine goes into the holder before the window is built, as the constructor already
        // calls it. Those calls are then cleared, so each test sees only what it causes itself.
        m_engine = std::make_unique<RecordingRtcEngine>();
        AgoraEngineHolder::setEngineForTesting(m_engine.get());
        m_window = std::make_unique<MainWindow>();
        m_engine->clearCalls();
    }

    void cleanup()
    {
        // Undoes init() in reverse: the window goes while its engine still exists, and the holder
        // lets go of the pointer before the engine is deleted.
        m_window.reset();
        AgoraEngineHolder::setEngineForTesting(nullptr);
        m_engine.reset();
    }

    void constructionReadiesTheEngine()
    {
        // init() has cleared the calls of the first construction, so a second window is built. The
        // old one is destroyed before the clearing, which keeps any calls of its destructor out of
        // the list.
        m_window.reset();
        m_engine->clearCalls();
        m_window = std::make_unique<MainWindow>();
        const QStringList names = m_engine->callNames();
        QVERIFY(names.contains(QStringLiteral("initialize")));
        // Comparing the whole filtered list also proves that the profile is set exactly once.
        QCOMPARE(m_engine->calls().filter(QStringLiteral("setChannelProfile")), QStringList{"setChannelProfile(0)"});
        QVERIFY(names.contains(QStringLiteral("disableVideo")));
        QVERIFY(m_engine->calls().contains(QStringLiteral("setClientRole(1)")));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("SnapwellWnd"));
        QCOMPARE(m_window->pos(), QPoint(-1279, -767));
    }

    void joinAsTheShareUser()
    {
        QCOMPARE(m_window->handleCommand(CaptureCommand::ResetShareWindow, "1a2b"), CaptureCommand::Done);
        // Naming a window only stores it; the engine hears nothing until the channel command.
        QCOMPARE(m_engine->calls(), QStringList());
        QCOMPARE(m_window->handleCommand(CaptureCommand::Channel, "12340000"), CaptureCommand::Done);
        const QStringList calls = m_engine->calls();
        QVERIFY2(calls.contains(QStringLiteral("joinChannel(null, \"12340000\", null, 900001)")),
                 qPrintable(calls.join('\n')));
        QVERIFY(calls.contains(QStringLiteral("parameter.setParameters(\"{\"che.video.local.camera_index\":1024}\")")));
        // The local video must be set up for the same uid that joins, 900001.
        QVERIFY(calls.filter(QStringLiteral("setupLocalVideo")).first().contains(QLatin1String("900001")));
        QVERIFY(calls.contains(QStringLiteral("disableAudio()")));
        QCOMPARE(m_window->channelId(), QStringLiteral("12340000"));
        // The command has asked for the join, but the capture waits for the join event, which this
        // test never fires.
        QVERIFY(captureCalls().isEmpty());
    }

    // What the join event starts, after each sequence of commands.
    // clang-format off
    void captureAfterJoin_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QStringList>("capture");
        // Each expected list begins with this stop: a join ends a running capture before it starts
        // one, even when none was started before.
        const QString stop = QStringLiteral("stopScreenCapture");
        // Code 1005 stores a window id and 1003 names the channel. The id is hexadecimal text:
        // 1a2b is 4096 + 2560 + 32 + 11 = 6699.
        QTest::newRow("a window") << QList<Step>{{1005, "1a2b"}, {1003, "12340000"}}
                                  << QStringList{stop, "startScreenCaptureByWindowId 6699"};
        QTest::newRow("enter stores it too") << QList<Step>{{1001, "ff"}, {1003, "12340000"}}
                                             << QStringList{stop, "startScreenCaptureByWindowId 255"};
        QTest::newRow("no window named: the desktop") << QList<Step>{{1003, "12340000"}}
                                                      << QStringList{stop, "startScreenCaptureByScreenRect"};
        // The id 0 stands for the desktop, which is captured by screen rectangle and not by
        // window.
        QTest::newRow("the desktop item") << QList<Step>{{1005, "0"}, {1003, "12340000"}}
                                          << QStringList{stop, "startScreenCaptureByScreenRect"};
        // A leading 0x is accepted and gives the same 6699.
        QTest::newRow("read as the helper reads it") << QList<Step>{{1005, "0x1a2b"}, {1003, "12340000"}}
                                                     << QStringList{stop, "startScreenCaptureByWindowId 6699"};
        // A refused window id changes nothing: what was stored is shared.
        QTest::newRow("bad window id") << QList<Step>{{1005, "window"}, {1003, "12340000"}}
                                       << QStringList{stop, "startScreenCaptureByScreenRect"};
        QTest::newRow("absent window id") << QList<Step>{{1005, ""}, {1003, "12340000"}}
                                          << QStringList{stop, "startScreenCaptureByScreenRect"};
        QTest::newRow("bad id after a good one") << QList<Step>{{1005, "1a2b"}, {1005, "zz"}, {1003, "12340000"}}
                                                 << QStringList{stop, "startScreenCaptureByWindowId 6699"};
        // Hexadecimal 80000000 is 2147483648, one more than a signed 32-bit integer holds, so it
        // is refused and 6699 stays.
        QTest::newRow("too big after a good one") << QList<Step>{{1005, "1a2b"}, {1005, "80000000"}, {1003, "12340000"}}
                                                  << QStringList{stop, "startScreenCaptureByWindowId 6699"};
        // The payload "0" would select the desktop if 999 were taken for a window command.
        QTest::newRow("unknown codes change nothing") << QList<Step>{{1005, "1a2b"}, {999, "0"}, {0, ""}, {1003, "12340000"}}
                                                      << QStringList{stop, "startScreenCaptureByWindowId 6699"};
    }
    // clang-format on

    void captureAfterJoin()
    {
        QFETCH(QList<Step>, steps);
        QFETCH(QStringList, capture);
        // The results are not checked here, since some rows contain refused steps on purpose;
        // refusals() covers them.
        for (const Step &step : steps)
            m_window->handleCommand(step.code, step.payload);
        joinSucceeds();
        // The first comparison waits until the delayed capture has started. The second, after the
        // pause, catches a further start that should not come.
        QTRY_COMPARE_WITH_TIMEOUT(captureCalls(), capture, 2000);
        TestSupport::expectNothingFor(200); // twice the capture's delay after a join
        QCOMPARE(captureCalls(), capture);
    }

    // clang-format off
    void refusals_data()
    {
        QTest::addColumn<quint32>("code");
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("bad window id") << 1005u << QByteArray("window");
        QTest::newRow("absent window id") << 1001u << QByteArray();
        QTest::newRow("beyond a signed 32-bit integer") << 1005u << QByteArray("80000000");
        // The byte c3 opens a two-byte UTF-8 sequence and needs a follower from 80 to bf; 28 is
        // not one.
        QTest::newRow("channel not UTF-8") << 1003u << QByteArray("1234\xc3\x28");
    }
    // clang-format on

    // A payload the helper cannot read is refused, logged, and changes nothing.
    void refusals()
    {
        QFETCH(quint32, code);
        QFETCH(QByteArray, payload);
        // Stores a known window first, so that "changes nothing" can be told from "resets to 0".
        // The log is opened only afterwards, because this command writes a line of its own.
        m_window->handleCommand(CaptureCommand::ResetShareWindow, "1a2b");
        QSignalSpy exits(m_window.get(), &MainWindow::exitRequested);
        const LogLines log;
        QCOMPARE(m_window->handleCommand(code, payload), CaptureCommand::Refused);
        QCOMPARE(m_window->targetWindow(), 0x1a2b);
        QCOMPARE(m_window->channelId(), QString());
        QCOMPARE(m_engine->calls(), QStringList());
        // Exactly one line: a refusal is reported once, as a warning.
        QCOMPARE(log.withLevels().size(), 1);
        QVERIFY2(log.withLevels().first().startsWith(QLatin1String("warning [MainWindow]")),
                 qPrintable(log.withLevels().first()));
        // An exit is requested from the event loop, so a wrong one would only show after a short
        // wait.
        TestSupport::expectNothingFor(10);
        QCOMPARE(exits.count(), 0);
    }

    // clang-format off
    void unknownCodesAreTakenSilently_data()
    {
        QTest::addColumn<quint32>("code");
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("999") << 999u << QByteArray("1a2b");
        QTest::newRow("zero") << 0u << QByteArray();
        // This row and the next sit on either side of the known codes. Their payloads would be
        // valid for a real command, so only the code can make the difference.
        QTest::newRow("just below") << 1000u << QByteArray("close");
        QTest::newRow("just above") << 1007u << QByteArray("0");
        // The byte ff never occurs in UTF-8. The command is still answered with Done, so the
        // payload of an unknown code is not checked.
        QTest::newRow("payload not UTF-8") << 4000u << QByteArray("\xff\xfe");
    }
    // clang-format on

    void unknownCodesAreTakenSilently()
    {
        QFETCH(quint32, code);
        QFETCH(QByteArray, payload);
        m_window->handleCommand(CaptureCommand::ResetShareWindow, "1a2b");
        QSignalSpy exits(m_window.get(), &MainWindow::exitRequested);
        const LogLines log;
        QCOMPARE(m_window->handleCommand(code, payload), CaptureCommand::Done);
        // Unlike a refusal, an unknown code leaves no log line at all.
        QCOMPARE(log.withLevels(), QStringList());
        QCOMPARE(m_engine->calls(), QStringList());
        QCOMPARE(m_window->targetWindow(), 0x1a2b);
        TestSupport::expectNothingFor(10);
        QCOMPARE(exits.count(), 0);
    }

    // clang-format off
    void emptyOrBlankChannelIsPassedOn_data()
    {
        QTest::addColumn<QByteArray>("channel");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("blank") << QByteArray("  ");
    }
    // clang-format on

    void emptyOrBlankChannelIsPassedOn()
    {
        QFETCH(QByteArray, channel);
        // Joins a real channel first, so an empty channelId() afterwards comes from the second
        // command and not from the initial state. Clearing the calls leaves only the second join
        // to be found.
        m_window->handleCommand(CaptureCommand::Channel, "12340000");
        m_engine->clearCalls();
        const LogLines log;
        QCOMPARE(m_window->handleCommand(CaptureCommand::Channel, channel), CaptureCommand::Done);
        // The text is neither trimmed nor rejected: two blanks stay two blanks.
        QCOMPARE(m_window->channelId(), QString::fromUtf8(channel));
        QVERIFY2(m_engine->calls().contains(
                     QStringLiteral("joinChannel(null, \"%1\", null, 900001)").arg(QString::fromUtf8(channel))),
                 qPrintable(m_engine->calls().join('\n')));
        QVERIFY(log.withLevels().contains(
            QStringLiteral("debug CUSTOM_TYPE_CHANNEL  channel ID: %1").arg(QString::fromUtf8(channel))));
    }

    // The helper's log lines for one share, in order.
    void logLinesOfAShare()
    {
        const LogLines log;
        // Both commands store a window and the later one wins, so the share below names 6699 and
        // not 255.
        m_window->handleCommand(CaptureCommand::Enter, "ff");
        m_window->handleCommand(CaptureCommand::ResetShareWindow, "1a2b");
        m_window->handleCommand(CaptureCommand::Channel, "12340000");
        joinSucceeds();
        // Two calls mean the stop and the start are both done. Waiting for them keeps the lines of
        // the capture ahead of those of the user's arrival.
        QTRY_COMPARE(captureCalls().size(), 2);
        m_engine->fire([](rtc::IRtcEngineEventHandler &h) { h.onUserJoined(VideoUid::Teacher, 12); });
        QTRY_VERIFY(log.withLevels().contains(QStringLiteral("debug rejoin after 2s...")));
        // Sent as soon as the rejoin is announced, so the list is compared before the announced
        // two seconds are over.
        m_window->handleCommand(CaptureCommand::StopShareWindow, "1a2b");
        QCOMPARE(log.withLevels(),
                 (QStringList{
                     "debug [CUSTOM_TYPE_ENTER] wnd: ff h: 0xff",
                     "debug [CUSTOM_TYPE_RESET_SHAREHWND] wnd: 1a2b h: 0x1a2b",
                     "debug CUSTOM_TYPE_CHANNEL  channel ID: 12340000",
                     "debug DRV __channelID  joinChannelById: 12340000",
                     "debug join success!",
                     "debug --onJoinSuccess start share window--",
                     "debug --pushShareWnd--targetHwnd: 6699",
                     "debug USER_JOINED!",
                     "debug uid: 900000",
                     "debug --onUserJoined--: 900000 bCanShare: false",
                     "debug rejoin after 2s...",
                     "debug [CUSTOM_TYPE_STOP_SHAREWND] ...",
                 }));
    }

    // The capture starts when asked, in the channel or not.
    void pushShareWndCapturesOutsideTheChannel()
    {
        const LogLines log;
        // Called directly, it starts the capture at once and without the stop that a join puts
        // first. No window has been stored, so the target is 0 and the desktop is taken.
        m_window->pushShareWnd();
        QCOMPARE(captureCalls(), QStringList{"startScreenCaptureByScreenRect"});
        QCOMPARE(log.withLevels(), QStringList{"debug --pushShareWnd--targetHwnd: 0"});
    }

    void stopLeavesAndKeepsTheWindow()
    {
        m_window->handleCommand(CaptureCommand::ResetShareWindow, "1a2b");
        m_window->handleCommand(CaptureCommand::Channel, "12340000");
        joinSucceeds();
        // Waits for the stop and the start of the join, so the calls cleared next include the
        // delayed start and cannot mix with those of the stop command.
        QTRY_COMPARE(captureCalls().size(), 2);
        m_engine->clearCalls();
        QCOMPARE(m_window->handleCommand(CaptureCommand::StopShareWindow, "1a2b"), CaptureCommand::Done);
        QCOMPARE(mainCalls(), (QStringList{"stopScreenCapture()", "stopPreview()", "leaveChannel()"}));

        // A later join shares the same window again.
        m_engine->clearCalls();
        // No window is named again; the 6699 expected below can only be the one stored before the
        // stop.
        m_window->handleCommand(CaptureCommand::Channel, "12340000");
        joinSucceeds();
        QTRY_COMPARE(captureCalls(), (QStringList{"stopScreenCapture", "startScreenCaptureByWindowId 6699"}));
    }

    // A stop within the delay after a join leaves the channel; the capture
    // that the join asked for still starts.
    void stopBeforeTheCaptureStartsLeavesTheCaptureToCome()
    {
        m_window->handleCommand(CaptureCommand::Channel, "12340000");
        joinSucceeds();
        // Catches the moment between the join's stop and its delayed start. The wait has to end
        // within that delay, for afterwards the count would already be 2.
        QTRY_COMPARE(captureCalls().size(), 1);
        m_window->handleCommand(CaptureCommand::StopShareWindow, "0");
        QVERIFY(m_engine->calls().contains(QStringLiteral("leaveChannel()")));
        // In order: the stop from the join, the stop from the command, then the start that was
        // still pending.
        QTRY_COMPARE(captureCalls(),
                     (QStringList{"stopScreenCapture", "stopScreenCapture", "startScreenCaptureByScreenRect"}));
    }

    void repeatedJoinRestartsTheCapture()
    {
        m_window->handleCommand(CaptureCommand::ResetShareWindow, "1a2b");
        m_window->handleCommand(CaptureCommand::Channel, "12340000");
        joinSucceeds();
        QTRY_COMPARE(captureCalls().size(), 2);
        m_engine->fire(
            [](rtc::IRtcEngineEventHandler &h) { h.onRejoinChannelSuccess("12340000", VideoUid::SharedWindow, 5); });
        // The first join gave two calls and the rejoin gives two more. The comparison below skips
        // the first pair.
        QTRY_COMPARE(captureCalls().size(), 4);
        QCOMPARE(captureCalls().mid(2), (QStringList{"stopScreenCapture", "startScreenCaptureByWindowId 6699"}));
    }

    void closeLeavesThenAsksToEnd()
    {
        QSignalSpy exits(m_window.get(), &MainWindow::exitRequested);
        QCOMPARE(m_window->handleCommand(CaptureCommand::Close, "close"), CaptureCommand::Done);
        // Closing stops the preview and leaves the channel but does not stop the capture, unlike
        // the stop command and the loss of the client.
        QCOMPARE(mainCalls(), (QStringList{"stopPreview()", "leaveChannel()"}));
        // Asked only once the answer is out, from the event loop.
        QCOMPARE(exits.count(), 0);
        QTRY_COMPARE(exits.count(), 1);
        // The signal carries the exit code, and 0 marks an ordinary end.
        QCOMPARE(exits.first().first().toInt(), 0);
    }

    // Losing the client makes the same three engine calls as the stop command, then asks for the
    // end as closing does.
    void clientGoneStopsLeavesAndEnds()
    {
        QSignalSpy exits(m_window.get(), &MainWindow::exitRequested);
        m_window->onClientExit();
        QCOMPARE(mainCalls(), (QStringList{"stopScreenCapture()", "stopPreview()", "leaveChannel()"}));
        QTRY_COMPARE(exits.count(), 1);
    }

    void userJoinedReachesTheView()
    {
        // Listens on the view and not on the window, so the test covers the whole way from the
        // engine's event to the view's signal.
        QSignalSpy joined(m_window->videoView(), &VedioView::userJoined);
        m_engine->fire([](rtc::IRtcEngineEventHandler &h) { h.onUserJoined(VideoUid::Teacher, 12); });
        QTRY_COMPARE(joined.count(), 1);
        QCOMPARE(joined.first().first().value<rtc::uid_t>(), 900000u);
    }
};

// The window under test is a widget, so this program needs a full application object and not just
// a core one.
QTEST_MAIN(TestSnapwellCommands)
#include "tst_snapwellcommands.moc"
