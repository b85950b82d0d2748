/*
 * Runs the teacher's side of a live class on the video engine. init() wires the view's signals to
 * this object and configures the engine, so it has to come before the rest; joinClass() then
 * prepares the encoder and the local picture and asks to join. The join is confirmed by a signal,
 * and only then are the camera layout pushed and the class stream added. Later events change tiles
 * or rebuild the stream's layout, and exitClass() takes the stream down, leaves and brings the
 * preview back. m_holder stays null until init() succeeds and guards the engine calls, while
 * m_transcoding and m_shareStreamActive carry the stream's settings from one layout to the next.
 */
#include "agoramanager.h"

#include "agoraengineholder.h"
#include "agoramainview.h"
#include "agorarenderview.h"
#include "cameraprobe.h"
#include "studentviewmanager.h"
#include "transcodinglayout.h"
#include "videotileservices.h"

#include "core/kvconfig.h"
#include "core/kvmessagebox.h"
#include "core/videouids.h"
#include "service/tzendpoints.h"
#include "service/tzglobalvalue.h"
#include "service/tzhttpfnc.h"
#include "service/tzwebsocketmode.h"

#include "platform/rtc/irtcengine.h"

#include <QCameraInfo>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QTimer>

// The channel for plan id -1; channelName() returns it as it is, without the suffix that other
// plans get.
const QString AgoraManager::NoPlanChannel = QStringLiteral("10000000000");

namespace {

constexpr int PreviewRestoreDelayMs = 1000;
constexpr int VolumeIntervalMs = 1000;
constexpr int VolumeSmooth = 3;

// A window of 0 gives a canvas without a view, which is how setupTileVideo() takes a picture off
// its tile. Hidden mode keeps the picture's proportions, fills the whole view and crops what
// sticks out.
rtc::VideoCanvas canvasOf(WId window, int uid)
{
    rtc::VideoCanvas canvas;
    canvas.view = rtc::view_t(window);
    canvas.renderMode = rtc::RENDER_MODE_HIDDEN;
    canvas.uid = rtc::uid_t(uid);
    canvas.priv = nullptr;
    return canvas;
}

// update() only schedules a paint for the event loop, while repaint() draws at once, so a changed
// mute state is visible before the caller goes on.
void refreshTile(AgoraRenderView *tile)
{
    tile->update();
    tile->repaint();
}

} // namespace

AgoraManager::AgoraManager()
{
    // The record the class stream starts from; addPublishStreamUrl fills it in.
}

AgoraManager *AgoraManager::instance()
{
    // Lives to the end of the process, as the engine does.
    static AgoraManager *manager = new AgoraManager;
    return manager;
}

// Null before init() has succeeded, even if the process already has an engine. One test of the
// result therefore covers both "not initialised" and "no engine".
rtc::IRtcEngine *AgoraManager::engine() const
{
    return m_holder ? AgoraEngineHolder::getEngine() : nullptr;
}

bool AgoraManager::isClassStarted()
{
    return VideoTileServices::instance()->isClassStarted();
}

int AgoraManager::layoutType()
{
    return VideoTileServices::instance()->layoutType();
}

// Calling this again with the same view adds no second set of connections, because unique
// connections refuse duplicates. Doubled ones would make a single join push the layout and add the
// stream twice. A null view skips the wiring, but the engine is still set up.
void AgoraManager::init(AgoraMainView *view)
{
    m_view = view;
    const auto unique = Qt::UniqueConnection;
    if (view) {
        connect(view, &AgoraMainView::joinSuccessed, this, &AgoraManager::onJoinSuccess, unique);
        connect(view, &AgoraMainView::leaveChannel, this, &AgoraManager::onLeave, unique);
        connect(view, &AgoraMainView::lastmileQuality, this, &AgoraManager::onLastmileQualityBeforeJoin, unique);
        connect(view, &AgoraMainView::rebindView, this, &AgoraManager::onRebindUserView, unique);
        connect(view, &AgoraMainView::userMuteVedio, this, &AgoraManager::onMuteVedio, unique);
        connect(view, &AgoraMainView::userMuteAudio, this, &AgoraManager::onMuteAudio, unique);
        connect(view, &AgoraMainView::firstRemoteVideoFrame, this, &AgoraManager::onFirstUserVideoFrame, unique);
        connect(view, &AgoraMainView::firstRemoteAudioFrame, this, &AgoraManager::firstRemoteAudioFrame, unique);
        // The teacher's microphone level on the teacher's tile.
        connect(view, &AgoraMainView::volumeChanged, this, &AgoraManager::onVolumeChanged, unique);
    }

    // Checked before the holder is asked for: on a first call without an id m_holder stays null,
    // and the methods that test it return early until the program has ended.
    const QString appId = AgoraEngineHolder::appId();
    if (appId.isEmpty()) {
        qCritical() << "[AgoraManager] Agora APP_ID is invalidate, client exit......";
        KvMessageBox::showMessage(VideoTileServices::instance()->dialogParent(), tr("critical"),
                                  tr("Please define your own APP_ID in source code"), QMessageBox::Ok);
        // Through the event loop, so that the program still ends through its destructors.
        QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
        return;
    }
    m_holder = AgoraEngineHolder::instance(appId);
    rtc::IRtcEngine *rtcEngine = engine();
    if (!rtcEngine) {
        qCritical() << "[AgoraManager] no video engine";
        // Dropping the holder lets the plain tests of m_holder elsewhere stand for a missing
        // engine too.
        m_holder = nullptr;
        return;
    }
    // Roles have a meaning only in the live broadcasting profile, so the profile is set before the
    // role and before any join. The broadcaster role is what lets the teacher send audio and
    // video; an audience member only receives.
    rtcEngine->setChannelProfile(rtc::CHANNEL_PROFILE_LIVE_BROADCASTING);
    rtcEngine->enableWebSdkInteroperability(true);
    m_holder->enableVideo(true);
    m_holder->setClientRole(rtc::CLIENT_ROLE_BROADCASTER);
    m_holder->setReceiverWindow(view);

    const QString logFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/duvid");
    QDir().mkpath(logFolder);
    const QString logFile = QStringLiteral("%1/duvid/client_%2.log")
                                .arg(QCoreApplication::applicationDirPath(),
                                     QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss")));
    m_holder->setLogFile(logFile);
    qDebug().noquote() << "[AgoraManager] Agora SDK Version:" << m_holder->sdkVersion();
}

// Class channel ---------------------------------------------------------------

QString AgoraManager::channelName(int planId)
{
    // Plan 123 becomes "1230000". The name alone decides which channel is joined, so a client that
    // builds it differently ends up in another channel.
    if (planId == -1)
        return NoPlanChannel;
    return QStringLiteral("%1%2").arg(planId).arg(QStringLiteral("0000"));
}

// The engine calls here only start the join. What depends on being in the channel, the layout push
// and the class stream, waits in onJoinSuccess().
void AgoraManager::joinClass()
{
    qDebug() << "[AgoraManager] ----join class----";
    // Stops the network test that beginClassSession() may have started, as the test belongs to the
    // time before a channel is joined.
    endClassSession();
    rtc::IRtcEngine *rtcEngine = engine();
    if (!rtcEngine)
        return;
    setupVideoEncoder();
    m_holder->enableVideo(true);
    emit enableTopLayout();

    // A missing teacher tile does not stop the join: the class goes on, only without the teacher's
    // own picture on screen.
    AgoraRenderView *teacher = StudentViewManager::instance()->teacherView();
    if (teacher) {
        const WId window = teacher->videoWinId();
        qDebug() << "[AgoraManager] joinClass wnd:" << window;
        rtcEngine->setupLocalVideo(canvasOf(window, VideoUid::Teacher));
    } else {
        qWarning() << "[AgoraManager] joinClass without a teacher view: the teacher's own picture has nowhere to show";
    }
    // The mirror mode goes in before startPreview(), because the SDK applies it when a preview
    // starts.
    setMirrorMode();
    // Asks for a level report about once a second; the reports come back through
    // onVolumeChanged().
    rtcEngine->enableAudioVolumeIndication(VolumeIntervalMs, VolumeSmooth, false);
    rtcEngine->startPreview();

    const QString channel = channelName(TzGlobalValue::GetPlanId());
    qDebug().noquote() << "[AgoraManager] joinClass channelID:" << channel;
    // Success shows up as the view's joinSuccessed.
    m_holder->joinChannel(channel, VideoUid::Teacher);
}

// The teacher's tile and devices are reset first, so a camera or microphone closed in this class
// is on again for the next one. The stream is then removed, and the channel is left last.
void AgoraManager::exitClass()
{
    qDebug() << "[AgoraManager] exitClass...";
    if (AgoraRenderView *teacher = StudentViewManager::instance()->teacherView()) {
        teacher->onEnableAudioStudent();
        teacher->muteVideo(false);
        teacher->resetMicState();
        onOpenCamera();
        // A microphone closed during the class opens again with the camera:
        // unmuting the stream alone left it off in the next class while his
        // tile and the bottom bar said it was on.
        onOpenAudio();
    }
    // Comes before leaveChannel(), since the stream is published from inside the channel.
    removePublishStreamUrl();
    if (m_holder)
        m_holder->leaveChannel();
    emit studentViewsReleased();
    // updateLocalPreview() makes its checks when the timer fires, not now, so if another class has
    // started within that second the preview is left alone.
    QTimer::singleShot(PreviewRestoreDelayMs, this, &AgoraManager::updateLocalPreview);
}

// Starts only the engine's network test and joins nothing. Results arrive as lastmileQuality from
// the view and go out as updateNetQuality; endClassSession() stops the test.
void AgoraManager::beginClassSession()
{
    if (rtc::IRtcEngine *rtcEngine = engine())
        rtcEngine->enableLastmileTest();
}

void AgoraManager::endClassSession()
{
    if (rtc::IRtcEngine *rtcEngine = engine())
        rtcEngine->disableLastmileTest();
}

void AgoraManager::stopLocalPreview()
{
    if (m_holder)
        m_holder->setLocalPreview(0, false);
}

// Camera --------------------------------------------------------------------------

QCameraViewfinderSettings AgoraManager::getCameraResolution()
{
    // Finds the camera in use, takes the preferred one of its modes, then lets the stored
    // resolution and rate replace that mode's values, each on its own. With 1280x720 stored, no
    // rate stored and a preferred mode of 1920x1080 at 30, the result is 1280x720 at 30, and 30 is
    // stored for the next call.
    KvConfig *config = KvConfig::instance();
    // The camera in use, as the main window's camera menu has it.
    const QString currentId = VideoTileServices::instance()->currentCameraId();
    const QString currentName = VideoTileServices::instance()->currentCameraName();
    qDebug().noquote() << "[AgoraManager] --getCameraResolution--curDeviceID:" << currentId;

    // The system's default camera stands in when none of the listed ones matches the id in use.
    QCameraInfo chosen = QCameraInfo::defaultCamera();
    const QList<QCameraInfo> cameras = QCameraInfo::availableCameras();
    QStringList systemCameras;
    for (const QCameraInfo &camera : cameras)
        systemCameras << camera.deviceName();
    if (storesCameraInUse(systemCameras, config->getCurCameraId(), currentId)) {
        config->setCurCameraName(currentName);
        config->setCurCameraId(currentId);
    }
    for (const QCameraInfo &camera : cameras) {
        qDebug().noquote().nospace() << "[AgoraManager] name: " << camera.deviceName()
                                     << " desctription: " << camera.description() << " isNull: " << camera.isNull();
        // The id may be just a part of the system's device name. The loop does not stop at a
        // match, so of several matching cameras the last one is kept.
        if (camera.deviceName().contains(currentId))
            chosen = camera;
    }

    const QList<QCameraViewfinderSettings> modes = CameraProbe::supportedSettings(
        chosen, VideoTileServices::instance()->dialogParent(), QStringLiteral("[AgoraManager]"));
    qDebug().noquote().nospace() << "[AgoraManager] " << chosen.description()
                                 << " viewfinderResolutions sizes.len = " << modes.size();
    QCameraViewfinderSettings result = CameraProbe::preferredSetting(modes);
    qDebug().nospace() << "[AgoraManager] defaultCamera maxResolutionSettings resolution: " << result.resolution()
                       << " rate: " << result.maximumFrameRate();

    // What was stored wins; what is missing is stored only from a camera that
    // listed its modes. Without modes (a camera busy or gone just then) the
    // result is empty, and stored it would take the place of "nothing stored"
    // for good: every later class, with the camera working again, would keep
    // that empty mode (no valid size, rate 0, so 15 frames per second)
    // instead of the camera's best one.
    const bool probed = !modes.isEmpty();
    const QSize storedResolution = config->getCameraResolution();
    qDebug() << "[AgoraManager] historyResolution:" << storedResolution;
    // Exactly 0 x 0 means "nothing stored", as -1 does for the rate below. A default QSize is -1 x
    // -1 and would count as a stored value, which is why an empty probe result must not get into
    // the configuration.
    if (storedResolution == QSize(0, 0)) {
        if (probed) {
            qDebug() << "[AgoraManager] save cur resolution to config:" << result.resolution();
            config->setCameraResolution(result.resolution());
        }
    } else {
        qDebug() << "[AgoraManager] update maxResolutionSettings resolution:" << storedResolution;
        result.setResolution(storedResolution);
    }
    const int storedRate = config->getCameraRate();
    qDebug() << "[AgoraManager] historyFrameRate:" << storedRate;
    if (storedRate == -1) {
        if (probed) {
            qDebug() << "[AgoraManager] save cur frameRate to config:" << int(result.maximumFrameRate());
            // The rate is stored as a whole number: 29.97 becomes 29, and later calls then work
            // with 29.
            config->setCameraRate(int(result.maximumFrameRate()));
        }
    } else {
        qDebug() << "[AgoraManager] update maxResolutionSettings frameRate:" << storedRate;
        result.setMaximumFrameRate(storedRate);
    }
    return result;
}

// With "A" remembered and "A" in use the answer is true and the same id is written again; with "A"
// remembered and "B" in use it is false and "A" stays. With nothing remembered, "B" is stored as
// the first choice. An empty camera list gives false in each case.
bool AgoraManager::storesCameraInUse(const QStringList &systemCameras, const QString &remembered, const QString &inUse)
{
    // The camera the engine uses while the teacher remembers another one
    // (missing at start, or plugged in since) is no choice of the teacher's.
    // Stored, it would overwrite the remembered camera at the next class
    // start, and once the teacher's camera is back the program would start
    // on the other one.
    return !systemCameras.isEmpty() && (remembered.isEmpty() || remembered == inUse);
}

// Each call goes through getCameraResolution() again, so besides configuring the encoder it can
// write the camera, the resolution and the rate to the configuration. Callers run it before they
// start a preview or join, so that the picture begins in the chosen size.
void AgoraManager::setupVideoEncoder()
{
    rtc::IRtcEngine *rtcEngine = engine();
    if (!rtcEngine)
        return;
    const QCameraViewfinderSettings settings = getCameraResolution();
    rtc::VideoEncoderConfiguration config;
    config.width = settings.resolution().width();
    config.height = settings.resolution().height();
    config.frameRate = CameraProbe::encoderFrameRate(settings.maximumFrameRate());
    rtcEngine->setVideoEncoderConfiguration(config);
}

// Off is set as explicitly as on. The engine keeps the last mode it was given, so doing nothing
// here would leave the picture mirrored after the teacher has switched mirroring off.
void AgoraManager::setMirrorMode()
{
    rtc::IRtcEngine *rtcEngine = engine();
    if (!rtcEngine)
        return;
    if (KvConfig::instance()->getMirrorMode()) {
        rtcEngine->setLocalVideoMirrorMode(rtc::MIRROR_MODE_ENABLED);
        qDebug() << "[AgoraManager] open mirro mode...";
    } else {
        rtcEngine->setLocalVideoMirrorMode(rtc::MIRROR_MODE_DISABLED);
        qDebug() << "[AgoraManager] disable mirro mode...";
    }
}

// Shows the teacher's own picture outside a class. During a class it does nothing, because
// joinClass() has already set the local picture up, and a camera the teacher has turned off is not
// brought back by a preview.
void AgoraManager::updateLocalPreview()
{
    qDebug() << "[AgoraManager] --updateLocalPreview--";
    if (!m_holder || isClassStarted())
        return;
    AgoraRenderView *teacher = StudentViewManager::instance()->teacherView();
    if (teacher && teacher->isVideoMuted())
        return;
    setupVideoEncoder();
    setMirrorMode();
    m_holder->enableVideo(true);
    m_holder->setLocalRender(true);
    if (teacher)
        m_holder->setLocalPreview(teacher->videoWinId(), true);
    else
        qWarning() << "[AgoraManager] no local preview teacher view...";
}

// Tiles -------------------------------------------------------------------------

bool AgoraManager::setupTileVideo(int uid, bool withWindow)
{
    // The result tells only whether the tile exists. A missing engine or the shared window still
    // gives true, so bindAgoraRederView() logs its error for a missing tile alone. withWindow
    // chooses between attaching the tile's window and detaching it with a window of 0.
    AgoraRenderView *tile = StudentViewManager::instance()->findView(uid);
    if (!tile)
        return false;
    rtc::IRtcEngine *rtcEngine = engine();
    // The shared window's tile gets no canvas here, neither when binding nor when unbinding.
    if (!rtcEngine || uid == VideoUid::SharedWindow)
        return true;
    const rtc::VideoCanvas canvas = canvasOf(withWindow ? tile->videoWinId() : 0, uid);
    // The teacher is the local user, whose picture comes from the camera preview; everyone else is
    // a remote user, whom the engine finds by the uid in the canvas.
    if (uid == VideoUid::Teacher) {
        rtcEngine->setupLocalVideo(canvas);
        if (withWindow)
            setMirrorMode();
        rtcEngine->startPreview();
    } else {
        rtcEngine->setupRemoteVideo(canvas);
    }
    return true;
}

void AgoraManager::bindAgoraRederView(int uid)
{
    qDebug() << "[AgoraManager] --bindAgoraRederView-- uid:" << uid;
    if (!setupTileVideo(uid, true))
        qCritical() << "[AgoraManager] bindAgoraRederView is null...";
    qDebug() << "[AgoraManager] --bindAgoraRederView-- end";
}

void AgoraManager::unBindAgoraRederView(int uid)
{
    qDebug() << "[AgoraManager] --unBindAgoraRederView-- uid:" << uid;
    // The result is ignored on purpose: without a tile there is nothing to detach.
    setupTileVideo(uid, false);
}

// Only records the state. The stream changes with the next setUserLayout(), which hands the flag
// to TranscodingLayout.
void AgoraManager::setShareStreamActive(bool active)
{
    m_shareStreamActive = active;
}

// Class stream --------------------------------------------------------------------

QString AgoraManager::publishUrl()
{
    // In one pass: a "%1" inside the server's or the stream's name stays as it is.
    return QStringLiteral("%1/%2&plan_id=%3&autostart=1")
        .arg(GetUserDataServer(), GetUserDataStream(), QString::number(TzGlobalValue::GetPlanId()));
}

// Fills in the whole transcoding record, sends it with the teacher as its only user, and then adds
// the address, so the stream has a layout from its start. setUserLayout() later changes nothing
// but the users and relies on the sizes and rates set here.
void AgoraManager::addPublishStreamUrl()
{
    if (!m_holder)
        return;
    const QString url = publishUrl();
    qDebug().noquote() << "[AgoraManager] addPublishStreamUrl to agora sdk!! url:" << url;
    m_transcoding.audioSampleRate = 44100;
    m_transcoding.audioBitrate = 48;
    m_transcoding.audioChannels = 2;
    m_transcoding.audioCodecProfile = 1;
    m_transcoding.lowLatency = true;
    m_transcoding.width = TranscodingLayout::CanvasWidth;
    m_transcoding.height = TranscodingLayout::CanvasHeight;
    m_transcoding.videoBitrate = 800;
    m_transcoding.videoFramerate = 30;
    m_transcoding.videoCodecProfile = 77;
    // The record holds a bare pointer and a count, which have to agree: one entry, count 1. The
    // entry is a local, so it must outlive the calls below.
    const rtc::TranscodingUser teacher = TranscodingLayout::teacherOnly();
    m_transcoding.userCount = 1;
    m_transcoding.transcodingUsers = &teacher;
    const int transcodingResult = m_holder->setLiveTranscoding(m_transcoding);
    qDebug() << "[AgoraManager] SetLiveTranscoding ret:" << transcodingResult;
    const int publishResult = m_holder->addPublishStreamUrl(url, true);
    qDebug() << "[AgoraManager] addPublishStreamUrl ret:" << publishResult;
    // The entries lived for the calls only.
    m_transcoding.transcodingUsers = nullptr;
}

void AgoraManager::removePublishStreamUrl()
{
    if (!m_holder)
        return;
    // The engine finds the stream by its address, so this text has to equal the one that was
    // added. Both come from publishUrl(), which reads the current plan id: the plan must not
    // change between adding and removing.
    const int result = m_holder->removePublishStreamUrl(publishUrl());
    qDebug() << "[AgoraManager] removePublishStreamUrl ret:" << result;
}

// Sends the complete list of users each time, built from the tiles that exist now, so a user whose
// tile has gone drops out without a separate removal.
void AgoraManager::setUserLayout()
{
    qDebug() << "[AgoraManager] --setUserLayout---";
    if (!m_holder)
        return;
    const QList<int> uids = StudentViewManager::instance()->getViewUids();
    qDebug() << "[AgoraManager] --setUserLayout---allConnectUids:" << uids.size() << uids;
    const QVector<rtc::TranscodingUser> users = TranscodingLayout::users(uids, m_shareStreamActive);
    m_transcoding.userCount = unsigned(users.size());
    m_transcoding.transcodingUsers = users.constData();
    const int result = m_holder->setLiveTranscoding(m_transcoding);
    qDebug() << "[AgoraManager] setUserLayout SetLiveTranscoding ret:" << result;
    // users is destroyed on return while m_transcoding lives on, so the pointer is cleared to keep
    // it from referring to freed memory.
    m_transcoding.transcodingUsers = nullptr;
}

QString AgoraManager::cameraList(const QList<int> &speakingUids)
{
    // The teacher comes first and the others follow in the given order: speaking uids 205 and 317
    // give the teacher's uid, then ",205,317". With nobody speaking, the result is the teacher's
    // uid without a comma.
    QStringList cameras{QString::number(VideoUid::Teacher)};
    for (int uid : speakingUids)
        cameras << QString::number(uid);
    return cameras.join(QLatin1Char(','));
}

void AgoraManager::pushCameraLayout_webrtc(int layout)
{
    // The uids come from the web socket's list of speakers, not from the tiles. The reply is only
    // logged, so a failed push does not disturb the class; a reply without the two fields shows as
    // code 0 with an empty message.
    QList<int> speaking;
    for (const UidToken &key : TzWebsocketMode::instance()->GetSpeakingUids())
        speaking << key.uid();
    QString errorText;
    const QJsonObject reply = TzHttpFnc::instance()->SendMessageCameraLayout(layout, cameraList(speaking), errorText);
    qDebug().noquote().nospace() << "[AgoraManager] pushCameraLayout_webrtc code: "
                                 << reply.value(QStringLiteral("code")).toInt()
                                 << " message: " << reply.value(QStringLiteral("message")).toString();
}

// Engine events ------------------------------------------------------------------

void AgoraManager::onJoinSuccess()
{
    // The stream can be added only from inside a joined channel, so it starts here and not in
    // joinClass().
    qWarning() << "[AgoraManager] --onJoinSuccess--";
    pushCameraLayout_webrtc(layoutType());
    addPublishStreamUrl();
}

// The lists of raised hands and speakers are emptied before teacherLeave goes out, so directly
// connected slots already find them empty. Speakers left over would also turn up in the camera
// list of the next class.
void AgoraManager::onLeave()
{
    qWarning() << "[AgoraManager] --onLeave--";
    TzWebsocketMode *mode = TzWebsocketMode::instance();
    mode->resetAllHandsUpUids();
    mode->resetOtherSpeakingUids();
    mode->ClearSpeakingUids();
    emit teacherLeave();
}

void AgoraManager::onRebindUserView(rtc::uid_t uid)
{
    qWarning() << "[AgoraManager] --onRebindView--uid:" << uid;
    // The shared window changes the stream's layout as soon as it joins. For other users that
    // waits for their first video frame, in onFirstUserVideoFrame().
    if (int(uid) == VideoUid::SharedWindow) {
        m_shareStreamActive = true;
        setUserLayout();
    }
    pushCameraLayout_webrtc(layoutType());
}

void AgoraManager::onLastmileQualityBeforeJoin(int quality)
{
    qWarning() << "[AgoraManager] --onLastmileQualityBeforeJoin--quality:" << quality;
    emit updateNetQuality(quality);
}

void AgoraManager::onMuteVedio(rtc::uid_t uid, bool mute)
{
    qWarning().nospace() << "[AgoraManager] --onMuteVedio--uid: " << uid << " mute: " << mute;
    AgoraRenderView *tile = StudentViewManager::instance()->findView(int(uid));
    if (!tile)
        return;
    // The canvas is taken away or given back before the tile changes its state, so on a mute the
    // engine has let go of the window when the tile is redrawn.
    if (mute)
        unBindAgoraRederView(int(uid));
    else
        bindAgoraRederView(int(uid));
    tile->muteVideo(mute);
    refreshTile(tile);
}

void AgoraManager::onMuteAudio(rtc::uid_t uid, bool mute)
{
    qWarning().nospace() << "[AgoraManager] --onMuteAudio--uid: " << uid << " mute: " << mute;
    if (AgoraRenderView *tile = StudentViewManager::instance()->findView(int(uid))) {
        tile->muteMic(mute);
        refreshTile(tile);
    }
}

// Splits the range 0 to 255 into four steps: below 30 gives -1, 30 to 85 gives 0, 86 to 170 gives
// 1, and anything above gives 2. So 85 still gives 0 and 86 gives 1.
int AgoraManager::volumeLevel(unsigned int volume)
{
    if (volume < 30)
        return -1;
    if (volume <= 85)
        return 0;
    if (volume <= 170)
        return 1;
    return 2;
}

void AgoraManager::onVolumeChanged(QList<rtc::AudioVolumeInfo> list)
{
    // Only reports with exactly one speaker are used, which also makes list.first() valid; a mixed
    // report of several speakers leaves the tiles as they are.
    if (!isClassStarted() || list.size() != 1)
        return;
    const rtc::AudioVolumeInfo &speaker = list.first();
    // The engine reports the local user with uid 0, while the tiles know the teacher by his own
    // uid. Without this mapping his level would find no tile.
    const int uid = speaker.uid == 0 ? VideoUid::Teacher : int(speaker.uid);
    AgoraRenderView *tile = StudentViewManager::instance()->findView(uid);
    // Levels above the engine's maximum of 255 are dropped here, since volumeLevel() would show
    // them as the loudest step.
    if (!tile || speaker.volume > 255)
        return;
    tile->setVolumeState(volumeLevel(speaker.volume));
}

// The layout is rebuilt from all tiles, so the uid serves the log only.
void AgoraManager::onFirstUserVideoFrame(rtc::uid_t uid)
{
    qDebug().nospace() << "[AgoraManager] --onFirstUserVideoFrame--uid: " << uid << " setUserLayout...";
    setUserLayout();
}

// The teacher's camera and microphone ---------------------------------------------

void AgoraManager::onOpenCamera()
{
    // Sending is switched on again first, then the tile gets its canvas back and loses its muted
    // state. Without a holder nothing changes and no signal goes out; with one,
    // teacherMediaChanged is emitted even if there is no teacher tile.
    qDebug() << "[AgoraManager] onOpenCamera...";
    if (!m_holder)
        return;
    m_holder->muteLocalVideo(false);
    if (AgoraRenderView *teacher = StudentViewManager::instance()->teacherView()) {
        bindAgoraRederView(VideoUid::Teacher);
        teacher->muteVideo(false);
        refreshTile(teacher);
    }
    emit teacherMediaChanged();
}

// The counterpart of onOpenCamera(), with the same order: the stream is muted first, then the
// canvas is detached and the tile redrawn as muted.
void AgoraManager::onCloseCamera()
{
    qDebug() << "[AgoraManager] onCloseCamera...";
    if (!m_holder)
        return;
    m_holder->muteLocalVideo(true);
    if (AgoraRenderView *teacher = StudentViewManager::instance()->teacherView()) {
        unBindAgoraRederView(VideoUid::Teacher);
        teacher->muteVideo(true);
        refreshTile(teacher);
    }
    emit teacherMediaChanged();
}

// Unlike the camera methods, this updates the tile and emits the signal even without an engine.
// enableLocalAudio() turns the capture of the microphone itself on, not just the sending of its
// sound.
void AgoraManager::onOpenAudio()
{
    if (rtc::IRtcEngine *rtcEngine = engine())
        rtcEngine->enableLocalAudio(true);
    if (AgoraRenderView *teacher = StudentViewManager::instance()->teacherView()) {
        teacher->muteMic(false);
        refreshTile(teacher);
    }
    emit teacherMediaChanged();
}

// Capture stays off until onOpenAudio() is called, also beyond the end of the class, which is why
// exitClass() calls it.
void AgoraManager::onCloseAudio()
{
    if (rtc::IRtcEngine *rtcEngine = engine())
        rtcEngine->enableLocalAudio(false);
    if (AgoraRenderView *teacher = StudentViewManager::instance()->teacherView()) {
        teacher->muteMic(true);
        refreshTile(teacher);
    }
    emit teacherMediaChanged();
}
