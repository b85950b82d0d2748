#include "kvcameramenu.h"

#include "agorarenderview.h"
#include "cagoracameramanager.h"
#include "studentviewmanager.h"
#include "videotileservices.h"

#include "core/kvconfig.h"

namespace {

// What a camera adopted from the engine at first start captures.
constexpr int AdoptedRate = 30;
const QSize AdoptedResolution(640, 480);

} // namespace

KvCameraMenu::KvCameraMenu(QWidget *parent)
    : KvDeviceMenu("KvCameraMenu", parent)
    , m_agCamera(std::make_unique<CAgoraCameraManager>())
{
    openManager("CAgoraCameraManager");
}

KvCameraMenu::~KvCameraMenu() = default;

void KvCameraMenu::initDafaultCamera()
{
    applyConfiguredDevice();
}

void KvCameraMenu::resetValidateCamera()
{
    fallBackToFirst("resetValidateCamera", "CAgoraCameraManager");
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
    KvConfig *config = KvConfig::instance();
    config->setCurCameraId(id);
    config->setCurCameraName(name);
}

void KvCameraMenu::adoptChoice(const QString &id, const QString &name) const
{
    // A camera taken over at first start captures in a mode every camera has.
    KvConfig::instance()->setCameraRate(AdoptedRate);
    KvConfig::instance()->setCameraResolution(AdoptedResolution);
    storeChoice(id, name);
}

void KvCameraMenu::addLeadingEntries()
{
    AgoraRenderView *teacher = StudentViewManager::instance()->teacherView();
    if (!teacher)
        return;
    QAction *openClose = addAction(teacher->isVideoMuted() ? text("open camera") : text("close camera"));
    connect(openClose, &QAction::triggered, this, &KvCameraMenu::openCloseCamera);
    openClose->setEnabled(VideoTileServices::instance()->isClassStarted());
    addSeparator();
}

void KvCameraMenu::addTestEntry()
{
    QAction *test = addAction(text("device test"));
    connect(test, &QAction::triggered, this, &KvCameraMenu::openCameraSetting);
    test->setEnabled(!VideoTileServices::instance()->isClassStarted());
}
