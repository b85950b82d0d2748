/*
 * Applies the shared frameless look to a window in one call.
 */
#include "upgradewindow.h"

#include "core/kvframelesshelper.h"
#include "core/kvopaqueshape.h"

#include <QWidget>

namespace UpgradeWindow {

void makeFrameless(QWidget *window)
{
    new KvFramelessHelper(window, false);
    // Changing the flags hides a window already shown, so this belongs before show().
    window->setWindowFlags(window->windowFlags() | Qt::FramelessWindowHint);
    window->setAttribute(Qt::WA_TranslucentBackground);
    KvOpaqueShape::follow(window);
}

} // namespace UpgradeWindow
