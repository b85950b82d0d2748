#pragma once

namespace platform {

// Whether a translucent window's transparent pixels show black: on an X11
// display without a compositing manager. Only a compositing manager shows
// what lies beneath a translucent window; without one, the X server draws
// its pixels as they are stored, and a fully transparent one shows black.
// Off X11 no window is drawn by an X server (offscreen), and no window shape
// can be set there.
bool transparentPixelsShowBlack();

} // namespace platform
