/*
 * Plays the engine for tests without any sound, picture or network: calls become lines of text in
 * one log, and the value returned is looked up by the call's name, 0 unless a test set another.
 * queryInterface hands out helper objects that write to the same log through a pointer back to the
 * engine, so the engine must outlive them; they delete themselves in release(). A scripted failure
 * is looked up before a helper does its work, so a failing setDevice leaves the current device as
 * it was. Events travel the other way, through fire(), to the handler that initialize() stored.
 */
#include "recordingrtcengine.h"

#include "rtctext.h"

#include <thread>

namespace rtc {

namespace {

// Takes 64 bits so that an unsigned uid above the int range, such as 4000000000, is logged as it
// is and not as a negative number.
QString number(qint64 value)
{
    return QString::number(value);
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString rectangle(const Rectangle &r)
{
    return QStringLiteral("{%1, %2, %3, %4}").arg(r.x).arg(r.y).arg(r.width).arg(r.height);
}

// Default parameters come out as `{0, 0, 5, 0, true}`: width, height, frame rate, bitrate, cursor.
QString captureParameters(const ScreenCaptureParameters &p)
{
    return QStringLiteral("{%1, %2, %3, %4, %5}")
        .arg(p.width)
        .arg(p.height)
        .arg(p.frameRate)
        .arg(p.bitrate)
        .arg(flag(p.captureMouseCursor));
}

class RecordingParameters : public IRtcEngineParameter
{
public:
    explicit RecordingParameters(RecordingRtcEngine *engine)
        : m_engine(engine)
    {}

    int setParameters(const char *json) override
    {
        return m_engine->record(QStringLiteral("parameter.setParameters"), {RecordingRtcEngine::text(json)});
    }
    int setString(const char *key, const char *value) override
    {
        return m_engine->record(QStringLiteral("parameter.setString"),
                                {RecordingRtcEngine::text(key), RecordingRtcEngine::text(value)});
    }
    int convertPath(const char *path, char *out, std::size_t size) override
    {
        // The output buffer and its size are left out of the log; only the path given is recorded.
        const int result = m_engine->record(QStringLiteral("parameter.convertPath"), {RecordingRtcEngine::text(path)});
        // The path is copied unchanged, not made absolute, so tests get the same text on any
        // machine. A null path or buffer still answers 0 but writes nothing, and a size beyond
        // INT_MAX is clamped because copyText takes an int.
        if (result == 0 && path && out && size > 0)
            copyText(QString::fromUtf8(path), out, int(qMin<std::size_t>(size, INT_MAX)));
        return result;
    }
    void release() override
    {
        // Logged first, since m_engine is gone once the object has deleted itself.
        m_engine->record(QStringLiteral("parameter.release"));
        delete this;
    }

private:
    RecordingRtcEngine *m_engine;
};

// Holds its own copy of the device list, so a later setDevices() on the engine does not change a
// collection already handed out.
class RecordingCollection : public IDeviceCollection
{
public:
    RecordingCollection(RecordingRtcEngine *engine, QList<RtcDevice> devices)
        : m_engine(engine)
        , m_devices(std::move(devices))
    {}

    // Not recorded, unlike getDevice and release, so loops over the count leave no line of their
    // own in the log.
    int getCount() override { return m_devices.size(); }
    int getDevice(int index, char deviceName[MAX_DEVICE_ID_LENGTH], char deviceId[MAX_DEVICE_ID_LENGTH]) override
    {
        // The scripted result wins over the range check. With two devices and no scripted result,
        // index 2 is logged and then answers -2, leaving both buffers untouched.
        const int result = m_engine->record(QStringLiteral("collection.getDevice"), {number(index)});
        if (result != 0)
            return result;
        if (index < 0 || index >= m_devices.size())
            return -ERR_INVALID_ARGUMENT;
        copyText(m_devices.at(index).name, deviceName, MAX_DEVICE_ID_LENGTH);
        copyText(m_devices.at(index).id, deviceId, MAX_DEVICE_ID_LENGTH);
        return ERR_OK;
    }
    void release() override
    {
        m_engine->record(QStringLiteral("collection.release"));
        delete this;
    }

private:
    RecordingRtcEngine *m_engine;
    QList<RtcDevice> m_devices;
};

// Serves cameras and microphones alike: the flag picks the engine's device list and current
// device, and the prefix keeps their log lines and scripted results apart, as in
// "videoDevices.getDevice" and "audioDevices.getDevice".
class RecordingDeviceManager : public IDeviceManager
{
public:
    RecordingDeviceManager(RecordingRtcEngine *engine, bool cameras)
        : m_engine(engine)
        , m_cameras(cameras)
        , m_prefix(cameras ? QStringLiteral("videoDevices.") : QStringLiteral("audioDevices."))
    {}

    IDeviceCollection *enumerateDevices() override
    {
        // Null means a scripted failure only; with no devices set, the caller still gets a
        // collection, whose count is 0, and has to release it.
        if (m_engine->record(m_prefix + QStringLiteral("enumerateDevices")) != 0)
            return nullptr;
        return new RecordingCollection(m_engine, m_engine->devices(m_cameras));
    }
    int getDevice(char deviceId[IDeviceCollection::MAX_DEVICE_ID_LENGTH]) override
    {
        const int result = m_engine->record(m_prefix + QStringLiteral("getDevice"));
        if (result == 0)
            copyText(QString::fromUtf8(m_engine->currentDevice(m_cameras)), deviceId,
                     IDeviceCollection::MAX_DEVICE_ID_LENGTH);
        return result;
    }
    int setDevice(const char *deviceId) override
    {
        const int result = m_engine->record(m_prefix + QStringLiteral("setDevice"),
                                            {RecordingRtcEngine::text(deviceId)});
        // The id is not checked against the device list, so a test can select a device that is not
        // there. getDevice then reports it back through the engine's currentDevice().
        if (result == 0)
            m_engine->setCurrentDevice(m_cameras, QByteArray(deviceId));
        return result;
    }
    void release() override
    {
        m_engine->record(m_prefix + QStringLiteral("release"));
        delete this;
    }

private:
    RecordingRtcEngine *m_engine;
    bool m_cameras;
    QString m_prefix;
};

} // namespace

RecordingRtcEngine::RecordingRtcEngine() = default;
RecordingRtcEngine::~RecordingRtcEngine() = default;

QStringList RecordingRtcEngine::callNames() const
{
    QStringList names;
    // record() puts a bracket after every name, so the cut is always found: `joinChannel(null,
    // "70000", null, 900000)` gives `joinChannel`. Helper prefixes stay part of the name.
    for (const QString &call : m_calls)
        names.append(call.left(call.indexOf(QLatin1Char('('))));
    return names;
}

// Only withheld ids are stored, so an interface is available until a test says otherwise. Helpers
// handed out earlier keep working.
void RecordingRtcEngine::setInterfaceAvailable(int iid, bool available)
{
    if (available)
        m_withheld.remove(iid);
    else
        m_withheld.insert(iid);
}

void RecordingRtcEngine::setDevices(bool cameras, const QList<RtcDevice> &devices)
{
    (cameras ? m_cameras : m_microphones) = devices;
}

void RecordingRtcEngine::fire(const std::function<void(IRtcEngineEventHandler &)> &event)
{
    IRtcEngineEventHandler *target = m_handler;
    if (!target)
        return;
    // Capturing by reference is sound because join() keeps this frame, and with it the event and
    // target, alive until the thread ends. For the same reason a handler must not block on the
    // calling thread: that thread is waiting here, and neither would go on.
    std::thread thread([&] { event(*target); });
    thread.join();
}

// The quotes tell a null pointer from an empty string: the first is logged as `null`, the second
// as `""`.
QString RecordingRtcEngine::text(const char *value)
{
    if (!value)
        return QStringLiteral("null");
    return QLatin1Char('"') + QString::fromUtf8(value) + QLatin1Char('"');
}

QString RecordingRtcEngine::canvas(const VideoCanvas &canvas)
{
    // A default canvas gives `{0, 1, 0}`: no window, hidden render mode, uid 0. The priv pointer
    // is not part of the text.
    return QStringLiteral("{%1, %2, %3}").arg(canvas.view).arg(canvas.renderMode).arg(canvas.uid);
}

// The line is logged before the result is looked up, so failing calls show in the log too. The
// lookup uses the bare name without arguments: after setResult("joinChannel", -17) every
// joinChannel call answers -17, whatever the channel.
int RecordingRtcEngine::record(const QString &name, const QStringList &arguments)
{
    m_calls.append(name + QLatin1Char('(') + arguments.join(QStringLiteral(", ")) + QLatin1Char(')'));
    return m_results.value(name, 0);
}

int RecordingRtcEngine::initialize(const RtcEngineContext &context)
{
    // The two pointers are logged only as present or null, since their addresses would differ from
    // run to run.
    const int result = record(QStringLiteral("initialize"),
                              {context.eventHandler ? QStringLiteral("handler") : QStringLiteral("null"),
                               text(context.appId),
                               context.context ? QStringLiteral("context") : QStringLiteral("null")});
    // Stored whatever the result, so fire() reaches the handler even after a scripted failure; a
    // context without a handler clears the earlier one.
    m_handler = context.eventHandler;
    return result;
}

// Unlike release() on the helpers, this deletes nothing: the log and the handler stay readable,
// and the engine's owner destroys it.
void RecordingRtcEngine::release()
{
    record(QStringLiteral("release"));
}

int RecordingRtcEngine::setChannelProfile(int profile)
{
    return record(QStringLiteral("setChannelProfile"), {number(profile)});
}

int RecordingRtcEngine::setClientRole(int role)
{
    return record(QStringLiteral("setClientRole"), {number(role)});
}

int RecordingRtcEngine::enableWebSdkInteroperability(bool enabled)
{
    return record(QStringLiteral("enableWebSdkInteroperability"), {flag(enabled)});
}

// No event follows by itself. A test that wants the program to see the join completed, or refused
// later, sends the callback with fire().
int RecordingRtcEngine::joinChannel(const char *token, const char *channelId, const char *info, uid_t uid)
{
    return record(QStringLiteral("joinChannel"), {text(token), text(channelId), text(info), number(uid)});
}

int RecordingRtcEngine::leaveChannel()
{
    return record(QStringLiteral("leaveChannel"));
}

int RecordingRtcEngine::enableVideo()
{
    return record(QStringLiteral("enableVideo"));
}

int RecordingRtcEngine::disableVideo()
{
    return record(QStringLiteral("disableVideo"));
}

int RecordingRtcEngine::enableAudio()
{
    return record(QStringLiteral("enableAudio"));
}

int RecordingRtcEngine::disableAudio()
{
    return record(QStringLiteral("disableAudio"));
}

int RecordingRtcEngine::startPreview()
{
    return record(QStringLiteral("startPreview"));
}

int RecordingRtcEngine::stopPreview()
{
    return record(QStringLiteral("stopPreview"));
}

int RecordingRtcEngine::enableLocalAudio(bool enabled)
{
    return record(QStringLiteral("enableLocalAudio"), {flag(enabled)});
}

int RecordingRtcEngine::muteLocalAudioStream(bool mute)
{
    return record(QStringLiteral("muteLocalAudioStream"), {flag(mute)});
}

int RecordingRtcEngine::enableAudioVolumeIndication(int interval, int smooth, bool reportVad)
{
    return record(QStringLiteral("enableAudioVolumeIndication"), {number(interval), number(smooth), flag(reportVad)});
}

int RecordingRtcEngine::enableLastmileTest()
{
    return record(QStringLiteral("enableLastmileTest"));
}

int RecordingRtcEngine::disableLastmileTest()
{
    return record(QStringLiteral("disableLastmileTest"));
}

int RecordingRtcEngine::setVideoEncoderConfiguration(const VideoEncoderConfiguration &c)
{
    // The order of the numbers is the order of the fields; a default configuration reads `{640,
    // 480, 15, -1, 0, -1, 0, 0}`.
    return record(QStringLiteral("setVideoEncoderConfiguration"),
                  {QStringLiteral("{%1, %2, %3, %4, %5, %6, %7, %8}")
                       .arg(c.width)
                       .arg(c.height)
                       .arg(c.frameRate)
                       .arg(c.minFrameRate)
                       .arg(c.bitrate)
                       .arg(c.minBitrate)
                       .arg(c.orientationMode)
                       .arg(c.degradationPreference)});
}

int RecordingRtcEngine::setVideoProfile(int profile, bool swapWidthAndHeight)
{
    return record(QStringLiteral("setVideoProfile"), {number(profile), flag(swapWidthAndHeight)});
}

// The parameter is called c because the name canvas would hide the formatting function used here.
int RecordingRtcEngine::setupLocalVideo(const VideoCanvas &c)
{
    return record(QStringLiteral("setupLocalVideo"), {canvas(c)});
}

int RecordingRtcEngine::setupRemoteVideo(const VideoCanvas &c)
{
    return record(QStringLiteral("setupRemoteVideo"), {canvas(c)});
}

int RecordingRtcEngine::setLocalVideoMirrorMode(int mirrorMode)
{
    return record(QStringLiteral("setLocalVideoMirrorMode"), {number(mirrorMode)});
}

int RecordingRtcEngine::setLiveTranscoding(const LiveTranscoding &t)
{
    m_transcoding = t;
    m_transcodingUsers.clear();
    QStringList users;
    // A null array is skipped whatever the count says, while the text below still shows the count
    // given: userCount 2 with no array is logged as `users 2: []`.
    for (unsigned int i = 0; t.transcodingUsers && i < t.userCount; ++i) {
        const TranscodingUser &u = t.transcodingUsers[i];
        m_transcodingUsers.append(u);
        users.append(QStringLiteral("{%1, %2, %3, %4, %5, %6, %7, %8}")
                         .arg(u.uid)
                         .arg(u.x)
                         .arg(u.y)
                         .arg(u.width)
                         .arg(u.height)
                         .arg(u.zOrder)
                         .arg(u.alpha)
                         .arg(u.audioChannel));
    }
    // The caller's array may be gone after this call, so the kept record must not point at it; the
    // entries live on in m_transcodingUsers.
    m_transcoding.transcodingUsers = nullptr;
    return record(QStringLiteral("setLiveTranscoding"),
                  {QStringLiteral("{%1x%2, %3 kbps, %4 fps, lowLatency %5, gop %6, profile %7, "
                                  "background %8, audio %9 Hz %10 kbps %11 ch profile %12}")
                       .arg(t.width)
                       .arg(t.height)
                       .arg(t.videoBitrate)
                       .arg(t.videoFramerate)
                       .arg(flag(t.lowLatency))
                       .arg(t.videoGop)
                       .arg(t.videoCodecProfile)
                       .arg(t.backgroundColor)
                       .arg(t.audioSampleRate)
                       .arg(t.audioBitrate)
                       .arg(t.audioChannels)
                       .arg(t.audioCodecProfile),
                   QStringLiteral("users %1: [%2]").arg(t.userCount).arg(users.join(QStringLiteral(", ")))});
}

int RecordingRtcEngine::addPublishStreamUrl(const char *url, bool transcodingEnabled)
{
    return record(QStringLiteral("addPublishStreamUrl"), {text(url), flag(transcodingEnabled)});
}

int RecordingRtcEngine::removePublishStreamUrl(const char *url)
{
    return record(QStringLiteral("removePublishStreamUrl"), {text(url)});
}

int RecordingRtcEngine::startScreenCaptureByWindowId(view_t windowId, const Rectangle &regionRect,
                                                     const ScreenCaptureParameters &captureParams)
{
    // Window 42 with default arguments is logged as `startScreenCaptureByWindowId(42, {0, 0, 0,
    // 0}, {0, 0, 5, 0, true})`.
    return record(QStringLiteral("startScreenCaptureByWindowId"),
                  {number(qint64(windowId)), rectangle(regionRect), captureParameters(captureParams)});
}

int RecordingRtcEngine::startScreenCaptureByScreenRect(const Rectangle &screenRect, const Rectangle &regionRect,
                                                       const ScreenCaptureParameters &captureParams)
{
    return record(QStringLiteral("startScreenCaptureByScreenRect"),
                  {rectangle(screenRect), rectangle(regionRect), captureParameters(captureParams)});
}

int RecordingRtcEngine::stopScreenCapture()
{
    return record(QStringLiteral("stopScreenCapture"));
}

// Hands out a new helper on each successful call, which the caller must release(). The attempt is
// logged even when the output pointer is null, and otherwise the output is cleared first, so a
// failure leaves null there.
int RecordingRtcEngine::queryInterface(int iid, void **inter)
{
    const int result = record(QStringLiteral("queryInterface"), {number(iid)});
    if (!inter)
        return -ERR_INVALID_ARGUMENT;
    *inter = nullptr;
    // A scripted error comes before the withheld check, so a test can choose a code other than -7.
    if (result != 0 || m_withheld.contains(iid))
        return result != 0 ? result : -ERR_NOT_INITIALIZED;
    switch (iid) {
    // The cast to the interface matters: the caller reads the void pointer back as that interface,
    // whose address need not equal that of the derived object.
    case AGORA_IID_AUDIO_DEVICE_MANAGER:
        *inter = static_cast<IDeviceManager *>(new RecordingDeviceManager(this, false));
        return ERR_OK;
    case AGORA_IID_VIDEO_DEVICE_MANAGER:
        *inter = static_cast<IDeviceManager *>(new RecordingDeviceManager(this, true));
        return ERR_OK;
    case AGORA_IID_RTC_ENGINE_PARAMETER:
        *inter = static_cast<IRtcEngineParameter *>(new RecordingParameters(this));
        return ERR_OK;
    default:
        return -ERR_INVALID_ARGUMENT;
    }
}

} // namespace rtc
