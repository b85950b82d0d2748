#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>

class QCamera;

namespace rtc {

class CameraFrameSurface;

// One camera opened through Qt Multimedia. A camera that fails to open or
// reports an error is closed and counts as failed, so the engine can fall
// back to its test picture.
class CameraVideoSource : public QObject
{
    Q_OBJECT

public:
    explicit CameraVideoSource(QObject *parent = nullptr);
    ~CameraVideoSource() override;

    // `deviceName` as Qt lists it; empty for the system's default camera.
    bool start(const QString &deviceName);
    void stop();

    bool isRunning() const { return m_camera != nullptr; }
    bool hasFailed() const { return m_failed; }
    QString deviceName() const { return m_deviceName; }
    QImage latestFrame() const;

private:
    void onError();

    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<CameraFrameSurface> m_surface;
    QString m_deviceName;
    bool m_failed = false;
};

} // namespace rtc
