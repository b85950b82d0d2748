#include "closingways.h"

#include "service/tzhttpfnc.h"

#include <QDebug>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace ClosingWays {

void addRows()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("its button") << "button";
    QTest::newRow("escape") << "escape";
    QTest::newRow("window closed") << "window";
    QTest::newRow("class ended") << "class end";
    QTest::newRow("parent gone") << "parent";
}

bool openAndClose(const QString &how, const std::function<QDialog *(QWidget *parent)> &make, const char *ownButton,
                  const std::function<void(QDialog *)> &beforeClosing)
{
    auto parent = std::make_unique<QWidget>();
    QDialog *dialog = make(parent.get());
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
    } else if (how == QLatin1String("class end")) {
        QString error;
        TzHttpFnc::instance()->SendMessageClose(error);
        if (!error.isEmpty())
            qWarning() << "the class did not end:" << error;
    } else if (how == QLatin1String("parent")) {
        parent.reset();
    }
    const bool closed = QTest::qWaitFor([&guard] { return guard.isNull(); }, 20000);
    if (how == QLatin1String("class end")) {
        // The class goes on for the next case: its students, who left with
        // the end of the class, come back when it starts again.
        QString error;
        TzHttpFnc::instance()->SendMessageStart(error);
        if (!error.isEmpty())
            qWarning() << "the class did not start again:" << error;
    }
    return closed;
}

} // namespace ClosingWays
