// The log viewer: what it shows at each level, and that the log file keeps
// every line while a viewer is open and after it has been closed.

#include "core/kvlog.h"
#include "core/qtlogtextbrows.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTextBrowser>
#include <QThread>

namespace {

// Reads the file anew at each call, so a test sees what has been written up to that moment. A file
// that cannot be opened gives an empty string, and the contains() checks then fail.
QString logFile()
{
    QFile file(KvLog::clientLogFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// Tests that open a viewer through showLogWindow() close it again at their end, because an open
// viewer would be handed to the next caller.
class TestQtLogTextBrows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // As at start-up: the log file's handler is in place before any viewer.
        qInstallMessageHandler(KvLog::mainMessageHandler);
    }

    // clang-format off
    void filter_data()
    {
        // A level is no threshold: 400 shows debug lines but not warnings, and 200 shows warnings
        // but not debug lines. Level 300 takes two types, debug and warning, yet not QtInfoMsg.
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("shown");

        // The message types become plain int here because the column is declared as int; filter()
        // casts them back.
        const int debug = QtDebugMsg, warning = QtWarningMsg, critical = QtCriticalMsg, info = QtInfoMsg;
        QTest::newRow("info level, debug") << 300 << debug << true;
        QTest::newRow("info level, warning") << 300 << warning << true;
        QTest::newRow("info level, critical") << 300 << critical << false;
        QTest::newRow("info level, info") << 300 << info << false;
        QTest::newRow("error level, critical") << 100 << critical << true;
        QTest::newRow("error level, warning") << 100 << warning << false;
        QTest::newRow("warning level, warning") << 200 << warning << true;
        QTest::newRow("warning level, debug") << 200 << debug << false;
        QTest::newRow("debug level, debug") << 400 << debug << true;
        QTest::newRow("debug level, warning") << 400 << warning << false;
    }
    // clang-format on

    void filter()
    {
        QFETCH(int, level);
        QFETCH(int, type);
        QFETCH(bool, shown);
        QCOMPARE(QtLogTextBrows::accepts(level, QtMsgType(type)), shown);
    }

    void lineFormat()
    {
        // The type's name, a colon and the text, with no space between. Later tests look for this
        // form in the browser, while the log file has "[Warning] Message:x".
        QCOMPARE(QtLogTextBrows::formatLine(QtWarningMsg, QStringLiteral("x")), QStringLiteral("Warning:x"));
        QCOMPARE(QtLogTextBrows::formatLine(QtDebugMsg, QStringLiteral("y")), QStringLiteral("Debug:y"));
    }

    void checkBoxesChooseTheLevel()
    {
        QtLogTextBrows viewer;
        // The level before any box has been clicked.
        QCOMPARE(viewer.level(), 300);
        const QList<QCheckBox *> boxes = viewer.findChildren<QCheckBox *>();
        QCOMPARE(boxes.size(), 4);
        for (QCheckBox *box : boxes) {
            box->click();
            const QString name = box->text();
            // Any text other than the three named ones counts as the debug box and expects 400.
            const int expected = name == QLatin1String("error") ? 100
                : name == QLatin1String("warning")              ? 200
                : name == QLatin1String("info")                 ? 300
                                                                : 400;
            // Compared right after the click with no event loop between, so a box has to change
            // the level at once.
            QCOMPARE(viewer.level(), expected);
        }
        viewer.close();
    }

    void viewerShowsLinesAndTheLogFileKeepsThemAll()
    {
        // The QPointer turns null when the viewer is deleted, which is how the test tells a
        // destroyed viewer from a hidden one.
        QPointer<QtLogTextBrows> viewer = QtLogTextBrows::showLogWindow();
        auto *browser = viewer->findChild<QTextBrowser *>();
        qDebug("while open: debug");
        qWarning("while open: warning");
        qCritical("while open: critical");
        QThread *worker = QThread::create([] { qWarning("while open: from a worker"); });
        worker->start();
        // After wait() the worker's message has been through the handler, but the browser may get
        // it later through the event loop, hence the QTRY below. That line was logged last, so the
        // text taken after it can be checked without more waiting.
        worker->wait();
        delete worker;
        QTRY_VERIFY(browser->toPlainText().contains(QLatin1String("Warning:while open: from a worker")));
        const QString shown = browser->toPlainText();
        QVERIFY(shown.contains(QLatin1String("Debug:while open: debug")));
        QVERIFY(shown.contains(QLatin1String("Warning:while open: warning")));
        // Left out at the viewer's starting level of 300, but expected in the log file further
        // down.
        QVERIFY(!shown.contains(QLatin1String("while open: critical")));

        viewer->close();
        QTRY_VERIFY(viewer.isNull());
        qDebug("after closing");

        // A second viewer does not route the messages twice.
        QPointer<QtLogTextBrows> second = QtLogTextBrows::showLogWindow();
        qDebug("with a second viewer");
        second->close();
        QTRY_VERIFY(second.isNull());

        const QString file = logFile();
        for (const char *line : {"[Debug] Message:while open: debug", "[Warning] Message:while open: warning",
                                 "[Critical] Message:while open: critical",
                                 "[Warning] Message:while open: from a worker", "[Debug] Message:after closing"})
            QVERIFY2(file.contains(QLatin1String(line)), line);
        // Exactly one: a handler installed a second time on top of itself would write the line
        // twice.
        QCOMPARE(file.count(QLatin1String("with a second viewer")), 1);
    }

    // A line logged while the viewer appends another (here by a slot on the
    // browser's change) is shown and written to the log file like any other.
    void aLineLoggedWhileAppendingIsShown()
    {
        QPointer<QtLogTextBrows> viewer = QtLogTextBrows::showLogWindow();
        auto *browser = viewer->findChild<QTextBrowser *>();
        bool logged = false;
        connect(browser, &QTextBrowser::textChanged, browser, [&logged] {
            // The line logged here changes the text again and so calls this slot again; without
            // the flag each line would log another without end.
            if (!logged) {
                logged = true;
                qWarning("logged while appending");
            }
        });
        qWarning("appended first");
        QTRY_VERIFY(browser->toPlainText().contains(QLatin1String("Warning:logged while appending")));
        QVERIFY(browser->toPlainText().contains(QLatin1String("Warning:appended first")));
        QVERIFY(logFile().contains(QLatin1String("[Warning] Message:logged while appending")));
        viewer->close();
        QTRY_VERIFY(viewer.isNull());
    }

    // Asking again while a viewer is open shows that viewer, which keeps
    // getting the lines; no second one is made.
    void anOpenViewerIsShownAgain()
    {
        QPointer<QtLogTextBrows> first = QtLogTextBrows::showLogWindow();
        // Hidden, not closed: the viewer stays alive, so the next call has to find it and make it
        // visible.
        first->hide();
        QCOMPARE(QtLogTextBrows::showLogWindow(), first.data());
        QVERIFY(first->isVisible());
        int viewers = 0;
        // The list also holds hidden windows, so a second viewer that is not visible would be
        // counted too.
        for (QWidget *widget : QApplication::topLevelWidgets())
            viewers += qobject_cast<QtLogTextBrows *>(widget) != nullptr;
        QCOMPARE(viewers, 1);

        qWarning("after asking again");
        QTRY_VERIFY(
            first->findChild<QTextBrowser *>()->toPlainText().contains(QLatin1String("Warning:after asking again")));
        first->close();
        QTRY_VERIFY(first.isNull());
        // With the old viewer deleted, the call has to make a new one instead of returning the old
        // pointer.
        QPointer<QtLogTextBrows> next = QtLogTextBrows::showLogWindow();
        QVERIFY(next);
        next->close();
    }
};

QTEST_MAIN(TestQtLogTextBrows)
#include "tst_qtlogtextbrows.moc"
