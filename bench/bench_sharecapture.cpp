// Capture of a shared 1280 x 720 window as the window-capture helper does
// it, beside a bare loop of the same grab call.
//
// BareGrab: QScreen::grabWindow of the window into an image, back to back.
// HelperFrame: one helper frame without the pacing: the engine's capture of
// the window (the same grab, fitted to the capture size) and its write into
// the channel's frame bus, where the main program reads it.
// HelperAt15fps: the helper's engine joined and capturing for three seconds
// at its 15 frames a second; counts the frames that reached the bus and the
// process's CPU time for each.
//
// Needs an X server (the smoke run gets an Xvfb of its own).

#include "core/videouids.h"
#include "platform/rtc/irtcengineeventhandler.h"
#include "platform/rtc/localmediabus.h"
#include "platform/rtc/localrtcengine.h"
#include "platform/rtc/screencapturesource.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace {

const QSize WindowSize(1280, 720);
const QString Channel = QStringLiteral("bench-share");

class PictureWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, QColor(30, 60, 200));
        gradient.setColorAt(1, QColor(240, 200, 40));
        painter.fillRect(rect(), gradient);
        painter.setPen(Qt::white);
        painter.setFont(QFont(QStringLiteral("sans"), 40));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Shared window"));
    }
};

PictureWindow *sharedWindow()
{
    static PictureWindow *window = [] {
        auto *w = new PictureWindow;
        w->setWindowTitle(QStringLiteral("Shared window"));
        w->setGeometry(QRect(QPoint(0, 0), WindowSize));
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            qWarning("The shared window was not exposed; its grabs may be blank.");
        return w;
    }();
    return window;
}

double processCpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

rtc::ScreenCaptureParameters captureParameters()
{
    rtc::ScreenCaptureParameters parameters;
    parameters.width = WindowSize.width();
    parameters.height = WindowSize.height();
    parameters.frameRate = 15;
    return parameters;
}

void BareGrab(benchmark::State &state)
{
    const WId window = sharedWindow()->winId();
    QScreen *screen = QGuiApplication::primaryScreen();
    for (auto _ : state) {
        QImage image = screen->grabWindow(window).toImage();
        benchmark::DoNotOptimize(image);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BareGrab)->Unit(benchmark::kMillisecond);

void HelperFrame(benchmark::State &state)
{
    const rtc::view_t window = sharedWindow()->winId();
    rtc::ScreenCaptureSource capture(window, rtc::Rectangle(), rtc::Rectangle(), captureParameters());
    rtc::LocalMediaBus bus(Channel + QStringLiteral("-frame"));
    bus.join(VideoUid::SharedWindow);
    for (auto _ : state) {
        const QImage frame = capture.grab();
        bus.publish(frame);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(HelperFrame)->Unit(benchmark::kMillisecond);

void HelperAt15fps(benchmark::State &state)
{
    const rtc::view_t window = sharedWindow()->winId();
    rtc::IRtcEngineEventHandler handler;
    for (auto _ : state) {
        rtc::LocalRtcEngine engine;
        rtc::RtcEngineContext context;
        context.eventHandler = &handler;
        context.appId = "bench";
        engine.initialize(context);
        engine.applyParameters("{\"che.video.local.camera_index\":1024}");
        rtc::VideoEncoderConfiguration encoder;
        encoder.width = WindowSize.width();
        encoder.height = WindowSize.height();
        encoder.frameRate = 15;
        engine.setVideoEncoderConfiguration(encoder);
        engine.enableVideo();
        engine.joinChannel(nullptr, Channel.toUtf8().constData(), nullptr, VideoUid::SharedWindow);
        engine.startScreenCaptureByWindowId(window, rtc::Rectangle(), captureParameters());

        // The main program's side: a reader of the channel's bus.
        rtc::LocalMediaBus reader(Channel);
        reader.join(VideoUid::Teacher);
        quint64 sequence = 0;
        int frames = 0;
        QImage frame;
        // The reader looks every 10 ms, as an idle program would; the rest
        // of the time the event loop sleeps.
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&]() {
            if (reader.readFrame(VideoUid::SharedWindow, &frame, &sequence))
                ++frames;
        });
        QEventLoop loop;
        QElapsedTimer clock;
        const double cpuBefore = processCpuSeconds();
        clock.start();
        look.start(10);
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        look.stop();
        const double seconds = clock.elapsed() / 1000.0;
        const double cpu = processCpuSeconds() - cpuBefore;
        state.counters["fps"] = frames / seconds;
        // Everything the process did in those seconds, the reader's looks included.
        state.counters["cpu_ms_per_frame"] = frames ? cpu * 1000.0 / frames : 0;
        engine.release();
    }
}
BENCHMARK(HelperAt15fps)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
