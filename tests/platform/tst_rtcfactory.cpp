/*
 * Runs an engine while a first application object is alive and checks what is left of it once that
 * object is destroyed. main() starts the engine, waits for a first event, lets the application go
 * out of scope and then sets g_released. The slots run after that, under a second application
 * object, and read what main() left in the globals. An engine that never reported anything is
 * handed on as a null g_engine.
 */
#include "platform/rtc/irtcengineeventhandler.h"
#include "platform/rtc/localrtcengine.h"
#include "platform/rtc/rtcfactory.h"

#include <QGuiApplication>
#include <QTest>

#include <atomic>

namespace {

std::atomic<int> g_eventsBeforeRelease{0};
std::atomic<int> g_eventsAfterRelease{0};
std::atomic<bool> g_released{false};

class CountingHandler : public rtc::IRtcEngineEventHandler
{
public:
    void onJoinChannelSuccess(const char *, rtc::uid_t, int) override { count(); }
    void onLastmileQuality(int) override { count(); }
    void onError(int, const char *) override { count(); }

private:
    void count()
    {
        // The flag decides at the moment of the event, so whatever arrives while the application
        // is still being destroyed counts as before the release.
        if (g_released)
            ++g_eventsAfterRelease;
        else
            ++g_eventsBeforeRelease;
    }
};

// Static, so it outlives both application objects and a late event still finds a handler to count
// it.
CountingHandler g_handler;
rtc::LocalRtcEngine *g_engine = nullptr;

} // namespace

// The process's engine ends with the application object: its thread is
// gone and nothing is reported afterwards.
class TestRtcFactory : public QObject
{
    Q_OBJECT

private slots:
    void theEngineWasReleasedWithTheApplication()
    {
        QVERIFY(g_engine);
        QVERIFY(g_engine->isReleased());
        QVERIFY(!g_engine->isEventThreadRunning());
        // The same call as in main(), now refused with the negated error code.
        QCOMPARE(g_engine->joinChannel(nullptr, "70000", nullptr, 900000), -rtc::ERR_NOT_INITIALIZED);
        QCOMPARE(g_eventsAfterRelease.load(), 0);
        QCOMPARE(rtc::localRtcEngine(), g_engine); // kept, so old pointers stay valid
    }

    void versionText()
    {
        int build = 0;
        QVERIFY(QByteArray(rtc::getVersion(&build)).startsWith("OrbelRtc"));
        QVERIFY(build > 0);
        QVERIFY(rtc::getVersion(nullptr));
    }
};

int main(int argc, char *argv[])
{
    {
        QGuiApplication application(argc, argv);
        if (rtc::createRtcEngine() != nullptr)
            g_engine = rtc::localRtcEngine();
        if (g_engine) {
            rtc::RtcEngineContext context;
            context.eventHandler = &g_handler;
            context.appId = "test";
            g_engine->initialize(context);
            g_engine->enableVideo();
            g_engine->startPreview();
            g_engine->enableLastmileTest();
            g_engine->joinChannel(nullptr, "70000", nullptr, 900000);
            // Released while it is busy reporting.
            const bool reporting = QTest::qWaitFor([] { return g_eventsBeforeRelease > 0; }, 5000);
            if (!reporting || !g_engine->isEventThreadRunning())
                g_engine = nullptr; // the test then fails: it never ran
        }
    }
    g_released = true;
    QCoreApplication application(argc, argv);
    TestRtcFactory test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_rtcfactory.moc"
