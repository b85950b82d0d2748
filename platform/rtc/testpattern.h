#pragma once

#include "rtcbase.h"

#include <QImage>
#include <QString>

namespace rtc {

// The picture sent in place of a camera: colour bars, a bar that sweeps
// across once every two seconds, the user id and a running clock, so a
// person (or a test) can see that the video moves.
class TestPattern
{
public:
    // `label` names the source (the user id, or "local" before a join);
    // `msecs` is the stream's running time and drives the motion.
    static QImage render(const QSize &size, const QString &label, qint64 msecs, uid_t tint = 0);
};

} // namespace rtc
