#include "modalanswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace ModalAnswer {

void next(std::function<void(QWidget *modal)> answer, int timeoutMs)
{
    auto *poll = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, clock, answer = std::move(answer), timeoutMs] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            poll->deleteLater();
            poll->stop();
            answer(modal);
        } else if (clock->elapsed() > timeoutMs) {
            qWarning() << "ModalAnswer: no modal widget appeared within" << timeoutMs << "ms";
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(10);
}

bool click(QWidget *modal, const QString &objectName)
{
    auto *button = modal->findChild<QAbstractButton *>(objectName);
    if (!button || !button->isVisible())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

void clickButton(const QString &objectName, int timeoutMs)
{
    next(
        [objectName](QWidget *modal) {
            if (!click(modal, objectName)) {
                qWarning() << "ModalAnswer: no visible button" << objectName << "in" << modal << "- closing it";
                modal->close();
            }
        },
        timeoutMs);
}

void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers, int timeoutMs)
{
    next(
        [key, modifiers](QWidget *modal) {
            // Where a person's key goes: the focused child of the active
            // window, which passes on what it does not take. A box only just
            // shown on a busy machine may not be active yet, nor have a focus.
            const QPointer<QWidget> shown = modal;
            QTest::qWaitForWindowActive(modal);
            if (!shown)
                return;
            QWidget *target = modal->focusWidget() ? modal->focusWidget() : modal;
            QTest::keyClick(target, key, modifiers);
        },
        timeoutMs);
}

} // namespace ModalAnswer
