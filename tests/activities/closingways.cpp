/*
 * Gives dialog tests two ways to drive a dialog to its end: one closes it as the test's data row
 * names, the other ends the live class while it is open and then starts the class again. Both
 * build the dialog under a parent owned by the helper and watch it through a QPointer, which turns
 * null once the dialog is deleted. They run the event loop while they wait and answer with a bool,
 * so the check itself is left to the calling test.
 */
#include "closingways.h"

#include "service/tzhttpfnc.h"
#include "service/tzwebsocketmode.h"

#include "expectnothing.h"

#include <QDebug>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace ClosingWays {

void addRows()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("its button") << "button";
    QTest::newRow("escape") << "escape";
    QTest::newRow("window closed") << "window";
    QTest::newRow("parent gone") << "parent";
}

bool openAndClose(const QString &how, const std::function<QDialog *(QWidget *parent)> &make, const char *ownButton,
                  const std::function<void(QDialog *)> &beforeClosing)
{
    auto parent = std::make_unique<QWidget>();
    QDialog *dialog = make(parent.get());
    // Without this attribute close() would just hide the dialog, the guard would never turn null,
    // and the final wait would run its full 20 seconds and return false.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QDialog> guard(dialog);
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog))
        return false;
    if (beforeClosing)
        beforeClosing(dialog);
    if (how == QLatin1String("button")) {
        QTest::mouseClick(dialog->findChild<QPushButton *>(QLatin1String(ownButton)), Qt::LeftButton);
    } else if (how == QLatin1String("escape")) {
        QTest::keyClick(dialog, Qt::Key_Escape);
    } else if (how == QLatin1String("window")) {
        dialog->close();
    } else if (how == QLatin1String("parent")) {
        // The dialog is deleted as a child here, so its destructor runs without a close event
        // before it.
        parent.reset();
    }
    return QTest::qWaitFor([&guard] { return guard.isNull(); }, 20000);
}

bool staysThroughClassEnd(const std::function<QDialog *(QWidget *parent)> &make, const std::function<void()> &whileOpen)
{
    auto parent = std::make_unique<QWidget>();
    QPointer<QDialog> dialog(make(parent.get()));
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog))
        return false;
    QSignalSpy ended(TzWebsocketMode::instance(), &TzWebsocketMode::classEnd);
    QString error;
    TzHttpFnc::instance()->SendMessageClose(error);
    if (!error.isEmpty())
        qWarning() << "the class did not end:" << error;
    // The request waits for its reply, during which the end may come already.
    const bool heard = !ended.isEmpty() || ended.wait(20000);
    TestSupport::expectNothingFor(300);
    // The pointer is tested first, since a dialog that deleted itself at the end of the class must
    // give false and not be called.
    const bool open = dialog && dialog->isVisible();
    if (whileOpen)
        whileOpen();
    // The class goes on for the next case: its students, who left with the
    // end of the class, come back when it starts again.
    QSignalSpy begun(TzWebsocketMode::instance(), &TzWebsocketMode::classBegin);
    TzHttpFnc::instance()->SendMessageStart(error);
    if (!error.isEmpty())
        qWarning() << "the class did not start again:" << error;
    if (begun.isEmpty())
        begun.wait(20000);
    return heard && open;
}

} // namespace ClosingWays
