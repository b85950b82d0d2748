// The main window and the program's loop: the window closed inside a wait
// goes only once the wait has returned, a box closed over the hidden window
// does not end the program, the program ends with its window (also when a
// wait starts before the end arrives), and a closed window shows nothing
// again.

#include "core/mainwindowlifetime.h"

#include <QApplication>
#include <QDialog>
#include <QWindow>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace {

QWidget *mainWindow()
{
    auto *window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    new MainWindowLifetime(window);
    window->show();
    return window;
}

// Runs a nested loop until the program's loop ends or `quit` is called.
struct Wait
{
    QEventLoop loop;
    bool returned = false;
    bool windowThereAfter = false;

    void run(const QPointer<QWidget> &window)
    {
        loop.exec();
        returned = true;
        windowThereAfter = !window.isNull();
    }
};

} // namespace

class TestMainWindowLifetime : public QObject
{
    Q_OBJECT

private slots:
    // A modal dialog, a menu, a synchronous request: the window closed
    // inside one, or inside one nested in another, is still there when each
    // returns. The program's loop ends with the window, and the window goes
    // after it.
    void closedInsideWaitsGoesOnceTheyReturn_data()
    {
        QTest::addColumn<int>("depth");
        QTest::newRow("one wait") << 1;
        QTest::newRow("a wait inside a wait") << 2;
    }

    void closedInsideWaitsGoesOnceTheyReturn()
    {
        QFETCH(int, depth);
        const QPointer<QWidget> window = mainWindow();
        std::vector<std::unique_ptr<Wait>> waits;
        for (int i = 0; i < depth; ++i)
            waits.push_back(std::make_unique<Wait>());
        std::function<void(int)> enter = [&](int level) {
            if (level == depth) {
                window->close();
                QVERIFY(window);
                QVERIFY(window->isHidden());
                return;
            }
            QTimer::singleShot(0, [&, level] { enter(level + 1); });
            waits[level]->run(window);
        };
        QTimer::singleShot(0, [&] { enter(0); });
        QCOMPARE(QApplication::exec(), 0);
        for (const auto &wait : waits) {
            QVERIFY(wait->returned);
            QVERIFY(wait->windowThereAfter);
        }
        QVERIFY(window.isNull());
    }

    // A box over the hidden window (a class loading, a window shared) closes,
    // and the program goes on until the window closes.
    void aBoxOverTheHiddenWindowDoesNotEndTheProgram()
    {
        const QPointer<QWidget> window = mainWindow();
        bool wentOn = false;
        QTimer::singleShot(0, [&] {
            window->hide();
            QDialog box(window);
            QTimer::singleShot(0, &box, &QDialog::accept);
            box.exec();
            QTimer::singleShot(100, [&] {
                wentOn = true;
                window->close();
            });
        });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(wentOn);
        QVERIFY(window.isNull());
    }

    // Another window keeps the program's loop going: the closed window goes
    // as soon as the wait it closed in has returned.
    void withTheLoopGoingOnTheWindowGoesAfterTheWait()
    {
        QWidget other;
        other.show();
        const QPointer<QWidget> window = mainWindow();
        Wait wait;
        bool goneAfterWait = false;
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [&] {
                window->close();
                QTimer::singleShot(300, &wait.loop, &QEventLoop::quit);
            });
            wait.run(window);
            auto *look = new QTimer(&other);
            QElapsedTimer since;
            since.start();
            connect(look, &QTimer::timeout, look, [&, look, since] {
                goneAfterWait = window.isNull();
                if (goneAfterWait || since.hasExpired(5000)) {
                    look->stop();
                    other.close();
                }
            });
            look->start(20);
        });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(wait.windowThereAfter);
        QVERIFY(goneAfterWait);
    }

    // Closed outside any wait, in the program's loop, the window goes at
    // once: before anything posted after its close.
    void closedOutsideWaitsGoesAtOnce()
    {
        const QPointer<QWidget> window = mainWindow();
        bool goneAtOnce = false;
        QTimer::singleShot(0, [&] {
            window->close();
            QMetaObject::invokeMethod(
                qApp, [&] { goneAtOnce = window.isNull(); }, Qt::QueuedConnection);
        });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(goneAtOnce);
        QVERIFY(window.isNull());
    }

    // The window closes inside a wait, and a new wait starts before the
    // program's loop has heard that it may end (Qt drops the quit that was
    // posted then): the program ends all the same.
    void aWaitStartedBeforeTheEndDoesNotKeepTheProgram()
    {
        const QPointer<QWidget> window = mainWindow();
        bool keptUp = false;
        Wait wait;
        QEventLoop later;
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [&] {
                window->close();
                // Comes right after the window's deletion is looked at, and
                // before the quit that this posts.
                QMetaObject::invokeMethod(
                    qApp, [&] { later.exec(); }, Qt::QueuedConnection);
            });
            wait.run(window);
        });
        // A program kept up by a lost quit is ended here, as a failure.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, &watchdog, [&] {
            keptUp = true;
            QCoreApplication::exit(1);
        });
        watchdog.start(5000);
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!keptUp);
        QVERIFY(wait.returned);
        QVERIFY(window.isNull());
    }

    // Another window keeps the program's loop going: the closed window,
    // held while a wait runs, shows nothing again, and a box opened over it
    // ends at once.
    void aClosedWindowShowsNothingAgain()
    {
        QWidget other;
        other.show();
        const QPointer<QWidget> window = mainWindow();
        Wait wait;
        bool shownAgain = true;
        int boxResult = -1;
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [&] {
                window->close();
                QTimer::singleShot(50, [&] {
                    // As a repaint or a late box of the window would.
                    window->show();
                    shownAgain = window->windowHandle() && window->windowHandle()->isVisible();
                    QDialog box(window);
                    boxResult = box.exec();
                    wait.loop.quit();
                });
            });
            wait.run(window);
            other.close();
        });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!shownAgain);
        QCOMPARE(boxResult, int(QDialog::Rejected));
        QVERIFY(wait.windowThereAfter);
    }
};

QTEST_MAIN(TestMainWindowLifetime)
#include "tst_mainwindowlifetime.moc"
