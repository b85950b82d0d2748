#include "video/kvsharemanage.h"
#include "video/kvsharetopshowbar.h"
#include "video/kvsharewindow.h"
#include "video/kvsharewindowitem.h"
#include "video/kvsharewindowtopbar.h"

#include "platform/capturecommand.h"
#include "service/tzglobalvalue.h"

#include "expectnothing.h"
#include "helperstandin.h"
#include "loglines.h"
#include "modalanswer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

using platform::CaptureCommand;
using platform::TopLevelWindow;

// Lets a window be a column of a test table. It has to stand at global scope and before the first
// `addColumn<TopLevelWindow>`.
Q_DECLARE_METATYPE(TopLevelWindow)

namespace {

// The defaults describe a window that passes the share rule, so a table row needs to spell out
// only the property it tests.
TopLevelWindow window(quint32 id, const QString &title, const QString &className = QStringLiteral("Editor"),
                      bool visible = true, bool decorated = true, qint64 pid = 1)
{
    TopLevelWindow w;
    w.id = id;
    w.title = title;
    w.className = className;
    w.visible = visible;
    w.decorated = decorated;
    w.pid = pid;
    return w;
}

} // namespace

// The window list's rules, the picker's share flow and the share tool bars,
// with the commands caught by a stand-in helper endpoint.
class TestShareBars : public QObject
{
    Q_OBJECT

private:
    HelperStandIn m_helper;
    // Stands for the windows now open, in list order. The source lambda returns its current
    // content on each call, so a change takes effect at the next refresh or check.
    QList<TopLevelWindow> m_desktop;

    // Searches all descendants by object name and yields null if there is no such button. The
    // callers use the result unchecked, so a renamed button breaks them at once.
    QToolButton *button(QWidget *bar, const char *name) { return bar->findChild<QToolButton *>(QLatin1String(name)); }

private slots:
    void initTestCase()
    {
        // A signal spy can record the button argument of copyLinkRequested only if its type is
        // registered.
        qRegisterMetaType<QToolButton *>();
        QVERIFY(m_helper.startListening());
        KvShareManage::setWindowSourceForTesting([this]() { return m_desktop; });
        // The join command expected further down carries 420000, this number followed by four
        // zeros.
        TzGlobalValue::SetPlanId(42);
    }

    // The source lambda captures this test object, so it is taken out before the object goes.
    void cleanupTestCase() { KvShareManage::setWindowSourceForTesting({}); }

    void init()
    {
        m_helper.clear();
        // The order matters: with the desktop entry first in the picker, "Report - Editor" becomes
        // item 1 and "Drawing", handle 2c, becomes item 2.
        m_desktop = {window(0x1a2b, QStringLiteral("Report - Editor")), window(0x2c, QStringLiteral("Drawing"))};
    }

    // clang-format off
    void shareableRule_data()
    {
        QTest::addColumn<TopLevelWindow>("candidate");
        QTest::addColumn<bool>("listed");
        QTest::newRow("ordinary window") << window(1, "Lesson notes") << true;
        QTest::newRow("password prompt") << window(1, "Password required") << false;
        QTest::newRow("spreadsheet") << window(1, "Budget - Excel") << false;
        QTest::newRow("text document") << window(1, "Essay - Word") << false;
        QTest::newRow("slides") << window(1, "Talk - PowerPoint") << false;
        QTest::newRow("store app frame") << window(1, "Photos", "ApplicationFrameWindow") << false;
        QTest::newRow("chat program") << window(1, "Chat", "TXGuiFoundation") << false;
        // This row and the next show that the client's name is matched with its case: the exact
        // title is refused, the lower-case one is listed.
        QTest::newRow("the client by title") << window(1, "Orbel") << false;
        QTest::newRow("lower-case title") << window(1, "orbel") << true;
        // A window is not refused for belonging to this process. The row carries the test's own
        // process id and must still be listed.
        QTest::newRow("a window of the client's own") << window(1, "Anything", "Editor", true, true,
                                                              QCoreApplication::applicationPid()) << true;
        QTest::newRow("tool window without frame") << window(1, "Palette", "Editor", true, false) << false;
        QTest::newRow("hidden") << window(1, "Hidden", "Editor", false, true) << false;
    }
    // clang-format on

    void shareableRule()
    {
        QFETCH(TopLevelWindow, candidate);
        QFETCH(bool, listed);
        // The same rule is reached in four ways, and all must agree on each row: this direct call,
        // the two callbacks, and a full refresh of a desktop holding just the candidate.
        QCOMPARE(KvShareManage::isShareable(candidate, QStringLiteral("Orbel")), listed);
        // The refresh's callback and the check's apply the same rule, and go on to the next window.
        QList<quint32> refreshed;
        // The return value says whether to go on, not whether the window was accepted, so it must
        // be true for refused windows too. The accepted ids come back through the pointer.
        QVERIFY(KvShareManage::enumWindowsProc(candidate, &refreshed));
        QCOMPARE(refreshed.contains(candidate.id), listed);
        QList<quint32> checked;
        QVERIFY(KvShareWindow::enumCheckWindowsProc(candidate, &checked));
        QCOMPARE(checked.contains(candidate.id), listed);
        m_desktop = {candidate};
        KvShareManage::instance()->RefreashWndInfo();
        QCOMPARE(KvShareManage::instance()->getWndList().contains(candidate.id), listed);
        KvShareManage::release();
    }

    void namesAndIndependentLists()
    {
        m_desktop << window(0x30, "Downloads", "CabinetWClass");
        KvShareManage *manage = KvShareManage::instance();
        manage->RefreashWndInfo();
        const QList<quint32> first = manage->getWndList();
        QCOMPARE(first, (QList<quint32>{0x1a2b, 0x2c, 0x30}));
        // The class name of the Windows file manager's windows makes the shown name start with
        // "file-".
        QCOMPARE(manage->getWndName(0x30), QStringLiteral("file-Downloads"));
        m_desktop.removeFirst();
        manage->RefreashWndInfo();
        // A list taken earlier must not change with a later refresh: `first` keeps its three ids
        // although the manager now holds only 2c and 30.
        QCOMPARE(first.size(), 3);
        QCOMPARE(manage->getWndList().size(), 2);
        KvShareManage::release();
    }

    // clang-format off
    void titles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        // Only a title with exactly two parts around " - " is turned round. With three parts it
        // stays as it is, and a title without the separator has nothing to swap.
        QTest::newRow("two parts swapped") << "Report - Editor" << "Editor - Report";
        QTest::newRow("three parts kept") << "a - b - c" << "a - b - c";
        QTest::newRow("no separator") << "Drawing" << "Drawing";
    }
    // clang-format on

    void titles()
    {
        QFETCH(QString, title);
        QFETCH(QString, shown);
        KvShareWindowItem item;
        item.setTitle(title);
        QCOMPARE(item.fullTitle(), shown);
    }

    // A title too wide for the item in the label's own 20 px font ends in
    // "…" and fits, even where the font the label has before its style
    // sheet applies would fit it whole.
    void longTitlesAreElidedInTheLabelsFont()
    {
        KvShareWindowItem item;
        auto *label = item.findChild<QLabel *>(QStringLiteral("label"));
        // Taken before the label is polished, so these are the metrics of the font without the
        // style sheet. An item that measured with them would judge the width wrongly.
        const QFontMetrics unstyled(label->font());
        QString title = QStringLiteral("W");
        const auto fitsWhole = [&](const QString &text) {
            return unstyled.elidedText(text, Qt::ElideRight, item.width()) == text;
        };
        // Adds letters until one more would no longer fit. The result is the longest run of W that
        // fits whole in the unstyled font, the very case where measuring with the wrong font would
        // leave the text uncut.
        while (fitsWhole(title + QLatin1Char('W')))
            title += QLatin1Char('W');
        item.setTitle(title);
        // The tool tip keeps the whole title, since the label shows only part of it.
        QCOMPARE(label->toolTip(), title);
        QVERIFY2(label->text().endsWith(QChar(0x2026)), qPrintable(label->text()));
        // Applies the style sheet now. Without it, `font()` could still report the unstyled font
        // for a label that was never shown.
        label->ensurePolished();
        QCOMPARE(label->font().pixelSize(), 20);
        QVERIFY(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= item.width());
    }

    void desktopShareSendsItsCommandsAndNoCheck()
    {
        QWidget main;
        auto *picker = new KvShareWindow(&main);
        QSignalSpy hidden(picker, &KvShareWindow::mianShowMinimized);
        picker->loadWindowList(QStringLiteral("Class 42"));
        // The entry for the whole desktop comes first, followed by the two windows of the list.
        QCOMPARE(picker->items().size(), 3);
        QCOMPARE(picker->items().at(1)->fullTitle(), QStringLiteral("Editor - Report"));
        QTest::mouseClick(picker->items().first(), Qt::LeftButton);
        picker->on_Btn_share_clicked();
        // The handle goes out before the join, and the desktop is sent as handle 0. With no window
        // that could close, the check for a vanished one must stay off.
        QCOMPARE(m_helper.commands(), (QStringList{"1005 0", "1003 420000"}));
        QCOMPARE(hidden.count(), 1);
        QVERIFY(!picker->isCheckingSharedWindow());

        // Stop while sharing the desktop: 1006 with "0", once.
        m_helper.clear();
        QTest::mouseClick(button(picker->toolBar()->titleBar(), "btnStop"), Qt::LeftButton);
        QCOMPARE(m_helper.commands(), QStringList{"1006 0"});
        QVERIFY(!picker->toolBar()->isSharing());

        // The title bar, once made, stays when the picker and its tool bar go.
        const QPointer<KvShareTopShowBar> title = picker->toolBar()->titleBar();
        // The QPointer turns null if the title bar is destroyed along with the picker, so the next
        // line proves that it survived. Nothing else deletes it then, hence the explicit delete at
        // the end.
        delete picker;
        QVERIFY(title);
        QVERIFY(title->isHidden());
        delete title.data();
    }

    // Each sender names the helper it found before it reports its result.
    void everySenderLogsTheHelperItFound_data()
    {
        QTest::addColumn<int>("sender");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("expected");
        // Handles are written in hexadecimal without a prefix, so 0x2c appears as "2c" both in the
        // command and in the log. This sender reports everything on one line, the other two use a
        // second line for their result.
        QTest::newRow("reshare") << 0 << "1005 2c" << QStringList{"notifyWndShare hwnd: done shareHandle: 2c"};
        QTest::newRow("join") << 1 << "1003 420000"
                              << QStringList{"notifyWndShare hwnd: done", "KvShareWindow::notifyToJoin  ret: done"};
        QTest::newRow("leave") << 2 << "1006 0"
                               << QStringList{"notifyWndShare hwnd: done", "KvShareWindow::notifyLeave  ret: done"};
    }

    void everySenderLogsTheHelperItFound()
    {
        QFETCH(int, sender);
        QFETCH(QString, command);
        QFETCH(QStringList, expected);
        QWidget main;
        // Declared after its parent, so it is destroyed first. In the other order the parent would
        // try to delete an object on the stack.
        KvShareWindow picker(&main);
        LogLines log;
        if (sender == 0)
            picker.notifyReShareWnd(0x2c);
        else if (sender == 1)
            picker.notifyToJoin(QStringLiteral("420000"));
        else
            picker.notifyLeave();
        QCOMPARE(m_helper.commands(), QStringList{command});
        // Compares the complete list, so an additional line or a changed order fails as well.
        QCOMPARE(log.lines(), expected);
    }

    void exitFromTheBarAsksFirstAndSendsOnce()
    {
        QWidget main;
        auto *picker = new KvShareWindow(&main);
        QSignalSpy exits(picker, &KvShareWindow::exitRoom);
        // Shares the same window twice, so that a connection made anew on each share would show as
        // a doubled command or signal when the exit is clicked once.
        for (int share = 0; share < 2; ++share) {
            picker->loadWindowList(QString());
            QTest::mouseClick(picker->items().at(2), Qt::LeftButton);
            picker->on_Btn_share_clicked();
        }
        QVERIFY(picker->isCheckingSharedWindow());
        m_helper.clear();
        KvShareWindowTopBar *bar = picker->toolBar();
        auto *exit = bar->findChild<QPushButton *>(QStringLiteral("Btn_exitClass"));

        // The answer has to be set up before the click, because the click does not return until
        // the modal dialog is closed. Closing it counts as a refusal: the share goes on and
        // nothing is sent.
        ModalAnswer::next([](QWidget *modal) { modal->close(); });
        QTest::mouseClick(exit, Qt::LeftButton);
        QVERIFY(bar->isSharing());
        QVERIFY(m_helper.commands().isEmpty());
        QCOMPARE(exits.count(), 0);

        ModalAnswer::next([](QWidget *modal) { static_cast<QDialog *>(modal)->accept(); });
        QTest::mouseClick(exit, Qt::LeftButton);
        // The leave command names the shared window, 2c, where a desktop share sends 0.
        QCOMPARE(m_helper.commands(), QStringList{"1006 2c"});
        QCOMPARE(exits.count(), 1);
        QVERIFY(!exit->isEnabled());
        QVERIFY(!bar->isSharing());
        QVERIFY(!picker->isCheckingSharedWindow());
        delete picker;
    }

    // However a share ends, the bars and both panels go: the stop, the
    // exit from the bar, the shared window gone, the class over or its page
    // left.
    void everyEndOfAShareHidesThePanels_data()
    {
        QTest::addColumn<QString>("end");
        for (const char *end : {"stop", "exit", "window gone", "class over"})
            QTest::newRow(end) << QString::fromLatin1(end);
    }

    void everyEndOfAShareHidesThePanels()
    {
        QFETCH(QString, end);
        QWidget main;
        auto *picker = new KvShareWindow(&main);
        picker->loadWindowList(QStringLiteral("Class 42"));
        QTest::mouseClick(picker->items().at(2), Qt::LeftButton);
        picker->on_Btn_share_clicked();
        KvShareWindowTopBar *bar = picker->toolBar();
        QVERIFY(bar->isSharing());
        // Created after the share has started, so only requests made by its end are counted.
        QSignalSpy hideDocks(bar, &KvShareWindowTopBar::docksHideRequested);

        if (end == QLatin1String("stop")) {
            QTest::mouseClick(button(bar->titleBar(), "btnStop"), Qt::LeftButton);
        } else if (end == QLatin1String("exit")) {
            ModalAnswer::next([](QWidget *modal) { static_cast<QDialog *>(modal)->accept(); });
            QTest::mouseClick(bar->findChild<QPushButton *>(QStringLiteral("Btn_exitClass")), Qt::LeftButton);
        } else if (end == QLatin1String("window gone")) {
            // Takes away the last window, 2c, which is the one being shared. The check is then
            // called directly instead of waiting for its timer, and the dialog is answered by
            // closing it.
            m_desktop.removeLast();
            ModalAnswer::next([](QWidget *modal) { modal->close(); });
            picker->onCheckSharedWnd();
        } else {
            picker->onExitClassRoom(false);
        }
        QVERIFY(!bar->isSharing());
        QVERIFY(!bar->isVisible());
        QVERIFY(!bar->titleBar()->isVisible());
        // At least one request is demanded, not exactly one, as the ways to end a share need not
        // send the same number.
        QVERIFY2(hideDocks.count() >= 1, "the panels outlive the share");
        // Fetched while the tool bar still exists, because the bar goes with the picker and the
        // title bar does not.
        const QPointer<KvShareTopShowBar> title = bar->titleBar();
        delete picker;
        delete title.data();
    }

    void theBarSlidesAwayAndBack()
    {
        KvShareWindowTopBar bar;
        bar.move(400, 0);
        bar.initUi(QStringLiteral("Class 42"));
        bar.showMiniToolBar();
        KvShareTopShowBar *title = bar.titleBar();
        QCOMPARE(title->y(), bar.height());
        // The title bar hangs directly below the tool bar and is centred on it. With a bar 600
        // wide and a title 200 wide, x would be 400 + 200 = 600.
        QCOMPARE(title->x(), 400 + (bar.width() - title->width()) / 2);
        QVERIFY(bar.isHideTimerActive());
        // One pixel row of the bar stays on the screen for the mouse to reach. A bar 60 high stops
        // at y = -59, and the title bar follows to y = 1. The long timeout has to cover the hide
        // timer's delay as well as the slide.
        QTRY_COMPARE_WITH_TIMEOUT(bar.y(), 1 - bar.height(), 4500);
        QCOMPARE(title->y(), 1);

        // A menu open keeps it down; its close lets it go again.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&bar, &enter);
        QTRY_COMPARE(bar.y(), 0);
        QVERIFY(!bar.isHideTimerActive());
        QTest::mouseClick(button(&bar, "Btn_mic"), Qt::LeftButton);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&bar, &leave);
        TestSupport::expectNothingFor(300); // past the slide up it would make
        QCOMPARE(bar.y(), 0);
        bar.onMicMenuHide();
        // The earlier leave was used up while the menu was open, so a new one is sent to start the
        // slide.
        QApplication::sendEvent(&bar, &leave);
        QTRY_COMPARE(bar.y(), 1 - bar.height());
    }

    // Hiding the bars leaves the hide timer running: it goes on sliding the
    // hidden bar up, and says that no share runs, until the next share.
    void theHideTimerOutlivesTheShare()
    {
        KvShareWindowTopBar bar;
        bar.move(400, 0);
        bar.initUi(QStringLiteral("Class 42"));
        bar.showMiniToolBar();
        bar.hideMiniToolBar();
        QVERIFY(!bar.isVisible());
        QVERIFY(!bar.isSharing());
        QVERIFY(bar.isHideTimerActive());
        // Has to come before the wait, as the message is written during it. The test also fails if
        // the message never appears, so this line proves that the timer really fired on the hidden
        // bar.
        QTest::ignoreMessage(QtCriticalMsg, "This is a critical message at KvShareWindowTopBar::hideWidget()");
        QTRY_COMPARE_WITH_TIMEOUT(bar.y(), 1 - bar.height(), 4500);
        QVERIFY(bar.isHideTimerActive());
        QVERIFY(!bar.titleBar()->isVisible());

        // The mouse on the bar stops it; a share starts it again.
        QTest::ignoreMessage(QtCriticalMsg, "This is a critical message at KvShareWindowTopBar::showWidget()");
        QEvent enter(QEvent::Enter);
        // Sent directly to the bar, since a hidden widget gets no real mouse events.
        QApplication::sendEvent(&bar, &enter);
        QVERIFY(!bar.isHideTimerActive());
        bar.initUi(QStringLiteral("Class 42"));
        QVERIFY(bar.isHideTimerActive());
        delete bar.titleBar();
    }

    void buttonsAskTheClassroom()
    {
        KvShareWindowTopBar bar;
        // The spies are set up before initUi so that they catch what it emits too. Over initUi and
        // the three clicks, docksPrepareRequested must have come once in all.
        QSignalSpy students(&bar, &KvShareWindowTopBar::studentDockRequested);
        QSignalSpy chat(&bar, &KvShareWindowTopBar::chatDockRequested);
        QSignalSpy link(&bar, &KvShareWindowTopBar::copyLinkRequested);
        QSignalSpy copylink(&bar, &KvShareWindowTopBar::copylink);
        QSignalSpy prepare(&bar, &KvShareWindowTopBar::docksPrepareRequested);
        QSignalSpy hideDocks(&bar, &KvShareWindowTopBar::docksHideRequested);
        bar.initUi(QString());
        QTest::mouseClick(button(&bar, "Btn_students"), Qt::LeftButton);
        QTest::mouseClick(button(&bar, "Btn_discuss"), Qt::LeftButton);
        QTest::mouseClick(button(&bar, "Btn_link"), Qt::LeftButton);
        QCOMPARE(students.count(), 1);
        QCOMPARE(chat.count(), 1);
        QCOMPARE(link.count(), 1);
        // The signal carries the clicked button itself. The same click also emits the plain
        // copylink.
        QCOMPARE(link.first().first().value<QToolButton *>(), button(&bar, "Btn_link"));
        QCOMPARE(copylink.count(), 1);
        QCOMPARE(prepare.count(), 1);
        // `isHidden` is true only for a widget that is itself hidden, so this does not depend on
        // whether the bar is on the screen.
        QVERIFY(button(&bar, "Btn_transcribe")->isHidden());
        QTest::mouseClick(button(bar.titleBar(), "btnStop"), Qt::LeftButton);
        QCOMPARE(hideDocks.count(), 1);
    }

    // The picker's two buttons show the cursor of the picker itself; the
    // bars' buttons point.
    void onlyTheBarsButtonsPoint()
    {
        QWidget main;
        auto *picker = new KvShareWindow(&main);
        for (const char *name : {"Btn_close", "Btn_share"}) {
            auto *pickerButton = picker->findChild<QPushButton *>(QLatin1String(name));
            // The attribute is set only on a widget with a cursor of its own. Checking the shape
            // would not do, because an inherited cursor reports the parent's shape.
            QVERIFY2(!pickerButton->testAttribute(Qt::WA_SetCursor), name);
        }
        KvShareWindowTopBar *bar = picker->toolBar();
        QCOMPARE(button(bar, "Btn_mic")->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(bar->findChild<QPushButton *>(QStringLiteral("Btn_exitClass"))->cursor().shape(),
                 Qt::PointingHandCursor);
        delete picker;
    }

    void escapeAndAltF4AreSwallowed()
    {
        QWidget main;
        auto *picker = new KvShareWindow(&main);
        picker->show();
        QTest::keyClick(picker, Qt::Key_Escape);
        // This sends just the key press, without a window system that would turn it into a close
        // request. The close button, clicked next, must still work.
        QTest::keyClick(picker, Qt::Key_F4, Qt::AltModifier);
        QVERIFY(picker->isVisible());
        QTest::mouseClick(picker->findChild<QPushButton *>(QStringLiteral("Btn_close")), Qt::LeftButton);
        QVERIFY(!picker->isVisible());
        delete picker;
    }
};

// The tests create widgets, so the generated main has to set up a QApplication, which it does when
// the widgets module is in use.
QTEST_MAIN(TestShareBars)
#include "tst_sharebars.moc"
