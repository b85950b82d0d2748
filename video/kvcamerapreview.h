#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace rtc {
class CameraVideoSource;
}

// The moving picture of the device test page: the chosen camera through Qt
// Multimedia, or, for the engine's test cameras that no system camera
// stands behind, the engine's test picture. Holds the camera only between
// start() and stop().
class KvCameraPreview : public QWidget
{
    Q_OBJECT

public:
    explicit KvCameraPreview(QWidget *parent = nullptr);
    ~KvCameraPreview() override;

    // `deviceId` is the engine's id, matched as a part of Qt's device names.
    void start(const QString &deviceId);
    void stop();
    void setMirrored(bool mirrored);

    bool isRunning() const { return m_refresh.isActive(); }
    // True while the picture comes from a system camera.
    bool usesCamera() const { return m_camera != nullptr; }
    QImage currentFrame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void nextFrame();

    std::unique_ptr<rtc::CameraVideoSource> m_camera;
    QTimer m_refresh;
    QElapsedTimer m_clock;
    QImage m_frame;
    bool m_mirrored = true;
};
