#pragma once

class QWidget;

namespace UpgradeWindow {

// The look every window of the self-update shares: no system frame, a
// translucent background around its own rounded panel, dragged with the
// mouse and kept on the primary screen.
void makeFrameless(QWidget *window);

} // namespace UpgradeWindow
