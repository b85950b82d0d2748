#include "kvaudiomenu.h"

#include "cagoraaudinputmanager.h"

#include "core/kvconfig.h"

KvAudioMenu::KvAudioMenu(QWidget *parent)
    : KvDeviceMenu("KvAudioMenu", parent)
    , m_agAudioin(std::make_unique<CAgoraAudInputManager>())
{
    openManager("CAgoraAudInputManager");
}

KvAudioMenu::~KvAudioMenu() = default;

void KvAudioMenu::initDafaultMic()
{
    applyConfiguredDevice();
}

void KvAudioMenu::resetValidateMicPhone()
{
    fallBackToFirst("resetValidateMicPhone", "CAgoraAudInputManager");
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
    QAction *test = addAction(text("device test"));
    connect(test, &QAction::triggered, this, &KvAudioMenu::openAudioSetting);
}
