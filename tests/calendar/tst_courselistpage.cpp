// The course list page against the stand-in server: paging forward and
// back, the window of page numbers, sorting, kind and status filters, the
// search line, the grid of cards, failed and empty replies, a page closed
// while its reply is under way, and a screenshot of a middle page.

#include "calendar/comboboxlivingcourse.h"
#include "calendar/coursedata.h"
#include "calendar/coursefields.h"
#include "calendar/coursepan.h"
#include "calendar/labellivingcourse.h"
#include "calendar/lineeditlivingcourse.h"
#include "calendar/livingcourselistwidget.h"
#include "calendar/pagebuttons.h"

#include "core/kvimagehelper.h"
#include "core/kvwaitingmask.h"
#include "devserver/devcoursecatalog.h"
#include "devserver/devserverfixture.h"
#include "failedreplies.h"
#include "service/tzhttpfnc.h"
#include "testsupport.h"
#include "widgetlookup.h"

#include "expectnothing.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

namespace {

using WidgetLookup::child;

// The same key selects the endpoint when a fault is injected and when hits or the last parameters
// are read, so all three refer to the same request.
const QString kCourseList = QStringLiteral("teacher/PcCourseList");

// Keeps the order of the cards, so comparing the result with serverPage() checks the sorting as
// well as the content.
QStringList names(const QList<CoursePan *> &cards)
{
    QStringList result;
    for (CoursePan *card : cards)
        result << CourseFields::GetCourseName(card->course());
    return result;
}

// A course list reply of `count` made-up courses, each with `classes` classes.
QByteArray listReply(int count, int classes, int totalPage = 1, const QJsonObject &nums = QJsonObject())
{
    // The names are predictable so that tests can look for them: course i is 8000 + i and called
    // 课程(i + 1), and the classes start again at 900 and 班级1 for every course. A count of 0 leaves
    // the array empty but still present.
    QJsonArray courses;
    for (int i = 0; i < count; ++i) {
        QJsonArray classList;
        for (int c = 0; c < classes; ++c) {
            classList.append(QJsonObject{{"classId", QString::number(900 + c)},
                                         {"className", QStringLiteral("班级%1").arg(c + 1)},
                                         {"sectionNum", 12},
                                         {"sectionName", QStringLiteral("第3课时")}});
        }
        courses.append(QJsonObject{{"courseId", 8000 + i},
                                   {"courseName", QStringLiteral("课程%1").arg(i + 1)},
                                   {"courseType", 2},
                                   {"subname", QString()},
                                   {"classList", classList}});
    }
    // An empty `nums` stands for the default counts, one live course and `count` recorded ones, so
    // a caller cannot use it to send an empty counts object. totalPage goes out as a number and
    // totalSize as a string.
    const QJsonObject reply{
        {"code", 0},
        {"errMsg", QString()},
        {"result",
         QJsonObject{
             {"nums", nums.isEmpty() ? QJsonObject{{"livingNum", 1}, {"recordNum", count}, {"underNum", 0}} : nums},
             {"list",
              QJsonObject{{"totalPage", totalPage}, {"totalSize", QString::number(count)}, {"data", courses}}}}},
    };
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

} // namespace

// Each test, and each data row of a test, gets a fresh page that has already loaded its first
// list, while the server runs on through the whole class. A test acts on the page, calls settle()
// to wait for the answer, and then compares the cards with serverPage(), which works out the
// expected names from the server's own data instead of from the reply.
class TestCourseListPage : public QObject
{
    Q_OBJECT

private:
    DevServerFixture m_server;
    // Declared before the spy that listens to it, so the spy is destroyed first. Tests that
    // replace the page reset the spy by hand in the same order and then make a new one.
    std::unique_ptr<LivingCourseListWidget> m_page;
    std::unique_ptr<QSignalSpy> m_answered;
    // A member because installTranslator() takes no ownership: the object has to stay alive while
    // it is installed.
    QTranslator m_translator;

    // Waits until the page has reported an answer since the last call, and returns false if none
    // comes within 15 seconds. Every action that sends a request needs its own call, or its signal
    // stays in the spy and satisfies the next wait too early.
    bool settle()
    {
        // The count is looked at first because wait() notices just the signals that come after it
        // starts; one that has already been recorded would otherwise cost the full timeout and a
        // false failure.
        const bool answered = m_answered->count() > 0 || m_answered->wait(15000);
        // Drops everything recorded so far, so two signals that came before this point count as
        // one answer.
        m_answered->clear();
        return answered;
    }

    // The names the server has on a page for these filters.
    QStringList serverPage(int page, int type = 0, int status = 0, const QString &keywords = QString(), int sort = 1000)
    {
        // Built anew from the server's data at each call, so the expectation does not pass through
        // HTTP or the page's own parsing.
        const DevCourseCatalog catalog(m_server.data());
        const QVector<QJsonObject> chosen = catalog.select(type, status, keywords, sort);
        QStringList result;
        // Pages count from 1 and the list from 0. With a page length of 10 and 25 matches, page 3
        // would run from index 20 up to 24, cut off by the size; a page past the end gives an
        // empty list.
        for (int i = (page - 1) * CourseData::PageLength;
             i < std::min(int(chosen.size()), page * CourseData::PageLength); ++i)
            result << chosen.at(i).value("courseName").toString();
        return result;
    }

    // The sort value passed on is just the default one, since the order does not change how many
    // courses match.
    int serverPages(int type = 0, int status = 0, const QString &keywords = QString())
    {
        const int size = DevCourseCatalog(m_server.data()).select(type, status, keywords, 1000).size();
        // Rounds up: with a page length of 10, 21 matches would give (21 + 9) / 10 = 3 pages, 20
        // would give 2, and no match gives 0.
        return (size + CourseData::PageLength - 1) / CourseData::PageLength;
    }

    // The numbers on the visible page buttons, the checked one marked with *.
    QString pageBar() const
    {
        // Turns the whole pager into one string, such as "< 1 2* 3 4 5 >", so that a single
        // comparison covers the arrows, the numbers, their order and the checked button. An empty
        // string means that nothing of the pager is visible.
        QStringList shown;
        PageButtons *buttons = m_page->pageButtons();
        // isVisibleTo() asks whether the button would show if the page did, so the result does not
        // depend on the state of the window itself.
        if (buttons->previous()->isVisibleTo(m_page.get()))
            shown << QStringLiteral("<");
        for (int i = 0; i < PageButtons::Count; ++i) {
            QAbstractButton *button = buttons->button(i);
            if (button->isVisibleTo(m_page.get()))
                shown << button->text() + (button->isChecked() ? QStringLiteral("*") : QString());
        }
        if (buttons->next()->isVisibleTo(m_page.get()))
            shown << QStringLiteral(">");
        return shown.join(QLatin1Char(' '));
    }

    // Finds a button by the number it carries now, since the window of numbers slides and the same
    // button stands for different pages over time. The tests click the result directly, so they
    // may ask just for numbers within the current window; others give a null pointer.
    QAbstractButton *pageButton(int number) const
    {
        for (int i = 0; i < PageButtons::Count; ++i) {
            if (m_page->pageButtons()->numberAt(i) == number)
                return m_page->pageButtons()->button(i);
        }
        return nullptr;
    }

    LineEditLivingCourse *searchLine() const { return child<LineEditLivingCourse>(m_page.get(), "lineEditSearch"); }
    // Searches the whole widget tree below the page. Where a mask may go a little after the answer
    // is reported, tests poll this with QTRY_COMPARE instead of reading it once.
    int masks() const { return m_page->findChildren<KvWaitingMask *>().size(); }

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, so a server that did not start is
        // reported once with its own message.
        QVERIFY2(m_server.isRunning(), qPrintable(m_server.errorString()));
        m_server.signInClient();
        // Pictures are cached in the sandbox, which keeps the run away from a cache folder used
        // elsewhere.
        const QString cache = TestSupport::sandbox() + QStringLiteral("/pictures");
        QDir().mkpath(cache);
        KvImageHelper::SetCacheDir(cache);
    }

    void init()
    {
        // Comes before the page's first request so that hit counts start from zero for each test.
        // The request sent below is then hit number 1, which the search tests count on.
        m_server.resetHttp();
        m_page = std::make_unique<LivingCourseListWidget>();
        m_page->resize(1180, 1060);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        // The spy has to exist before the request is sent, or a quick answer could go unrecorded
        // and settle() would time out.
        m_answered = std::make_unique<QSignalSpy>(m_page.get(), &LivingCourseListWidget::emitreceivedata);
        m_page->RequestCourseList();
        QVERIFY(settle());
    }

    void cleanup()
    {
        // The spy goes before the page it is connected to.
        m_answered.reset();
        m_page.reset();
    }

    void firstPageShowsCountsCardsAndPageNumbers()
    {
        const DevCourseCatalog catalog(m_server.data());
        QCOMPARE(names(m_page->cards()), serverPage(1));
        QCOMPARE(m_page->totalPage(), serverPages());
        QCOMPARE(m_page->totalSize(), int(catalog.courses().size()));
        // On page 1 there is no "<", and the window holds five numbers however many pages follow.
        QCOMPARE(pageBar(), QStringLiteral("1* 2 3 4 5 >"));
        // Counted from the catalogue by courseType 1; the comparison yields 0 or 1, which is added
        // up.
        int living = 0;
        for (const QJsonObject &course : catalog.courses())
            living += course.value("courseType").toInt() == 1;
        QCOMPARE(child<QLabel>(m_page.get(), "labelAllNum")->text(), QString::number(catalog.courses().size()));
        QCOMPARE(child<QLabel>(m_page.get(), "labelLivingNum")->text(), QString::number(living));
        // The caption is the English source text because no translator is installed until the
        // screenshot test.
        QCOMPARE(child<QPushButton>(m_page.get(), "pushButtonLivingCourse")->text(),
                 QStringLiteral("Live (%1)").arg(living));
        QTRY_COMPARE(masks(), 0);
    }

    // clang-format off
    void countsAreAddedWhole_data()
    {
        QTest::addColumn<QJsonObject>("nums");
        QTest::addColumn<QStringList>("shown");
        // 2147483000 + 1000 = 2147484000, which is 353 above the largest 32-bit int, so the total
        // has to be formed in a wider type. The expected texts are in the order total, live,
        // recorded, offline.
        QTest::newRow("past the largest int") << QJsonObject{{"livingNum", 2147483000}, {"recordNum", 1000}, {"underNum", 0}}
                                              << QStringList{"2147484000", "2147483000", "1000", "0"};
        // Three times 2147483647 is 6442450941, which no longer fits an unsigned 32-bit number
        // either.
        QTest::newRow("three of the largest") << QJsonObject{{"livingNum", 2147483647}, {"recordNum", 2147483647}, {"underNum", 2147483647}}
                                              << QStringList{"6442450941", "2147483647", "2147483647", "2147483647"};
        // The smallest int is written as -2147483647 - 1 because the literal 2147483648 does not
        // fit an int before the minus sign is applied. Adding -1 then gives -2147483649.
        QTest::newRow("below the smallest") << QJsonObject{{"livingNum", -2147483647 - 1}, {"recordNum", -1}, {"underNum", 0}}
                                            << QStringList{"-2147483649", "-2147483648", "-1", "0"};
    }
    // clang-format on

    // Counts from a broken or hostile server: their sum is shown as it is.
    void countsAreAddedWhole()
    {
        QFETCH(QJsonObject, nums);
        QFETCH(QStringList, shown);
        // The prepared reply is set up before the click, so that the click's request is the one
        // that receives it.
        m_server.http().injectFault(kCourseList, DevFault::rawBody(listReply(3, 1, 1, nums)));
        m_page->ClickAllCourse();
        QVERIFY(settle());
        QCOMPARE(m_page->cards().size(), 3);
        // Labels, buttons, captions and the row's expected texts are parallel lists: index 0 is
        // the total and 1 to 3 are the single kinds. A change to one order has to be made in all
        // four.
        const char *const labels[] = {"labelAllNum", "labelLivingNum", "labelRecordNum", "labelOfflineNum"};
        const char *const buttons[] = {"pushButtonAllCourse", "pushButtonLivingCourse", "pushButtonRecordCourse",
                                       "pushButtonOfflineCourse"};
        const QStringList captions{"All courses", "Live", "Recorded", "Offline"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(child<QLabel>(m_page.get(), labels[i])->text(), shown.at(i));
            QCOMPARE(child<QPushButton>(m_page.get(), buttons[i])->text(),
                     QStringLiteral("%1 (%2)").arg(captions.at(i), shown.at(i)));
        }
    }

    void pagingForwardAndBack()
    {
        const int last = serverPages();
        // A precondition on the server's data: the windows checked below reach page 9 and still
        // expect a ">" after it.
        QVERIFY(last > 12);
        m_page->pageButtons()->next()->click();
        QVERIFY(settle());
        QCOMPARE(m_server.http().lastParams(kCourseList).value("page").toInt(), 2);
        QCOMPARE(names(m_page->cards()), serverPage(2));
        // Centred on page 2 the window would start at 0, so it is pushed right to 1..5.
        QCOMPARE(pageBar(), QStringLiteral("< 1 2* 3 4 5 >"));

        pageButton(5)->click();
        QVERIFY(settle());
        QCOMPARE(names(m_page->cards()), serverPage(5));
        // From here the current page can stand in the middle, with two numbers on either side: 3 4
        // 5 6 7.
        QCOMPARE(pageBar(), QStringLiteral("< 3 4 5* 6 7 >"));

        // 7 can be clicked because the window around page 5 ends there; from page 1 it would have
        // had no button.
        pageButton(7)->click();
        QVERIFY(settle());
        QCOMPARE(pageBar(), QStringLiteral("< 5 6 7* 8 9 >"));

        m_page->pageButtons()->previous()->click();
        QVERIFY(settle());
        // One step back from 7. The request, the cards and the bar must agree on page 6.
        QCOMPARE(m_server.http().lastParams(kCourseList).value("page").toInt(), 6);
        QCOMPARE(names(m_page->cards()), serverPage(6));
        QCOMPARE(pageBar(), QStringLiteral("< 4 5 6* 7 8 >"));
    }

    void quickNextClicksMarkThePageThatIsShown()
    {
        // The second click comes while the first one's page is on its way.
        m_server.http().injectFault(kCourseList, DevFault::delay(400));
        m_page->pageButtons()->next()->click();
        m_page->pageButtons()->next()->click();
        QVERIFY(settle());
        // The spy is content with one signal although two clicks were made, so the test also waits
        // for the masks to go before it reads the page's state.
        QTRY_COMPARE(masks(), 0);
        // Both clicks count: 1 + 1 + 1 = 3, even though page 2 had not arrived when the second was
        // made.
        QCOMPARE(m_page->currentPage(), 3);
        QCOMPARE(names(m_page->cards()), serverPage(3));
        QCOMPARE(pageBar(), QStringLiteral("< 1 2 3* 4 5 >"));

        // A further click shows that the page counts on from the 3 it displays, and that the quick
        // clicks left nothing behind that blocks a new request.
        m_page->pageButtons()->next()->click();
        QVERIFY(settle());
        QCOMPARE(m_server.http().lastParams(kCourseList).value("page").toInt(), 4);
        QCOMPARE(names(m_page->cards()), serverPage(4));
        QCOMPARE(pageBar(), QStringLiteral("< 2 3 4* 5 6 >"));
    }

    void nextOnTheLastPageAndPreviousOnTheFirstSendNothing()
    {
        const int hits = m_server.http().hits(kCourseList);
        // The handler is called directly because the "<" button is hidden on the first page.
        m_page->ClickPushButtonPre();
        QCOMPARE(m_page->currentPage(), 1);
        QTRY_COMPARE(masks(), 0);

        const int last = serverPages();
        // Walk to the end by the last button of each window.
        while (m_page->currentPage() < last) {
            // Two past the current page is the right end of a centred window, and the minimum
            // keeps the last step in range: with 14 pages the walk is 1, 3, 5 and so on to 13,
            // then 14 instead of 15. Each target therefore has a button.
            pageButton(std::min(last, m_page->currentPage() + 2))->click();
            // Also ends the loop when an answer fails to come, since a failed QVERIFY returns from
            // the test.
            QVERIFY(settle());
        }
        QCOMPARE(names(m_page->cards()), serverPage(last));
        // At the end the window stays five wide and is pushed left, so with 14 pages the bar reads
        // "< 10 11 12 13 14*" with no ">".
        QCOMPARE(pageBar(),
                 QStringLiteral("< %1 %2 %3 %4 %5*").arg(last - 4).arg(last - 3).arg(last - 2).arg(last - 1).arg(last));
        const int before = m_server.http().hits(kCourseList);
        m_page->ClickPushButtonNext();
        // Gives a request sent by mistake 200 ms to reach the server before the hits are compared.
        TestSupport::expectNothingFor(200);
        QCOMPARE(m_server.http().hits(kCourseList), before);
        QCOMPARE(m_page->currentPage(), last);
        QVERIFY(before > hits);
    }

    // clang-format off
    void windowOfPageNumbers_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("totalPage");
        QTest::addColumn<QString>("bar");
        // Away from both ends the window is the page plus and minus two: 7 gives 5..9.
        QTest::newRow("12 pages, page 7") << 7 << 12 << "< 5 6 7* 8 9 >";
        // Centred on 11 the window would run to 13, so it is moved left to 8..12. Page 12 gets the
        // same numbers but loses its ">".
        QTest::newRow("12 pages, page 11") << 11 << 12 << "< 8 9 10 11* 12 >";
        QTest::newRow("12 pages, page 12") << 12 << 12 << "< 8 9 10 11 12*";
        QTest::newRow("12 pages, page 2") << 2 << 12 << "< 1 2* 3 4 5 >";
        // With one page or none there is nothing to choose, so even the single number is hidden.
        QTest::newRow("one page") << 1 << 1 << "";
        QTest::newRow("no pages") << 1 << 0 << "";
        // With fewer pages than buttons, the buttons left over are hidden.
        QTest::newRow("three pages") << 1 << 3 << "1* 2 3 >";
        QTest::newRow("five pages, page 5") << 5 << 5 << "< 1 2 3 4 5*";
    }
    // clang-format on

    void windowOfPageNumbers()
    {
        QFETCH(int, page);
        QFETCH(int, totalPage);
        // Feeds the pager directly, without a request, so page totals can be tried that the
        // server's data does not have.
        m_page->pageButtons()->fresh(page, totalPage);
        QTEST(pageBar(), "bar");
    }

    // clang-format off
    void sortingSendsTheOrderAndShowsTheServersOrder_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("sort");
        // The number is the value expected in the request's "sort" field; the default order is
        // 1000, as in serverPage().
        QTest::newRow("most students") << "pushButtonStudentNumMost" << 2000;
        QTest::newRow("most recent") << "pushButtonRecentCourse" << 3000;
    }
    // clang-format on

    void sortingSendsTheOrderAndShowsTheServersOrder()
    {
        QFETCH(QString, button);
        QFETCH(int, sort);
        // Leaves page 1 first, so that the return to page 1 after sorting can be seen.
        pageButton(3)->click();
        QVERIFY(settle());
        child<QPushButton>(m_page.get(), qPrintable(button))->click();
        QVERIFY(settle());
        const QJsonObject sent = m_server.http().lastParams(kCourseList);
        QCOMPARE(sent.value("sort").toInt(), sort);
        QCOMPARE(sent.value("page").toInt(), 1);
        QCOMPARE(names(m_page->cards()), serverPage(1, 0, 0, QString(), sort));
        // Guards the comparison above: if this order gave the same first page as the default one,
        // a sort that had no effect would pass unnoticed.
        QVERIFY(names(m_page->cards()) != serverPage(1));
        QCOMPARE(pageBar(), QStringLiteral("1* 2 3 4 5 >"));

        // Paging on must keep the chosen order, in the request as well as in the cards.
        m_page->pageButtons()->next()->click();
        QVERIFY(settle());
        QCOMPARE(m_server.http().lastParams(kCourseList).value("sort").toInt(), sort);
        QCOMPARE(names(m_page->cards()), serverPage(2, 0, 0, QString(), sort));

        // Clicked from page 2, so this checks the return to page 1 as well as to the default
        // order.
        child<QPushButton>(m_page.get(), "pushButtonDefaultSort")->click();
        QVERIFY(settle());
        QCOMPARE(names(m_page->cards()), serverPage(1));
    }

    void kindAndStatusFilters()
    {
        child<QPushButton>(m_page.get(), "pushButtonRecordCourse")->click();
        QVERIFY(settle());
        QCOMPARE(m_server.http().lastParams(kCourseList).value("type").toInt(), 2);
        QCOMPARE(names(m_page->cards()), serverPage(1, 2));
        for (CoursePan *card : m_page->cards()) {
            QCOMPARE(card->findChild<LabelLivingCourse *>("labelPicture")->badgeText(), QStringLiteral("Record"));
        }
        QCOMPARE(m_page->totalPage(), serverPages(2));

        // On page 2 of the recorded courses, so that the status change below has a page to keep.
        pageButton(2)->click();
        QVERIFY(settle());
        // Another status keeps the page.
        child<ComboBoxLivingCourse>(m_page.get(), "comboBoxStatus")->setCurrentIndex(3);
        QVERIFY(settle());
        // Changing the status leaves the other parts of the query alone: the kind stays 2 and the
        // page stays 2, where a kind button goes back to page 1.
        const QJsonObject sent = m_server.http().lastParams(kCourseList);
        QCOMPARE(sent.value("type").toInt(), 2);
        QCOMPARE(sent.value("status").toInt(), 3);
        QCOMPARE(sent.value("page").toInt(), 2);
        QCOMPARE(names(m_page->cards()), serverPage(2, 2, 3));

        child<QPushButton>(m_page.get(), "pushButtonAllCourse")->click();
        QVERIFY(settle());
        QCOMPARE(m_server.http().lastParams(kCourseList).value("type").toInt(), 0);
        // The button for all courses sets the kind to 0 and the page to 1 but leaves the status at
        // 3, as the combo box still shows it.
        QCOMPARE(names(m_page->cards()), serverPage(1, 0, 3));
    }

    void searchTakesTheTypedWordsLiterally()
    {
        QTest::keyClicks(searchLine(), QStringLiteral("C++ "));
        // What an input method hands over.
        searchLine()->insert(QStringLiteral("编程"));
        TestSupport::expectNothingFor(100);
        // The single hit is the request from init(); typing and inserting have sent nothing.
        QCOMPARE(m_server.http().hits(kCourseList), 1);
        QTest::keyClick(searchLine(), Qt::Key_Return);
        QVERIFY(settle());
        QCOMPARE(m_server.http().lastParams(kCourseList).value("keywords").toString(), QStringLiteral("C++ 编程"));
        const QStringList shown = names(m_page->cards());
        // Without this check an empty result would satisfy the loop below without testing a single
        // name.
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown, serverPage(1, 0, 0, QStringLiteral("C++ 编程")));
        for (const QString &name : shown)
            QVERIFY2(name.contains(QStringLiteral("C++ 编程")), qPrintable(name));

        // Marks that mean something to patterns or to a form body are sent and matched as they are.
        searchLine()->setText(QStringLiteral("50% & a+b"));
        child<QPushButton>(m_page.get(), "pushButtonSearch")->click();
        QVERIFY(settle());
        // "%", "&" and "+" each have a meaning in a form-encoded body, so the text comes back
        // unchanged only if it was encoded on the way out.
        QCOMPARE(m_server.http().lastParams(kCourseList).value("keywords").toString(), QStringLiteral("50% & a+b"));
        // No course matches, which empties both the grid and the page bar.
        QVERIFY(m_page->cards().isEmpty());
        QCOMPARE(pageBar(), QString());

        // Clearing the line shows everything again.
        searchLine()->clear();
        // Emptying the line sends the request by itself, with no Return key or button.
        QVERIFY(settle());
        QCOMPARE(m_server.http().lastParams(kCourseList).value("keywords").toString(), QString());
        QCOMPARE(names(m_page->cards()), serverPage(1));
    }

    void clearingTheSearchLineAsksAgainOnThePageShown()
    {
        pageButton(3)->click();
        QVERIFY(settle());
        // Typing sends nothing; the words typed are what a later request filters by.
        QTest::keyClicks(searchLine(), QStringLiteral("Python"));
        TestSupport::expectNothingFor(100);
        QCOMPARE(m_page->keywords(), QStringLiteral("Python"));
        // Two hits so far: the one from init() and the move to page 3.
        QCOMPARE(m_server.http().hits(kCourseList), 2);
        searchLine()->clear();
        QVERIFY(settle());
        QCOMPARE(m_server.http().hits(kCourseList), 3);
        const QJsonObject sent = m_server.http().lastParams(kCourseList);
        QCOMPARE(sent.value("keywords").toString(), QString());
        // The page is kept at 3 when the line is cleared, so this path does not go back to the
        // first page.
        QCOMPARE(sent.value("page").toInt(), 3);
        QCOMPARE(names(m_page->cards()), serverPage(3));
    }

    void aKindFilterClearsTheSearch()
    {
        searchLine()->setText(QStringLiteral("英语"));
        m_page->ClickSearch();
        QVERIFY(settle());
        child<QPushButton>(m_page.get(), "pushButtonLivingCourse")->click();
        QVERIFY(settle());
        // The kind button drops the words from the query, although they were part of the request
        // before it.
        QCOMPARE(m_server.http().lastParams(kCourseList).value("keywords").toString(), QString());
        // The words stay in the line, to be searched for again.
        QCOMPARE(searchLine()->text(), QStringLiteral("英语"));
        QCOMPARE(names(m_page->cards()), serverPage(1, 1));
        child<QPushButton>(m_page.get(), "pushButtonSearch")->click();
        QVERIFY(settle());
        QCOMPARE(m_server.http().lastParams(kCourseList).value("keywords").toString(), QStringLiteral("英语"));
        // Searching again combines both conditions: kind 1 is still in force and the words are
        // read from the line anew.
        QCOMPARE(names(m_page->cards()), serverPage(1, 1, 0, QStringLiteral("英语")));
    }

    void aSortThatClearsTheSearchLeavesTheLine()
    {
        searchLine()->setText(QStringLiteral("英语"));
        m_page->ClickSearch();
        QVERIFY(settle());
        // Taken after the search was answered, so that the difference below is due to the sort
        // button alone.
        const int hits = m_server.http().hits(kCourseList);
        child<QPushButton>(m_page.get(), "pushButtonRecentCourse")->click();
        QVERIFY(settle());
        // One request, without the words, and nothing sent for the line.
        TestSupport::expectNothingFor(100);
        QCOMPARE(m_server.http().hits(kCourseList), hits + 1);
        QCOMPARE(m_server.http().lastParams(kCourseList).value("keywords").toString(), QString());
        // The page's keywords and the text in the line are separate: the first are emptied while
        // the second stays. Emptying the line itself would send a request of its own, and the
        // count above would be two higher.
        QCOMPARE(m_page->keywords(), QString());
        QCOMPARE(searchLine()->text(), QStringLiteral("英语"));
        QCOMPARE(names(m_page->cards()), serverPage(1, 0, 0, QString(), 3000));
    }

    // clang-format off
    void gridPlacesCardsTwoToARow_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("three courses") << 3;
        QTest::newRow("four courses") << 4;
        QTest::newRow("one course") << 1;
    }
    // clang-format on

    void gridPlacesCardsTwoToARow()
    {
        QFETCH(int, count);
        // Prepared replies give an exact number of cards, odd or even, whatever the server's data
        // holds.
        m_server.http().injectFault(kCourseList, DevFault::rawBody(listReply(count, 1)));
        m_page->ClickAllCourse();
        QVERIFY(settle());
        auto *grid = child<QGridLayout>(m_page.get(), "gridLayoutCourses");
        QCOMPARE(m_page->cards().size(), count);
        for (int i = 0; i < count; ++i) {
            // Filled row by row: card 0 is at (0, 0), card 1 at (0, 1) and card 2 at (1, 0).
            QCOMPARE(grid->itemAtPosition(i / 2, i % 2)->widget(), m_page->cards().at(i));
            QCOMPARE(m_page->cards().at(i)->height(), 195);
        }
        // With an odd count this is the row of the last single card; with an even count it is the
        // first row below the cards. Three cards give row 1, with the filler at (1, 1) and the
        // spacer in row 2; four cards give row 2, which holds the spacer itself.
        const int lastRow = count / 2;
        if (count % 2) {
            QCOMPARE(grid->itemAtPosition(lastRow, 1)->widget()->objectName(), QStringLiteral("gridFiller"));
            QCOMPARE(grid->itemAtPosition(lastRow + 1, 0)->widget()->objectName(), QStringLiteral("gridSpacer"));
        } else {
            QCOMPARE(grid->itemAtPosition(lastRow, 0)->widget()->objectName(), QStringLiteral("gridSpacer"));
        }
        // The cards of the previous reply are gone.
        QTRY_COMPARE(m_page->findChildren<CoursePan *>().size(), count);
    }

    void aCardListsThreeOfItsClasses()
    {
        // Five classes per course, two more than a card lists.
        m_server.http().injectFault(kCourseList, DevFault::rawBody(listReply(2, 5)));
        m_page->ClickAllCourse();
        QVERIFY(settle());
        const QString info = child<QLabel>(m_page->cards().first(), "labelCourseInfo")->text();
        // This colour appears once per listed class, so counting it counts the classes shown.
        QCOMPARE(info.count(QStringLiteral("color:#999999")), 3);
        QVERIFY(info.contains(QStringLiteral("班级3")));
        QVERIFY(!info.contains(QStringLiteral("班级4")));
        QVERIFY(!child<QLabel>(m_page->cards().first(), "labelOstrel10")->isVisibleTo(m_page->cards().first()));
    }

    void namesFromTheServerAreShownAsText()
    {
        QByteArray reply = listReply(1, 1);
        // Changes the bytes of the finished JSON. With one course the name occurs once, and class
        // names start with other characters. The tags test the escaping, and "%2" tests that the
        // name is not taken for a placeholder while the text is put together.
        reply.replace("课程1", "<b>Bold</b> %2");
        m_server.http().injectFault(kCourseList, DevFault::rawBody(reply));
        m_page->ClickAllCourse();
        QVERIFY(settle());
        const QString info = child<QLabel>(m_page->cards().first(), "labelCourseInfo")->text();
        // The label's text is rich text, so the angle brackets have to arrive as entities to be
        // displayed as characters.
        QVERIFY(info.contains(QStringLiteral("&lt;b&gt;Bold&lt;/b&gt; %2")));
    }

    // clang-format off
    void kindBadgeAndProgressBar_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("kind");
        QTest::addColumn<float>("progress");
        QTest::addColumn<QPoint>("probe");
        QTest::addColumn<QString>("colour");
        // The probes are pixels of a label 260 wide and 150 high. Mode 1 rows check the badge in
        // the top right corner, mode 2 rows the progress bar.
        QTest::newRow("recorded badge, top right") << 1 << 2 << 0.f << QPoint(197, 2) << "#26ac3d";
        QTest::newRow("offline badge, top right") << 1 << 3 << 0.f << QPoint(258, 19) << "#4c4781";
        // A seventh of 150 is about 21, so y = 24 lies just below the badge while y = 19 in the
        // row before is still on it.
        QTest::newRow("no badge below the top seventh") << 1 << 3 << 0.f << QPoint(258, 24) << "#ffffff";
        QTest::newRow("live courses carry no badge") << 1 << 1 << 0.f << QPoint(197, 2) << "#ffffff";
        // Half of 260 is 130: x = 60 is inside the filled part, and x = 200 in the next row is
        // beyond it.
        QTest::newRow("half a bar, filled part") << 2 << 1 << 0.5f << QPoint(60, 75) << "#14c33c";
        QTest::newRow("half a bar, empty part") << 2 << 1 << 0.5f << QPoint(200, 75) << "#ffffff";
        QTest::newRow("empty bar") << 2 << 1 << 0.f << QPoint(2, 75) << "#ffffff";
    }
    // clang-format on

    void kindBadgeAndProgressBar()
    {
        QFETCH(int, mode);
        QFETCH(int, kind);
        QFETCH(float, progress);
        QFETCH(QPoint, probe);
        LabelLivingCourse label;
        // A plain white ground makes #ffffff the sign that nothing was painted at the probe.
        label.setStyleSheet(QStringLiteral("background: #ffffff;"));
        label.resize(260, 150);
        label.setMode(mode);
        label.setKind(kind);
        label.setProgress(progress);
        // grab() renders the label into a pixmap, so it does not have to be shown on screen.
        const QImage image = label.grab().toImage();
        QTEST(QColor(image.pixel(probe)).name(), "colour");
    }

    // clang-format off
    void failedAndEmptyRepliesEmptyTheGrid_data()
    {
        QTest::addColumn<DevFault>("fault");
        QTest::addColumn<int>("times");
        // The client repeats a request after an HTTP error, so the fault has to last for the first
        // attempt and all the retries; one fewer and the final retry would get a good list. The
        // other rows are replies that are taken as they come, so once is enough.
        QTest::newRow("HTTP error on every attempt") << DevFault::httpStatus(502) << 1 + TzHttpFnc::DefaultRetries;
        QTest::newRow("refused code") << DevFault::appError(3001, QStringLiteral("登录已过期")) << 1;
        QTest::newRow("not JSON") << DevFault::notJson() << 1;
        QTest::newRow("no result") << DevFault::rawBody(R"({"code":0,"errMsg":""})") << 1;
        QTest::newRow("list without data") << DevFault::rawBody(R"({"code":0,"result":{"nums":{},"list":{"totalPage":"x"}}})") << 1;
        // The default counts in this reply add up to 1 + 0 + 0 = 1, so the row also shows that the
        // counts of an empty list are not taken over.
        QTest::newRow("empty list") << DevFault::rawBody(listReply(0, 0, 0)) << 1;
    }
    // clang-format on

    void failedAndEmptyRepliesEmptyTheGrid()
    {
        QFETCH(DevFault, fault);
        QFETCH(int, times);
        // Starts from page 3 with cards and a full bar, so that there is something to be emptied.
        pageButton(3)->click();
        QVERIFY(settle());
        // Read before the fault, to be compared after it.
        const QString allCount = child<QLabel>(m_page.get(), "labelAllNum")->text();

        m_server.http().injectFault(kCourseList, fault, times);
        m_page->pageButtons()->next()->click();
        QVERIFY(settle());
        QVERIFY(m_page->cards().isEmpty());
        // Polled, because the old card widgets may be destroyed a little later than cards()
        // forgets them.
        QTRY_COMPARE(m_page->findChildren<CoursePan *>().size(), 0);
        QCOMPARE(m_page->totalPage(), 0);
        QCOMPARE(pageBar(), QString());
        QTRY_COMPARE(masks(), 0);
        // The counts stay as the last list had them.
        QCOMPARE(child<QLabel>(m_page.get(), "labelAllNum")->text(), allCount);

        // The filters still work.
        child<QPushButton>(m_page.get(), "pushButtonAllCourse")->click();
        // The total has just fallen to 0, and a filter must still be able to fetch the first page
        // and bring the bar back.
        QVERIFY(settle());
        QCOMPARE(names(m_page->cards()), serverPage(1));
        QVERIFY(!pageBar().isEmpty());
    }

    void aRequestWhileOneRunsLeavesNoMaskBehind()
    {
        // The mask from the first load has to be gone, or the exact counts below would include it.
        QTRY_COMPARE(masks(), 0);
        m_server.http().injectFault(kCourseList, DevFault::delay(300));
        m_page->ClickPushButtonNext();
        // Read without waiting: the mask is up as soon as the click handler returns, and the
        // delayed reply keeps it there.
        QCOMPARE(masks(), 1);
        // A second request during the first must share its mask; a second mask here could be left
        // over when the answer comes.
        m_page->RequestCourseList();
        QCOMPARE(masks(), 1);
        QVERIFY(settle());
        QTRY_COMPARE(masks(), 0);
        QCOMPARE(names(m_page->cards()), serverPage(2));
    }

    void aReplyForAClosedPageIsDropped()
    {
        m_server.http().injectFault(kCourseList, DevFault::delay(300));
        m_page->ClickPushButtonNext();
        // Both are destroyed while the reply is still 300 ms away, the spy before its page.
        m_answered.reset();
        m_page.reset();
        TestSupport::expectNothingFor(600); // past the reply's delay
        // The next page can ask at once.
        m_page = std::make_unique<LivingCourseListWidget>();
        m_answered = std::make_unique<QSignalSpy>(m_page.get(), &LivingCourseListWidget::emitreceivedata);
        m_page->RequestCourseList();
        // Success here shows that the request of the closed page does not hold up a new one.
        QVERIFY(settle());
        QCOMPARE(names(m_page->cards()), serverPage(1));
    }

    void screenshotOfAMiddlePage()
    {
        QVERIFY(m_translator.load(TestSupport::programFolder() + QStringLiteral("/OrbelClient.qm")));
        // Installed before the new page is built, so that the page takes its texts from the
        // translation as it is constructed.
        QCoreApplication::installTranslator(&m_translator);
        // The assignment below destroys the page that init() made, so its spy has to go first.
        m_answered.reset();
        m_page = std::make_unique<LivingCourseListWidget>();
        m_page->resize(1180, 1100);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        m_answered = std::make_unique<QSignalSpy>(m_page.get(), &LivingCourseListWidget::emitreceivedata);
        m_page->RequestCourseList();
        QVERIFY(settle());
        // Page 7 has no button in the first window, 1..5. Going to 5 moves the window to 3..7, and
        // 7 can then be clicked.
        pageButton(5)->click();
        QVERIFY(settle());
        pageButton(7)->click();
        QVERIFY(settle());
        // Confirms that the translation took effect before a picture is made of it.
        QCOMPARE(child<QPushButton>(m_page.get(), "pushButtonSearch")->text(), QStringLiteral("搜索"));
        // The cards' pictures come from the server.
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(m_page->cards().cbegin(), m_page->cards().cend(),
                                             [](CoursePan *card) { return !card->picture().isNull(); }),
                                 10000);
        // No card under the pointer: the shot shows none lit.
        QTest::mouseMove(m_page.get(), QPoint(2, 2));
        const QString folder = TestSupport::outputFolder() + QStringLiteral("/calendar");
        // QPixmap::save() does not create folders, so the path is made beforehand.
        QDir().mkpath(folder);
        // Lets the mouse move and pending repaints take effect before the page is grabbed.
        QCoreApplication::processEvents();
        QVERIFY(m_page->grab().save(folder + QStringLiteral("/course_list_page7.png")));
        QCoreApplication::removeTranslator(&m_translator);
    }
};

// Supplies main() with an application object and runs the slots above. The moc file is included
// below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestCourseListPage)
#include "tst_courselistpage.moc"
