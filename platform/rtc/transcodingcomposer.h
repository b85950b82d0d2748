#pragma once

#include "rtcbase.h"

#include <QImage>
#include <QVector>

#include <functional>

namespace rtc {

// The mixed picture of a published stream: every user's latest frame in its
// region, lower z-orders first. Regions reaching past the picture are
// clipped to it.
class TranscodingComposer
{
public:
    // Copies the record and its users; the caller keeps what it passed.
    void setTranscoding(const LiveTranscoding &transcoding);

    QSize canvasSize() const;
    QVector<TranscodingUser> users() const { return m_users; }
    LiveTranscoding settings() const; // without users and texts

    // `frameOf(uid)` gives a user's latest frame, or a null image when none
    // arrived; such a region shows a dark placeholder with the uid.
    QImage compose(const std::function<QImage(uid_t)> &frameOf) const;

    static QRect clipped(const TranscodingUser &user, const QSize &canvas);

private:
    LiveTranscoding m_settings;
    QVector<TranscodingUser> m_users;
};

} // namespace rtc
