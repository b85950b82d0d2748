/*
 * Binds the shared device list to microphones and their id encoding.
 */
#pragma once

#include "cagoradevicemanager.h"

// The engine's microphones.
class CAgoraAudInputManager : public CAgoraDeviceManager
{
public:
    CAgoraAudInputManager();

protected:
    QByteArray encodeDeviceId(const QString &id) const override;
};
