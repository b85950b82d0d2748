/*
 * Offers Qt a video surface for frames in plain memory and turns each readable one into an RGB32
 * image, which replaces the one before.
 */
#include "cameraframesurface.h"

namespace rtc {

CameraFrameSurface::CameraFrameSurface(QObject *parent)
    : QAbstractVideoSurface(parent)
{}

QList<QVideoFrame::PixelFormat> CameraFrameSurface::supportedPixelFormats(QAbstractVideoBuffer::HandleType type) const
{
    // Frames behind a graphics handle are refused, since present() needs pixels it can turn into
    // an image.
    if (type != QAbstractVideoBuffer::NoHandle)
        return {};
    return {QVideoFrame::Format_RGB32, QVideoFrame::Format_ARGB32, QVideoFrame::Format_RGB24,
            QVideoFrame::Format_YUYV,  QVideoFrame::Format_UYVY,   QVideoFrame::Format_YUV420P,
            QVideoFrame::Format_NV12,  QVideoFrame::Format_Jpeg};
}

bool CameraFrameSurface::present(const QVideoFrame &frame)
{
    const QImage image = frame.image();
    if (image.isNull())
        return true; // a format we cannot read: skip the frame, keep the stream
    m_latest = image.convertToFormat(QImage::Format_RGB32);
    return true;
}

} // namespace rtc
