/*
 * Asks the engine for its video device manager and passes camera ids as UTF-8.
 */
#include "cagoracameramanager.h"

#include "platform/rtc/rtcbase.h"

CAgoraCameraManager::CAgoraCameraManager()
    : CAgoraDeviceManager(rtc::AGORA_IID_VIDEO_DEVICE_MANAGER)
{}

QByteArray CAgoraCameraManager::encodeDeviceId(const QString &id) const
{
    return id.toUtf8();
}
