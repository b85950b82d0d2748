#pragma once

namespace platform {

// Whether a compositing manager runs on the display: only then does a
// translucent window show what lies beneath it. Without one, the X server
// draws its translucent pixels as they are stored, and a fully transparent
// pixel shows black. Off X11 (offscreen) there is none.
bool compositingManagerRuns();

// Whether a translucent window's transparent pixels show black: on an X11
// display without a compositing manager. Off X11 no window is drawn by an X
// server (offscreen), and no window shape can be set there.
bool transparentPixelsShowBlack();

} // namespace platform
