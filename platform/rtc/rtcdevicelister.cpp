/*
 * Lists the cameras and microphones Qt finds, plus simulated ones and optional virtual ones, and
 * signals when they come or go. A timer compares a cheap signature of the device nodes with the
 * last one, and only a change, or a long enough run of unchanged looks, leads to a full listing.
 * pollNow() then compares that listing with the known lists, which startWatching() must have
 * filled first.
 */
#include "rtcdevicelister.h"

#include "devicenodesignature.h"
#include "rtcbase.h"

#include <QAudioDeviceInfo>
#include <QCameraInfo>

#include <algorithm>

namespace rtc {

const QString RtcDeviceLister::VirtualCameraId = QStringLiteral("orbel-test-picture");
const QString RtcDeviceLister::VirtualMicrophoneId = QStringLiteral("orbel-silent-microphone");

namespace {

// Departures are reported before arrivals: going from A, B to B, C reports A as gone and then C as
// active. Devices in both lists stay silent.
template<typename Report>
void reportChanges(const QList<RtcDevice> &before, const QList<RtcDevice> &after, int goneState, Report report)
{
    for (const RtcDevice &device : before) {
        if (!after.contains(device))
            report(device.id, goneState);
    }
    for (const RtcDevice &device : after) {
        if (!before.contains(device))
            report(device.id, MEDIA_DEVICE_STATE_ACTIVE);
    }
}

// ALSA's rate converters, channel mixers and bridges to other sound
// systems, which Qt lists beside the cards: none of them is a microphone.
bool isAlsaConverter(const QString &name)
{
    static const QStringList converters = {
        QStringLiteral("lavrate"), QStringLiteral("samplerate"), QStringLiteral("speexrate"), QStringLiteral("speex"),
        QStringLiteral("upmix"),   QStringLiteral("vdownmix"),   QStringLiteral("jack"),      QStringLiteral("oss"),
        QStringLiteral("pulse"),   QStringLiteral("null"),
    };
    // Whole names are compared, so a name that merely begins with one of these is kept.
    return converters.contains(name);
}

} // namespace

RtcDeviceLister::RtcDeviceLister(QObject *parent)
    : QObject(parent)
    , m_nodeSignature(&DeviceNodeSignature::current)
    , m_virtualDevices(qgetenv("ORBEL_RTC_VIRTUAL_DEVICES") == "1")
{
    connect(&m_watch, &QTimer::timeout, this, &RtcDeviceLister::pollIfChanged);
}

// The function is called without a check, so it must not be empty: std::function would throw at
// the next look.
void RtcDeviceLister::setNodeSignature(std::function<QString()> signature)
{
    m_nodeSignature = std::move(signature);
}

// Does not poll by itself; while watching, the change is reported with the next full listing.
void RtcDeviceLister::setVirtualDevicesEnabled(bool enabled)
{
    m_virtualDevices = enabled;
}

QList<RtcDevice> RtcDeviceLister::cameras() const
{
    QList<RtcDevice> devices;
    for (const QCameraInfo &camera : QCameraInfo::availableCameras())
        devices.append(RtcDevice{camera.deviceName(), camera.description()});
    devices.append(m_simulatedCameras);
    if (m_virtualDevices)
        devices.append(RtcDevice{VirtualCameraId, QStringLiteral("Test Picture Camera")});
    return devices;
}

QList<RtcDevice> RtcDeviceLister::microphones() const
{
    QList<RtcDevice> devices;
    const QList<QAudioDeviceInfo> inputs = QAudioDeviceInfo::availableDevices(QAudio::AudioInput);
    // With a sound server its sources are the machine's microphones, and
    // ALSA's names are only other ways to the same sound.
    const bool soundServer = std::any_of(inputs.begin(), inputs.end(), [](const QAudioDeviceInfo &input) {
        // One named input from outside ALSA is enough to drop all ALSA inputs below: a sound
        // server source beside two ALSA names leaves one microphone.
        return input.realm() != QLatin1String("alsa") && !input.deviceName().isEmpty();
    });
    for (const QAudioDeviceInfo &input : inputs) {
        // Without a sound server Qt lists a nameless stand-in: no device.
        if (input.isNull() || input.deviceName().isEmpty())
            continue;
        if (input.realm() == QLatin1String("alsa") && (soundServer || isAlsaConverter(input.deviceName())))
            continue;
        // The device name serves as both id and label.
        devices.append(RtcDevice{input.deviceName(), input.deviceName()});
    }
    devices.append(m_simulatedMicrophones);
    if (m_virtualDevices)
        devices.append(RtcDevice{VirtualMicrophoneId, QStringLiteral("Silent Microphone")});
    return devices;
}

void RtcDeviceLister::plugInSimulated(bool camera, const RtcDevice &device)
{
    QList<RtcDevice> &simulated = camera ? m_simulatedCameras : m_simulatedMicrophones;
    if (device.id.isEmpty() || simulated.contains(device))
        return;
    simulated.append(device);
    // Reported at once while watching, without waiting for the timer, since a simulated device
    // need not alter the node signature. Otherwise the next startWatching() takes it in silently
    // as already known.
    if (m_watch.isActive())
        pollNow();
}

void RtcDeviceLister::unplugSimulated(bool camera, const QString &id)
{
    QList<RtcDevice> &simulated = camera ? m_simulatedCameras : m_simulatedMicrophones;
    if (!simulated.removeAll(RtcDevice{id, QString()}))
        return;
    if (m_watch.isActive())
        pollNow();
}

bool RtcDeviceLister::isPictureOnlyCamera(const QString &id) const
{
    // The virtual camera's id counts even while virtual devices are switched off. The probe has an
    // empty name, so the lookup relies on devices comparing by id.
    return id == VirtualCameraId || m_simulatedCameras.contains(RtcDevice{id, QString()});
}

void RtcDeviceLister::startWatching(int interval)
{
    // The signature is taken before the lists: a device plugged in between the two then changes
    // the signature at the next look and is not overlooked. Filling the known lists here keeps
    // devices already present from being reported as new.
    m_lastSignature = m_nodeSignature();
    m_looksSinceListing = 0;
    m_knownCameras = cameras();
    m_knownMicrophones = microphones();
    m_watch.start(interval);
}

void RtcDeviceLister::stopWatching()
{
    m_watch.stop();
}

void RtcDeviceLister::pollIfChanged()
{
    // Qt lists the sound devices by opening every ALSA device and plugin,
    // tens of milliseconds of the GUI thread each time; a look at the nodes
    // costs a few directory reads.
    const QString signature = m_nodeSignature();
    // The counter rises only on an unchanged signature. With a limit of 3, two such looks return
    // early and the third lists anyway, which catches devices that come and go without touching a
    // node.
    if (signature == m_lastSignature && ++m_looksSinceListing < FullListEveryLooks)
        return;
    m_lastSignature = signature;
    m_looksSinceListing = 0;
    pollNow();
}

void RtcDeviceLister::pollNow()
{
    const QList<RtcDevice> nowCameras = cameras();
    const QList<RtcDevice> nowMicrophones = microphones();
    // The state for a missing device differs by kind: 8 for cameras, 4 for microphones.
    reportChanges(m_knownCameras, nowCameras, MEDIA_DEVICE_STATE_UNPLUGGED,
                  [this](const QString &id, int state) { emit cameraStateChanged(id, state); });
    reportChanges(m_knownMicrophones, nowMicrophones, MEDIA_DEVICE_STATE_NOT_PRESENT,
                  [this](const QString &id, int state) { emit microphoneStateChanged(id, state); });
    m_knownCameras = nowCameras;
    m_knownMicrophones = nowMicrophones;
}

} // namespace rtc
