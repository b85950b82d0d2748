/*
 * Opens one camera at a time and lets its surface hold the latest picture, which callers poll.
 * start() closes an earlier camera first; an error marks the source as failed at once and queues
 * stop(), and the mark stays until the next start().
 */
#include "cameravideosource.h"

#include "cameraframesurface.h"

#include <QCamera>
#include <QCameraInfo>
#include <QDebug>

namespace rtc {

CameraVideoSource::CameraVideoSource(QObject *parent)
    : QObject(parent)
{}

CameraVideoSource::~CameraVideoSource()
{
    stop();
}

bool CameraVideoSource::start(const QString &deviceName)
{
    stop();
    m_failed = false;
    QCameraInfo info = QCameraInfo::defaultCamera();
    // A name that matches no listed camera leaves the default one chosen.
    for (const QCameraInfo &camera : QCameraInfo::availableCameras()) {
        if (camera.deviceName() == deviceName)
            info = camera;
    }
    if (info.isNull()) {
        m_failed = true;
        return false;
    }
    m_deviceName = info.deviceName();
    m_surface = std::make_unique<CameraFrameSurface>();
    m_camera = std::make_unique<QCamera>(info);
    connect(m_camera.get(), QOverload<QCamera::Error>::of(&QCamera::error), this, &CameraVideoSource::onError);
    m_camera->setViewfinder(m_surface.get());
    m_camera->start();
    qDebug() << "[CameraVideoSource] camera started:" << m_deviceName;
    return true;
}

void CameraVideoSource::stop()
{
    if (m_camera) {
        m_camera->stop();
        // The camera goes before the surface, because it still uses that surface as its
        // viewfinder.
        m_camera.reset();
    }
    m_surface.reset();
}

QImage CameraVideoSource::latestFrame() const
{
    return m_surface ? m_surface->latestFrame() : QImage();
}

void CameraVideoSource::onError()
{
    qWarning() << "[CameraVideoSource] camera error:" << m_camera->errorString();
    m_failed = true;
    // Not from inside the camera's own signal.
    QMetaObject::invokeMethod(this, &CameraVideoSource::stop, Qt::QueuedConnection);
}

} // namespace rtc
