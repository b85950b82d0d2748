// Every top-level window of the classroom closed the way a window manager
// closes it (a WM_DELETE_WINDOW client message: its title bar's close, its
// Alt+F4), then used again the way the program uses it. Nothing may crash;
// each window is left as its own close leaves it, or, where it stands in for
// the hidden main window while a window is shared, not closed at all. Runs
// in the AddressSanitizer build too, where a window deleted behind a pointer
// shows at once.

#include "activities/quicktest.h"
#include "classroom/kvbasicframe.h"
#include "classroom/kvchatdockwidget.h"
#include "classroom/kvdevicecontroller.h"
#include "classroom/kvstudentdockwidget.h"
#include "classroom/networktips.h"
#include "classroom/sharedocks.h"
#include "classroom/studentinfolist.h"
#include "classroom/wstextbrowser.h"
#include "core/qtlogtextbrows.h"
#include "devserver/devserverfixture.h"
#include "service/tzglobalvalue.h"
#include "service/tzhttpfnc.h"
#include "service/tzsignalcode.h"
#include "video/kvcameramenu.h"
#include "video/kvdevicesetting.h"
#include "video/kvsharemanage.h"
#include "video/kvsharetopshowbar.h"
#include "video/kvsharewindow.h"
#include "video/kvsharewindowitem.h"
#include "video/kvsharewindowtopbar.h"

#include "platform/rtc/localrtcengine.h"
#include "platform/rtc/rtcfactory.h"

#include "classpagefixture.h"
#include "helperstandin.h"
#include "modalanswer.h"
#include "widgetlookup.h"
#include "x11windows.h"

#include <QApplication>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

using WidgetLookup::child;

constexpr int kWait = 15000;
using ClassPageFixture::desktopWindow;
using ClassPageFixture::OtherWindow;
using ClassPageFixture::SharedWindow;

template<typename T>
T *newestShown()
{
    T *found = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *candidate = qobject_cast<T *>(widget); candidate && candidate->isVisible())
            found = candidate;
    }
    return found;
}

} // namespace

class TestWindowManagerClose : public QObject
{
    Q_OBJECT

    // What a window manager's close leaves of a window.
    enum class Left { StillShown, Hidden, Deleted };

    struct Row
    {
        // Brings the window up as the program does and returns it.
        std::function<QWidget *()> open;
        Left left;
        // Uses it again as the program does and checks that it works.
        std::function<void()> useAgain;
    };

    // A dialog the program runs with exec().
    struct ModalRow
    {
        // Does what makes the program run the dialog.
        std::function<void()> open;
        // The messages that tell the class the dialog closed, so far; none without.
        std::function<int()> closingMessages;
        // The dialog stays after the close, until the program itself ends it with `end`.
        bool staysOpen = false;
        std::function<void()> end;
    };

private:
    HelperStandIn m_helper;
    DevServerFixture m_server;
    int m_planId = 0;
    QList<platform::TopLevelWindow> m_desktop;
    KvBasicFrame *m_frame = nullptr;
    rtc::LocalRtcEngine *m_engine = nullptr;
    QHash<QString, Row> m_rows;
    QHash<QString, ModalRow> m_modalRows;
    int m_markers = 0;

    KvShareWindow *picker() const { return m_frame->findChild<KvShareWindow *>(); }
    KvShareWindowTopBar *toolBar() const { return picker() ? picker()->toolBar() : nullptr; }
    KvShareTopShowBar *titleBar() const { return toolBar() ? toolBar()->titleBar() : nullptr; }
    QToolButton *barButton(const char *name) const { return child<QToolButton>(toolBar(), name); }

    bool startClass()
    {
        if (m_frame->isClassStarted())
            return true;
        QTest::mouseClick(child<QPushButton>(m_frame, "btnStartClass"), Qt::LeftButton);
        return m_frame->isClassStarted()
            && QTest::qWaitFor([this] { return !m_engine->publishUrls().isEmpty(); }, kWait);
    }

    // The teacher shares the window from the main window's share button.
    void startShare()
    {
        QTRY_VERIFY(m_frame->isVisible());
        QTest::mouseClick(child<QToolButton>(m_frame, "btnShareMode"), Qt::LeftButton);
        KvShareWindow *shown = picker();
        QVERIFY(shown && shown->isVisible());
        KvShareWindowItem *item = nullptr;
        for (KvShareWindowItem *candidate : shown->items()) {
            if (candidate->getHwnd() == SharedWindow)
                item = candidate;
        }
        QVERIFY(item);
        QTest::mouseClick(item, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QTest::mouseClick(child<QPushButton>(shown, "Btn_share"), Qt::LeftButton);
        QVERIFY(!shown->isVisible());
        QVERIFY(toolBar() && toolBar()->isVisible() && toolBar()->isSharing());
        QVERIFY(titleBar() && titleBar()->isVisible());
        QCOMPARE(titleBar()->shareHandle(), SharedWindow);
        QVERIFY(!m_frame->isVisible());
        QVERIFY(m_helper.commands().endsWith(QStringLiteral("1003 %1").arg(m_planId * 10000)));
    }

    // The title bar's stop.
    void stopShare()
    {
        QVERIFY(titleBar());
        QTest::mouseClick(child<QToolButton>(titleBar(), "btnStop"), Qt::LeftButton);
        QVERIFY(!toolBar()->isVisible() && !toolBar()->isSharing());
        QVERIFY(!titleBar()->isVisible());
        QTRY_VERIFY(m_frame->isVisible());
        QCOMPARE(m_helper.commands().last(), QStringLiteral("1006 %1").arg(SharedWindow, 0, 16));
    }

    // The shared window goes away: the picker's check ends the share and says so.
    void shareEndsWithTheWindow()
    {
        auto told = std::make_shared<QString>();
        ModalAnswer::next(
            [told](QWidget *modal) {
                *told = WidgetLookup::texts(modal);
                modal->close();
            },
            kWait);
        m_desktop = {desktopWindow(OtherWindow, QStringLiteral("Drawing board"))};
        QTRY_VERIFY_WITH_TIMEOUT(told->contains(QLatin1String("Exit shared")), kWait);
        m_desktop = {desktopWindow(SharedWindow, QStringLiteral("Lesson notes")),
                     desktopWindow(OtherWindow, QStringLiteral("Drawing board"))};
        QVERIFY(!toolBar()->isSharing() && !toolBar()->isVisible());
        QVERIFY(!titleBar()->isVisible());
        QVERIFY(m_frame->isVisible());
        QCOMPARE(m_helper.commands().last(), QStringLiteral("1006 0"));
    }

    // After a close of one of the share's windows: the class title still
    // reaches the bars, the share ends and starts again, and stops.
    void shareAgain()
    {
        const QString title = QStringLiteral("Class title after the close");
        emit m_frame->classTitleName(title);
        shareEndsWithTheWindow();
        startShare();
        QCOMPARE(child<QLabel>(titleBar(), "label_title")->text(), title);
        stopShare();
    }

    // Shows one dock from its tool bar button, the other one hidden.
    KvDockWidgetBorder *showDock(const char *button, bool students)
    {
        QTest::mouseClick(barButton(button), Qt::LeftButton);
        ShareDocks *docks = m_frame->shareDocks();
        KvDockWidgetBorder *shown = students ? static_cast<KvDockWidgetBorder *>(docks->studentDock())
                                             : docks->chatDock();
        KvDockWidgetBorder *other = students ? static_cast<KvDockWidgetBorder *>(docks->chatDock())
                                             : docks->studentDock();
        if (!QTest::qWaitForWindowExposed(shown) || other->isVisible())
            return nullptr;
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        if (shown->pos() != QPoint((screen.width() - shown->width()) / 2, (screen.height() - shown->height()) / 2))
            return nullptr;
        return shown;
    }

    void useDockAgain(bool students)
    {
        QVERIFY(showDock(students ? "Btn_discuss" : "Btn_students", !students));
        KvDockWidgetBorder *dock = showDock(students ? "Btn_students" : "Btn_discuss", students);
        QVERIFY(dock);
        // The panel's own close button puts the dock away.
        QTest::mouseClick(child<QPushButton>(dock, "btnClose"), Qt::LeftButton);
        QVERIFY(!dock->isVisible());
        stopShare();
    }

    // What the class has heard in messages of `type` (only the teacher sends these).
    QStringList classContents(int type)
    {
        QStringList contents;
        for (const QJsonObject &message : m_server.channel().history(m_planId).messages()) {
            if (message.value("ct").toInt() == type)
                contents << message.value("c").toString();
        }
        return contents;
    }

    // Everything the teacher sent before now has reached the class.
    bool channelCaughtUp()
    {
        const QString text = QStringLiteral("marker-%1").arg(++m_markers);
        TzHttpFnc::instance()->SendChatText(text);
        return QTest::qWaitFor([this, text] { return classContents(TzSignal::ChatText).contains(text); }, kWait);
    }

    void buildRows();

private slots:
    void initTestCase()
    {
        qputenv("ORBEL_RTC_VIRTUAL_DEVICES", "1");
        // The helper's endpoint: the class start finds it running.
        QVERIFY(m_helper.startListening());
        m_desktop = {desktopWindow(SharedWindow, QStringLiteral("Lesson notes")),
                     desktopWindow(OtherWindow, QStringLiteral("Drawing board"))};
        KvShareManage::setWindowSourceForTesting([this] { return m_desktop; });
        QVERIFY2(m_server.isRunning(), qPrintable(m_server.errorString()));
        m_server.signInClient();
        m_frame = new KvBasicFrame;
        // Once the entry's device check has told what is in use, nothing of
        // the entry comes up between the windows of the rows.
        QString failure;
        m_planId = ClassPageFixture::enterTodaysLesson(m_frame, m_server, kWait, failure);
        QVERIFY2(m_planId >= 1, qPrintable(failure));
        m_engine = rtc::localRtcEngine();
        m_frame->resize(1400, 860);
        buildRows();
    }

    void cleanupTestCase()
    {
        if (m_frame && m_frame->isClassStarted()) {
            ModalAnswer::clickButton(QStringLiteral("pushButton_OK"), kWait);
            QTest::mouseClick(child<QPushButton>(m_frame, "btnExitClass"), Qt::LeftButton);
            QVERIFY(!m_frame->isClassStarted());
        }
        delete m_frame;
        KvShareManage::setWindowSourceForTesting({});
    }

    // clang-format off
    void survivesAWindowManagersClose_data()
    {
        QTest::addColumn<QString>("window");
        // The device test page opens only before the class starts; every
        // other row starts it.
        for (const char *name : {"device test page", "share picker", "share tool bar", "share title bar",
                                 "student dock", "chat dock", "quick test", "red packet", "random pick", "buzzer",
                                 "Qt log window", "received-messages viewer", "reconnect dialog", "network tip"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    // clang-format on

    void survivesAWindowManagersClose()
    {
        QFETCH(QString, window);
        if (m_modalRows.contains(window)) {
            const ModalRow row = m_modalRows.value(window);
            // Their closing messages reach a started class only.
            QVERIFY(startClass());
            // Opened twice, closed by the window manager each time.
            for (int opening = 0; opening < 2; ++opening) {
                const int before = row.closingMessages ? row.closingMessages() : 0;
                struct Seen
                {
                    bool handled = false;
                    bool stayed = false;
                };
                auto seen = std::make_shared<Seen>();
                const bool staysOpen = row.staysOpen;
                const std::function<void()> end = row.end;
                ModalAnswer::next(
                    [seen, staysOpen, end](QWidget *modal) {
                        const QPointer<QWidget> dialog(modal);
                        seen->handled = X11Windows::closeAsWindowManager(modal->windowHandle(), kWait);
                        seen->stayed = dialog && dialog->isVisible();
                        if (staysOpen && seen->stayed)
                            end();
                        else if (seen->stayed)
                            dialog->close(); // so that the program's exec() returns and the row can fail
                    },
                    kWait);
                row.open();
                QTRY_VERIFY_WITH_TIMEOUT(seen->handled, kWait);
                QCOMPARE(seen->stayed, row.staysOpen);
                QTRY_VERIFY(!QApplication::activeModalWidget());
                if (row.closingMessages) {
                    QTRY_COMPARE_WITH_TIMEOUT(row.closingMessages(), before + 1, kWait);
                    QVERIFY(channelCaughtUp());
                    QCOMPARE(row.closingMessages(), before + 1);
                }
            }
            return;
        }

        QVERIFY(m_rows.contains(window));
        const Row row = m_rows.value(window);
        const QPointer<QWidget> shown = row.open();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(shown && shown->isVisible());
        QVERIFY(X11Windows::closeAsWindowManager(shown->windowHandle(), kWait));
        const bool alive = !shown.isNull();
        const bool visible = alive && shown->isVisible();
        // Used again before anything is checked: a window deleted from under
        // one of the program's pointers shows there.
        row.useAgain();
        if (QTest::currentTestFailed())
            return;
        switch (row.left) {
        case Left::StillShown:
            QVERIFY2(alive && visible, "the close was not ignored");
            break;
        case Left::Hidden:
            QVERIFY2(alive && !visible, "the close did not leave the window hidden for later");
            break;
        case Left::Deleted:
            QVERIFY(!alive);
            break;
        }
    }
};

// clang-format off
void TestWindowManagerClose::buildRows()
{
    m_rows.insert(QStringLiteral("device test page"), Row{
        [this]() -> QWidget * {
            if (m_frame->isClassStarted()) {
                QTest::qSkip("the device test opens only before the class starts", __FILE__, __LINE__);
                return nullptr;
            }
            KvDeviceSetting *page = m_frame->deviceController()->deviceSetting();
            emit m_frame->deviceController()->cameraMenu()->openCameraSetting();
            if (!QTest::qWaitFor([page] { return page->isVisible(); }, kWait))
                return nullptr;
            return page;
        },
        Left::Hidden,
        [this] {
            KvDeviceSetting *page = m_frame->deviceController()->deviceSetting();
            // Closed as its close button closes it: the camera goes back to the preview.
            QTRY_VERIFY_WITH_TIMEOUT(m_engine->isPreviewing(), kWait);
            emit m_frame->deviceController()->cameraMenu()->openCameraSetting();
            QTRY_VERIFY(page->isVisible());
            QCOMPARE(child<QStackedWidget>(page, "stackedWidget")->currentIndex(), 0);
            QTest::mouseClick(child<QPushButton>(page, "btnClose"), Qt::LeftButton);
            QVERIFY(page->isHidden());
            QTRY_VERIFY_WITH_TIMEOUT(m_engine->isPreviewing(), kWait);
        }});

    m_rows.insert(QStringLiteral("share picker"), Row{
        [this]() -> QWidget * {
            if (!startClass())
                return nullptr;
            QTest::mouseClick(child<QToolButton>(m_frame, "btnShareMode"), Qt::LeftButton);
            return picker();
        },
        Left::StillShown,
        [this] {
            QVERIFY2(picker(), "the picker was deleted");
            // Its own close button puts it away; the share button brings it back.
            QTest::mouseClick(child<QPushButton>(picker(), "Btn_close"), Qt::LeftButton);
            QVERIFY(!picker()->isVisible());
            startShare();
            stopShare();
        }});

    const auto shareWindow = [this](std::function<QWidget *()> which) {
        return [this, which]() -> QWidget * {
            if (!startClass())
                return nullptr;
            startShare();
            return QTest::currentTestFailed() ? nullptr : which();
        };
    };
    m_rows.insert(QStringLiteral("share tool bar"), Row{
        shareWindow([this] { return toolBar(); }),
        Left::StillShown,
        [this] { shareAgain(); }});
    m_rows.insert(QStringLiteral("share title bar"), Row{
        shareWindow([this] { return titleBar(); }),
        Left::StillShown,
        [this] { shareAgain(); }});

    const auto dockOf = [this, shareWindow](bool students) {
        return shareWindow([this, students]() -> QWidget * {
            return showDock(students ? "Btn_students" : "Btn_discuss", students);
        });
    };
    m_rows.insert(QStringLiteral("student dock"), Row{
        dockOf(true),
        Left::StillShown,
        [this] { useDockAgain(true); }});
    m_rows.insert(QStringLiteral("chat dock"), Row{
        dockOf(false),
        Left::StillShown,
        [this] { useDockAgain(false); }});

    m_rows.insert(QStringLiteral("quick test"), Row{
        [this]() -> QWidget * {
            if (!startClass())
                return nullptr;
            // After a share, which hides the main window and shows it again.
            startShare();
            stopShare();
            QTest::mouseClick(child<QToolButton>(m_frame, "btnTest"), Qt::LeftButton);
            QuickTest *test = m_frame->quickTest();
            return test && QTest::qWaitForWindowExposed(test) ? test : nullptr;
        },
        Left::Hidden,
        [this] {
            // It lives as long as the class page: hidden, and shown again by the test button.
            QuickTest *test = m_frame->quickTest();
            QVERIFY(test);
            auto *button = child<QToolButton>(m_frame, "btnTest");
            QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), kWait);
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY(QTest::qWaitForWindowExposed(test));
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY(test->isHidden());
        }});

    m_rows.insert(QStringLiteral("Qt log window"), Row{
        [this]() -> QWidget * {
            m_frame->onOpenQtLogWindow();
            return newestShown<QtLogTextBrows>();
        },
        Left::Deleted,
        [this] {
            // Deleted with its close; a new one opens and shows what is logged.
            m_frame->onOpenQtLogWindow();
            QtLogTextBrows *viewer = newestShown<QtLogTextBrows>();
            QVERIFY(viewer);
            qWarning("[TestWindowManagerClose] a line for the new log window");
            QTRY_VERIFY(viewer->findChild<QTextBrowser *>()->toPlainText().contains(
                QLatin1String("a line for the new log window")));
            viewer->close();
        }});

    m_rows.insert(QStringLiteral("received-messages viewer"), Row{
        [this]() -> QWidget * {
            m_frame->onOpenSocketLogWindow();
            return WsTextBrowser::lastCreated();
        },
        Left::Deleted,
        [this] {
            m_frame->onOpenSocketLogWindow();
            QPointer<WsTextBrowser> viewer = WsTextBrowser::lastCreated();
            QVERIFY(viewer && viewer->isVisible());
            QVERIFY(channelCaughtUp());
            QTRY_VERIFY_WITH_TIMEOUT(viewer->logText().contains(QLatin1String("marker-")), kWait);
            viewer->close();
            QTRY_VERIFY(!viewer);
        }});

    m_rows.insert(QStringLiteral("network tip"), Row{
        [this]() -> QWidget * {
            m_frame->onUpdateNetQuality(5);
            return m_frame->networkTips();
        },
        Left::Hidden,
        [this] {
            // Made once with the main window: hidden as by its close button,
            // and shown by the next poor report.
            QVERIFY2(m_frame->networkTips(), "the network tip was deleted");
            m_frame->onUpdateNetQuality(5);
            QVERIFY(m_frame->networkTips()->isVisible());
            m_frame->onUpdateNetQuality(1);
            QVERIFY(m_frame->networkTips()->isHidden());
        }});

    m_modalRows.insert(QStringLiteral("red packet"), ModalRow{
        [this] { m_frame->studentInfoList()->onRedPacket(); }, nullptr, false, nullptr});
    m_modalRows.insert(QStringLiteral("random pick"), ModalRow{
        [this] { m_frame->studentInfoList()->onRandomCall(); },
        [this] {
            int cancels = 0;
            for (const QString &content : classContents(TzSignal::RandomCall))
                cancels += QJsonDocument::fromJson(content.toUtf8()).object().value("status").toString()
                           == QLatin1String("cancel");
            return cancels;
        },
        false, nullptr});
    m_modalRows.insert(QStringLiteral("buzzer"), ModalRow{
        [this] { m_frame->studentInfoList()->onResponder(); },
        [this] { return int(classContents(TzSignal::Responder).count(QStringLiteral("end"))); },
        false, nullptr});
    // It waits for the channel: only the channel's return (or the teacher's
    // "back to login") ends it.
    m_modalRows.insert(QStringLiteral("reconnect dialog"), ModalRow{
        [this] { m_frame->onShowReconnectDialog(); }, nullptr, true,
        [this] { m_frame->onHideReconnectDialog(); }});
}
// clang-format on

QTEST_MAIN(TestWindowManagerClose)
#include "tst_windowmanagerclose.moc"
