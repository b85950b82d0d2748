// The flow layout: where items go, when rows wrap, and its sizes.

#include "core/flowlayout.h"

#include <QPushButton>
#include <QSpacerItem>
#include <QTest>
#include <QWidget>

// QTest carries column values through QVariant, so the list types used as columns below have to be
// known metatypes.
Q_DECLARE_METATYPE(QList<QSize>)
Q_DECLARE_METATYPE(QList<QRect>)

class TestFlowLayout : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void placesItemsInRows_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<QSize>>("items");
        QTest::addColumn<QList<QRect>>("expected");
        QTest::addColumn<int>("height");

        // Margin 5 and spacing 10 on both axes; rows hold x + w <= E.right.
        QTest::newRow("one row") << 200 << QList<QSize>{{50, 20}, {50, 20}}
                                 << QList<QRect>{{5, 5, 50, 20}, {65, 5, 50, 20}} << 30;
        // The third item would start at 125, past the last column 124, so it opens a second row at
        // y = 5 + 20 + 10 = 35. The height is that 35 plus the item's 20 and the bottom margin 5,
        // which gives 60.
        QTest::newRow("wraps") << 130 << QList<QSize>{{50, 20}, {50, 20}, {50, 20}}
                               << QList<QRect>{{5, 5, 50, 20}, {65, 5, 50, 20}, {5, 35, 50, 20}} << 60;
        // E spans x 5..124: an item ending at 125 (past the last column 124) wraps,
        QTest::newRow("one past the edge wraps") << 130 << QList<QSize>{{50, 20}, {61, 20}}
                                                 << QList<QRect>{{5, 5, 50, 20}, {5, 35, 61, 20}} << 60;
        // and so does one ending exactly on it (65 + 60 - 1 = 124 = E.right).
        QTest::newRow("exact fit wraps") << 130 << QList<QSize>{{50, 20}, {60, 20}}
                                         << QList<QRect>{{5, 5, 50, 20}, {5, 35, 60, 20}} << 60;
        // 65 + 59 - 1 = 123 is one column short of E.right, the widest second item that still
        // shares the row.
        QTest::newRow("one short of the edge stays") << 130 << QList<QSize>{{50, 20}, {59, 20}}
                                                     << QList<QRect>{{5, 5, 50, 20}, {65, 5, 59, 20}} << 30;
        // An item wider than the row keeps its full width and stays in the first row, with no
        // empty row above it; the next item wraps below.
        QTest::newRow("oversize item alone") << 100 << QList<QSize>{{300, 20}, {20, 20}}
                                             << QList<QRect>{{5, 5, 300, 20}, {5, 35, 20, 20}} << 60;
        // The second row starts under the 40 high item, not the 20 high one: 5 + 40 + 10 = 55. The
        // height is then 55 + 10 + 5 = 70.
        QTest::newRow("row height is the tallest") << 130 << QList<QSize>{{50, 20}, {50, 40}, {50, 10}}
                                                   << QList<QRect>{{5, 5, 50, 20}, {65, 5, 50, 40}, {5, 55, 50, 10}}
                                                   << 70;
    }
    // clang-format on

    void placesItemsInRows()
    {
        QFETCH(int, width);
        QFETCH(QList<QSize>, items);
        QFETCH(QList<QRect>, expected);
        QFETCH(int, height);

        FlowLayout layout(5, 10, 10);
        for (const QSize &size : items)
            layout.addItem(new QSpacerItem(size.width(), size.height(), QSizePolicy::Fixed, QSizePolicy::Fixed));
        // The height is asked before a geometry is set, so it has to follow from the width alone
        // and agree with the placing done next.
        QCOMPARE(layout.heightForWidth(width), height);
        layout.setGeometry(QRect(0, 0, width, height));
        for (int i = 0; i < items.size(); ++i)
            QCOMPARE(layout.itemAt(i)->geometry(), expected.at(i));
    }

    void emptyLayoutIsItsMargins()
    {
        FlowLayout layout(7, 3, 3);
        // With no items the height is the top and bottom margin, 7 + 7 = 14, however wide the
        // layout is.
        QCOMPARE(layout.heightForWidth(50), 14);
        QCOMPARE(layout.heightForWidth(500), 14);
        QCOMPARE(layout.minimumSize(), QSize(14, 14));
        QVERIFY(layout.hasHeightForWidth());
        QCOMPARE(layout.expandingDirections(), Qt::Orientations());
    }

    void outOfRangeIndexesGiveNothing()
    {
        FlowLayout layout(0, 0, 0);
        layout.addItem(new QSpacerItem(10, 10));
        QCOMPARE(layout.itemAt(-1), nullptr);
        QCOMPARE(layout.takeAt(1), nullptr);
        QCOMPARE(layout.takeAt(-1), nullptr);
        QCOMPARE(layout.count(), 1);
        // takeAt hands the item over to the caller, which must delete it; what stays in the layout
        // is deleted with the layout.
        delete layout.takeAt(0);
        QCOMPARE(layout.count(), 0);
    }

    void minimumSizeHoldsTheLargestItem()
    {
        FlowLayout layout(4, 0, 0);
        layout.addItem(new QSpacerItem(30, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));
        layout.addItem(new QSpacerItem(10, 25, QSizePolicy::Fixed, QSizePolicy::Fixed));
        // Width and height come from different items: 30 + 2 * 4 = 38 from the first, 25 + 2 * 4 =
        // 33 from the second.
        QCOMPARE(layout.minimumSize(), QSize(38, 33));
        QCOMPARE(layout.sizeHint(), layout.minimumSize());
    }

    void parentConstructorAndSetSpacing()
    {
        // As the gallery and the window picker build it.
        QWidget page;
        auto *layout = new FlowLayout(&page, -1, -1, -1);
        QCOMPARE(page.layout(), layout);
        // The spacings were given as -1, so setSpacing must supply both the horizontal and the
        // vertical one.
        layout->setSpacing(5);
        layout->setContentsMargins(0, 0, 0, 0);
        QCOMPARE(layout->horizontalSpacing(), 5);
        QCOMPARE(layout->verticalSpacing(), 5);
        for (int i = 0; i < 3; ++i) {
            auto *tile = new QPushButton(&page);
            tile->setFixedSize(40, 30);
            layout->addWidget(tile);
        }
        QCOMPARE(layout->count(), 3);
        layout->setGeometry(QRect(0, 0, 100, 100));
        // The second tile starts at 40 + 5 = 45. A third in that row would start at 90 and end at
        // 129, beyond the last column 99, so it goes to y = 30 + 5 = 35.
        QCOMPARE(layout->itemAt(1)->geometry(), QRect(45, 0, 40, 30));
        QCOMPARE(layout->itemAt(2)->geometry(), QRect(0, 35, 40, 30));
    }

    void styleSpacingWithoutAParentIsSafe()
    {
        // Spacers have no widget and the layout no parent: the style answers.
        FlowLayout layout;
        layout.addItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));
        layout.addItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));
        // The spacing depends on the style in use, so just a lower bound is checked: one row of 10
        // high spacers.
        QVERIFY(layout.heightForWidth(100) >= 10);
    }
};

QTEST_MAIN(TestFlowLayout)
#include "tst_flowlayout.moc"
