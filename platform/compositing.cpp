/*
 * Combines two live QX11Info queries, keeping no state between calls.
 */
#include "compositing.h"

#include <QX11Info>

namespace platform {

bool transparentPixelsShowBlack()
{
    return QX11Info::isPlatformX11() && !QX11Info::isCompositingManagerRunning();
}

} // namespace platform
