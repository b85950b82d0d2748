#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace rtc {

struct RtcDevice
{
    QString id;   // Qt's device name, so callers can match it against Qt's lists
    QString name; // what a person reads

    bool operator==(const RtcDevice &other) const { return id == other.id; }
};

// The cameras and microphones Qt Multimedia sees, and their coming and
// going. A machine without any lists nothing. For machines without devices
// (development, demos, CI) a test camera and a silent microphone can be
// added; the camera then sends the engine's test picture.
class RtcDeviceLister : public QObject
{
    Q_OBJECT

public:
    static const QString VirtualCameraId;
    static const QString VirtualMicrophoneId;

    explicit RtcDeviceLister(QObject *parent = nullptr);

    // On from the start when ORBEL_RTC_VIRTUAL_DEVICES is set to 1.
    void setVirtualDevicesEnabled(bool enabled);
    bool virtualDevicesEnabled() const { return m_virtualDevices; }

    QList<RtcDevice> cameras() const;
    QList<RtcDevice> microphones() const;

    // Devices that exist only for tests and demos, plugged in and out at
    // will. The change is looked at once (when watching), so it is reported
    // like a real device's. A simulated camera sends the test picture.
    void plugInSimulated(bool camera, const RtcDevice &device);
    void unplugSimulated(bool camera, const QString &id);
    // The camera sends the test picture: the virtual or a simulated one.
    bool isPictureOnlyCamera(const QString &id) const;

    // Looks again every `interval` ms and reports the differences. A look
    // lists the devices only when their nodes changed (see
    // DeviceNodeSignature), and in any case every FullListEveryLooks-th
    // look, for a sound server's sources that have no node (Bluetooth).
    void startWatching(int interval = 2000);
    void stopWatching();
    void pollNow();
    // One look of the watch.
    void pollIfChanged();

    static const int FullListEveryLooks = 5;
    // Where the node fingerprint comes from; DeviceNodeSignature::current by default.
    void setNodeSignature(std::function<QString()> signature);

signals:
    void cameraStateChanged(const QString &id, int state);
    void microphoneStateChanged(const QString &id, int state);

private:
    QTimer m_watch;
    std::function<QString()> m_nodeSignature;
    QString m_lastSignature;
    int m_looksSinceListing = 0;
    QList<RtcDevice> m_knownCameras;
    QList<RtcDevice> m_knownMicrophones;
    QList<RtcDevice> m_simulatedCameras;
    QList<RtcDevice> m_simulatedMicrophones;
    bool m_virtualDevices = false;
};

} // namespace rtc
