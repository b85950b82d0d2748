#pragma once

#include <QRect>
#include <QtGlobal>

namespace platform {

// The rectangle of a top-level window of any process on the X server, in
// screen coordinates; window 0 is the whole desktop. Without an X server
// (offscreen) the desktop is the primary screen and other windows are empty.
QRect nativeWindowGeometry(quintptr window);

} // namespace platform
