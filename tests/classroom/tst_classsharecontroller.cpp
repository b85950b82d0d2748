#include "classroom/classsharecontroller.h"

#include "service/tzglobalvalue.h"
#include "video/kvsharemanage.h"
#include "video/kvsharewindow.h"
#include "video/kvsharewindowitem.h"
#include "video/kvsharetopshowbar.h"
#include "video/kvsharewindowtopbar.h"

#include "helperstandin.h"
#include "modalanswer.h"

#include <QLabel>
#include <QToolButton>
#include <QTest>

// The main window's share button, the channel command and the main
// window's close during a share, against a stand-in helper endpoint.
class TestClassShareController : public QObject
{
    Q_OBJECT

private:
    HelperStandIn m_helper;

private slots:
    void initTestCase()
    {
        QVERIFY(m_helper.startListening());
        KvShareManage::setWindowSourceForTesting([] {
            platform::TopLevelWindow window;
            // Commands carry the id in hexadecimal without a prefix: 0x51 is sent as "51", not as
            // 81.
            window.id = 0x51;
            window.title = QStringLiteral("Lesson notes");
            window.visible = window.decorated = true;
            return QList<platform::TopLevelWindow>{window};
        });
        // The channel is the plan id followed by "0000", so plan 8 gives the "80000" expected
        // after sharing.
        TzGlobalValue::SetPlanId(8);
    }

    void cleanupTestCase() { KvShareManage::setWindowSourceForTesting({}); }

    void init() { m_helper.clear(); }

    void shareButtonNeedsAStartedClass()
    {
        QWidget frame;
        ClassShareController controller(&frame);
        QString text;
        ModalAnswer::next([&text](QWidget *modal) {
            for (QLabel *label : modal->findChildren<QLabel *>())
                text += label->text();
            modal->close();
        });
        controller.toggleShareWindowPicker(false);
        // Checked without waiting, so the box must have been shown and answered before the toggle
        // call returns.
        QVERIFY(text.contains(QLatin1String("Please begin class first")));
        QVERIFY(controller.picker()->isHidden());

        controller.toggleShareWindowPicker(true);
        QVERIFY(controller.picker()->isVisible());
        // One entry is the made-up window; the picker adds the other itself.
        QCOMPARE(controller.picker()->items().size(), 2);
        controller.toggleShareWindowPicker(true);
        QVERIFY(controller.picker()->isHidden());
    }

    void channelCommand()
    {
        ClassShareController::notifyReShareWnd(QStringLiteral("80000"));
        QCOMPARE(m_helper.commands(), QStringList{"1003 80000"});
    }

    // The main window's close while sharing sends the helper nothing: the
    // share goes on with its bars until they stop it, and a helper whose
    // main program is gone stops by itself.
    void closingTheMainWindowLeavesTheShareToTheHelper()
    {
        QWidget frame;
        ClassShareController controller(&frame);
        frame.show();
        controller.toggleShareWindowPicker(true);
        KvShareWindow *picker = controller.picker();
        // Index 1 is the made-up window, as the "51" in the command below shows.
        QTest::mouseClick(picker->items().at(1), Qt::LeftButton);
        picker->on_Btn_share_clicked();
        QCOMPARE(m_helper.commands(), (QStringList{"1005 51", "1003 80000"}));
        KvShareWindowTopBar *bar = picker->toolBar();
        QVERIFY(bar->isVisible() && bar->isSharing());

        // Emptied so that the next check sees only what closing the frame sends.
        m_helper.clear();
        // close() merely hides this stack-allocated frame, so the controller, picker and bar
        // pointers stay valid for the checks that follow.
        frame.close();
        QVERIFY(!frame.isVisible());
        QVERIFY(m_helper.commands().isEmpty());
        QVERIFY(bar->isVisible() && bar->isSharing());
        QVERIFY(bar->titleBar()->isVisible());
        QVERIFY(picker->isCheckingSharedWindow());

        // The bars still stop it.
        QTest::mouseClick(bar->titleBar()->findChild<QToolButton *>(QStringLiteral("btnStop")), Qt::LeftButton);
        QCOMPARE(m_helper.commands(), QStringList{"1006 51"});
        QVERIFY(!bar->isVisible());
        QVERIFY(!picker->isCheckingSharedWindow());
    }
};

QTEST_MAIN(TestClassShareController)
#include "tst_classsharecontroller.moc"
