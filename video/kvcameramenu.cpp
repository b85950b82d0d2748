/*
 * Supplies the camera side of the device menu: it owns the camera manager, opens it on
 * construction and keeps the chosen camera in the configuration. initDafaultCamera() applies the
 * remembered camera or, with none remembered, adopts the engine's current one with a fixed rate
 * and size. The extra entries follow the class: the on/off entry is enabled only once it has
 * started, the device test only while it has not.
 */
#include "kvcameramenu.h"

#include "agorarenderview.h"
#include "cagoracameramanager.h"
#include "studentviewmanager.h"
#include "videotileservices.h"

#include "core/kvconfig.h"

#include <QDebug>

namespace {

// What a camera adopted from the engine at first start captures.
constexpr int AdoptedRate = 30;
const QSize AdoptedResolution(640, 480);

} // namespace

KvCameraMenu::KvCameraMenu(QWidget *parent)
    : KvDeviceMenu("KvCameraMenu", "CAgoraCameraManager", "m_agCamera", "camera", parent)
    , m_agCamera(std::make_unique<CAgoraCameraManager>())
{
    // Goes through the virtual manager(), so it has to wait until m_agCamera exists.
    openManager();
}

KvCameraMenu::~KvCameraMenu() = default;

void KvCameraMenu::initDafaultCamera()
{
    const QString configured = configuredId();
    qDebug().noquote() << "[KvCameraMenu] initDafaultCamera curConfigCameraID:" << configured;
    if (configured.isEmpty()) {
        if (deviceCount() < 1) {
            qCritical() << "[KvCameraMenu] no validate camera device...";
        } else {
            const QString current = getCurDeviceID();
            qDebug().noquote() << "[KvCameraMenu] initDafaultCamera curDeviceID :" << current;
            // With no current device nothing is stored, so the configured id stays empty and a
            // later call can still adopt a camera.
            if (!current.isEmpty()) {
                // A camera taken over at first start captures in a mode every camera has.
                KvConfig::instance()->setCameraRate(AdoptedRate);
                KvConfig::instance()->setCameraResolution(AdoptedResolution);
                // Comes last because it saves the configuration, and the rate and size set above
                // are then saved together with the camera.
                adoptEngineDevice();
            }
        }
    } else {
        // A remembered camera that is not plugged in stays remembered:
        // nothing is chosen, so it is chosen again at a start it is there.
        QString name;
        if (selectListed(configured, &name))
            qDebug().noquote() << "[KvCameraMenu] SetCurDevice :" << name;
    }
    qDebug() << "[KvCameraMenu] end...";
}

void KvCameraMenu::resetValidateCamera()
{
    fallBackToFirst("resetValidateCamera");
}

CAgoraDeviceManager *KvCameraMenu::manager() const
{
    return m_agCamera.get();
}

QString KvCameraMenu::configuredId() const
{
    return KvConfig::instance()->getCurCameraId();
}

void KvCameraMenu::storeChoice(const QString &id, const QString &name) const
{
    // Only sets the values; the callers in KvDeviceMenu save the configuration afterwards.
    KvConfig *config = KvConfig::instance();
    config->setCurCameraId(id);
    config->setCurCameraName(name);
}

void KvCameraMenu::logDeviceRow(const QString &name, const QString &id) const
{
    qWarning().noquote().nospace() << "camera name: " << name << " id: " << id;
}

void KvCameraMenu::addLeadingEntries()
{
    AgoraRenderView *teacher = StudentViewManager::instance()->teacherView();
    // Without the teacher's view there is no mute state to show, so the entry and its separator
    // are left out.
    if (!teacher)
        return;
    // The label names what a click asks for, not the present state. updateMenu() rebuilds the
    // entries before each pop-up, so it matches the mute state at that moment.
    QAction *openClose = addAction(teacher->isVideoMuted() ? tr("open camera") : tr("close camera"));
    connect(openClose, &QAction::triggered, this, &KvCameraMenu::openCloseCamera);
    openClose->setEnabled(VideoTileServices::instance()->isClassStarted());
    addSeparator();
}

void KvCameraMenu::addTestEntry()
{
    QAction *test = addAction(tr("device test"));
    connect(test, &QAction::triggered, this, &KvCameraMenu::openCameraSetting);
    test->setEnabled(!VideoTileServices::instance()->isClassStarted());
}
