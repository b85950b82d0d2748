/*
 * Wraps one process-wide engine. getEngine() creates it on first use, instance() initialises it
 * when given an application id, and the other calls forward to it, most of them turning the
 * engine's 0 into true. Settings without an engine method of their own go as JSON text through
 * sendParameters(), which borrows the parameter interface for a single call. The holder's fields
 * remember what was asked for or accepted, and engine events go to the receiver set in the event
 * handler, not through the holder.
 */
#include "agoraengineholder.h"

#include "cagengineeventhandler.h"

#include "platform/nativewindowgeometry.h"
#include "platform/rtc/irtcengine.h"
#include "platform/rtc/rtcfactory.h"
#include "platform/rtc/rtctext.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>

#include <cstdarg>
#include <cstdio>

namespace {

AgoraEngineHolder *s_holder = nullptr;
rtc::IRtcEngine *s_engine = nullptr;
QString s_lastAppId;

const char ApplicationId[] = "5c0e8a91d3f74b26a9e1047d8b3f62ce";
const int ParameterTextSize = 512;
const int AppIdBufferSize = 128;
const int PathBufferSize = 260;

// Engine answers are 0 on success.
bool succeeded(int result)
{
    return result == 0;
}

// The parameter interface for the length of one holder call.
class ParameterInterface
{
public:
    // Without an engine, or when the query fails, the pointer stays null, so test the object
    // before using "->".
    ParameterInterface()
    {
        void *inter = nullptr;
        if (rtc::IRtcEngine *engine = AgoraEngineHolder::getEngine()) {
            if (engine->queryInterface(rtc::AGORA_IID_RTC_ENGINE_PARAMETER, &inter) == 0)
                m_parameter = static_cast<rtc::IRtcEngineParameter *>(inter);
        }
    }
    ~ParameterInterface()
    {
        if (m_parameter)
            m_parameter->release();
    }
    // A copy would release the same interface a second time.
    ParameterInterface(const ParameterInterface &) = delete;
    ParameterInterface &operator=(const ParameterInterface &) = delete;

    rtc::IRtcEngineParameter *operator->() const { return m_parameter; }
    explicit operator bool() const { return m_parameter != nullptr; }

private:
    rtc::IRtcEngineParameter *m_parameter = nullptr;
};

} // namespace

// An empty id just returns the holder. Any other id initialises the engine on each call, also when
// it is the same as before.
AgoraEngineHolder *AgoraEngineHolder::instance(const QString &appId)
{
    if (!s_holder)
        s_holder = new AgoraEngineHolder;
    rtc::IRtcEngine *engine = getEngine();
    if (!appId.isEmpty() && engine) {
        // Cut to 127 bytes, one less than the buffer size, to leave room for the terminating zero.
        // The context points into this array, so it must live through initialize().
        const QByteArray id = rtc::truncatedUtf8(appId.toLocal8Bit(), AppIdBufferSize - 1);
        rtc::RtcEngineContext context;
        context.eventHandler = CAGEngineEventHandler::instance();
        context.appId = id.constData();
        context.context = nullptr;
        engine->initialize(context);
        s_lastAppId = appId;
    }
    return s_holder;
}

rtc::IRtcEngine *AgoraEngineHolder::getEngine()
{
    // A failed creation leaves the pointer null, so the next call tries again; this is why callers
    // test the result.
    if (!s_engine)
        s_engine = rtc::createRtcEngine();
    return s_engine;
}

QString AgoraEngineHolder::appId()
{
    return QString::fromLatin1(ApplicationId);
}

QString AgoraEngineHolder::lastAppId()
{
    return s_lastAppId;
}

void AgoraEngineHolder::setEngineForTesting(rtc::IRtcEngine *engine)
{
    s_engine = engine;
    s_lastAppId.clear();
    // Assigning a fresh holder resets the fields but keeps the address, so pointers already handed
    // out by instance() stay valid. The previous engine is not deleted here.
    if (s_holder)
        *s_holder = AgoraEngineHolder();
}

QString AgoraEngineHolder::sdkVersion() const
{
    int build = 0;
    const char *version = rtc::getVersion(&build);
    return version ? QString::fromUtf8(version) : QString();
}

bool AgoraEngineHolder::joinChannel(const QString &channel, rtc::uid_t uid, int extra)
{
    Q_UNUSED(extra)
    rtc::IRtcEngine *engine = getEngine();
    if (!engine)
        return false;
    // Has to go out before the join. Its result is ignored, so a refusal does not stop the join.
    if (m_screenShareClient)
        sendParameters("{\"che.video.local.camera_index\":1024}");
    const QByteArray name = channel.toUtf8();
    // Success means that the engine took the request; the join itself is reported later by an
    // event. On a refusal the channel and the joined flag keep their old values.
    const bool joined = succeeded(engine->joinChannel(nullptr, name.constData(), nullptr, uid));
    if (joined) {
        m_channel = channel;
        m_joined = true;
    }
    return joined;
}

bool AgoraEngineHolder::leaveChannel()
{
    rtc::IRtcEngine *engine = getEngine();
    if (!engine)
        return false;
    engine->stopPreview();
    const bool left = succeeded(engine->leaveChannel());
    // Cleared even when the engine refuses to leave. The channel name is kept.
    m_joined = false;
    return left;
}

bool AgoraEngineHolder::enableVideo(bool on)
{
    rtc::IRtcEngine *engine = getEngine();
    if (!engine)
        return false;
    const bool accepted = succeeded(on ? engine->enableVideo() : engine->disableVideo());
    // Remembered only when the engine accepts, unlike the audio flag and the client role, which
    // store the request even without an engine.
    if (accepted)
        m_videoOn = on;
    return accepted;
}

bool AgoraEngineHolder::enableAudio(bool on)
{
    m_audioOn = on;
    rtc::IRtcEngine *engine = getEngine();
    return engine && succeeded(on ? engine->enableAudio() : engine->disableAudio());
}

bool AgoraEngineHolder::setClientRole(int role, const QString &key)
{
    Q_UNUSED(key)
    m_clientRole = role;
    rtc::IRtcEngine *engine = getEngine();
    return engine && succeeded(engine->setClientRole(role));
}

bool AgoraEngineHolder::setLocalPreview(WId window, bool on)
{
    rtc::IRtcEngine *engine = getEngine();
    if (!engine)
        return false;
    // Switching off needs no window, so the argument is ignored here.
    if (!on)
        return succeeded(engine->stopPreview());
    rtc::VideoCanvas canvas;
    canvas.view = rtc::view_t(window);
    canvas.renderMode = rtc::RENDER_MODE_HIDDEN;
    // Uid 0 stands for the local user. The canvas is set before the preview starts so that the
    // preview has a window to draw in.
    canvas.uid = 0;
    engine->setupLocalVideo(canvas);
    return succeeded(engine->startPreview());
}

bool AgoraEngineHolder::muteLocalVideo(bool mute)
{
    // The two switches are opposites and must change together: muting sends mute_me true and send
    // false, unmuting the reverse.
    return sendParameters("{\"rtc.video.mute_me\":%s,\"che.video.local.send\":%s}", mute ? "true" : "false",
                          mute ? "false" : "true");
}

bool AgoraEngineHolder::setLocalRender(bool on)
{
    return sendParameters(on ? "{\"che.video.local.render\":true}" : "{\"che.video.local.render\":false}");
}

bool AgoraEngineHolder::setLogFile(const QString &path)
{
    return chooseLogFile(path, QStringLiteral("agora_log_orbel.log"));
}

bool AgoraEngineHolder::setLogFilePath(const QString &path)
{
    return chooseLogFile(path, QStringLiteral("agora_share_log_orbel.log"));
}

void AgoraEngineHolder::setReceiverWindow(QObject *receiver)
{
    // The receiver is kept by the event handler, so replacing the engine for a test does not reset
    // it.
    CAGEngineEventHandler::instance()->setReceiver(receiver);
}

// Returns the engine's own code, 0 on success, instead of a bool. The UTF-8 text is a temporary
// that lives only until the call returns.
int AgoraEngineHolder::addPublishStreamUrl(const QString &url, bool transcoding)
{
    rtc::IRtcEngine *engine = getEngine();
    if (!engine)
        return -rtc::ERR_NOT_INITIALIZED;
    return engine->addPublishStreamUrl(url.toUtf8().constData(), transcoding);
}

int AgoraEngineHolder::removePublishStreamUrl(const QString &url)
{
    rtc::IRtcEngine *engine = getEngine();
    if (!engine)
        return -rtc::ERR_NOT_INITIALIZED;
    return engine->removePublishStreamUrl(url.toUtf8().constData());
}

int AgoraEngineHolder::setLiveTranscoding(const rtc::LiveTranscoding &transcoding)
{
    rtc::IRtcEngine *engine = getEngine();
    if (!engine)
        return -rtc::ERR_NOT_INITIALIZED;
    return engine->setLiveTranscoding(transcoding);
}

// Window 0 means the screen, and a null region means all of the window or screen. With "on" false
// the capture stops and the other arguments have no effect.
bool AgoraEngineHolder::enableScreenCapture(WId window, int frameRate, const QRect *region, bool on, int bitrate)
{
    rtc::IRtcEngine *engine = getEngine();
    if (!engine)
        return false;
    ParameterInterface parameter; // held for the call, as the engine expects

    rtc::ScreenCaptureParameters request;
    request.frameRate = frameRate;
    request.bitrate = bitrate;
    request.captureMouseCursor = true;
    rtc::Rectangle captureRegion;

    int result = 0;
    if (!on) {
        result = engine->stopScreenCapture();
    } else if (!region) {
        // Without a region the output size is that of the whole source. For window 0 the same
        // rectangle also says which part of the screen to capture.
        const QRect area = platform::nativeWindowGeometry(quintptr(window));
        request.width = area.width();
        request.height = area.height();
        if (window) {
            result = engine->startScreenCaptureByWindowId(rtc::view_t(window), captureRegion, request);
        } else {
            const rtc::Rectangle screen{area.x(), area.y(), area.width(), area.height()};
            result = engine->startScreenCaptureByScreenRect(screen, captureRegion, request);
        }
    } else {
        // The output takes the size of the region, so one of 640 by 360 at (100, 50) is sent as
        // 640 by 360. Without a window, the region also serves as the screen rectangle.
        captureRegion = rtc::Rectangle{region->x(), region->y(), region->width(), region->height()};
        request.width = region->width();
        request.height = region->height();
        if (window)
            result = engine->startScreenCaptureByWindowId(rtc::view_t(window), captureRegion, request);
        else
            result = engine->startScreenCaptureByScreenRect(captureRegion, captureRegion, request);
    }
    // Changes only on success: a refused stop leaves it true, a refused start leaves it as it was.
    if (succeeded(result))
        m_capturing = on;
    return succeeded(result);
}

void AgoraEngineHolder::setScreenShareClient(bool on)
{
    m_screenShareClient = on;
    // At once as well, not only at the join: the helper starts its preview
    // before it joins, and without the index that preview opens the
    // machine's camera, the one the classroom shows the teacher with and
    // that one program at a time can stream from.
    if (on)
        sendParameters("{\"che.video.local.camera_index\":1024}");
}

// The format follows printf, so a literal percent sign in the JSON must be doubled. The finished
// text has to fit in 511 bytes, since anything beyond is cut off and the JSON would no longer be
// complete.
bool AgoraEngineHolder::sendParameters(const char *format, ...)
{
    ParameterInterface parameter;
    if (!parameter)
        return false; // the engine's "not initialised", -7
    char text[ParameterTextSize];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return succeeded(parameter->setParameters(text));
}

bool AgoraEngineHolder::chooseLogFile(const QString &path, const QString &fallbackName)
{
    ParameterInterface parameter;
    if (!parameter)
        return false;
    // A file that does not exist yet goes beside the program under the fixed name.
    QByteArray chosen;
    if (!path.isEmpty() && QFileInfo::exists(path))
        chosen = rtc::truncatedUtf8(path.toUtf8(), PathBufferSize - 1);
    else
        chosen = rtc::truncatedUtf8(
            (QCoreApplication::applicationDirPath() + QLatin1Char('/') + fallbackName).toLocal8Bit(),
            PathBufferSize - 1);
    char converted[PathBufferSize] = {};
    // Points into the chosen path or the converted buffer, so both must outlive the last call. If
    // the conversion fails, the unconverted path is used.
    const char *logFile = chosen.constData();
    if (succeeded(parameter->convertPath(chosen.constData(), converted, sizeof converted)))
        logFile = converted;
    return succeeded(parameter->setString("rtc.log_file", logFile));
}
