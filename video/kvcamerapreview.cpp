/*
 * Shows a moving picture driven by a timer, from a system camera if one matches the device id and
 * starts, else from a rendered test picture. start() picks the source, nextFrame() fetches a
 * picture on each tick and asks for a repaint, and paintEvent() draws the last one fetched. stop()
 * ends the timer and lets go of the camera; start() and the destructor both go through it.
 */
#include "kvcamerapreview.h"

#include "platform/rtc/cameravideosource.h"
#include "platform/rtc/testpattern.h"

#include <QCameraInfo>
#include <QDebug>
#include <QPainter>

namespace {

constexpr int FrameIntervalMs = 66;   // about 15 pictures a second
const QSize TestPictureSize(320, 240);

} // namespace

KvCameraPreview::KvCameraPreview(QWidget *parent)
    : QWidget(parent)
{
    // paintEvent() fills the whole rectangle itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&m_refresh, &QTimer::timeout, this, &KvCameraPreview::nextFrame);
}

KvCameraPreview::~KvCameraPreview()
{
    stop();
}

void KvCameraPreview::start(const QString &deviceId)
{
    stop();
    QString systemName;
    for (const QCameraInfo &camera : QCameraInfo::availableCameras()) {
        // contains() is true for an empty string, so an empty id has to be ruled out or it would
        // match any camera. If several names contain the id, the last one is used.
        if (!deviceId.isEmpty() && camera.deviceName().contains(deviceId))
            systemName = camera.deviceName();
    }
    if (!systemName.isEmpty()) {
        m_camera = std::make_unique<rtc::CameraVideoSource>();
        if (!m_camera->start(systemName))
            m_camera.reset();
    }
    qDebug() << "[KvDeviceSetting] camera preview of" << deviceId
             << (m_camera ? "from the camera" : "from the test picture");
    m_clock.start();
    m_refresh.start(FrameIntervalMs);
    nextFrame();
}

void KvCameraPreview::stop()
{
    m_refresh.stop();
    m_camera.reset();
    m_frame = QImage();
    update();
}

void KvCameraPreview::setMirrored(bool mirrored)
{
    m_mirrored = mirrored;
    update();
}

void KvCameraPreview::nextFrame()
{
    // Asked on each tick, so a camera that fails midway gives way to the test picture.
    if (m_camera && !m_camera->hasFailed())
        m_frame = m_camera->latestFrame();
    else
        m_frame = rtc::TestPattern::render(TestPictureSize, tr("camera test"), m_clock.elapsed());
    update();
}

void KvCameraPreview::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x33, 0x33, 0x33));
    if (m_frame.isNull())
        return;
    const QImage shown = m_mirrored ? m_frame.mirrored(true, false) : m_frame;
    // The whole picture, centred, bars where the shapes differ.
    const QSize size = shown.size().scaled(this->size(), Qt::KeepAspectRatio);
    // A 320x240 picture in a 640x400 widget is scaled to 533x400 and starts at x = (640 - 533) / 2
    // = 53, y = 0.
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, shown);
}
