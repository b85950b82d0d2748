#pragma once

#include <QString>

#include <functional>

class QDialog;
class QWidget;

// Every way an activity dialog can close, for the tests that check each one
// tells the class: its own button, Escape, the window's close and its parent
// going. The end of the class is not one of them: the dialog stays.
namespace ClosingWays {

// The "how" column with one row a way.
void addRows();

// Builds a dialog with `make` as the child of a parent of its own, shows it,
// closes it the way `how` names (the button: `ownButton`) and waits until it
// is gone. `beforeClosing` runs on the shown dialog first.
bool openAndClose(const QString &how, const std::function<QDialog *(QWidget *parent)> &make, const char *ownButton,
                  const std::function<void(QDialog *)> &beforeClosing = {});

// Builds a dialog with `make` as the child of a parent of its own, shows it
// and ends the class; true when the dialog is still shown after the class
// heard of the end. `whileOpen` runs then, before the class starts again
// and the dialog goes with its parent.
bool staysThroughClassEnd(const std::function<QDialog *(QWidget *parent)> &make,
                          const std::function<void()> &whileOpen);

} // namespace ClosingWays
