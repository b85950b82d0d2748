/*
 * Opens a camera just far enough to read its viewfinder modes, and picks a mode and a frame rate
 * for the encoder. supportedSettings() waits in a local event loop until the camera loads, fails
 * or times out; preferredSetting() chooses from such a list, and encoderFrameRate() maps a
 * camera's maximum rate to one the encoder takes. No state is kept between calls.
 */
#include "cameraprobe.h"

#include <QCamera>
#include <QCameraViewfinder>
#include <QDebug>
#include <QEventLoop>
#include <QMetaEnum>
#include <QTimer>

namespace {

constexpr int LoadTimeoutMs = 3000;

} // namespace

QList<QCameraViewfinderSettings> CameraProbe::supportedSettings(const QCameraInfo &camera, QWidget *parent,
                                                                const QString &logTag)
{
    if (camera.isNull())
        return {};
    QCamera device(camera);
    QCameraViewfinder viewfinder(parent);
    viewfinder.hide();
    device.setViewfinder(&viewfinder);
    // Connected before load(), so that an error raised during that call is logged too. The
    // captured references stay valid because the device does not outlive this function.
    QObject::connect(&device, QOverload<QCamera::Error>::of(&QCamera::error), [&device, &logTag](QCamera::Error error) {
        qDebug().noquote() << errorLine(logTag, error, device.errorString());
    });

    // Loaded is enough to list the modes, and leaves the camera free for
    // the engine's own capture.
    device.setCaptureMode(QCamera::CaptureViewfinder);
    device.load();
    // Loading may finish inside load(). Waiting then would miss the status change and last the
    // full timeout.
    if (device.status() != QCamera::LoadedStatus && device.status() != QCamera::ActiveStatus) {
        QEventLoop wait;
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &wait, &QEventLoop::quit);
        // With the loop as context the connection ends with it, so the status change caused by
        // unload() below cannot reach a destroyed object.
        QObject::connect(&device, &QCamera::statusChanged, &wait, [&wait](QCamera::Status status) {
            if (status == QCamera::LoadedStatus || status == QCamera::UnavailableStatus)
                wait.quit();
        });
        QObject::connect(&device, QOverload<QCamera::Error>::of(&QCamera::error), &wait, &QEventLoop::quit);
        timeout.start(LoadTimeoutMs);
        // User input is held back until the loop ends, so a click cannot re-enter the caller,
        // while the timer and the camera's signals still get through.
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    const QList<QCameraViewfinderSettings> settings = device.supportedViewfinderSettings();
    device.unload();
    return settings;
}

QString CameraProbe::errorLine(const QString &logTag, QCamera::Error error, const QString &text)
{
    const QMetaObject &camera = QCamera::staticMetaObject;
    // The key is null for a value the enum does not list; the bare number is logged then.
    const char *key = camera.enumerator(camera.indexOfEnumerator("Error")).valueToKey(error);
    const QString name = key ? QString::fromLatin1(key) : QString::number(int(error));
    QString line;
    QDebug(&line).noquote().nospace() << logTag + QStringLiteral(" ************camera error: ")
                                      << QStringLiteral("QCamera::") + name << " msg: " << text << " **********";
    return line.trimmed();
}

QCameraViewfinderSettings CameraProbe::preferredSetting(const QList<QCameraViewfinderSettings> &settings)
{
    // For an empty list value(0) gives a default-constructed setting, where at(0) would be out of
    // range.
    QCameraViewfinderSettings result = settings.value(0);
    for (int i = 0; i < settings.size(); ++i) {
        const QCameraViewfinderSettings &setting = settings.at(i);
        qDebug() << "[AgoraManager]" << i << "maxFrameRate:" << setting.maximumFrameRate()
                 << "minFrameRate:" << setting.minimumFrameRate() << "resolution:" << setting.resolution()
                 << "pixelFormat:" << setting.pixelFormat() << "pixelAspectRatio:" << setting.pixelAspectRatio();
        if (setting.pixelFormat() != QVideoFrame::Format_YUYV) {
            qDebug() << "[AgoraManager] skip not yuyv format...";
            continue;
        }
        if (setting.resolution().width() > result.resolution().width())
            result = setting;
    }
    return result;
}

int CameraProbe::encoderFrameRate(qreal maximumFrameRate)
{
    // The fraction is cut, not rounded: 30.0 stays 30, but 29.97 becomes 29, which is not listed,
    // and so gives 15.
    const int rate = int(maximumFrameRate);
    switch (rate) {
    case 1:
    case 7:
    case 10:
    case 15:
    case 24:
    case 30:
    case 60:
        return rate;
    default:
        return 15;
    }
}
