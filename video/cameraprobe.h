#pragma once

#include <QCamera>
#include <QCameraInfo>
#include <QCameraViewfinderSettings>
#include <QList>

class QWidget;

// What a camera can deliver, and which of its modes the class encodes with.
class CameraProbe
{
public:
    // The modes the camera offers. Opens the camera without streaming from
    // it (the engine may be showing it already), reads, and closes it
    // again; a camera that does not load within a few seconds offers none.
    // Camera errors meanwhile are logged with the caller's tag ("[Class]").
    static QList<QCameraViewfinderSettings> supportedSettings(const QCameraInfo &camera, QWidget *parent,
                                                              const QString &logTag);

    // The log line of a camera error:
    // "<tag> ************camera error: QCamera::<error>  msg: <text> **********".
    static QString errorLine(const QString &logTag, QCamera::Error error, const QString &text);

    // The mode to encode with: the widest YUYV mode (by width alone, the
    // first of equals), else the first mode listed; an empty one for none.
    static QCameraViewfinderSettings preferredSetting(const QList<QCameraViewfinderSettings> &settings);

    // The encoder takes 1, 7, 10, 15, 24, 30 or 60 frames a second; any
    // other camera rate is encoded at 15.
    static int encoderFrameRate(qreal maximumFrameRate);
};
