// The share bar's floating panels through the end of a class, under a
// window manager (openbox) that keeps them on top, with the X server's own
// view of what shows where and real clicks and keys: a toast takes no key
// typed into the chat; the device test and the exit's question open above
// the chat panel, whole and answering clicks; every end of the share and of
// the class hides both panels, and the box that tells of a closed window
// takes no key typed for the chat; once the class page is left nothing
// typed or clicked in them reaches the class. Screenshots of both over the
// panel.

#include "classroom/chatwidget.h"
#include "classroom/kvbasicframe.h"
#include "classroom/kvchatdockwidget.h"
#include "classroom/kvdevicecontroller.h"
#include "classroom/kvstudentdockwidget.h"
#include "classroom/sharedocks.h"
#include "classroom/studentinfolist.h"
#include "core/kvanimationtip.h"
#include "core/kvconfig.h"
#include "devserver/devserverfixture.h"
#include "service/tzsignalcode.h"
#include "video/kvaudiomenu.h"
#include "video/kvdevicesetting.h"
#include "video/kvsharemanage.h"
#include "video/kvsharewindow.h"
#include "video/kvsharewindowitem.h"
#include "video/kvsharewindowtopbar.h"

#include "platform/rtc/localrtcengine.h"
#include "platform/rtc/rtcfactory.h"

#include "classpagefixture.h"
#include "helperstandin.h"
#include "modalanswer.h"
#include "expectnothing.h"
#include "testsupport.h"
#include "testwindowmanager.h"
#include "widgetlookup.h"
#include "x11windows.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {

using WidgetLookup::child;

constexpr int kWait = 15000;
using ClassPageFixture::desktopWindow;
using ClassPageFixture::OtherWindow;
using ClassPageFixture::SharedWindow;

QPoint centreOf(const QWidget *widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

// A click of the mouse as the X server takes it: it reaches whichever
// window shows there.
void clickOnScreen(const QPoint &at)
{
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                       QStringLiteral("click"), QStringLiteral("1")});
}

// Keys typed as the X server takes them: they reach the window that has the
// keyboard.
void typeOnScreen(const QString &text)
{
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

void pressOnScreen(const QString &key)
{
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
}

// The X server shows `window` at the middle of each of `parts`.
bool showsOnTop(QWidget *window, const QList<QWidget *> &parts)
{
    const X11Windows x11;
    const quint32 topLevel = x11.topLevelOf(quint32(window->windowHandle()->winId()));
    for (QWidget *part : parts) {
        if (!part->isVisible() || x11.topmostAt(centreOf(part)) != topLevel || topLevel == 0)
            return false;
    }
    return true;
}

void saveScreen(const QString &name)
{
    const QString file = TestSupport::outputFolder() + QStringLiteral("/sharebarpanels-%1.png").arg(name);
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(file));
    qInfo().noquote() << "screenshot:" << QDir::toNativeSeparators(file);
}

} // namespace

class TestShareBarPanels : public QObject
{
    Q_OBJECT

private:
    TestWindowManager m_windowManager;
    HelperStandIn m_helper;
    DevServerFixture m_server;
    int m_planId = 0;
    QPointer<KvBasicFrame> m_frame;
    rtc::LocalRtcEngine *m_engine = nullptr;
    const platform::TopLevelWindow m_shared = desktopWindow(SharedWindow, QStringLiteral("Lesson notes"));
    const platform::TopLevelWindow m_other = desktopWindow(OtherWindow, QStringLiteral("Drawing board"));
    QList<platform::TopLevelWindow> m_desktop{m_shared, m_other};

    KvShareWindow *picker() const { return m_frame->findChild<KvShareWindow *>(); }
    KvShareWindowTopBar *toolBar() const { return picker()->toolBar(); }
    QToolButton *barButton(const char *name) const { return child<QToolButton>(toolBar(), name); }
    KvChatDockWidget *chatPanel() const { return m_frame->shareDocks()->chatDock(); }
    KvStudentDockWidget *studentPanel() const { return m_frame->shareDocks()->studentDock(); }
    KvDeviceSetting *deviceTest() const { return m_frame->deviceController()->deviceSetting(); }

    // What the teacher has said in the class, by the class's channel.
    QStringList teacherSaid()
    {
        QStringList said;
        for (const QJsonObject &message : m_server.channel().history(m_planId).messages()) {
            if (message.value("ct").toInt() == TzSignal::ChatText)
                said << message.value("c").toString();
        }
        return said;
    }

    // 上课, then the window shared from the classroom's 共享.
    void startAndShare()
    {
        QTest::mouseClick(child<QPushButton>(m_frame, "btnStartClass"), Qt::LeftButton);
        QVERIFY(m_frame->isClassStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!m_engine->publishUrls().isEmpty(), kWait);
        shareAWindow();
    }

    void shareAWindow()
    {
        QTest::mouseClick(child<QToolButton>(m_frame, "btnShareMode"), Qt::LeftButton);
        QVERIFY(picker()->isVisible());
        KvShareWindowItem *item = nullptr;
        for (KvShareWindowItem *candidate : picker()->items()) {
            if (candidate->getHwnd() == SharedWindow)
                item = candidate;
        }
        QVERIFY(item);
        QTest::mouseClick(item, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QTest::mouseClick(child<QPushButton>(picker(), "Btn_share"), Qt::LeftButton);
        QVERIFY(toolBar()->isVisible() && toolBar()->isSharing());
        QTRY_VERIFY(!m_frame->isVisible());
    }

    // No notice shows over the screen's middle: a toast is kept on top too,
    // above whatever opens there.
    bool noToastShows() const
    {
        const QList<KvAnimationTip *> toasts = m_frame->findChildren<KvAnimationTip *>();
        return std::none_of(toasts.cbegin(), toasts.cend(), [](const QWidget *toast) { return toast->isVisible(); });
    }

    // 讨论 on the share bar: the chat panel, in the middle of the screen.
    void openTheChatPanel()
    {
        QTest::mouseClick(barButton("Btn_discuss"), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(chatPanel()));
        QTRY_VERIFY_WITH_TIMEOUT(showsOnTop(chatPanel(), {chatPanel()}), kWait);
    }

    // The teacher clicks into a chat input, and the window manager gives its
    // window the keyboard.
    void clickInto(QTextEdit *input)
    {
        clickOnScreen(centreOf(input->viewport()));
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget() == input, kWait);
    }

    // The channel drops as the teacher types into `input`: its toast shows
    // over the class page, hidden or not, and every key typed meanwhile
    // reaches the input. The channel is back at once.
    void typeWhileTheDropsToastShows(QTextEdit *input)
    {
        clickInto(input);
        const int openings = m_server.channel().openingRequests(m_planId).size();
        m_server.channel().dropConnections(m_planId);
        QPointer<KvAnimationTip> toast;
        QTRY_VERIFY_WITH_TIMEOUT(toast = shownToast(QStringLiteral("websocket error, disconnected!")), kWait);
        QVERIFY(QTest::qWaitForWindowExposed(toast));
        const QString line = QStringLiteral("every key of this line reaches the chat 0123456789");
        typeOnScreen(line);
        QTRY_COMPARE_WITH_TIMEOUT(input->toPlainText(), line, kWait);
        QCOMPARE(QApplication::focusWidget(), input);
        input->clear();
        QTRY_VERIFY_WITH_TIMEOUT(m_server.channel().openingRequests(m_planId).size() > openings, kWait);
    }

    KvAnimationTip *shownToast(const QString &text) const
    {
        for (KvAnimationTip *toast : m_frame->findChildren<KvAnimationTip *>()) {
            if (toast->isVisible() && toast->findChild<QLabel *>()->text() == text)
                return toast;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(),
                 "xdotool is missing: scripts/install-deps.sh installs it");
        QVERIFY2(m_windowManager.start(), qPrintable(m_windowManager.errorString()));
        qputenv("ORBEL_RTC_VIRTUAL_DEVICES", "1");
        // A dropped channel comes back at once: no reconnect question.
        KvConfig::setString(QStringLiteral("UserData"), QStringLiteral("WebsocketReconnectTime"), QStringLiteral("0"));
        QVERIFY(m_helper.startListening());
        KvShareManage::setWindowSourceForTesting([this] { return m_desktop; });
        QVERIFY2(m_server.isRunning(), qPrintable(m_server.errorString()));
        m_server.signInClient();
        m_frame = new KvBasicFrame;
        QString failure;
        m_planId = ClassPageFixture::enterTodaysLesson(m_frame, m_server, kWait, failure);
        QVERIFY2(m_planId >= 1, qPrintable(failure));
        m_engine = rtc::localRtcEngine();
        startAndShare();
    }

    void cleanup()
    {
        // A page left open by a failure would hold every later step.
        if (deviceTest()->isVisible())
            QTest::mouseClick(child<QPushButton>(deviceTest(), "btnClose"), Qt::LeftButton);
    }

    void cleanupTestCase()
    {
        delete m_frame;
        KvShareManage::setWindowSourceForTesting({});
    }

    // A toast that comes while the teacher types takes no key: into the
    // share bar's chat panel while a window is shared, where the window
    // manager made it the active window, and on the class page.
    void aToastTakesNoKeyFromTheChat()
    {
        openTheChatPanel();
        typeWhileTheDropsToastShows(child<QTextEdit>(chatPanel()->chat(), "textEdit"));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(noToastShows(), kWait);

        QTest::mouseClick(child<QToolButton>(toolBar()->titleBar(), "btnStop"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(m_frame->isVisible(), kWait);
        QVERIFY(QTest::qWaitForWindowExposed(m_frame));
        typeWhileTheDropsToastShows(child<QTextEdit>(m_frame->chatWidget(), "textEdit"));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(noToastShows(), kWait);
        shareAWindow();
    }

    // 麦克风 → 设备检测 on the share bar with the chat panel open: the test
    // page (application-modal) opens in the middle of the screen, where the
    // panel stands, and above it.
    void theDeviceTestOpensAboveTheChatPanel()
    {
        openTheChatPanel();
        QTRY_VERIFY_WITH_TIMEOUT(noToastShows(), kWait);
        // The microphone menu, as the teacher picks its last entry.
        QTimer::singleShot(0, this, [] {
            QTRY_VERIFY(qobject_cast<KvAudioMenu *>(QApplication::activePopupWidget()));
            auto *menu = static_cast<QMenu *>(QApplication::activePopupWidget());
            QAction *test = menu->actions().constLast();
            QCOMPARE(test->text(), QStringLiteral("device test"));
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(test).center());
        });
        QTest::mouseClick(barButton("Btn_mic"), Qt::LeftButton);
        KvDeviceSetting *page = deviceTest();
        QTRY_VERIFY(page->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(page));
        QVERIFY(page->geometry().intersects(chatPanel()->geometry()));

        // Whole, as the X server shows it: the level meter, the device list
        // and the buttons.
        auto *list = child<QComboBox>(page, "cbMicList");
        const QList<QWidget *> parts{child(page, "labelMic"), list, child(page, "btnCamera"), child(page, "btnAudio"),
                                     child(page, "btnClose")};
        const bool whole = QTest::qWaitFor([&] { return showsOnTop(page, parts); }, 5000);
        page->repaint();
        saveScreen(QStringLiteral("device-test"));
        QVERIFY2(whole, "the device test page is not shown whole above the chat panel");

        // It answers clicks: its device list opens, its close closes it.
        clickOnScreen(centreOf(list));
        QTRY_VERIFY_WITH_TIMEOUT(list->view()->isVisible(), 5000);
        QTest::keyClick(list->view(), Qt::Key_Escape);
        QTRY_VERIFY(!list->view()->isVisible());
        clickOnScreen(centreOf(child(page, "btnClose")));
        QTRY_VERIFY_WITH_TIMEOUT(page->isHidden(), 5000);
        QVERIFY(chatPanel()->isVisible());
    }

    // The shared window goes while the teacher types into the chat panel:
    // the share ends, the classroom comes back, and both panels go with the
    // bars. The box that says so opened by itself: the Enter typed to send
    // the line does not answer it, a click does. 下课 then ends the class.
    void theSharedWindowsEndTakesThePanelsAlong()
    {
        QVERIFY(chatPanel()->isVisible());
        auto *input = child<QTextEdit>(chatPanel()->chat(), "textEdit");
        clickInto(input);
        typeOnScreen(QStringLiteral("a line for the class"));
        QTRY_COMPARE_WITH_TIMEOUT(input->toPlainText(), QStringLiteral("a line for the class"), kWait);
        struct Seen
        {
            bool panelsGone = false;
            bool answeredByEnter = false;
            bool clickMissed = false;
        };
        auto seen = std::make_shared<Seen>();
        ModalAnswer::next(
            [this, seen](QWidget *exitShared) {
                seen->panelsGone = !chatPanel()->isVisible() && !studentPanel()->isVisible();
                QTest::qWaitFor([exitShared] { return QGuiApplication::focusWindow() == exitShared->windowHandle(); },
                                5000);
                pressOnScreen(QStringLiteral("Return"));
                seen->answeredByEnter = QTest::qWaitFor([exitShared] { return !exitShared->isVisible(); }, 1000);
                if (seen->answeredByEnter)
                    return;
                clickOnScreen(centreOf(child(exitShared, "pushButton_OK")));
                QTimer::singleShot(5000, exitShared, [seen, exitShared] {
                    seen->clickMissed = true;
                    ModalAnswer::click(exitShared, QStringLiteral("pushButton_OK"));
                });
            },
            kWait);
        m_desktop = {m_other};
        QTRY_VERIFY_WITH_TIMEOUT(!toolBar()->isVisible() && m_frame->isVisible(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kWait);
        m_desktop = {m_shared, m_other};
        QVERIFY2(seen->panelsGone, "the panels outlived the share");
        QVERIFY(!chatPanel()->isVisible());
        QVERIFY2(!seen->answeredByEnter, "the Enter typed for the chat answered the box");
        QVERIFY2(!seen->clickMissed, "the box did not take the click");
        input->clear();

        ModalAnswer::clickButton(QStringLiteral("pushButton_OK"), kWait);
        QTest::mouseClick(child<QPushButton>(m_frame, "btnExitClass"), Qt::LeftButton);
        QVERIFY(!m_frame->isClassStarted());
        QVERIFY2(!chatPanel()->isVisible(), "the chat panel outlived the class");
        QVERIFY(!studentPanel()->isVisible());

        // The class again, shared again, its chat panel open.
        startAndShare();
        openTheChatPanel();
    }

    // 退出课堂 on the share bar with the chat panel open: its question opens
    // above the panel and takes the click; the class ends, and the bars and
    // both panels go.
    void theExitsQuestionOpensAboveThePanelAndTheExitHidesBoth()
    {
        QVERIFY(chatPanel()->isVisible());
        struct Seen
        {
            bool whole = false;
            bool clickMissed = false;
        };
        auto seen = std::make_shared<Seen>();
        ModalAnswer::next(
            [seen](QWidget *box) {
                QWidget *ok = child(box, "pushButton_OK");
                seen->whole = QTest::qWaitFor(
                    [&] {
                        return showsOnTop(box, {ok, child(box, "pushButton_Cancel"), child(box, "content_label")});
                    },
                    5000);
                // Shown, but maybe not painted yet: the screenshot shows the
                // question as the teacher sees it.
                seen->whole = seen->whole && QTest::qWaitForWindowExposed(box);
                box->repaint();
                saveScreen(QStringLiteral("exit-question"));
                clickOnScreen(centreOf(ok));
                // A click the question never sees leaves the answer to the test.
                QTimer::singleShot(5000, box, [seen, box] {
                    seen->clickMissed = true;
                    ModalAnswer::click(box, QStringLiteral("pushButton_OK"));
                });
            },
            kWait);
        QTest::mouseClick(child<QPushButton>(toolBar(), "Btn_exitClass"), Qt::LeftButton);
        QVERIFY2(seen->whole, "the exit's question is not shown whole above the chat panel");
        QVERIFY2(!seen->clickMissed, "the exit's question did not take the click");
        QVERIFY(!m_frame->isClassStarted());
        QTRY_VERIFY(m_frame->isVisible());
        QVERIFY(!toolBar()->isVisible());
        QVERIFY2(!chatPanel()->isVisible(), "the chat panel outlived the class");
        QVERIFY(!studentPanel()->isVisible());
    }

    // The class page's close after the class ended from the share bar: the
    // panels stay hidden, and what the teacher types or clicks in them
    // (the chat, its mode, the hands-up switch) reaches neither the class's
    // channel nor its commands.
    void theClassLeftHearsNothingFromThePanels()
    {
        QTest::mouseClick(child<QPushButton>(m_frame, "btnClose"), Qt::LeftButton);
        QCOMPARE(child<QStackedWidget>(m_frame, "stackedWidget")->currentWidget()->objectName(),
                 QStringLiteral("pageCourseList"));
        QVERIFY(!chatPanel()->isVisible());
        QVERIFY(!studentPanel()->isVisible());

        const int commands = m_server.http().hits(QStringLiteral("message/add"));
        const int heard = m_server.channel().history(m_planId).messages().size();
        auto *input = child<QTextEdit>(chatPanel()->chat(), "textEdit");
        QTest::keyClicks(input, QStringLiteral("hello after the class"));
        QTest::keyClick(input, Qt::Key_Return);
        QTest::mouseClick(child<QPushButton>(chatPanel()->chat(), "btnChat"), Qt::LeftButton);
        QTest::mouseClick(child<QCheckBox>(studentPanel()->studentList(), "cb_forbidHandsUp"), Qt::LeftButton);
        TestSupport::expectNothingFor(1500);
        QVERIFY2(!teacherSaid().contains(QStringLiteral("hello after the class")),
                 "the chat panel's line reached the class left");
        QCOMPARE(m_server.channel().history(m_planId).messages().size(), heard);
        QCOMPARE(m_server.http().hits(QStringLiteral("message/add")), commands);
    }
};

QTEST_MAIN(TestShareBarPanels)
#include "tst_sharebarpanels.moc"
