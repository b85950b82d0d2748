// The month calendar page against the stand-in server: the month it opens
// on, the grid of a month, moving between months and days, the cards of
// each kind of lesson day, failed and empty months, the hover look and the
// look of the month list.

#include "calendar/form.h"
#include "calendar/kvlabel.h"
#include "calendar/painttablewidgetitem.h"
#include "calendar/widget.h"

#include "core/kvimagehelper.h"
#include "devserver/devserverfixture.h"
#include "testsupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <algorithm>

namespace {

const QString kTeacherTable = QStringLiteral("course/teachertable");
// Used both to write a month and to read it back. April 2015 gives "2015-04"; reading that text
// yields 1 April 2015, because QDate takes day 1 when the format has none.
const QString kMonthFormat = QStringLiteral("yyyy-MM");

// What the tests compare of a lesson card: the caption of its button and whether the button can be
// pressed.
struct Card
{
    QString text;
    bool enabled = false;
};

// QCOMPARE on two QList<Card> needs this. The lists are equal when they have the same length and
// equal cards at the same positions, so the order of the cards is checked too.
bool operator==(const Card &a, const Card &b)
{
    return a.text == b.text && a.enabled == b.enabled;
}

} // namespace

// Lets the data tables carry these types through QVariant in addColumn and QFETCH. The macro has
// to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(QList<Card>)
Q_DECLARE_METATYPE(DevFault)

namespace QTest {
// Makes a failed comparison of card lists readable, for example "Start Class(on), Not Begin(off)".
template<>
char *toString(const QList<Card> &cards)
{
    QStringList parts;
    for (const Card &card : cards)
        parts << QStringLiteral("%1(%2)").arg(card.text, card.enabled ? "on" : "off");
    // QTest frees the returned text with delete[], so it must be a copy on the heap; the buffer
    // behind qPrintable is gone at the end of this statement.
    return qstrdup(qPrintable(parts.join(QStringLiteral(", "))));
}
} // namespace QTest

// Each test gets a new page that has already loaded today's month: init builds it and waits,
// cleanup destroys it. A test then acts as a user would, through the combo box, the arrows or a
// click in the grid, and calls settle once for an action that sends a request. Checks placed
// before settle show what the page does at once, and checks after it show what the answer brings.
class TestCalendarPage : public QObject
{
    Q_OBJECT

private:
    // One server for the whole run. Its HTTP side is reset in init, so hit counts and faults do
    // not pass from one test to the next.
    DevServerFixture m_server;
    // Owns the page under test. The pointers the helpers below return belong to it and die with it
    // in cleanup.
    std::unique_ptr<Widget> m_page;
    // Records the finished signal of the page's data object. Since settle empties it, its count is
    // the number of answers since the last settle or clear.
    std::unique_ptr<QSignalSpy> m_finished;

    // The helpers look widgets up by object name at each call, so renaming one in the page makes
    // its helper return null rather than fail to compile.
    QComboBox *combo() const { return m_page->findChild<QComboBox *>(QStringLiteral("comboBoxCalender")); }
    QTableWidget *grid() const { return m_page->findChild<QTableWidget *>(QStringLiteral("tableWidgetCalender")); }
    QListWidget *list() const { return m_page->findChild<QListWidget *>(QStringLiteral("listWidgetCalender")); }
    KvLabel *emptyLabel() const { return m_page->findChild<KvLabel *>(QStringLiteral("labelIsHaveCourse")); }
    OBSTextEdit *header() const { return m_page->findChild<OBSTextEdit *>(QStringLiteral("textEditCalender")); }
    QPushButton *arrow(const char *name) const { return m_page->findChild<QPushButton *>(QLatin1String(name)); }

    // Waits for the answer to the one request an action sent.
    bool settle()
    {
        // The answer may have come before this call, and wait() sees just the signals sent after
        // it starts. Without the count check such a test would sit out the 10 seconds and fail.
        const bool answered = m_finished->count() > 0 || m_finished->wait(10000);
        // A signal left in the spy would make the next settle return at once, before its own
        // request is answered.
        m_finished->clear();
        return answered;
    }

    // Takes any date in the wanted month and returns once that month is loaded; false means no
    // answer came in time.
    bool showMonth(const QDate &month)
    {
        // Choosing the month already shown changes nothing in the combo box and sends no request,
        // so settle would time out. shownMonth() is compared with the first of the month: 14 March
        // 2015 is looked for as 1 March 2015.
        if (m_page->shownMonth() == QDate(month.year(), month.month(), 1))
            return true;
        combo()->setCurrentText(month.toString(kMonthFormat));
        return settle();
    }

    // The cell of a day of the shown month.
    QTableWidgetItem *dayCell(int day)
    {
        // A number can stand in the grid twice: with April 2015 shown, 30 is both 30 March in row
        // 0 and 30 April in row 4. The page's own search picks the cell and fills row and column;
        // null means it found none.
        int row = 0;
        int column = 0;
        if (!m_page->SearchDayFromTableWidget(day, row, column))
            return nullptr;
        return grid()->item(row, column);
    }

    // Presses the middle of the cell. The event goes to the viewport, because visualItemRect gives
    // viewport coordinates and an item view takes its mouse input there.
    void click(QTableWidgetItem *cell)
    {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, grid()->visualItemRect(cell).center());
    }

    // Reads the cards from top to bottom, so comparing the result also checks their order.
    QList<Card> cards()
    {
        QList<Card> result;
        for (int i = 0; i < list()->count(); ++i) {
            // A card is a widget laid over its list item, so its content is reached through
            // itemWidget and not through the item's text.
            auto *card = qobject_cast<Form *>(list()->itemWidget(list()->item(i)));
            auto *button = card->findChild<QPushButton *>(QStringLiteral("pushButtonStartClass"));
            result << Card{button->text(), button->isEnabled()};
        }
        return result;
    }

    // The seven numbers of one grid row from left to right, Monday first.
    QStringList rowTexts(int row)
    {
        QStringList texts;
        for (int column = 0; column < 7; ++column)
            texts << grid()->item(row, column)->text();
        return texts;
    }

    // A role that was never set gives an invalid QVariant, which reads as false.
    bool hasRole(int row, int column, int role) { return grid()->item(row, column)->data(role).toBool(); }

    // Where dark text is painted on a light background; null when nowhere.
    static QRect inkBounds(const QImage &image)
    {
        // Starts null, and uniting a null rectangle with a pixel gives just that pixel. Ink at (3,
        // 4) and (10, 9) ends as x 3 to 10 and y 4 to 9, which is 8 wide and 6 high. Pixels of
        // grey 160 or more, such as the faint edges of smoothed letters, are left out.
        QRect bounds;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 160)
                    bounds |= QRect(x, y, 1, 1);
        return bounds;
    }

    // Counts the marked cells in all 42, the grey days of the neighbouring months included, so 0
    // means that no mark is left anywhere in the grid.
    int lessonMarks()
    {
        int marks = 0;
        for (int row = 0; row < 6; ++row)
            for (int column = 0; column < 7; ++column)
                marks += hasRole(row, column, PaintTableWidgetItem::LessonRole);
        return marks;
    }

private slots:
    void initTestCase()
    {
        // When initTestCase fails, QTest runs none of the tests, so a server that did not start is
        // reported once with its own message.
        QVERIFY2(m_server.isRunning(), qPrintable(m_server.errorString()));
        // Signing in comes before init builds the first page, because a page sends its request on
        // its own as it opens.
        m_server.signInClient();
        const QString cache = TestSupport::sandbox() + QStringLiteral("/pictures");
        QDir().mkpath(cache);
        // Keeps downloaded pictures inside the test's sandbox. The folder is set before any page
        // exists, so the first cards already use it.
        KvImageHelper::SetCacheDir(cache);
    }

    // Leaves each test with a visible page, today's month loaded and an empty spy.
    void init()
    {
        // Has to come before the page is built, so that the opening request is the one hit that
        // opensOnTodaysMonth counts.
        m_server.resetHttp();
        m_page = std::make_unique<Widget>();
        // Attached before the event loop runs again, so an answer that arrives through the loop
        // cannot be missed.
        m_finished = std::make_unique<QSignalSpy>(m_page->GetCourseData(), &CourseOfTeacherInfoData::dataquestfinished);
        // Some tests click at fixed points or grab the screen, so the page gets a fixed size and
        // place with room around it.
        m_page->resize(1100, 700);
        m_page->move(40, 40);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        // Waits for the opening month. Without this its answer could be taken for the answer to a
        // test's first action.
        QVERIFY(settle());
    }

    // Runs after failed tests as well. The spy goes first, while the object it listens to still
    // exists.
    void cleanup()
    {
        m_finished.reset();
        m_page.reset();
    }

    void opensOnTodaysMonth()
    {
        const QDate today = QDate::currentDate();
        // Opening the page costs exactly one request, for today's year and month.
        QCOMPARE(m_server.http().hits(kTeacherTable), 1);
        const QJsonObject params = m_server.http().lastParams(kTeacherTable);
        QCOMPARE(params.value("year").toInt(), today.year());
        QCOMPARE(params.value("month").toInt(), today.month());

        QCOMPARE(combo()->currentText(), today.toString(kMonthFormat));
        QCOMPARE(combo()->itemText(0), QStringLiteral("2015-01"));
        // The list ends twelve months after today's: in May 2024 its last entry would be 2025-05.
        QCOMPARE(combo()->itemText(combo()->count() - 1), today.addMonths(12).toString(kMonthFormat));

        QTableWidgetItem *todayCell = dayCell(today.day());
        // Nothing has been clicked yet, so the page itself has selected today, filled the header
        // and shown today's cards.
        QVERIFY(todayCell->isSelected());
        QVERIFY(todayCell->data(PaintTableWidgetItem::TodayRole).toBool());
        QCOMPARE(header()->dayText(), QString::number(today.day()));
        QCOMPARE(header()->courseCount(), QStringLiteral("3"));
        QCOMPARE(list()->count(), 3);

        // Days with a live lesson are marked; recorded-only, lessons without
        // a live class and unflagged days are not.
        const QList<int> marked{0, 1, 7, 10, 14, -1, -3, -7, -14};
        // Offsets in days from today, as in the list above; the two lists together cover each kind
        // of day the server's month holds near today.
        const QList<int> unmarked{2, 3, 4, 5};
        for (int offset : marked + unmarked) {
            // An offset can leave the shown month: on the 28th, 7 days on is the 4th or 5th of the
            // next. Looking that number up here would find a different date, so such offsets are
            // skipped.
            const QDate day = today.addDays(offset);
            if (day.month() != today.month())
                continue;
            QCOMPARE(dayCell(day.day())->data(PaintTableWidgetItem::LessonRole).toBool(), marked.contains(offset));
        }
    }

    // clang-format off
    void monthGrid_data()
    {
        // The grid has six rows with Monday first. Each row of data gives the numbers in the top
        // and bottom rows, how many of them belong to other months, and where the month's last day
        // stands.
        QTest::addColumn<QDate>("month");
        QTest::addColumn<QStringList>("firstRow");
        QTest::addColumn<QStringList>("lastRow");
        QTest::addColumn<int>("otherInFirstRow");
        QTest::addColumn<int>("otherInLastRow");
        QTest::addColumn<QPoint>("lastDayCell"); // column, row

        // The 1st falls in the last column, so six January days stand before it. The rows then run
        // 2 to 8, 9 to 15, 16 to 22 and 23 to 1 March; the 28th is in row 4, column 5, and the
        // whole bottom row is March.
        QTest::newRow("February 2015, 1st on a Sunday")
            << QDate(2015, 2, 1) << QStringList{"26", "27", "28", "29", "30", "31", "1"}
            << QStringList{"2", "3", "4", "5", "6", "7", "8"} << 6 << 7 << QPoint(5, 4);
        // A month that starts on a Monday still gets a full week of the month before, so the 1st
        // is in row 1 and all seven cells of row 0 are grey. The 31st lands in row 5, column 2,
        // followed by four April days.
        QTest::newRow("March 2021, 1st on a Monday")
            << QDate(2021, 3, 1) << QStringList{"22", "23", "24", "25", "26", "27", "28"}
            << QStringList{"29", "30", "31", "1", "2", "3", "4"} << 7 << 4 << QPoint(2, 5);
        // Six August days and the 1st fill row 0, which pushes the 30th alone into the bottom row,
        // with six October days after it.
        QTest::newRow("September 2024")
            << QDate(2024, 9, 1) << QStringList{"26", "27", "28", "29", "30", "31", "1"}
            << QStringList{"30", "1", "2", "3", "4", "5", "6"} << 6 << 6 << QPoint(0, 5);
    }
    // clang-format on

    void monthGrid()
    {
        QFETCH(QDate, month);
        QFETCH(QPoint, lastDayCell);
        QFETCH(int, otherInFirstRow);
        QFETCH(int, otherInLastRow);
        QVERIFY(showMonth(month));
        QTEST(rowTexts(0), "firstRow");
        QTEST(rowTexts(5), "lastRow");
        // The point holds column as x and row as y, while item() takes the row first, hence the
        // swapped order.
        QCOMPARE(grid()->item(lastDayCell.y(), lastDayCell.x())->text().toInt(), month.daysInMonth());
        int otherFirst = 0;
        int otherLast = 0;
        for (int column = 0; column < 7; ++column) {
            // A true role adds 1, so the sum is the number of grey cells in the row.
            otherFirst += hasRole(0, column, PaintTableWidgetItem::OtherMonthRole);
            otherLast += hasRole(5, column, PaintTableWidgetItem::OtherMonthRole);
        }
        QCOMPARE(otherFirst, otherInFirstRow);
        QCOMPARE(otherLast, otherInLastRow);
        // The last day may share its row with the next month's days, so the grey must begin after
        // it and not on it.
        QVERIFY(!hasRole(lastDayCell.y(), lastDayCell.x(), PaintTableWidgetItem::OtherMonthRole));
    }

    void nextArrowKeepsTheDayInTheMonth()
    {
        // March has 31 days and April 30, so moving on from the 31st has no equal day to go to and
        // must end on the 30th.
        QVERIFY(showMonth(QDate(2015, 3, 1)));
        click(dayCell(31));
        QCOMPARE(header()->dayText(), QStringLiteral("31"));
        QTest::mouseClick(arrow("pushButtonRight"), Qt::LeftButton);
        QCOMPARE(combo()->currentText(), QStringLiteral("2015-04"));
        // Checked before settle: the month and the header's day change on the click itself,
        // without waiting for the server.
        QCOMPARE(header()->dayText(), QStringLiteral("30"));
        QVERIFY(settle());
        QCOMPARE(m_server.http().lastParams(kTeacherTable).value("month").toInt(), 4);
        // After the answer there must still be one selected cell, and it must be April's 30, not
        // the grey 30 March in row 0.
        const QList<QTableWidgetItem *> selected = grid()->selectedItems();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first(), dayCell(30));
    }

    // A month chosen in the list keeps the selected day, as the arrows do:
    // the header names that day of the new month with its own weekday, or
    // the month's last day when it is shorter.
    // clang-format off
    void monthFromTheListKeepsTheDay_data()
    {
        // The day clicked first, the month then chosen in the list, and the day that must be shown
        // afterwards.
        QTest::addColumn<QDate>("selected");
        QTest::addColumn<QDate>("month");
        QTest::addColumn<QDate>("shown");
        // The weekday has to be worked out anew: 14 March 2015 is a Saturday and 14 April a
        // Tuesday.
        QTest::newRow("14 March, a Saturday, to April")
            << QDate(2015, 3, 14) << QDate(2015, 4, 1) << QDate(2015, 4, 14);
        QTest::newRow("31 March to April, one day shorter")
            << QDate(2015, 3, 31) << QDate(2015, 4, 1) << QDate(2015, 4, 30);
        // From March 2015 to February 2016 in a single jump, which also crosses the end of a year.
        QTest::newRow("a month the arrows would take eleven steps to")
            << QDate(2015, 3, 14) << QDate(2016, 2, 1) << QDate(2016, 2, 14);
        // 2016 is a leap year, so the 31st is cut to the 29th and not to the 28th.
        QTest::newRow("31 March back to a leap February")
            << QDate(2016, 3, 31) << QDate(2016, 2, 1) << QDate(2016, 2, 29);
    }
    // clang-format on

    void monthFromTheListKeepsTheDay()
    {
        QFETCH(QDate, selected);
        QFETCH(QDate, month);
        QFETCH(QDate, shown);
        // The weekday's source texts: no translation is loaded here.
        const QStringList weekdays{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
        QVERIFY(showMonth(selected));
        click(dayCell(selected.day()));
        QCOMPARE(header()->dayText(), QString::number(selected.day()));
        // dayOfWeek() runs from 1 for Monday to 7 for Sunday, the list from 0, hence the minus
        // one.
        QCOMPARE(header()->weekText(), weekdays.at(selected.dayOfWeek() - 1));

        // Taken after the first month has loaded, so the difference below counts just the request
        // for the chosen month.
        const int hits = m_server.http().hits(kTeacherTable);
        combo()->setCurrentIndex(combo()->findText(month.toString(kMonthFormat)));
        // Day and weekday are checked before the answer comes: the header must not show the old
        // weekday while the month loads.
        QCOMPARE(header()->dayText(), QString::number(shown.day()));
        QCOMPARE(header()->weekText(), weekdays.at(shown.dayOfWeek() - 1));
        QVERIFY(settle());
        // The month and the selected day both change, yet this may cost one request, not two.
        QCOMPARE(m_server.http().hits(kTeacherTable), hits + 1);
        QCOMPARE(m_server.http().lastParams(kTeacherTable).value("month").toInt(), month.month());
        // Looked at again after the answer, since filling in the month's lessons must not move the
        // selection or the header's day.
        QCOMPARE(grid()->selectedItems().size(), 1);
        QCOMPARE(grid()->selectedItems().first(), dayCell(shown.day()));
        QCOMPARE(header()->dayText(), QString::number(shown.day()));
    }

    void clickingAnotherMonthsDayMovesThere()
    {
        QVERIFY(showMonth(QDate(2015, 4, 1)));
        // April 2015 starts on a Wednesday: row 0 begins with March's 30.
        QCOMPARE(grid()->item(0, 0)->text(), QStringLiteral("30"));
        // A grey day opens its own month and selects that same date there. The 30 clicked in
        // April's row 0 becomes March's own 30, which stands in row 5 because 1 March 2015 is a
        // Sunday.
        click(grid()->item(0, 0));
        QCOMPARE(combo()->currentText(), QStringLiteral("2015-03"));
        QVERIFY(settle());
        QCOMPARE(grid()->selectedItems().size(), 1);
        QCOMPARE(grid()->selectedItems().first(), dayCell(30));
        QCOMPARE(header()->dayText(), QStringLiteral("30"));

        // March's last row ends with April's first days.
        QTableWidgetItem *third = nullptr;
        // Searches the bottom row alone, since March's own 3 stands in row 1. The row reads 30,
        // 31, 1, 2, 3, 4, 5, so the match is in column 4.
        for (int column = 0; column < 7 && !third; ++column) {
            if (grid()->item(5, column)->text() == QLatin1String("3"))
                third = grid()->item(5, column);
        }
        QVERIFY(third);
        click(third);
        QCOMPARE(combo()->currentText(), QStringLiteral("2015-04"));
        QVERIFY(settle());
        QCOMPARE(grid()->selectedItems().first(), dayCell(3));
    }

    // The list has no month before 2015-01. The arrow then leaves the month as it is but still
    // asks the server for it again, so there is an answer to wait for.
    void previousArrowOnTheFirstMonth()
    {
        QVERIFY(showMonth(QDate(2015, 1, 1)));
        const int hits = m_server.http().hits(kTeacherTable);
        QTest::mouseClick(arrow("pushButtonLeft"), Qt::LeftButton);
        QVERIFY(settle());
        QCOMPARE(combo()->currentText(), QStringLiteral("2015-01"));
        QCOMPARE(m_server.http().hits(kTeacherTable), hits + 1);
        QCOMPARE(m_server.http().lastParams(kTeacherTable).value("month").toInt(), 1);
        QCOMPARE(m_server.http().lastParams(kTeacherTable).value("year").toInt(), 2015);
    }

    // clang-format off
    void anotherMonthsDayOutsideTheList_data()
    {
        // The data function runs before init, when there is no page, so it can only say which end
        // of the list is meant; the test reads the month itself.
        QTest::addColumn<bool>("lastMonth");
        QTest::newRow("December before the first month") << false;
        QTest::newRow("the month after the last") << true;
    }
    // clang-format on

    // A grey day of a month the list does not offer changes nothing: the
    // selection, the header, the count and the cards stay with the day shown.
    void anotherMonthsDayOutsideTheList()
    {
        QFETCH(bool, lastMonth);
        // The last month moves with today's date, so it is parsed from the last combo entry; the
        // first is a constant of the page.
        const QDate month = lastMonth ? QDate::fromString(combo()->itemText(combo()->count() - 1), kMonthFormat)
                                      : Widget::FirstMonth;
        QVERIFY(showMonth(month));
        // Three lessons for day 5 are handed to the page directly. They give the header and the
        // card list something to lose if the grey click did change the day.
        QJsonArray lessons;
        for (const QString &title : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
            lessons.append(QJsonObject{{"start_time", "08:00"},
                                       {"title", title},
                                       {"course_type", "1"},
                                       {"user_type", 1},
                                       {"type", 0},
                                       {"play_mode", 1}});
        // Days are keyed by their number in the month. The flag and the lesson list sit inside the
        // day's object, in the shape the page reads from the server.
        const QJsonObject days{{"5", QJsonObject{{"flag", 1}, {"data", lessons}}}};
        m_page->GetCourseData()->HandleReply(QJsonObject{{"code", 0}, {"result", days}}, QString());
        // Drops what HandleReply may have signalled, so that the zero checked at the end speaks of
        // the grey click alone.
        m_finished->clear();
        click(dayCell(5));
        QCOMPARE(header()->courseCount(), QStringLiteral("3"));
        QCOMPARE(list()->count(), 3);

        // HandleReply sends nothing, so this count stands for the loaded month, and it must be the
        // same after the click.
        const int hits = m_server.http().hits(kTeacherTable);
        // 2015-01 begins on a Thursday: row 0 begins with December's 29; the
        // grid's last cell always belongs to the next month.
        QTableWidgetItem *outside = lastMonth ? grid()->item(5, 6) : grid()->item(0, 0);
        // Makes sure the cell really is grey; a click on one of the month's own days would test
        // something else.
        QVERIFY(outside->data(PaintTableWidgetItem::OtherMonthRole).toBool());
        click(outside);
        QCOMPARE(combo()->currentText(), month.toString(kMonthFormat));
        // The click must not move the selection to the grey cell either, even though the view
        // itself would select a pressed item.
        QCOMPARE(grid()->selectedItems().size(), 1);
        QCOMPARE(grid()->selectedItems().first()->text(), QStringLiteral("5"));
        QCOMPARE(grid()->selectedItems().first(), dayCell(5));
        QCOMPARE(header()->dayText(), QStringLiteral("5"));
        QCOMPARE(header()->courseCount(), QStringLiteral("3"));
        QCOMPARE(list()->count(), 3);
        // No request was sent and no answer handled, so the page ignored the click instead of
        // loading the same month again.
        QCOMPARE(m_server.http().hits(kTeacherTable), hits);
        QCOMPARE(m_finished->count(), 0);
    }

    // The card list is a plain list at least 850 wide that takes no focus;
    // the arrows are plain flat buttons.
    void cardListAndArrows()
    {
        QCOMPARE(list()->minimumWidth(), 850);
        QCOMPARE(list()->focusPolicy(), Qt::NoFocus);
        QCOMPARE(list()->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(list()->verticalScrollMode(), QAbstractItemView::ScrollPerItem);
        QCOMPARE(list()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        for (const char *name : {"pushButtonLeft", "pushButtonRight"}) {
            QVERIFY(arrow(name)->isFlat());
            QCOMPARE(arrow(name)->focusPolicy(), Qt::StrongFocus);
            // The arrows are children of the combo box, so the positions below are relative to it
            // and move along with it.
            QCOMPARE(arrow(name)->parentWidget(), combo());
        }
        QCOMPARE(arrow("pushButtonLeft")->geometry(), QRect(40, 10, 5, 10));
        QCOMPARE(arrow("pushButtonRight")->geometry(), QRect(215, 10, 5, 10));
    }

    // clang-format off
    void cardsOfTheDay_data()
    {
        // The day as an offset from today, its cards from top to bottom, the lesson count in the
        // header, and whether the empty label takes the place of the list.
        QTest::addColumn<int>("offset");
        QTest::addColumn<QList<Card>>("expected");
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("emptyLabel");

        QTest::newRow("today") << 0
                               << QList<Card>{{"Start Class", true}, {"Not Begin", false}, {"Continue", true}}
                               << "3" << false;
        // Four cards of different kinds on one day, so each caption and button state is checked
        // beside others.
        QTest::newRow("tomorrow") << 1
                                  << QList<Card>{{"Offline Class", false}, {"ManageClass", true},
                                                 {QStringLiteral("已取消"), true}, {"Not Begin", false}}
                                  << "4" << false;
        QTest::newRow("yesterday") << -1 << QList<Card>{{"Continue", true}} << "1" << false;
        QTest::newRow("three days ago") << -3 << QList<Card>{{"Start Class", true}} << "1" << false;
        // Recorded lessons do not count: the header says 0 and the empty label shows, just as on a
        // free day.
        QTest::newRow("recorded lessons only") << 2 << QList<Card>() << "0" << true;
        // The count and the cards differ here: the lesson is counted, so the empty label stays
        // hidden, but no card is made for it.
        QTest::newRow("no live class") << 3 << QList<Card>() << "1" << false;
        QTest::newRow("day not flagged") << 4 << QList<Card>() << "0" << true;
        QTest::newRow("free day") << 5 << QList<Card>() << "0" << true;
    }
    // clang-format on

    void cardsOfTheDay()
    {
        QFETCH(int, offset);
        QFETCH(bool, emptyLabel);
        const QDate day = QDate::currentDate().addDays(offset);
        // Near the start or end of a month the offset leads to a neighbouring month, which is
        // loaded first; otherwise this returns at once.
        QVERIFY(showMonth(day));
        click(dayCell(day.day()));
        QCOMPARE(header()->dayText(), QString::number(day.day()));
        // QTEST compares with the data column of that name, so count and expected need no QFETCH.
        QTEST(header()->courseCount(), "count");
        QTEST(cards(), "expected");
        // Each card shows its lesson: time, title (long ones cut), class and sections.
        for (int i = 0; i < list()->count(); ++i) {
            auto *card = qobject_cast<Form *>(list()->itemWidget(list()->item(i)));
            // The record the card was made from is the measure for its labels, so the check needs
            // no copy of the server's lessons.
            const LessonRecord record = card->record();
            QVERIFY(card->findChild<QLabel *>(QStringLiteral("labelTime"))->text().contains(record.startTime));
            const QString info = card->findChild<QLabel *>(QStringLiteral("labelCourseInfo"))->text();
            // A title of 25 characters shows its first 20 and four dots; one of exactly 20 stays
            // whole.
            const QString title = record.title.size() > 20 ? record.title.left(20) + QStringLiteral("....")
                                                           : record.title;
            // The label holds rich text, so the title stands between two tags. Matching the
            // brackets as well means a long title that was not cut would fail.
            QVERIFY2(info.contains(QStringLiteral(">%1<").arg(title)), qPrintable(info));
            QVERIFY(info.contains(QStringLiteral("    Total sections: %1 ").arg(record.num)));
            QVERIFY(info.contains(QStringLiteral("Current section: ")));
            QVERIFY(!record.sectionName.isEmpty() && !record.className.isEmpty());
        }
        // The fetched variable hides the method of the same name, hence this->. The label and the
        // list take turns: one is visible when the other is not.
        QCOMPARE(this->emptyLabel()->isVisible(), emptyLabel);
        QCOMPARE(list()->isVisible(), !emptyLabel);
        if (emptyLabel)
            QCOMPARE(this->emptyLabel()->mode(), int(KvLabel::NoCourseMode));
    }

    void cardsInStartTimeOrder()
    {
        const QDate today = QDate::currentDate();
        click(dayCell(today.day()));
        QStringList times;
        for (int i = 0; i < list()->count(); ++i)
            times << qobject_cast<Form *>(list()->itemWidget(list()->item(i)))->record().startTime;
        QCOMPARE(times, (QStringList{"08:00-09:30", "10:00-11:30", "10:00-11:30"}));
        // Two lessons start at 10:00, so the times alone cannot tell which comes first; the title
        // settles it.
        auto *second = qobject_cast<Form *>(list()->itemWidget(list()->item(1)));
        QCOMPARE(second->record().title, QStringLiteral("英语绘本共读：动物朋友"));
    }

    // A day of many lessons: every card is in its place at once, and each
    // picture that comes later reaches every card that shows it.
    void manyCardsAndTheirPictures()
    {
        const QDate today = QDate::currentDate();
        // Names never asked for before, so that every picture comes later.
        const QString run = QString::number(QDateTime::currentMSecsSinceEpoch());
        QJsonArray lessons;
        // Forty cards share five pictures, eight cards to each, because the name ends in i % 5.
        // One download therefore has to reach several cards.
        for (int i = 0; i < 40; ++i) {
            const QString thumb =
                QStringLiteral("%1pictures/many_%2_%3.png").arg(m_server.server().httpBaseUrl(), run).arg(i % 5);
            // The hours run from 08:00 to 17:00 and start over every ten lessons; lesson 13 starts
            // at 11:00. The reply is thus not in order of time.
            lessons.append(QJsonObject{{"start_time", QStringLiteral("%1:00").arg(8 + i % 10, 2, 10, QLatin1Char('0'))},
                                       {"title", QString::number(i)},
                                       {"thumb", thumb},
                                       {"course_type", "1"},
                                       {"user_type", 1},
                                       {"type", 0},
                                       {"play_mode", 1}});
        }
        // The lessons go to today's number. Today is still selected from the opening, so the list
        // refills without a click.
        const QJsonObject month{{QString::number(today.day()), QJsonObject{{"flag", 1}, {"data", lessons}}}};
        m_page->GetCourseData()->HandleReply(QJsonObject{{"code", 0}, {"result", month}}, QString());
        QCOMPARE(list()->count(), 40);
        QList<Form *> shown;
        for (int i = 0; i < list()->count(); ++i) {
            auto *card = qobject_cast<Form *>(list()->itemWidget(list()->item(i)));
            QVERIFY(card);
            // No event loop has run since the reply, so the cards must already be laid out; a
            // layout put off until later would fail here.
            QCOMPARE(card->geometry(), list()->visualItemRect(list()->item(i)));
            // The pictures can come only through the event loop, so none may be present yet. This
            // shows that the wait below really tests late arrivals.
            QVERIFY(card->record().picture.isNull());
            shown << card;
        }
        // Asks for the picture both in the record and on the label, scaled to 136 x 72. A label
        // without a pixmap gives an empty one, whose size does not match.
        auto allPictured = [&shown] {
            return std::all_of(shown.cbegin(), shown.cend(), [](Form *card) {
                const QLabel *picture = card->findChild<QLabel *>(QStringLiteral("labelPicture"));
                return !card->record().picture.isNull() && picture->pixmap(Qt::ReturnByValue).size() == QSize(136, 72);
            });
        };
        // Tries again while the event loop runs, which lets the downloads finish, for up to 15
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(allPictured(), 15000);
    }

    // clang-format off
    void badRepliesLeaveAUsablePage_data()
    {
        // The fault to inject and the number of answers it spoils. The test later expects a good
        // answer, so no fault may be left over after the first load.
        QTest::addColumn<DevFault>("fault");
        QTest::addColumn<int>("times");
        QTest::newRow("server error") << DevFault::appError(500, QStringLiteral("服务器繁忙")) << 1;
        // Four, because a failed HTTP request is tried again; with fewer, a later attempt would
        // succeed and the month would load.
        QTest::newRow("HTTP failure on every attempt") << DevFault::httpStatus(502) << 4;
        QTest::newRow("not JSON") << DevFault::notJson() << 1;
        QTest::newRow("month not an object") << DevFault::rawBody(R"({"code":0,"errMsg":"","result":[1,2]})") << 1;
        // Three levels of wrong data in valid JSON: day 5 is a string, day 6 has a string for its
        // lessons, and day 7 has a list that holds a number where a lesson object belongs.
        QTest::newRow("days of the wrong shape")
            << DevFault::rawBody(R"({"code":0,"result":{"5":"x","6":{"flag":1,"data":"y"},"7":{"flag":1,"data":[3]}}})")
            << 1;
    }
    // clang-format on

    void badRepliesLeaveAUsablePage()
    {
        QFETCH(DevFault, fault);
        QFETCH(int, times);
        const QDate today = QDate::currentDate();
        // Injected after init has loaded this month, so it hits the request for the next one.
        m_server.http().injectFault(kTeacherTable, fault, times);
        QTest::mouseClick(arrow("pushButtonRight"), Qt::LeftButton);
        // A failed load must also report that it has finished; otherwise this would time out.
        QVERIFY(settle());
        QCOMPARE(header()->courseCount(), QStringLiteral("0"));
        QVERIFY(emptyLabel()->isVisible());
        QCOMPARE(emptyLabel()->mode(), int(KvLabel::NoCourseMode));
        // The marks of the month shown before must be gone, not left standing in the new grid.
        QCOMPARE(lessonMarks(), 0);
        QCOMPARE(grid()->selectedItems().size(), 1);
        // The same three days that carry the broken data in the last row of the table. Clicking
        // them must show an empty day and not trip over their content.
        for (int day : {5, 6, 7}) {
            click(dayCell(day));
            QCOMPARE(header()->dayText(), QString::number(day));
            QVERIFY(emptyLabel()->isVisible());
        }

        // Back to this month, which loads again.
        QTest::mouseClick(arrow("pushButtonLeft"), Qt::LeftButton);
        QVERIFY(settle());
        QCOMPARE(combo()->currentText(), today.toString(kMonthFormat));
        // Marks in the grid show that the later load went through and that the failure did not
        // stick.
        QVERIFY(lessonMarks() > 0);
        click(dayCell(today.day()));
        QCOMPARE(list()->count(), 3);
    }

    void emptyMonth()
    {
        QVERIFY(showMonth(QDate(2015, 6, 1)));
        // A month without lessons is a good answer, with status 0, though the page looks the same
        // as after a failed load.
        QCOMPARE(m_page->GetCourseData()->GetStatus(), 0);
        QCOMPARE(header()->courseCount(), QStringLiteral("0"));
        QVERIFY(emptyLabel()->isVisible());
        QCOMPARE(lessonMarks(), 0);
        // Clicking a day must work in a month without data too: the header follows and the label
        // stays.
        click(dayCell(12));
        QCOMPARE(header()->dayText(), QStringLiteral("12"));
        QVERIFY(emptyLabel()->isVisible());
    }

    void backToToday()
    {
        QVERIFY(showMonth(QDate(2015, 6, 1)));
        // The point lies on the header's link back to today, near its upper left corner.
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        // Today's month is no longer the one shown, so going back to it sends a request of its
        // own.
        QVERIFY(settle());
        const QDate today = QDate::currentDate();
        QCOMPARE(combo()->currentText(), today.toString(kMonthFormat));
        QCOMPARE(grid()->selectedItems().first(), dayCell(today.day()));
        QCOMPARE(list()->count(), 3);
    }

    // What the window shows, not what a fresh render would draw.
    void hoverRepaintsTheCell()
    {
        const QDate today = QDate::currentDate();
        // Any day but today, which is selected and drawn differently. Both 15 and 16 exist in
        // every month.
        QTableWidgetItem *cell = dayCell(today.day() == 15 ? 16 : 15);
        const QRect cellRect = grid()->visualItemRect(cell);
        QScreen *screen = m_page->screen();
        // Grabs the cell's area from the screen. The cell's corner is mapped from the viewport to
        // the page, because the grab counts from the page window's corner.
        auto shownCell = [&] {
            const QPoint topLeft = grid()->viewport()->mapTo(m_page.get(), cellRect.topLeft());
            return screen->grabWindow(m_page->winId(), topLeft.x(), topLeft.y(), cellRect.width(), cellRect.height())
                .toImage();
        };
        // The limits let through a strong red but not the orange #fe7043 used for discs and lesson
        // dots, whose green is 112. A lesson dot in the cell is therefore not taken for the hover
        // look.
        auto hasRed = [](const QImage &image) {
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor pixel(image.pixel(x, y));
                    if (pixel.red() > 200 && pixel.green() < 80 && pixel.blue() < 80)
                        return true;
                }
            return false;
        };

        // The pointer is put in place again on every look, in case another
        // program on the same display moved it meanwhile.
        const QPoint away = m_page->mapToGlobal(QPoint(m_page->width() - 5, m_page->height() - 5));
        const QPoint over = grid()->viewport()->mapToGlobal(cellRect.center());
        auto redWithPointerAt = [&](const QPoint &position) {
            if (QCursor::pos() != position)
                QCursor::setPos(position);
            return hasRed(shownCell());
        };
        // Red must be absent first, or the next step would prove nothing; then it comes with the
        // pointer and goes when the pointer leaves. Each step repeats until the screen has caught
        // up.
        QTRY_VERIFY_WITH_TIMEOUT(!redWithPointerAt(away), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(redWithPointerAt(over), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!redWithPointerAt(away), 10000);
    }

    // The month list shows its entries centred, in the list's own 14 px
    // regular font, not in the box's bold 18 px: as the screen shows them.
    void monthListEntriesAreCentredInTheListsFont()
    {
        QComboBox *box = combo();
        QAbstractItemView *list = box->view();
        // Away from the list, so that no entry is painted as hovered.
        QCursor::setPos(m_page->mapToGlobal(QPoint(m_page->width() - 5, m_page->height() - 5)));
        box->showPopup();
        // The popup is a window of its own; grabbing it before it is on the screen would give no
        // text.
        QVERIFY(QTest::qWaitForWindowExposed(list->window()));
        const QFont listFont = list->font();
        QCOMPARE(listFont.pixelSize(), 14);
        QVERIFY(!listFont.bold());

        // An entry that is neither current nor hovered: dark text on white.
        const QModelIndex entry = list->model()->index(box->currentIndex() - 1, 0);
        // Cut to the part inside the viewport, so an entry scrolled out of sight gives an empty
        // rectangle and fails the next check.
        const QRect entryRect = list->visualRect(entry) & list->viewport()->rect();
        QVERIFY(!entryRect.isEmpty());
        // The grab below covers the whole popup window, so the entry's place is mapped from the
        // viewport to that window.
        const QRect shownRect(list->viewport()->mapTo(list->window(), entryRect.topLeft()), entryRect.size());
        QImage shown;
        QRect ink;
        // Keeps the last grab and its ink for the checks below, and succeeds once there is any
        // dark text in the entry.
        const auto look = [&] {
            shown = m_page->screen()->grabWindow(list->window()->winId()).toImage();
            ink = inkBounds(shown.copy(shownRect));
            return ink.isValid();
        };
        QTRY_VERIFY_WITH_TIMEOUT(look(), 10000);
        const QString folder = TestSupport::outputFolder() + QStringLiteral("/calendar");
        QDir().mkpath(folder);
        // Saved before the measurements, so the picture is there to look at when one of them
        // fails.
        QVERIFY(shown.save(folder + QStringLiteral("/month-list.png")));
        box->hidePopup();

        const int leftGap = ink.left();
        // Both gaps count free pixels. In an entry 200 wide with ink from 70 to 129, the left gap
        // is 70 and the right one 200 - 1 - 129 = 70.
        const int rightGap = entryRect.width() - 1 - ink.right();
        QVERIFY2(qAbs(leftGap - rightGap) <= 3,
                 qPrintable(QStringLiteral("%1 px free on the left, %2 px on the right").arg(leftGap).arg(rightGap)));
        // The same text measured in the list's font. Bold 18 px text would be clearly wider and
        // higher, beyond the few pixels allowed for smoothing.
        const QRect textRect = QFontMetrics(listFont).tightBoundingRect(entry.data().toString());
        QVERIFY2(qAbs(ink.width() - textRect.width()) <= 3 && qAbs(ink.height() - textRect.height()) <= 2,
                 qPrintable(QStringLiteral("the text is %1 x %2 px, in the list's font %3 x %4 px")
                                .arg(ink.width())
                                .arg(ink.height())
                                .arg(textRect.width())
                                .arg(textRect.height())));
    }
};

QTEST_MAIN(TestCalendarPage)
#include "tst_calendarpage.moc"
