/*
 * Hands out a device list taken over at construction, so the count and the indexes stay the same
 * until release() destroys the object.
 */
#include "localdevicecollection.h"

#include "rtctext.h"

namespace rtc {

LocalDeviceCollection::LocalDeviceCollection(QList<RtcDevice> devices)
    : m_devices(std::move(devices))
{}

int LocalDeviceCollection::getCount()
{
    return m_devices.size();
}

int LocalDeviceCollection::getDevice(int index, char deviceName[MAX_DEVICE_ID_LENGTH],
                                     char deviceId[MAX_DEVICE_ID_LENGTH])
{
    // Indexes run from 0 to getCount() - 1 and both buffers are required; otherwise nothing is
    // written.
    if (index < 0 || index >= m_devices.size() || !deviceName || !deviceId)
        return -ERR_INVALID_ARGUMENT;
    copyText(m_devices.at(index).name, deviceName, MAX_DEVICE_ID_LENGTH);
    copyText(m_devices.at(index).id, deviceId, MAX_DEVICE_ID_LENGTH);
    return ERR_OK;
}

void LocalDeviceCollection::release()
{
    delete this;
}

} // namespace rtc
