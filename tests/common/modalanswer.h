#pragma once

#include <QString>
#include <Qt>

#include <functional>

class QWidget;

// Answers modal dialogs from tests, as a person would: say beforehand what
// to do with the next modal widget, then run the code that opens it.
//
//     ModalAnswer::clickButton(QStringLiteral("pushButton_OK"));
//     QCOMPARE(KvMessageBox::execMessage(nullptr, "t", "x"), int(QMessageBox::Ok));
namespace ModalAnswer {

// Calls `answer` with the next active modal widget once it is shown. Gives
// up with a warning after `timeoutMs` when none appears.
void next(std::function<void(QWidget *modal)> answer, int timeoutMs = 5000);

// Clicks the visible button named `objectName` in the next modal widget.
// Without such a button the widget is closed instead and a warning logged,
// so a test fails instead of hanging.
void clickButton(const QString &objectName, int timeoutMs = 5000);

// Types a key into the next modal widget (its focused child, if any).
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int timeoutMs = 5000);

// Clicks a button of `modal` by name, as clickButton does; false when the
// widget has no visible button of that name.
bool click(QWidget *modal, const QString &objectName);

} // namespace ModalAnswer
