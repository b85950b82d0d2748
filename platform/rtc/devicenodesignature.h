#pragma once

#include <QString>

namespace rtc {

// A cheap fingerprint of what decides the lists of cameras and microphones:
// the device nodes of sound cards and cameras, and whether a sound server
// listens. Reading it takes a few directory reads, where asking Qt for the
// sound devices opens every ALSA device and plugin; when it has not changed
// no card or camera came or went.
class DeviceNodeSignature
{
public:
    // The machine's own: /dev and the sound servers' sockets in XDG_RUNTIME_DIR.
    static QString current();
    // The same for a given device folder and runtime folder.
    static QString of(const QString &deviceRoot, const QString &runtimeDir);
};

} // namespace rtc
