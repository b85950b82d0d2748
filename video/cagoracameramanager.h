/*
 * Binds the shared device list to cameras and their id encoding.
 */
#pragma once

#include "cagoradevicemanager.h"

// The engine's cameras.
class CAgoraCameraManager : public CAgoraDeviceManager
{
public:
    CAgoraCameraManager();

protected:
    QByteArray encodeDeviceId(const QString &id) const override;
};
