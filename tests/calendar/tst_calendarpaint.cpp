// The day cells as the grid's delegate paints them, and the header panel's
// back-to-today link.

#include "calendar/obstextedit.h"
#include "calendar/painttablewidgetitem.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTest>

namespace {

// The colour of the discs and the lesson dot, which the tests look for pixel by pixel.
const QColor kAccent(QStringLiteral("#fe7043"));
// 32 high leaves room for the largest disc: radius 14 around y 16 reaches from 2 to 30. kCentre is
// half of this size and has to change with it.
const QRect kCell(0, 0, 80, 32);
const QPoint kCentre(40, 16);

// The states a cell can be painted in; with all of them false it is a plain day of the shown
// month.
struct Cell
{
    bool selected = false;
    bool today = false;
    bool lesson = false;
    bool otherMonth = false;
};

// Paints one cell into an image without any window: the flags go into a one-item model as roles,
// the selection into the style option, and the delegate draws on white.
QImage paintCell(const Cell &cell, const QString &text = QStringLiteral("15"))
{
    QStandardItemModel model(1, 1);
    auto *item = new QStandardItem(text);
    item->setData(cell.today, PaintTableWidgetItem::TodayRole);
    item->setData(cell.lesson, PaintTableWidgetItem::LessonRole);
    item->setData(cell.otherMonth, PaintTableWidgetItem::OtherMonthRole);
    model.setItem(0, 0, item);

    PaintTableWidgetItem delegate;
    delegate.SetTodayText(QStringLiteral("Today"));
    QStyleOptionViewItem option;
    option.rect = kCell;
    option.state = QStyle::State_Enabled;
    if (cell.selected)
        option.state |= QStyle::State_Selected;

    QImage image(kCell.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    delegate.paint(&painter, option, model.index(0, 0));
    // The painter has to let go of the image before it is handed out.
    painter.end();
    return image;
}

// Wants the exact colour, so a smoothed edge pixel does not count. The tests therefore probe
// clearly inside or outside a shape.
bool isAccent(const QImage &image, const QPoint &at)
{
    return QColor(image.pixel(at)) == kAccent;
}

// Pixels darker than the background, and whether all of them are grey.
int inkPixels(const QImage &image, bool *allGrey = nullptr)
{
    int count = 0;
    bool grey = true;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel(image.pixel(x, y));
            if (pixel.lightness() < 250) {
                ++count;
                // Grey means almost equal red and blue and a lightness above 192, so black text
                // fails as too dark. With no ink at all the result stays true, which is why
                // callers check the count as well.
                grey = grey && qAbs(pixel.red() - pixel.blue()) < 8 && pixel.lightness() > 0xc0;
            }
        }
    }
    if (allGrey)
        *allGrey = grey;
    return count;
}

class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Adds 1 for a paint event and 0 for others.
        paints += event->type() == QEvent::Paint;
        // False passes the event on, so the watched widget still paints itself.
        return false;
    }
};

} // namespace

// The tests up to the label paint a single cell into an image and probe its pixels around the
// centre. The last two send mouse events to real widgets and check how they react.
class TestCalendarPaint : public QObject
{
    Q_OBJECT

private slots:
    void selectedTodayIsALargerDisc()
    {
        Cell cell;
        cell.selected = true;
        cell.today = true;
        const QImage image = paintCell(cell);
        // Radius 14: the text covers the middle, the disc shows above it.
        QVERIFY(isAccent(image, kCentre + QPoint(0, -13)));
        // The top edge is at y 2: the probe above hits y 3, this one y 1.
        QVERIFY(!isAccent(image, kCentre + QPoint(0, -15)));
        QVERIFY(!isAccent(image, kCentre + QPoint(-16, 0)));
    }

    void selectedDayIsA24PixelDisc()
    {
        Cell cell;
        cell.selected = true;
        const QImage image = paintCell(cell);
        // Radius 12 puts the left edge at x 28, so x 29 is inside and x 27 outside. The probe 13
        // above the centre is inside today's larger disc but must be clear here.
        QVERIFY(isAccent(image, kCentre + QPoint(-11, 0)));
        QVERIFY(!isAccent(image, kCentre + QPoint(-13, 0)));
        QVERIFY(!isAccent(image, kCentre + QPoint(0, -13)));
        // White text on the disc.
        bool white = false;
        // The farthest corner searched is 10 pixels from the centre, inside the radius of 12, so a
        // white pixel here is text and not background.
        for (int x = kCentre.x() - 8; x < kCentre.x() + 8 && !white; ++x)
            for (int y = kCentre.y() - 6; y < kCentre.y() + 6 && !white; ++y)
                white = QColor(image.pixel(x, y)).lightness() > 240;
        QVERIFY(white);
    }

    void lessonDotBelowTheCentre()
    {
        Cell cell;
        cell.lesson = true;
        const QImage image = paintCell(cell);
        // The dot is small: its colour shows 10 below the centre, but no longer 14 below or 5 to
        // the side.
        QVERIFY(isAccent(image, kCentre + QPoint(0, 10)));
        QVERIFY(!isAccent(image, kCentre + QPoint(0, 14)));
        QVERIFY(!isAccent(image, kCentre + QPoint(5, 10)));
    }

    void otherMonthIsGrey()
    {
        Cell cell;
        cell.otherMonth = true;
        bool grey = false;
        // The count proves that something was drawn, as an empty cell would pass for grey.
        QVERIFY(inkPixels(paintCell(cell), &grey) > 10);
        QVERIFY(grey);

        // The same day of this month is drawn dark.
        QVERIFY(inkPixels(paintCell(Cell()), &grey) > 10);
        QVERIFY(!grey);
    }

    void todayNotSelectedShowsTheLabel()
    {
        Cell cell;
        cell.today = true;
        const QImage withLabel = paintCell(cell);
        QVERIFY(inkPixels(withLabel) > 10);
        // Compared with the same day without the flag, so a plain 15 would fail.
        QVERIFY(withLabel != paintCell(Cell()));
        QVERIFY(!isAccent(withLabel, kCentre));
    }

    // The hover look must follow every move at once, not at the next update.
    void mouseMovesRepaintTheGridAtOnce()
    {
        QTableWidget grid(6, 7);
        PaintTableWidgetItem delegate;
        delegate.SetTable(&grid);
        // Takes no table itself, so SetTable has to come first.
        delegate.WatchTable();
        grid.setItemDelegate(&delegate);
        grid.setMouseTracking(true);
        grid.show();
        // The first paints are over before the counter is installed.
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        PaintCounter counter;
        grid.viewport()->installEventFilter(&counter);
        QMouseEvent move(QEvent::MouseMove, QPointF(30, 20), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid.viewport(), &move);
        // sendEvent returns after the event is handled, and no event loop runs before this check.
        // A repaint merely scheduled with update() would still count 0.
        QCOMPARE(counter.paints, 1);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(grid.viewport(), &leave);
        QCOMPARE(counter.paints, 2);
        grid.viewport()->removeEventFilter(&counter);
    }

    // clang-format off
    void backToTodayOnlyFromTheLink_data()
    {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<int>("signals");
        // The same kind of press at three places; the signal may come just from the first.
        QTest::newRow("on the link") << QPoint(20, 20) << 1;
        QTest::newRow("right of the link") << QPoint(100, 20) << 0;
        QTest::newRow("on the day") << QPoint(140, 96) << 0;
    }
    // clang-format on

    void backToTodayOnlyFromTheLink()
    {
        QFETCH(QPoint, press);
        OBSTextEdit header;
        // Without a frame the viewport starts at the widget's corner, and the fixed size keeps the
        // points above on the same parts of the header.
        header.setFrameShape(QFrame::NoFrame);
        header.setFixedSize(280, 192);
        header.show();
        QVERIFY(QTest::qWaitForWindowExposed(&header));
        QList<bool> received;
        connect(&header, &OBSTextEdit::BackToToday, this, [&received](ClickBackToday &info) { received << info; });
        QTest::mouseClick(header.viewport(), Qt::LeftButton, Qt::NoModifier, press);
        QTEST(received.size(), "signals");
        // A signal that does come has to carry true; an empty list passes.
        QVERIFY(!received.contains(false));
    }
};

// This file has its own main(), so it is built as a program apart from the page's tests.
QTEST_MAIN(TestCalendarPaint)
#include "tst_calendarpaint.moc"
