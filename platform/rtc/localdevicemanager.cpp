/*
 * Passes the device calls for one kind on to the engine, turning its strings into C buffers and
 * back. The engine is only borrowed, so it must outlive the manager.
 */
#include "localdevicemanager.h"

#include "localdevicecollection.h"
#include "rtctext.h"

namespace rtc {

LocalDeviceManager::LocalDeviceManager(LocalRtcEngine *engine, LocalRtcEngine::DeviceKind kind)
    : m_engine(engine)
    , m_kind(kind)
{}

IDeviceCollection *LocalDeviceManager::enumerateDevices()
{
    return new LocalDeviceCollection(m_engine->devices(m_kind));
}

int LocalDeviceManager::getDevice(char deviceId[IDeviceCollection::MAX_DEVICE_ID_LENGTH])
{
    if (!deviceId)
        return -ERR_INVALID_ARGUMENT;
    copyText(m_engine->currentDevice(m_kind), deviceId, IDeviceCollection::MAX_DEVICE_ID_LENGTH);
    return ERR_OK;
}

int LocalDeviceManager::setDevice(const char *deviceId)
{
    if (!deviceId)
        return -ERR_INVALID_ARGUMENT;
    return m_engine->selectDevice(m_kind, QString::fromUtf8(deviceId));
}

void LocalDeviceManager::release()
{
    // The object must have been made with new, and no call may follow this one.
    delete this;
}

} // namespace rtc
