#pragma once

#include <QAbstractVideoSurface>
#include <QImage>

namespace rtc {

// Receives a camera's frames and keeps the latest one as an image.
class CameraFrameSurface : public QAbstractVideoSurface
{
    Q_OBJECT

public:
    explicit CameraFrameSurface(QObject *parent = nullptr);

    QList<QVideoFrame::PixelFormat>
    supportedPixelFormats(QAbstractVideoBuffer::HandleType type = QAbstractVideoBuffer::NoHandle) const override;
    bool present(const QVideoFrame &frame) override;

    QImage latestFrame() const { return m_latest; }

private:
    QImage m_latest;
};

} // namespace rtc
