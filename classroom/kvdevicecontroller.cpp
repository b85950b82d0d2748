/*
 * Runs the teacher's camera and microphone controls: the device menus, their buttons, the settings
 * dialog and the notices about devices. A menu's open/close signal goes to a toggle slot, which
 * asks AgoraManager for the change; the icons are redrawn when AgoraManager reports it, not by the
 * click. Plug events refresh the menu's device list first, and the buttons and notices follow its
 * count. The plug slots use the menus without a check, so initDeviceMenus has to run before such
 * an event arrives.
 */
#include "kvdevicecontroller.h"

#include "core/kvanimationtip.h"
#include "core/kvconfig.h"
#include "platform/rtc/irtcengine.h"
#include "video/agoraengineholder.h"
#include "video/agoramainview.h"
#include "video/agoramanager.h"
#include "video/agorarenderview.h"
#include "video/cagoraaudinputmanager.h"
#include "video/cagoracameramanager.h"
#include "video/kvaudiomenu.h"
#include "video/kvcameramenu.h"
#include "video/kvdevicesetting.h"
#include "video/studentviewmanager.h"

#include <QDebug>
#include <QIcon>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int CheckToastMs = 2000;
constexpr int PlugToastMs = 3000;
// Also the delay before the second notice in onToastCurDevice, so the microphone's notice starts
// as the camera's ends.
constexpr int InUseToastMs = 3000;
// The gap onRefreshCamera leaves between stopping the preview and starting the camera again.
constexpr int RestartDelayMs = 500;

const QString CameraOn = QStringLiteral(":/img/bottombar/camera.png");
const QString CameraOff = QStringLiteral(":/img/bottombar/no_camera.png");
const QString MicOn = QStringLiteral(":/img/bottombar/mic.png");
const QString MicOff = QStringLiteral(":/img/bottombar/no_mic.png");

} // namespace

// The buttons may be null, as each use checks them. classStarted has to hold a callable: the
// toggles and the refresh call it directly, and an empty std::function throws.
KvDeviceController::KvDeviceController(QWidget *window, const Buttons &buttons, std::function<bool()> classStarted)
    : QObject(window)
    , m_window(window)
    , m_buttons(buttons)
    , m_classStarted(std::move(classStarted))
{
    // Not only the menus open and close them: the end of a class opens both
    // again, and the next class starts with them open.
    connect(AgoraManager::instance(), &AgoraManager::teacherMediaChanged, this, &KvDeviceController::showTeacherMedia);
}

KvDeviceController::~KvDeviceController() = default;

QString KvDeviceController::noCameraText()
{
    return tr("no camera device");
}

QString KvDeviceController::noMicText()
{
    return tr("no mic device");
}

void KvDeviceController::initDeviceMenus()
{
    AgoraManager *media = AgoraManager::instance();
    m_cameraMenu = new KvCameraMenu(m_window);
    connect(m_cameraMenu, &QMenu::aboutToHide, this, &KvDeviceController::cameraMenuHide);
    // A camera chosen in the menu shows in the preview at once.
    connect(m_cameraMenu, &QMenu::aboutToHide, media, &AgoraManager::updateLocalPreview);
    connect(m_cameraMenu, &KvCameraMenu::openCameraSetting, this, &KvDeviceController::onShowDeviceSetting);
    connect(m_cameraMenu, &KvCameraMenu::openCloseCamera, this, &KvDeviceController::onOpenCloseCamera);
    connect(m_cameraMenu, &KvCameraMenu::initDeviceError, this, &KvDeviceController::initCameraError);
    // Comes after the connects above, because an initDeviceError emitted during this call would
    // otherwise reach nobody.
    m_cameraMenu->initDafaultCamera();

    m_audioMenu = new KvAudioMenu(m_window);
    connect(m_audioMenu, &QMenu::aboutToHide, this, &KvDeviceController::micMenuHide);
    connect(m_audioMenu, &KvAudioMenu::openAudioSetting, this, &KvDeviceController::onShowDeviceSetting);
    connect(m_audioMenu, &KvAudioMenu::openCloseAudio, this, &KvDeviceController::onOpenCloseAudio);
    connect(m_audioMenu, &KvAudioMenu::initDeviceError, this, &KvDeviceController::initAudioError);
    m_audioMenu->initDafaultMic();

    m_deviceSetting = new KvDeviceSetting(m_window);
    m_deviceSetting->hide();
    // The dialog is given the menus' own device managers, which is why both menus are built before
    // it.
    m_deviceSetting->setCameraManager(m_cameraMenu->getDeviceManager());
    m_deviceSetting->setAudioManager(m_audioMenu->getDeviceManager());
    connect(m_deviceSetting, &KvDeviceSetting::reloadCamera, media, &AgoraManager::updateLocalPreview);
}

// May be called again with the same view: the unique connections keep one plug event from running
// its slot, and showing its notice, twice.
void KvDeviceController::followDeviceEvents(AgoraMainView *view)
{
    const auto unique = Qt::UniqueConnection;
    connect(view, &AgoraMainView::cameraPlugIn, this, &KvDeviceController::onCameraPlugIn, unique);
    connect(view, &AgoraMainView::cameraPlugOut, this, &KvDeviceController::onCameraPlugOut, unique);
    connect(view, &AgoraMainView::micPlugIn, this, &KvDeviceController::onMicPhonePlugIn, unique);
    connect(view, &AgoraMainView::micPlugOut, this, &KvDeviceController::onMicPhonePlugOut, unique);
}

QString KvDeviceController::getCurCameraDeviceID() const
{
    return m_cameraMenu ? m_cameraMenu->getCurDeviceID() : QString();
}

QString KvDeviceController::getCurCameraDeviceName() const
{
    return m_cameraMenu ? m_cameraMenu->getCurDeviceName() : QString();
}

// Zero before initDeviceMenus has run, which the check after entering a class would take for a
// missing device.
int KvDeviceController::cameraCount() const
{
    return m_cameraMenu ? m_cameraMenu->deviceCount() : 0;
}

int KvDeviceController::micCount() const
{
    return m_audioMenu ? m_audioMenu->deviceCount() : 0;
}

// Passes the menu an anchor at the button's left edge: its top when opening above, its bottom
// otherwise. For a button at (100, 700) on the screen and 40 high, that is (100, 700) or (100,
// 740).
void KvDeviceController::popCameraMenu(QWidget *button, bool above)
{
    if (!m_cameraMenu || !button)
        return;
    const QPoint corner = button->mapToGlobal(QPoint(0, 0));
    m_cameraMenu->updateMenu(above ? corner : corner + QPoint(0, button->height()), above);
}

void KvDeviceController::popMicMenu(QWidget *button, bool above)
{
    if (!m_audioMenu || !button)
        return;
    const QPoint corner = button->mapToGlobal(QPoint(0, 0));
    m_audioMenu->updateMenu(above ? corner : corner + QPoint(0, button->height()), above);
}

// The teacher's camera and microphone ---------------------------------------------

void KvDeviceController::setButtonIcon(QAbstractButton *button, const QString &onImage, const QString &offImage,
                                       bool on)
{
    if (!button)
        return;
    QIcon icon;
    if (on) {
        icon.addFile(onImage, QSize(), QIcon::Normal);
    } else {
        // Set for both the unchecked and the checked state, so a checkable button shows the closed
        // image either way.
        icon.addFile(offImage, QSize(), QIcon::Normal, QIcon::Off);
        icon.addFile(offImage, QSize(), QIcon::Normal, QIcon::On);
    }
    // Without an image of its own for this state, QIcon would derive a greyed one from the normal
    // image. A button with no device thus shows the closed image even while the media counts as
    // open.
    icon.addFile(offImage, QSize(), QIcon::Disabled);
    button->setIcon(icon);
    button->setIconSize(QSize(36, 36));
}

// The direction comes from the teacher tile's muted state, not from the icon. Before class, or
// without a tile, the request is dropped.
void KvDeviceController::onOpenCloseCamera()
{
    if (!m_classStarted())
        return;
    AgoraRenderView *teacher = StudentViewManager::instance()->teacherView();
    if (!teacher)
        return;
    if (teacher->isVideoMuted())
        AgoraManager::instance()->onOpenCamera();
    else
        AgoraManager::instance()->onCloseCamera();
}

void KvDeviceController::onOpenCloseAudio()
{
    if (!m_classStarted())
        return;
    AgoraRenderView *teacher = StudentViewManager::instance()->teacherView();
    if (!teacher)
        return;
    if (teacher->isAudioMuted())
        AgoraManager::instance()->onOpenAudio();
    else
        AgoraManager::instance()->onCloseAudio();
}

// Changes the images alone; whether a button is enabled depends on the device count and is set by
// the plug slots and the check after entering.
void KvDeviceController::showTeacherMedia()
{
    // Without his tile nothing is closed: a new tile starts open.
    const AgoraRenderView *teacher = StudentViewManager::instance()->teacherView();
    setButtonIcon(m_buttons.camera, CameraOn, CameraOff, !teacher || !teacher->isVideoMuted());
    setButtonIcon(m_buttons.mic, MicOn, MicOff, !teacher || !teacher->isAudioMuted());
}

void KvDeviceController::onShowDeviceSetting()
{
    // sender() is valid only while a signal is being delivered. A direct call yields null, and
    // showDeviceSetting then returns.
    showDeviceSetting(sender());
}

void KvDeviceController::showDeviceSetting(QObject *menu)
{
    if (!m_deviceSetting || !menu)
        return;
    // Page 0 belongs to the camera, page 1 to the microphone; with another sender the dialog stays
    // as it is.
    if (menu == m_cameraMenu)
        m_deviceSetting->showTestPage(0);
    else if (menu == m_audioMenu)
        m_deviceSetting->showTestPage(1);
}

// In class the camera is reopened through AgoraManager. Outside class the engine's video is
// switched off and on, the saved camera is selected again, and the local preview is restarted.
void KvDeviceController::onRefreshCamera()
{
    QToolButton *button = m_buttons.refreshCamera;
    if (button)
        button->setEnabled(false);
    AgoraManager *media = AgoraManager::instance();
    if (m_classStarted()) {
        QTimer::singleShot(RestartDelayMs, media, &AgoraManager::onOpenCamera);
    } else {
        if (rtc::IRtcEngine *engine = AgoraEngineHolder::getEngine()) {
            engine->disableVideo();
            engine->enableVideo();
        }
        if (m_cameraMenu)
            m_cameraMenu->getDeviceManager()->SetCurDevice(KvConfig::instance()->getCurCameraId());
        QTimer::singleShot(RestartDelayMs, media, &AgoraManager::updateLocalPreview);
    }
    // Written last but takes effect before the restart: both timers above fire from the event
    // loop, 500 ms later, when this call has long returned.
    media->stopLocalPreview();
    if (button)
        button->setEnabled(true);
}

// Plugging ------------------------------------------------------------------------

void KvDeviceController::onCameraPlugIn(const QString &devID)
{
    qDebug().noquote() << "[KvBasicFrame] onCameraPlugIn:" << devID;
    pluggedIn(m_cameraMenu, m_buttons.camera, "[KvBasicFrame] onCameraPlugIn...count:");
}

void KvDeviceController::onCameraPlugOut(const QString &devID)
{
    qDebug().noquote() << "[KvBasicFrame] onCameraPlugOut:" << devID;
    // pluggedOut stands first because it must run for any camera: it refreshes the list and the
    // button. The reset follows only if a camera is left and the one pulled is the configured one.
    // With A configured and B spare, pulling B changes no selection, pulling A resets it, and
    // pulling the last one just shows the notice.
    if (pluggedOut(m_cameraMenu, m_buttons.camera, "[KvBasicFrame] onCameraPlugOunt...count:", noCameraText())
        && devID == KvConfig::instance()->getCurCameraId())
        m_cameraMenu->resetValidateCamera();
}

void KvDeviceController::onMicPhonePlugIn(const QString &devID)
{
    qDebug().noquote() << "[KvBasicFrame] onMicPhonePlugIn:" << devID;
    pluggedIn(m_audioMenu, m_buttons.mic, "[KvBasicFrame] onMicPhonePlugIn...count:");
}

void KvDeviceController::onMicPhonePlugOut(const QString &devID)
{
    qDebug().noquote() << "[KvBasicFrame] onMicPhonePlugOut:" << devID;
    if (pluggedOut(m_audioMenu, m_buttons.mic, "[KvBasicFrame] onMicPhonePlugOut...count:", noMicText())
        && devID == KvConfig::instance()->getCurMicPhoneId())
        m_audioMenu->resetValidateMicPhone();
}

void KvDeviceController::pluggedIn(KvDeviceMenu *menu, QToolButton *button, const char *countLog)
{
    // The list is refreshed before it is counted, so that the count takes in the new device.
    menu->reset();
    const int count = menu->deviceCount();
    qDebug() << countLog << count;
    if (count > 0 && button)
        button->setEnabled(true);
}

// Returns whether a device is left, which the callers need before they fall back to another one.
// Unlike pluggedIn it can also disable the button.
bool KvDeviceController::pluggedOut(KvDeviceMenu *menu, QToolButton *button, const char *countLog,
                                    const QString &noneLeft)
{
    menu->reset();
    const int count = menu->deviceCount();
    qDebug() << countLog << count;
    if (button)
        button->setEnabled(count > 0);
    if (count == 0)
        toast(noneLeft, PlugToastMs);
    return count > 0;
}

// After entering a class -----------------------------------------------------------

void KvDeviceController::onCheckDeiceValidate()
{
    // The delay lets the notices for missing devices finish before the one for devices in use.
    // With both present it is 100 ms; with only the camera missing 2000, the length of its notice;
    // with only the microphone missing 4000.
    const bool hasCamera = cameraCount() > 0;
    const bool hasMic = micCount() > 0;
    int delay = 100;
    if (!hasCamera) {
        toast(noCameraText(), CheckToastMs);
        delay = 2000;
    }
    if (m_buttons.camera)
        m_buttons.camera->setEnabled(hasCamera);
    if (!hasMic) {
        // Not over the camera's notice: after it.
        if (hasCamera)
            toast(noMicText(), CheckToastMs);
        else
            toastLater(2000, noMicText(), CheckToastMs);
        delay = 4000;
    }
    if (m_buttons.mic)
        m_buttons.mic->setEnabled(hasMic);
    // With neither device there is nothing in use to announce; the two notices above are all the
    // user sees.
    if (!hasCamera && !hasMic)
        return;
    QTimer::singleShot(delay, this, &KvDeviceController::onToastCurDevice);
}

// Counts again rather than relying on the earlier check, as a device may have come or gone during
// the delay. With both present the camera's notice runs from 0 to 3000 ms and the microphone's
// from 3000 to 6000.
void KvDeviceController::onToastCurDevice()
{
    const bool hasMic = micCount() > 0;
    if (cameraCount() > 0) {
        toast(tr("now using cameara"), InUseToastMs);
        // After the camera's notice, not over it.
        if (hasMic)
            toastLater(InUseToastMs, tr("now using mic"), InUseToastMs);
    } else if (hasMic) {
        toast(tr("now using mic"), InUseToastMs);
    }
}

void KvDeviceController::toast(const QString &text, int ms)
{
    KvAnimationTip::ShowTip(text, ms, m_window);
}

void KvDeviceController::toastLater(int delayMs, const QString &text, int ms)
{
    // The text is captured by value because the caller's string may be gone when the timer fires.
    // With this as context, the call is dropped if the controller is destroyed first.
    QTimer::singleShot(delayMs, this, [this, text, ms] { toast(text, ms); });
}
