// The main window and the program's loop: the window closed inside a wait
// goes only once the wait has returned, a box closed over the hidden window
// does not end the program, the program ends with its window (also when a
// wait starts before the end arrives, and while another window shows), and
// from its close on no window of the program shows.

#include "core/mainwindowlifetime.h"

#include <QApplication>
#include <QCloseEvent>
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

// A window that deletes itself when it closes, and says so, as the
// program's main window does.
class MainWindow : public QWidget
{
public:
    MainWindow()
    {
        setAttribute(Qt::WA_DeleteOnClose);
        m_lifetime = new MainWindowLifetime(this);
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        QWidget::closeEvent(event);
        m_lifetime->windowClosed();
    }

private:
    MainWindowLifetime *m_lifetime;
};

QWidget *mainWindow()
{
    auto *window = new MainWindow;
    window->show();
    return window;
}

bool isMapped(QWidget *widget)
{
    return widget->windowHandle() && widget->windowHandle()->isVisible();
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

// Ends a program that its closed window did not end, as a failure.
class Watchdog
{
public:
    Watchdog()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_fired = true;
            QCoreApplication::exit(1);
        });
        m_timer.start(5000);
    }
    bool fired() const { return m_fired; }

private:
    QTimer m_timer;
    bool m_fired = false;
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

    // Another window still shows (the log viewer): the program ends with
    // its main window all the same, and the window goes after the wait it
    // closed in.
    void anotherWindowShownDoesNotKeepTheProgram()
    {
        QWidget other;
        other.show();
        const QPointer<QWidget> window = mainWindow();
        Wait wait;
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [&] { window->close(); });
            wait.run(window);
        });
        Watchdog watchdog;
        const int code = QApplication::exec();
        QVERIFY(!watchdog.fired());
        QCOMPARE(code, 0);
        QVERIFY(other.isVisible());
        QVERIFY(wait.returned);
        QVERIFY(wait.windowThereAfter);
        QVERIFY(window.isNull());
    }

    // A window driven step by step, outside any loop of the program's own
    // (nothing to end): closed inside a wait, it goes once the wait has
    // returned.
    void withoutTheProgramsLoopTheWindowGoesAfterTheWait()
    {
        const QPointer<QWidget> window = mainWindow();
        QCoreApplication::processEvents();
        Wait wait;
        QTimer::singleShot(0, [&] {
            window->close();
            QTimer::singleShot(300, &wait.loop, &QEventLoop::quit);
        });
        wait.run(window);
        QVERIFY(wait.windowThereAfter);
        QTRY_VERIFY(window.isNull());
    }

    // Closed outside any wait, in the program's loop, the window ends the
    // loop and is gone when it returns, its deletion not held.
    void closedOutsideWaitsEndsTheProgram()
    {
        static QStringList messages;
        messages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) { messages << message; });
        const QPointer<QWidget> window = mainWindow();
        QTimer::singleShot(0, [&] { window->close(); });
        Watchdog watchdog;
        const int code = QApplication::exec();
        qInstallMessageHandler(previous);
        QCOMPARE(code, 0);
        QVERIFY(window.isNull());
        QVERIFY2(messages.filter(QStringLiteral("[MainWindowLifetime]")).isEmpty(), qPrintable(messages.join('\n')));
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
                // before a quit that this posts (dropped with `later` when
                // the program has ended before it).
                QMetaObject::invokeMethod(
                    &later, [&] { later.exec(); }, Qt::QueuedConnection);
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

    // The window closes inside a wait: from its close on, the window shown
    // again by its own timers stays off the screen, as does a tip, and a box
    // opened before it is deleted (by code still running on it, or resuming
    // after the wait the close ended) never maps and ends at once, whatever
    // its parent: the window, a panel inside it, or none. A tool window of
    // the program made before the close does not map again either.
    void aClosedWindowShowsNothingAgain()
    {
        const QPointer<QWidget> window = mainWindow();
        auto *panel = new QWidget(window);
        QWidget toolWindow(nullptr, Qt::Tool);
        toolWindow.show();
        QVERIFY(isMapped(&toolWindow));
        toolWindow.hide();
        Wait wait;
        bool shownAgain = true;
        bool tipShown = true;
        bool toolShownAgain = true;
        QList<bool> boxesMapped;
        QList<int> boxResults;
        const auto openBox = [&](QWidget *parent) {
            QDialog box(parent);
            bool mapped = false;
            // A box that did map waits for an answer: looked at, and ended.
            QTimer look;
            connect(&look, &QTimer::timeout, &box, [&] {
                mapped = mapped || isMapped(&box);
                box.reject();
            });
            look.start(300);
            boxResults << box.exec();
            boxesMapped << (mapped || isMapped(&box));
        };
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [&] {
                window->close();
                openBox(window);
                openBox(panel);
                openBox(nullptr);
                // As a repaint or a timer of the window would, and a tip.
                window->show();
                shownAgain = isMapped(window);
                QWidget tip(window, Qt::Tool);
                tip.show();
                tipShown = isMapped(&tip);
                toolWindow.show();
                toolShownAgain = isMapped(&toolWindow);
            });
            wait.run(window);
            openBox(window);
            openBox(panel);
            openBox(nullptr);
        });
        Watchdog watchdog;
        const int code = QApplication::exec();
        QCOMPARE(boxesMapped, (QList<bool>{false, false, false, false, false, false}));
        QCOMPARE(boxResults.size(), 6);
        QCOMPARE(boxResults.count(QDialog::Rejected), 6);
        QVERIFY(!shownAgain);
        QVERIFY(!tipShown);
        QVERIFY(!toolShownAgain);
        QCOMPARE(code, 0);
        QVERIFY(wait.windowThereAfter);
        QVERIFY(window.isNull());
    }
};

QTEST_MAIN(TestMainWindowLifetime)
#include "tst_mainwindowlifetime.moc"
