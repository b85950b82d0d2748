#pragma once

#include "irtcengine.h"
#include "localrtcengine.h"

namespace rtc {

// The microphones or the cameras of a LocalRtcEngine; deletes itself on release().
class LocalDeviceManager : public IDeviceManager
{
public:
    LocalDeviceManager(LocalRtcEngine *engine, LocalRtcEngine::DeviceKind kind);

    IDeviceCollection *enumerateDevices() override;
    int getDevice(char deviceId[IDeviceCollection::MAX_DEVICE_ID_LENGTH]) override;
    int setDevice(const char *deviceId) override;
    void release() override;

private:
    LocalRtcEngine *m_engine;
    LocalRtcEngine::DeviceKind m_kind;
};

} // namespace rtc
