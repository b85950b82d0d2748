#pragma once

#include "platform/rtc/rtcbase.h"

#include <QList>
#include <QVector>

// Where each picture goes in the class stream the teacher publishes: one
// main picture across the bottom, the others in a centred row above it.
class TranscodingLayout
{
public:
    // The mixed picture, and the small picture the row is measured against.
    static constexpr int CanvasWidth = 1280;
    static constexpr int CanvasHeight = 900;
    static constexpr int SmallWidth = 320;
    static constexpr int SmallHeight = 180;
    static constexpr int Gap = 5;

    // `tileUids`: the uids of the live tiles in registry order. The shared
    // window's stream, when active, is the main picture and every tile goes
    // into the row; otherwise the teacher is the main picture. Row pictures
    // that would pass the right edge are left so: the engine clips them.
    static QVector<rtc::TranscodingUser> users(const QList<int> &tileUids, bool shareActive);

    // The one picture of a stream that has just started: the teacher, whole.
    static rtc::TranscodingUser teacherOnly();
};
