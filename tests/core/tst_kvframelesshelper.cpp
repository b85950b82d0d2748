// Dragging frameless windows: the helper's moves and clamps, and the
// drop-shadow dialog's own drag.

#include "core/kvdropshadowwidget.h"
#include "core/kvframelesshelper.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// Sends a mouse event to `widget` as if the pointer were at `global`.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &global, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    // The local position is worked out from where the widget is now. After a move has shifted the
    // window, the same global point gives a different local one, as with a real pointer.
    QMouseEvent event(type, widget->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The whole distance is covered by one move event. Both points are global and fixed beforehand, so
// they do not shift with the window.
void drag(QWidget *widget, const QPoint &from, const QPoint &by, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(widget, QEvent::MouseButtonPress, from, button);
    sendMouse(widget, QEvent::MouseMove, from + by, button);
    sendMouse(widget, QEvent::MouseButtonRelease, from + by, button);
}

// The full screen, with any panels or task bar included. The expected ends of the clamping rows
// are worked out from this size.
QSize screenSize()
{
    return QGuiApplication::primaryScreen()->geometry().size();
}

} // namespace

// Widgets are moved by events sent directly to them, so no real pointer is involved, and the final
// position is compared with one worked out by hand.
class TestKvFramelessHelper : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void movesAndClamps_data()
    {
        QTest::addColumn<bool>("freeMove");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QPoint>("by");
        QTest::addColumn<QPoint>("end");

        const QSize screen = screenSize();
        QTest::newRow("inside") << false << QSize(200, 100) << QPoint(100, 100) << QPoint(30, -20) << QPoint(130, 80);
        // Unclamped, the window would end at (20-50, 20-70) = (-30, -50). Both are below zero, so
        // it stops at (0, 0). The "free" row makes the same drag and does end at (-30, -50).
        QTest::newRow("past left and top") << false << QSize(200, 100) << QPoint(20, 20) << QPoint(-50, -70) << QPoint(0, 0);
        QTest::newRow("past right and bottom") << false << QSize(200, 100) << QPoint(100, 100)
                                               << QPoint(screen.width(), screen.height())
                                               << QPoint(screen.width() - 200, screen.height() - 100);
        // A window 100 wider than the screen cannot keep both sides in. Moving to x = 30 is held
        // back to screen width minus window width, which is -100, so the right edge decides and
        // the left side hangs out.
        QTest::newRow("wider than the screen") << false << QSize(screen.width() + 100, 100) << QPoint(0, 100)
                                               << QPoint(30, 0) << QPoint(-100, 100);
        QTest::newRow("free") << true << QSize(200, 100) << QPoint(20, 20) << QPoint(-50, -70) << QPoint(-30, -50);
    }
    // clang-format on

    void movesAndClamps()
    {
        QFETCH(bool, freeMove);
        QFETCH(QSize, size);
        QFETCH(QPoint, start);
        QFETCH(QPoint, by);
        QFETCH(QPoint, end);

        QWidget window(nullptr, Qt::FramelessWindowHint);
        window.setGeometry(QRect(start, size));
        new KvFramelessHelper(&window, freeMove);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Makes sure that the window really opened at the start point, since the expected end is
        // counted from it.
        QCOMPARE(window.pos(), start);

        drag(&window, start + QPoint(10, 10), by);
        QCOMPARE(window.pos(), end);
        QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
    }

    void aMaximizedWindowStays()
    {
        QWidget window(nullptr, Qt::FramelessWindowHint);
        // Free movement is chosen on purpose: with clamping, a window that fills the screen would
        // be held in place anyway, and the test would prove nothing about the maximized state.
        new KvFramelessHelper(&window, true);
        window.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The window system may apply the state later, so the test waits for it and only then
        // reads the position.
        QTRY_VERIFY(window.isMaximized());
        const QPoint before = window.pos();
        drag(&window, before + QPoint(10, 10), QPoint(40, 40));
        QCOMPARE(window.pos(), before);
    }

    void aPressTakenByAChildStartsNoDrag()
    {
        QWidget window(nullptr, Qt::FramelessWindowHint);
        window.setGeometry(100, 100, 200, 100);
        auto *button = new QPushButton(QStringLiteral("ok"), &window);
        button->setGeometry(10, 10, 80, 30);
        new KvFramelessHelper(&window, false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QPoint onButton = button->mapToGlobal(QPoint(5, 5));
        sendMouse(button, QEvent::MouseButtonPress, onButton);
        // The move goes to the window itself with the left button held. As the press went to the
        // button, the window has no drag under way and must not follow.
        sendMouse(&window, QEvent::MouseMove, onButton + QPoint(30, 30));
        sendMouse(button, QEvent::MouseButtonRelease, onButton + QPoint(30, 30));
        QCOMPARE(window.pos(), QPoint(100, 100));
    }

    void releaseRestoresTheArrowCursor()
    {
        QWidget window(nullptr, Qt::FramelessWindowHint);
        window.setGeometry(100, 100, 200, 100);
        // A cursor other than the arrow shows what release does: it sets the arrow and does not
        // bring back the cursor the window had before.
        window.setCursor(Qt::IBeamCursor);
        new KvFramelessHelper(&window, false);
        sendMouse(&window, QEvent::MouseButtonPress, QPoint(110, 110));
        QCOMPARE(window.cursor().shape(), Qt::ClosedHandCursor);
        sendMouse(&window, QEvent::MouseButtonRelease, QPoint(110, 110));
        QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
    }

    // clang-format off
    void dropShadowWidgetDragsWithTheLeftButtonOnly_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QPoint>("end");
        // The dialog starts at (100, 100), so a drag by (40, 25) ends at (140, 125). With the
        // right button the same drag leaves it where it was.
        QTest::newRow("left") << int(Qt::LeftButton) << QPoint(140, 125);
        QTest::newRow("right") << int(Qt::RightButton) << QPoint(100, 100);
    }
    // clang-format on

    void dropShadowWidgetDragsWithTheLeftButtonOnly()
    {
        QFETCH(int, button);
        QFETCH(QPoint, end);

        KvDropShadowWidget dialog;
        dialog.setGeometry(100, 100, 300, 200);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        drag(&dialog, QPoint(150, 150), QPoint(40, 25), Qt::MouseButton(button));
        QCOMPARE(dialog.pos(), end);
    }

    void dropShadowWidgetPaintsABodyAndAFadingShadow()
    {
        KvDropShadowWidget dialog;
        dialog.resize(200, 120);
        QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(dialog.testAttribute(Qt::WA_TranslucentBackground));
        // grab() paints the dialog without showing it. The pixel positions below match widget
        // positions at a device pixel ratio of 1, where (100, 60) is the middle of the 200 by 120
        // dialog.
        const QImage image = dialog.grab().toImage();
        QCOMPARE(image.pixelColor(100, 60), QColor(Qt::white));
        // The shadow fades towards the edge.
        QVERIFY(image.pixelColor(9, 60).alpha() > image.pixelColor(5, 60).alpha());
        // Three points on the middle row, 9, 5 and 1 pixels from the left edge, must grow fainter
        // outwards. Only their order is checked, so the shadow's strength may change without
        // breaking the test.
        QVERIFY(image.pixelColor(5, 60).alpha() > image.pixelColor(1, 60).alpha());
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    }
};

QTEST_MAIN(TestKvFramelessHelper)
#include "tst_kvframelesshelper.moc"
