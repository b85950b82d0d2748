#pragma once

#include "irtcengine.h"
#include "rtcdevicelister.h"

namespace rtc {

// A fixed list of devices handed out by a device manager; deletes itself on release().
class LocalDeviceCollection : public IDeviceCollection
{
public:
    explicit LocalDeviceCollection(QList<RtcDevice> devices);

    int getCount() override;
    int getDevice(int index, char deviceName[MAX_DEVICE_ID_LENGTH], char deviceId[MAX_DEVICE_ID_LENGTH]) override;
    void release() override;

private:
    QList<RtcDevice> m_devices;
};

} // namespace rtc
