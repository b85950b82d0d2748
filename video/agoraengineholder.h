#pragma once

#include "platform/rtc/rtcbase.h"

#include <QRect>
#include <QString>
#include <QWidget>

namespace rtc {
class IRtcEngine;
class IRtcEngineParameter;
} // namespace rtc

// The process's owner of the video engine, for the main program and the
// window-capture helper alike: makes and initialises the engine, and offers
// the engine calls that need more than a plain forward. Everything that
// needs the raw engine asks getEngine(). GUI thread only; never destroyed.
class AgoraEngineHolder
{
public:
    // Makes the holder and the engine if needed; a non-empty id initialises
    // the engine (again) with it and the program's event handler.
    static AgoraEngineHolder *instance(const QString &appId);
    static rtc::IRtcEngine *getEngine();
    static QString appId();
    // The id of the last initialisation; empty before it.
    static QString lastAppId();
    // Puts another engine (a test's) in place of the process's own; null
    // goes back to the process's own.
    static void setEngineForTesting(rtc::IRtcEngine *engine);

    QString sdkVersion() const;

    bool joinChannel(const QString &channel, rtc::uid_t uid, int extra = 0);
    bool leaveChannel();
    bool enableVideo(bool on);
    bool enableAudio(bool on);
    bool setClientRole(int role, const QString &key = QString());
    bool setLocalPreview(WId window, bool on);
    bool muteLocalVideo(bool mute);
    bool setLocalRender(bool on);
    // The engine's log file: `path` when it already exists, else
    // "agora_log_orbel.log" (main program) or "agora_share_log_orbel.log"
    // (helper, setLogFilePath) beside the program.
    bool setLogFile(const QString &path);
    bool setLogFilePath(const QString &path);
    // From now on every engine event goes to `receiver` (a widget of the GUI thread).
    void setReceiverWindow(QObject *receiver);
    int addPublishStreamUrl(const QString &url, bool transcoding);
    int removePublishStreamUrl(const QString &url);
    int setLiveTranscoding(const rtc::LiveTranscoding &transcoding);
    // Captures `window` (0: the desktop), or the `region` (x, y, width,
    // height) of it, at `frameRate`; `on` false stops the capture.
    bool enableScreenCapture(WId window, int frameRate, const QRect *region, bool on, int bitrate);
    // The helper's engine never opens a camera: it only shares a window.
    void setScreenShareClient(bool on);

    bool isJoined() const { return m_joined; }
    QString channel() const { return m_channel; }
    bool isVideoOn() const { return m_videoOn; }
    bool isAudioOn() const { return m_audioOn; }
    bool isCapturing() const { return m_capturing; }
    int clientRole() const { return m_clientRole; }

private:
    AgoraEngineHolder() = default;

    // Sends a printf-formatted JSON text (at most 511 bytes) through the
    // parameter interface; false without engine or interface.
    bool sendParameters(const char *format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(2, 3);
    bool chooseLogFile(const QString &path, const QString &fallbackName);

    bool m_joined = false;
    QString m_channel;
    bool m_videoOn = false;
    bool m_audioOn = true;
    bool m_capturing = false;
    int m_clientRole = 0;
    bool m_screenShareClient = false;
};
