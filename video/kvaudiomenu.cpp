/*
 * Supplies the microphone side of the device menu: it owns the microphone manager, opens it on
 * construction and keeps the remembered choice in the configuration. initDafaultMic() applies that
 * choice or adopts the engine's device, and resetValidateMicPhone() falls back to the first one
 * listed.
 */
#include "kvaudiomenu.h"

#include "cagoraaudinputmanager.h"

#include "core/kvconfig.h"

#include <QDebug>

KvAudioMenu::KvAudioMenu(QWidget *parent)
    : KvDeviceMenu("KvAudioMenu", "CAgoraAudInputManager", "m_agAudioin", "micphone", parent)
    , m_agAudioin(std::make_unique<CAgoraAudInputManager>())
{
    // Called here and not in the base constructor: it goes through the virtual manager(), which
    // needs this class and m_agAudioin to be in place.
    openManager();
}

KvAudioMenu::~KvAudioMenu() = default;

void KvAudioMenu::initDafaultMic()
{
    const QString configured = configuredId();
    if (configured.isEmpty()) {
        if (deviceCount() < 1)
            qCritical() << "[KvAudioMenu] no validate micphone device...";
        else
            adoptEngineDevice();
    } else {
        // A remembered microphone that is not plugged in stays remembered.
        QString name;
        selectListed(configured, &name);
    }
    qDebug() << "[KvAudioMenu] end...";
}

void KvAudioMenu::resetValidateMicPhone()
{
    fallBackToFirst("resetValidateMicPhone");
}

CAgoraDeviceManager *KvAudioMenu::manager() const
{
    return m_agAudioin.get();
}

QString KvAudioMenu::configuredId() const
{
    return KvConfig::instance()->getCurMicPhoneId();
}

void KvAudioMenu::storeChoice(const QString &id, const QString &name) const
{
    KvConfig *config = KvConfig::instance();
    config->setCurMicPhoneId(id);
    config->setCurMicPhoneName(name);
}

void KvAudioMenu::addTestEntry()
{
    QAction *test = addAction(tr("device test"));
    connect(test, &QAction::triggered, this, &KvAudioMenu::openAudioSetting);
}
