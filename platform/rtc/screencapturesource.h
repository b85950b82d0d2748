#pragma once

#include "rtcbase.h"

#include <QImage>

namespace rtc {

// A window or a part of the screen, grabbed from the X server on demand.
class ScreenCaptureSource
{
public:
    // `window` 0 captures the screen; a region of 0 x 0 captures all of the
    // window (or the screen rectangle `screen`).
    ScreenCaptureSource(view_t window, const Rectangle &screen, const Rectangle &region,
                        const ScreenCaptureParameters &parameters);

    view_t window() const { return m_window; }
    Rectangle region() const { return m_region; }
    ScreenCaptureParameters parameters() const { return m_parameters; }

    // The current picture, scaled down to the requested capture size; a
    // placeholder when nothing can be grabbed (no screen, a closed window).
    QImage grab() const;

private:
    view_t m_window;
    Rectangle m_screen;
    Rectangle m_region;
    ScreenCaptureParameters m_parameters;
};

} // namespace rtc
