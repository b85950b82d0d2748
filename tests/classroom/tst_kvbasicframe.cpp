// The main window as built: its widgets and their first state, the window
// geometry, the title-row buttons, the network-quality bar and its tip
// strip, the reconnect dialog, the exit question and the right-hand column.

#include "loglines.h"

#include "classroom/chatwidget.h"
#include "classroom/kvbasicframe.h"
#include "classroom/kvdevicecontroller.h"
#include "classroom/networktips.h"
#include "classroom/studentinfolist.h"
#include "core/kvanimationtip.h"
#include "core/kvconfig.h"
#include "core/tooltips.h"
#include "devserver/devserverfixture.h"
#include "service/tzglobalvalue.h"
#include "service/tzhttpfnc.h"
#include "video/kvaudiomenu.h"
#include "video/kvcameramenu.h"
#include "video/kvdevicesetting.h"
#include "modalanswer.h"
#include "testsupport.h"
#include "widgetlookup.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMetaMethod>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using WidgetLookup::child;

// A test that needs the main window builds its own and lets it go at the end, because
// theWindowItself expects KvBasicFrame::instance() to be null when it starts. The server fixture
// is shared, and the client signs in to it once, before the first test.
class TestKvBasicFrame : public QObject
{
    Q_OBJECT

private:
    DevServerFixture m_server;

    // The frame on its live-class page, as a class entry leaves it.
    static void showLivePage(KvBasicFrame &frame)
    {
        // The window starts on the course list, where network reports are ignored, so a test of
        // the bar or the tip strip has to switch pages first.
        child<QStackedWidget>(&frame, "stackedWidget")->setCurrentWidget(child(&frame, "pageMain"));
        // The arrow beside the right-hand column keeps its state in this property.
        // foldingThePanels relies on the value: its first click on the arrow must turn collapse
        // into expand.
        child(&frame, "btnExpandCollapse")->setProperty("state", QStringLiteral("collapse"));
        frame.show();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.isRunning(), qPrintable(m_server.errorString()));
        m_server.signInClient();
    }

    // clang-format off
    void afterConstruction_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        QTest::newRow("title") << "labelTitle" << false << "Course Name";
        QTest::newRow("flowers") << "label_flower" << false << "";
        QTest::newRow("flower picture") << "label_flower_img" << false << "";
        QTest::newRow("maximise") << "btnMax" << true << "";
        QTest::newRow("restore") << "btnNormal" << false << "";
        // A null QString means that the text is not compared at all, while the "" of other rows is
        // empty but not null and demands an empty text. The progress bar has a text property of
        // its own, so it needs the null.
        QTest::newRow("network bar") << "netProgressBar" << false << QString();
        QTest::newRow("students") << "btnStudentList" << false << "student";
        QTest::newRow("chat") << "btnChat" << false << "chat";
        QTest::newRow("start") << "btnStartClass" << true << "Start";
        QTest::newRow("exit") << "btnExitClass" << false << "Exit";
        QTest::newRow("gallery") << "btnGallery" << true << "gallery mode";
        QTest::newRow("camera refresh") << "btnRefreshCamera" << true << "refresh camera";
        QTest::newRow("clock") << "label_time" << true << "00:00:00";
        QTest::newRow("link") << "btnCopyLink" << true << "link";
        QTest::newRow("test") << "btnTest" << true << "test";
    }
    // clang-format on

    void afterConstruction()
    {
        QFETCH(QString, name);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        KvBasicFrame frame;
        QWidget *widget = child(&frame, qPrintable(name));
        QVERIFY(widget);
        // The live-class page itself is not the current page yet.
        QWidget *livePage = child(&frame, "pageMain");
        // The frame is not shown here, so visibility is asked relative to an ancestor: would the
        // widget be visible if that ancestor were? For a widget on the live-class page the
        // ancestor is the page itself, since the stacked widget hides that page and the answer
        // would otherwise be false for every widget on it.
        QCOMPARE(widget->isVisibleTo(livePage->isAncestorOf(widget) ? livePage : &frame), shown);
        const QVariant widgetText = widget->property("text");
        if (widgetText.isValid() && !text.isNull())
            QCOMPARE(widgetText.toString(), text);
    }

    void theWindowItself()
    {
        QVERIFY(!KvBasicFrame::instance());
        auto *frame = new KvBasicFrame;
        QCOMPARE(KvBasicFrame::instance(), frame);
        QCOMPARE(frame->windowTitle(), QStringLiteral("OrbelClient"));
        QVERIFY(frame->windowFlags() & Qt::FramelessWindowHint);
        // Closing a frame deletes it, so a test that builds one on the stack must not close it.
        // theExitQuestion, which does let it close, allocates it with new.
        QVERIFY(frame->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(child<QLabel>(frame, "labelVersion")->text(),
                 QStringLiteral("OrbelClient v%1 ").arg(KvConfig::instance()->getVersion()));
        QCOMPARE(child<QStackedWidget>(frame, "stackedWidget")->currentWidget(), child(frame, "pageCourseList"));
        QVERIFY(child(frame, "pageCourseList")->isAncestorOf(child(frame, "KvCourseList")));
        QVERIFY(child(frame, "widgetStudentList")->isAncestorOf(frame->studentInfoList()));
        QVERIFY(child(frame, "widgetChat")->isAncestorOf(frame->chatWidget()));
        QCOMPARE(child(frame, "btnCopyLink")->property("aboveTip").toBool(), true);
        QVERIFY(frame->networkTips() && frame->networkTips()->isHidden());
        QVERIFY(!frame->getSheetMode());
        // The frame was never closed, so it is deleted by hand, which must also clear the instance
        // pointer.
        delete frame;
        QVERIFY(!KvBasicFrame::instance());
    }

    // 1280 x 800, or 4/5 of what the screen offers, centred.
    void geometryFollowsTheScreen()
    {
        KvBasicFrame frame;
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // Width and height are decided separately, in whole pixels. A screen offering 1920 x 768
        // gives 1280 x 614, as 768 * 4 / 5 is 614.4 cut down; one offering 1024 in width gives
        // 819.
        const int width = available.width() < 1280 ? available.width() * 4 / 5 : 1280;
        const int height = available.height() < 800 ? available.height() * 4 / 5 : 800;
        QCOMPARE(frame.size(), QSize(width, height));
        QCOMPARE(frame.pos(),
                 available.topLeft() + QPoint((available.width() - width) / 2, (available.height() - height) / 2));
    }

    void maximiseAndRestore()
    {
        KvBasicFrame frame;
        frame.show();
        // The clicks and window state changes that follow need a window that is really on the
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        auto *maximise = child<QPushButton>(&frame, "btnMax");
        auto *restore = child<QPushButton>(&frame, "btnNormal");
        QTest::mouseClick(maximise, Qt::LeftButton);
        // The two buttons swap within the click, so this is checked at once. The window state
        // itself may change only after the window system has answered, hence the waiting check
        // that follows.
        QVERIFY(!maximise->isVisible() && restore->isVisible());
        QTRY_VERIFY(frame.isMaximized());
        QTest::mouseClick(restore, Qt::LeftButton);
        QVERIFY(maximise->isVisible() && !restore->isVisible());
        QTRY_VERIFY(!frame.isMaximized());
        // A double click on the window toggles it as well.
        QTest::mouseDClick(&frame, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTRY_VERIFY(frame.isMaximized());
        QVERIFY(!maximise->isVisible() && restore->isVisible());
        QTest::mouseDClick(&frame, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTRY_VERIFY(!frame.isMaximized());
    }

    // Dragged by its title row, the classroom window goes past the screen's
    // edges, as onto a second monitor.
    void theWindowMovesPastTheScreensEdges()
    {
        KvBasicFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Plays one whole drag, press, move and release, on the version label in the title row.
        // The starting point is worked out anew on each call, because the previous drag has moved
        // the window.
        const auto drag = [&frame](const QPoint &by) {
            QWidget *titleRow = child(&frame, "labelVersion");
            const QPoint from = titleRow->mapToGlobal(QPoint(5, 5));
            const auto send = [titleRow](QEvent::Type type, const QPoint &global) {
                // The button that caused the event and the buttons still held are separate
                // arguments: on release the left button is the cause but is no longer held.
                const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
                // The local position is derived from the global one at the moment of sending, so
                // it stays right when the window has already moved under the pointer.
                QMouseEvent event(type, titleRow->mapFromGlobal(global), global, Qt::LeftButton, buttons,
                                  Qt::NoModifier);
                QApplication::sendEvent(titleRow, &event);
            };
            send(QEvent::MouseButtonPress, from);
            send(QEvent::MouseMove, from + by);
            send(QEvent::MouseButtonRelease, from + by);
        };
        const QPoint start = frame.pos();
        // Takes the left edge to x = -300 wherever the window starts: from 320 the drag is -620.
        const QPoint pastLeft(-(start.x() + 300), 0);
        drag(pastLeft);
        QTRY_COMPARE(frame.pos(), start + pastLeft);
        // Leaves the top edge 100 pixels above the screen's last row. With a screen bottom of 1079
        // and the window at y = 140 the drag is 839, which puts the top at 979 and most of an
        // 800-pixel window below the screen.
        const QPoint pastBottom(0, screen.bottom() - frame.y() - 100);
        drag(pastBottom);
        QTRY_COMPARE(frame.pos(), start + pastLeft + pastBottom);
        QVERIFY(frame.frameGeometry().bottom() > screen.bottom() && frame.x() < 0);
    }

    // clang-format off
    void networkQuality_data()
    {
        QTest::addColumn<int>("quality");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("tip");
        // From 1 to 5 the bar's value is 12 - 2 * quality, so 3 gives 6 and 5 gives 2. The values
        // 0, 6 and 7 carry no such grade and share the lowest bar value, 1, with the state bad. An
        // empty tip means that the strip must be hidden.
        QTest::newRow("unknown") << 0 << "bad" << 1 << "net is bad...";
        QTest::newRow("excellent") << 1 << "good" << 10 << "";
        QTest::newRow("good") << 2 << "good" << 8 << "";
        QTest::newRow("poor") << 3 << "poor" << 6 << "net is poor...";
        QTest::newRow("bad") << 4 << "poor" << 4 << "net is poor...";
        QTest::newRow("very bad") << 5 << "bad" << 2 << "net is bad...";
        QTest::newRow("down") << 6 << "bad" << 1 << "net is bad...";
        QTest::newRow("detecting") << 7 << "bad" << 1 << "net is bad...";
    }
    // clang-format on

    void networkQuality()
    {
        QFETCH(int, quality);
        QFETCH(QString, state);
        QFETCH(int, value);
        QFETCH(QString, tip);
        KvBasicFrame frame;
        showLivePage(frame);
        auto *bar = child<QProgressBar>(&frame, "netProgressBar");
        // A poor report first, so that a good one has a tip to hide.
        frame.onUpdateNetQuality(4);
        QVERIFY(frame.networkTips()->isVisible());
        frame.onUpdateNetQuality(quality);
        QCOMPARE(bar->property("state").toString(), state);
        QCOMPARE(bar->value(), value);
        QCOMPARE(frame.networkTips()->isVisible(), !tip.isEmpty());
        if (!tip.isEmpty())
            QCOMPARE(frame.networkTips()->text(), tip);
        // The bar takes on its value and state but stays hidden; of the two, only the tip strip is
        // shown to the teacher.
        QVERIFY(bar->isHidden());

        // Reports outside the scale, and any report on the course list, change nothing.
        for (int outside : {-1, 8}) {
            // The nearest values on either side of the accepted range 0 to 7.
            frame.onUpdateNetQuality(outside);
            QCOMPARE(bar->value(), value);
        }
        child<QStackedWidget>(&frame, "stackedWidget")->setCurrentWidget(child(&frame, "pageCourseList"));
        // The report has to differ from the current one, or ignoring it could not be told from
        // taking it. 5 would set the bar to 2, which no other row has; the row that is itself 5
        // sends 1, which would set it to 10.
        frame.onUpdateNetQuality(quality == 5 ? 1 : 5);
        QCOMPARE(bar->value(), value);
        QCOMPARE(bar->property("state").toString(), state);
    }

    // A 37-pixel strip right above the anchor, as wide as it.
    void theTipStripSitsOnItsAnchor()
    {
        QWidget anchor;
        anchor.setGeometry(100, 700, 900, 66);
        anchor.show();
        NetWorkTips tips;
        tips.showTip(QStringLiteral("net is bad..."), &anchor);
        QVERIFY(tips.isVisible());
        QCOMPARE(tips.width(), 900);
        QCOMPARE(tips.height(), 37);
        // The anchor's position is read back rather than taken from setGeometry, since a window
        // manager may place the window elsewhere. The strip's top lies its own height, 37 pixels,
        // above the anchor's.
        QCOMPARE(tips.pos(), anchor.mapToGlobal(QPoint(0, 0)) - QPoint(0, 37));
        QCOMPARE(tips.text(), QStringLiteral("net is bad..."));
        // A second call while the strip is up replaces its text.
        tips.showTip(QStringLiteral("net is poor..."), &anchor);
        QCOMPARE(tips.text(), QStringLiteral("net is poor..."));
        QTest::mouseClick(child<QPushButton>(&tips, "btnClose"), Qt::LeftButton);
        QVERIFY(tips.isHidden());
    }

    void theReconnectDialogClosesWhenTheChannelIsBack()
    {
        KvBasicFrame frame;
        showLivePage(frame);
        // Not shown: only logged.
        frame.onHideReconnectDialog();
        QVERIFY(frame.findChildren<KvAnimationTip *>().isEmpty());

        QString question;
        // The answer is arranged before the slot is called, because onShowReconnectDialog returns
        // only once its dialog has closed. The handler runs while the dialog is open and plays the
        // channel coming back.
        ModalAnswer::next([&frame, &question](QWidget *modal) {
            question = modal->findChild<QLabel *>(QStringLiteral("content_label"))->text();
            frame.onHideReconnectDialog();
        });
        frame.onShowReconnectDialog();
        QCOMPARE(question, QStringLiteral("Network reconnection, please wait."));
        // The class goes on: the window stays, with the good news.
        QVERIFY(frame.isVisible());
        const QList<KvAnimationTip *> toasts = frame.findChildren<KvAnimationTip *>();
        QCOMPARE(toasts.size(), 1);
        QVERIFY(toasts.first()->findChild<QLabel *>()->text().contains(QStringLiteral("reconnect successed!")));
    }

    // The update check asks the server for the teacher's version and points
    // to the download of a newer one.
    void theUpdateCheck()
    {
        // The check has to be installed before the timer slot runs, and the hit count reset, so
        // that the single request counted below is this one.
        TzHttpFnc::installVersionCheck();
        m_server.resetHttp();
        // A version far above the client's own, so the comparison finds it newer whatever the
        // client's version is.
        const QJsonObject newer{{"version", "v99.0.0"},
                                {"description", "notes"},
                                {"download", "https://www.vesta-edu.cn/download"},
                                {"beta_download", ""}};
        m_server.http().injectFault(
            QStringLiteral("version/pc"),
            DevFault::rawBody(QJsonDocument(QJsonObject{{"code", 0}, {"errMsg", ""}, {"result", newer}})
                                  .toJson(QJsonDocument::Compact)),
            1);
        KvBasicFrame frame;
        LogLines log;
        bool offered = false;
        ModalAnswer::next([&offered](QWidget *modal) {
            offered = true;
            ModalAnswer::click(modal, QStringLiteral("btnOk"));
        });
        // The slot comes back only after the reply has arrived and the offer has been answered, so
        // the checks below need no waiting.
        frame.onCheckUpdateTimer();
        QVERIFY(offered);
        QCOMPARE(log.count(QStringLiteral("[KvBasicFrame] auto check new version...")), 1);
        QCOMPARE(m_server.http().hits(QStringLiteral("version/pc")), 1);
        QCOMPARE(m_server.http().lastParams(QStringLiteral("version/pc")).value("type").toString(),
                 QStringLiteral("teacher_2"));
    }

    // Slots others reach by name, with the access they are given.
    // clang-format off
    void slotsByName_data()
    {
        QTest::addColumn<QString>("signature");
        // The access is carried as an int, a type that test data columns know without any
        // registration.
        QTest::addColumn<int>("access");
        QTest::newRow("update check") << "onCheckUpdateTimer()" << int(QMetaMethod::Public);
        QTest::newRow("device test") << "onShowDeviceSetting()" << int(QMetaMethod::Public);
        QTest::newRow("reconnect time-out") << "onReconnectTimeOut()" << int(QMetaMethod::Private);
    }
    // clang-format on

    void slotsByName()
    {
        QFETCH(QString, signature);
        QFETCH(int, access);
        // Slots called by name are looked up at run time, so a renamed slot or a changed parameter
        // list would still compile. indexOfSlot wants the signature in normalized form and returns
        // -1 when there is no such slot.
        const int index = KvBasicFrame::staticMetaObject.indexOfSlot(qPrintable(signature));
        QVERIFY2(index >= 0, qPrintable(signature));
        QCOMPARE(int(KvBasicFrame::staticMetaObject.method(index).access()), access);
    }

    // clang-format off
    void theDeviceTestOfAMenu_data()
    {
        QTest::addColumn<bool>("camera");
        QTest::addColumn<int>("page");
        QTest::newRow("camera") << true << 0;
        QTest::newRow("microphone") << false << 1;
    }
    // clang-format on

    // A device menu that asks the window opens the test page on its device;
    // anyone else asking opens nothing.
    void theDeviceTestOfAMenu()
    {
        QFETCH(bool, camera);
        QFETCH(int, page);
        KvBasicFrame frame;
        frame.show();
        KvDeviceController *devices = frame.deviceController();
        // Called directly, the slot has no sender, so no device is asked for and the page stays
        // hidden.
        frame.onShowDeviceSetting();
        QVERIFY(devices->deviceSetting()->isHidden());
        // The two menus are of different classes, so one is cast to QObject to give both branches
        // a common type.
        QObject *menu = camera ? static_cast<QObject *>(devices->cameraMenu()) : devices->audioMenu();
        // Any signal of the menu: the window asks for the page of its sender.
        connect(menu, &QObject::objectNameChanged, &frame, &KvBasicFrame::onShowDeviceSetting);
        // QObject emits objectNameChanged only when the name really changes, so the new name must
        // differ from the old one. The connection is direct: the slot has finished, with the menu
        // as its sender, when this call returns.
        menu->setObjectName(QStringLiteral("asking"));
        KvDeviceSetting *test = devices->deviceSetting();
        QVERIFY(test->isVisible());
        QCOMPARE(child<QStackedWidget>(test, "stackedWidget")->currentIndex(), page);
        test->close();
    }

    // The page's tool buttons draw no panel of their own, raised or not,
    // under the mouse or not.
    void toolButtonsDrawNoPanel()
    {
        KvBasicFrame frame;
        frame.resize(1280, 800);
        showLivePage(frame);
        for (const char *name : {"btnRefreshCamera", "btnGallery", "btnChat", "btnStudentList"}) {
            auto *button = child<QToolButton>(&frame, name);
            for (bool under : {false, true}) {
                // Set by hand, the attribute makes the button paint itself as hovered without
                // moving the real pointer.
                button->setAttribute(Qt::WA_UnderMouse, under);
                // The frame is grabbed, cut to the button's rectangle, so the picture includes the
                // page behind the button.
                const QImage image = frame.grab(QRect(button->mapTo(&frame, QPoint()), button->size())).toImage();
                // Three pixels in from the corner, where a panel would be painted but an icon in
                // the middle does not reach. Lightness runs from 0 to 255, so more than 160 means
                // that the light page shows through.
                const QColor corner = image.pixelColor(3, 3);
                QVERIFY2(corner.lightness() > 160,
                         qPrintable(QStringLiteral("%1%2: %3")
                                        .arg(QLatin1String(name))
                                        .arg(under ? " under the mouse" : "")
                                        .arg(corner.name())));
            }
        }
    }

    // The course list's screen line: one blank after the tag, one between
    // the two rectangles.
    void theCourseListLogsTheScreen()
    {
        KvBasicFrame frame;
        LogLines log;
        frame.GoToCourseList();
        QScreen *screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        const auto rect = [](const QRect &r) {
            // Rebuilds the form in which QDebug prints a QRect, for example QRect(0,0 1920x1080).
            return QStringLiteral("QRect(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        };
        const QString expected =
            QStringLiteral("[KvBasicFrame] %1 %2").arg(rect(screen->availableGeometry()), rect(screen->geometry()));
        // Comparing whole lists demands exactly one such line, logged as a warning; a second line
        // or an extra blank fails.
        QCOMPARE(log.lines(QtWarningMsg).filter(QStringLiteral("[KvBasicFrame] QRect(")), QStringList{expected});
    }

    void theExitQuestion()
    {
        // QPointer turns null when the frame is deleted, so the test can watch for the deletion
        // without touching a dead object.
        QPointer<KvBasicFrame> frame = new KvBasicFrame;
        frame->show();
        ModalAnswer::clickButton(QStringLiteral("pushButton_Cancel"));
        frame->confirmExit(false);
        QVERIFY(frame && frame->isVisible());
        ModalAnswer::clickButton(QStringLiteral("pushButton_OK"));
        frame->confirmExit(false);
        // The frame goes away through the event loop, not within confirmExit, so its end is waited
        // for.
        QTRY_VERIFY(!frame);
        QVERIFY(!KvBasicFrame::instance());
    }

    // Folding the student list and the chat shares the column's height.
    void foldingThePanels()
    {
        KvBasicFrame frame;
        frame.resize(1280, 800);
        showLivePage(frame);
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        auto *splitter = child<QSplitter>(&frame, "splitter");
        LogLines log;
        frame.initDefaultSplitter();
        // The sizes of a QSplitter leave out its handle, which takes 2 pixels here. A height of
        // 603 leaves 601, shared as 300 and 301.
        const int usable = splitter->height() - 2;
        QVERIFY(usable > 100);
        QCOMPARE(splitter->sizes(), QList<int>({usable / 2, usable - usable / 2}));
        // One blank between the items of a line.
        const QStringList sizing = log.lines(QStringLiteral("initDefaultSplitter splitter:"));
        QCOMPARE(sizing.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral(R"(^\[KvBasicFrame\] initDefaultSplitter splitter: )"
                                                   R"(QRect\(\d+,\d+ \d+x\d+\) sizes: \(\d+, \d+\)$)"))
                     .match(sizing.first())
                     .hasMatch(),
                 qPrintable(sizing.first()));
        QCOMPARE(log.lines(QStringLiteral("calcSplitterChildrenHeight mStudentStretchFacer:")),
                 QStringList{"[KvBasicFrame] calcSplitterChildrenHeight mStudentStretchFacer: 8 mChatStretchFacer: 8"});

        QTest::mouseClick(child<QPushButton>(frame.chatWidget(), "btnExpandCollapse"), Qt::LeftButton);
        // A folded panel keeps 25 pixels and the other one takes the rest: with a height of 602,
        // that is 575 and 25. The handle is disabled as well, so the folded panel cannot be
        // dragged open.
        QTRY_COMPARE(splitter->sizes(), QList<int>({splitter->height() - 2 - 25, 25}));
        QVERIFY(!splitter->handle(1)->isEnabled());
        QTest::mouseClick(child<QPushButton>(frame.studentInfoList(), "btnExpandCollapse"), Qt::LeftButton);
        // With both folded, neither panel takes the rest, so the sizes no longer add up to the
        // column's height.
        QTRY_COMPARE(splitter->sizes(), QList<int>({25, 25}));
        // Folded, each panel still shows its whole title and fold button.
        QCoreApplication::processEvents();
        for (QWidget *panel :
             {static_cast<QWidget *>(frame.studentInfoList()), static_cast<QWidget *>(frame.chatWidget())}) {
            auto *fold = child<QPushButton>(panel, "btnExpandCollapse");
            // visibleRegion is cut by the parents' edges, so it equals the button's own rectangle
            // only when nothing of the button is clipped.
            QCOMPARE(fold->visibleRegion().boundingRect(), fold->rect());
        }
        QVERIFY(child<QWidget>(&frame, "frame_right")
                    ->grab()
                    .save(TestSupport::outputFolder() + QStringLiteral("/folded-panels.png")));
        QTest::mouseClick(child<QPushButton>(frame.chatWidget(), "btnExpandCollapse"), Qt::LeftButton);
        // Only the chat is unfolded, so the student list must keep its 25 pixels.
        QTRY_COMPARE(splitter->sizes().value(0), 25);
        QTest::mouseClick(child<QPushButton>(frame.studentInfoList(), "btnExpandCollapse"), Qt::LeftButton);
        QVERIFY(splitter->handle(1)->isEnabled());
        // The unfolded panels share the height evenly again, with 2 pixels of tolerance for odd
        // heights and rounding in the layout.
        QTRY_VERIFY(qAbs(splitter->sizes().value(0) - splitter->sizes().value(1)) <= 2);

        // The arrow beside the column hides and shows it.
        auto *arrow = child<QPushButton>(&frame, "btnExpandCollapse");
        QTest::mouseClick(arrow, Qt::LeftButton);
        QCOMPARE(arrow->property("state").toString(), QStringLiteral("expand"));
        QVERIFY(child(&frame, "frame_right")->isHidden());
        QTest::mouseClick(arrow, Qt::LeftButton);
        QCOMPARE(arrow->property("state").toString(), QStringLiteral("collapse"));
        QVERIFY(child(&frame, "frame_right")->isVisible());
    }

    // The share button needs a started class; the link button copies the
    // class's address, with one request for two quick clicks.
    void shareAndLinkButtons()
    {
        KvBasicFrame frame;
        showLivePage(frame);
        QString text;
        // Arranged first, since the click on the share button returns only when the message box
        // has closed. The texts of all its labels are joined, so the check does not depend on
        // which label holds the message.
        ModalAnswer::next([&text](QWidget *modal) {
            for (QLabel *label : modal->findChildren<QLabel *>())
                text += label->text();
            modal->close();
        });
        QTest::mouseClick(child<QToolButton>(&frame, "btnShareMode"), Qt::LeftButton);
        QVERIFY(text.contains(QLatin1String("Please begin class first")));

        const int planId = m_server.data().lessons().first().value("plan_id").toInt();
        TzGlobalValue::SetPlanId(planId);
        // Emptied so that an address left from earlier cannot satisfy the wait below.
        QApplication::clipboard()->clear();
        m_server.resetHttp();
        auto *link = child<QToolButton>(&frame, "btnCopyLink");
        QTest::mouseClick(link, Qt::LeftButton);
        // No events are awaited between the two clicks, so the second comes while the first
        // request is still open and must not send another. The hits are counted once the clipboard
        // is filled, and a single tip must have appeared.
        QTest::mouseClick(link, Qt::LeftButton);
        QTRY_VERIFY(QApplication::clipboard()->text().endsWith(QStringLiteral("/course.plan.play/%1").arg(planId)));
        QVERIFY(QApplication::clipboard()->text().startsWith(QLatin1String("https://")));
        QCOMPARE(m_server.http().hits(QStringLiteral("plan/copyUrl")), 1);
        QCOMPARE(link->findChildren<ToolTips *>().size(), 1);
    }
};

QTEST_MAIN(TestKvBasicFrame)
#include "tst_kvbasicframe.moc"
