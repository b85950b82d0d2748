#include "cagoraaudinputmanager.h"

#include "platform/rtc/rtcbase.h"

CAgoraAudInputManager::CAgoraAudInputManager()
    : CAgoraDeviceManager(rtc::AGORA_IID_AUDIO_DEVICE_MANAGER)
{}

QByteArray CAgoraAudInputManager::encodeDeviceId(const QString &id) const
{
    // Microphone ids travel in the system's code page.
    return id.toLocal8Bit();
}
