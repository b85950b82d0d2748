// The course page stack against the stand-in server: opening a course from
// its card, the class tabs, the sections with their state and the way into
// a class, the students page by page, going back to the list as it was,
// failed replies, a reply for a course that was left, and a screenshot.

#include "calendar/calendarservices.h"
#include "calendar/coursefields.h"
#include "calendar/coursepan.h"
#include "calendar/customportlets.h"
#include "calendar/livingcourseandteachersectionpages.h"
#include "calendar/livingcourselistwidget.h"
#include "calendar/livingcoursetablewidgetitem.h"
#include "calendar/pagebuttons.h"
#include "calendar/pushbuttonlivingcourse.h"
#include "calendar/teachersectionandsection.h"

#include "core/kvimagehelper.h"
#include "core/kvwaitingmask.h"
#include "devserver/devcoursecatalog.h"
#include "devserver/devserverfixture.h"
#include "busynames.h"
#include "enteredclasses.h"
#include "failedreplies.h"
#include "testsupport.h"
#include "widgetlookup.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTranslator>

namespace {

using WidgetLookup::child;

const QString kCourseList = QStringLiteral("teacher/PcCourseList");
const QString kSections = QStringLiteral("teacher/plans");
const QString kStudents = QStringLiteral("teacher/students");
// The server must get this id as the lecturer, and sections carrying it are the teacher's own.
// Another id, such as 10099 in the section rows, makes a section someone else's.
constexpr int kTeacherId = 10001;

// Class ids count up from 900 and are texts, so 8 classes get "900" to "907" named 1班 to 8班. With
// 0 the course has an empty class list, not a missing one.
QJsonObject courseWithClasses(int classes)
{
    QJsonArray classList;
    for (int c = 0; c < classes; ++c) {
        classList.append(QJsonObject{{"classId", QString::number(900 + c)},
                                     {"className", QStringLiteral("%1班").arg(c + 1)},
                                     {"sectionNum", 10},
                                     {"sectionName", QStringLiteral("第2课时")}});
    }
    return QJsonObject{{"courseId", 8000},
                       {"courseName", QStringLiteral("八个班的课")},
                       {"courseType", 1},
                       {"subname", QStringLiteral("试听")},
                       {"classList", classList}};
}

// A cell without an item reads as an empty text, so a comparison cannot tell it from an empty
// cell.
QStringList rowTexts(QTableWidget *table, int row)
{
    QStringList texts;
    for (int column = 0; column < table->columnCount(); ++column)
        texts << (table->item(row, column) ? table->item(row, column)->text() : QString());
    return texts;
}

} // namespace

// Each case gets a new page stack from init while the server stays the same. A case acts on the
// widgets, waits with settleList or settleDetail until the reply is in, and then compares the
// tables with DevCourseCatalog, which is built from the server's own data, or with the last
// request sent. Faults are injected before the click that sends the request they are meant for.
class TestCourseDetailPage : public QObject
{
    Q_OBJECT

private:
    DevServerFixture m_server;
    std::unique_ptr<LivingCourseAndTeacherSectionPages> m_pages;
    // Watches the list page of the current stack, so it has to be made anew whenever m_pages is
    // replaced.
    std::unique_ptr<QSignalSpy> m_listAnswered;
    // Installed by the screenshot case alone. The other cases compare with untranslated texts such
    // as "Name" and "no setted".
    QTranslator m_translator;

    // Both pages are looked up through m_pages at each call, so the helpers follow when a case
    // replaces the stack.
    LivingCourseListWidget *list() const { return m_pages->listPage(); }
    TeacherSectionAndSection *detail() const { return m_pages->detailPage(); }
    QTableWidget *sectionTable() const { return child<QTableWidget>(detail(), "tableWidgetSections"); }
    QTableWidget *studentTable() const { return child<QTableWidget>(detail(), "tableWidgetStudents"); }

    // Takes a reply that came before the call as well as one still to come. Clearing the spy
    // afterwards makes the next call wait for a new reply, so call this once after each action
    // that reloads the list; a forgotten call would let the next one return too early.
    bool settleList()
    {
        const bool answered = m_listAnswered->count() > 0 || m_listAnswered->wait(15000);
        m_listAnswered->clear();
        return answered;
    }

    // Waits until the detail page has no request under way.
    bool settleDetail()
    {
        // The page holds a waiting mask while a request runs. Without a mask this returns at once,
        // so the action that starts the request must come before the call.
        return QTest::qWaitFor([this] { return detail()->findChildren<KvWaitingMask *>().isEmpty(); }, 15000);
    }

    QStringList cardNames() const
    {
        QStringList names;
        for (CoursePan *card : list()->cards())
            names << CourseFields::GetCourseName(card->course());
        return names;
    }

    // False for an index without a card, since value() then gives null. The current page is
    // compared right after the click, so the switch must happen during the click and not wait for
    // the sections to arrive.
    bool openCard(int index)
    {
        CoursePan *card = list()->cards().value(index);
        if (!card)
            return false;
        QTest::mouseClick(card, Qt::LeftButton);
        return m_pages->stack()->currentWidget() == detail();
    }

    // The checked tab carries a star, so one list comparison covers the names, their order and the
    // selection.
    QStringList tabTexts() const
    {
        QStringList texts;
        for (QAbstractButton *tab : detail()->classTabs()->buttons())
            texts << tab->text() + (tab->isChecked() ? QStringLiteral("*") : QString());
        return texts;
    }

    // Shows a course of our own making on the detail page.
    void showCourse(const QJsonObject &course)
    {
        // The card only carries the course and is gone when this returns. SetCourse comes first,
        // because ResetCoursePan loads whatever course the page has at that moment.
        CoursePan card;
        card.SetData(course);
        detail()->SetCourse(&card);
        detail()->ResetCoursePan();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.isRunning(), qPrintable(m_server.errorString()));
        m_server.signInClient();
        // Pictures are cached in the sandbox, and the folder is made before the cache is pointed
        // at it.
        const QString cache = TestSupport::sandbox() + QStringLiteral("/pictures");
        QDir().mkpath(cache);
        KvImageHelper::SetCacheDir(cache);
    }

    void init()
    {
        m_server.resetHttp();
        m_pages = std::make_unique<LivingCourseAndTeacherSectionPages>();
        // The spy must exist before the event loop runs again. The new list asks for its first
        // page by itself, and a reply arriving unwatched would leave settleList waiting until it
        // times out.
        m_listAnswered = std::make_unique<QSignalSpy>(list(), &LivingCourseListWidget::emitreceivedata);
        m_pages->resize(1180, 1000);
        m_pages->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pages.get()));
        QVERIFY(settleList());
    }

    // Qt Test runs this after a failed case too, so no half-used stack reaches the next one.
    // Pointers that a case has already reset do no harm here.
    void cleanup()
    {
        m_listAnswered.reset();
        m_pages.reset();
    }

    void openingACourseShowsItsSections()
    {
        const DevCourseCatalog catalog(m_server.data());
        CoursePan *card = list()->cards().at(5);
        // Expectations are looked up by the id on the card, not written out, so they hold
        // whichever course stands at this place in the list.
        const QJsonObject course = catalog.course(CourseFields::GetCourseId(card->course()).toInt());
        const QJsonArray classes = course.value("classes").toArray();
        const int firstClass = classes.first().toObject().value("classId").toInt();
        QVERIFY(openCard(5));
        QVERIFY(settleDetail());

        const QJsonObject sent = m_server.http().lastParams(kSections);
        QCOMPARE(sent.value("courseId").toInt(), course.value("courseId").toInt());
        QCOMPARE(sent.value("classId").toInt(), firstClass);
        QCOMPARE(sent.value("lecturerId").toInt(), kTeacherId);
        QCOMPARE(detail()->classId(), firstClass);
        // The page shows at most six tabs: a course with 4 classes has 4, one with 8 has 6.
        QCOMPARE(detail()->classTabs()->buttons().size(), std::min(int(classes.size()), 6));
        QVERIFY(tabTexts().first().endsWith(QLatin1Char('*')));
        QVERIFY(child<QLabel>(detail(), "labelCourseInfo")->text().contains(course.value("courseName").toString()));

        const QJsonArray sections = catalog.sections(course.value("courseId").toInt(), firstClass);
        QCOMPARE(sectionTable()->rowCount(), sections.size());
        // Only name and content are compared. The third column depends on today's date, so its
        // text would change from day to day.
        QCOMPARE(rowTexts(sectionTable(), 0).mid(0, 2),
                 QStringList({sections.first().toObject().value("sectionName").toString(),
                              sections.first().toObject().value("sectionDesc").toString()}));
        QVERIFY(sectionTable()->isVisibleTo(detail()));

        // A course with a single class has no second tab; this part is then skipped.
        if (classes.size() > 1) {
            detail()->classTabs()->buttons().at(1)->click();
            QVERIFY(settleDetail());
            const int second = classes.at(1).toObject().value("classId").toInt();
            QCOMPARE(m_server.http().lastParams(kSections).value("classId").toInt(), second);
            QCOMPARE(detail()->classId(), second);
        }
    }

    void goingBackRestoresTheListWhereItWas()
    {
        // Buttons count from 0, so this one opens page 3 and the next arrow then leads to page 4.
        // The numbers move along: afterwards button 2 stands for page 4 and is the checked one.
        list()->pageButtons()->button(2)->click();
        QVERIFY(settleList());
        list()->pageButtons()->next()->click();
        QVERIFY(settleList());
        QCOMPARE(list()->currentPage(), 4);
        const QStringList before = cardNames();
        // Counted before leaving the list. The same number after coming back shows that the list
        // was kept and not loaded again.
        const int listRequests = m_server.http().hits(kCourseList);

        QVERIFY(openCard(3));
        QVERIFY(settleDetail());
        child<PushButtonLivingCourse>(detail(), "pushButtonBack")->click();
        QCOMPARE(m_pages->stack()->currentWidget(), list());
        QCOMPARE(cardNames(), before);
        QCOMPARE(list()->currentPage(), 4);
        QVERIFY(list()->pageButtons()->button(2)->isChecked());
        QCOMPARE(list()->pageButtons()->numberAt(2), 4);
        QCOMPARE(m_server.http().hits(kCourseList), listRequests);

        // Cards of the next list page open as well.
        list()->pageButtons()->next()->click();
        QVERIFY(settleList());
        QVERIFY(openCard(0));
        QCOMPARE(CourseFields::GetCourseName(detail()->course()), cardNames().first());
    }

    void studentsPageByPage()
    {
        const DevCourseCatalog catalog(m_server.data());
        // Looks for a course whose first class has more than 20 students, so that there are at
        // least three pages and page 2 is a full one in the middle. The loop stops at the match,
        // which leaves that class's students in the variable as the expected values for the rest
        // of the case.
        int index = -1;
        QJsonArray students;
        for (int i = 0; i < list()->cards().size(); ++i) {
            const QJsonObject course = catalog.course(
                CourseFields::GetCourseId(list()->cards().at(i)->course()).toInt());
            if (!catalog.isGenerated(course.value("courseId").toInt()))
                continue;
            students = catalog.students(course.value("classes").toArray().first().toObject().value("classId").toInt());
            if (students.size() > 20) {
                index = i;
                break;
            }
        }
        QVERIFY(index >= 0);
        QVERIFY(openCard(index));
        QVERIFY(settleDetail());
        // Set up before the click, so that exactly one signal for one reply can be checked.
        QSignalSpy received(detail(), &TeacherSectionAndSection::emitreceivedata);
        child<QPushButton>(detail(), "pushButtonStudents")->click();
        QVERIFY(settleDetail());
        QCOMPARE(received.count(), 1);
        QCOMPARE(detail()->mode(), int(TeacherSectionAndSection::StudentsMode));
        QCOMPARE(m_server.http().lastParams(kStudents).value("page").toInt(), 1);
        // The headings are an ordinary first row of the table. A full page therefore has 11 rows,
        // and student n of the page stands in row n, counted from 1.
        QCOMPARE(rowTexts(studentTable(), 0), QStringList({"Name", "Sex", "phone", "Religon", "Signup"}));
        QCOMPARE(studentTable()->rowCount(), 11);
        const QJsonObject first = students.first().toObject();
        QCOMPARE(studentTable()->item(1, 0)->text(), first.value("userName").toString());
        QCOMPARE(studentTable()->item(1, 2)->text(), first.value("mobile").toString());
        // Rounded up at 10 students a page: 21 students give (21 + 9) / 10 = 3 pages.
        const int pages = (students.size() + 9) / 10;
        QCOMPARE(detail()->studentBar()->totalPage(), pages);

        // The arrows ask for their page; the bar says nothing else.
        QSignalSpy asked(detail()->studentBar(), &CustomPortlets::requestandshowdata);
        QSignalSpy previous(detail()->studentBar(), &CustomPortlets::clickpre);
        QSignalSpy next(detail()->studentBar(), &CustomPortlets::clicknext);
        detail()->studentBar()->pageButtons()->next()->click();
        QVERIFY(settleDetail());
        QCOMPARE(m_server.http().lastParams(kStudents).value("page").toInt(), 2);
        // Page 2 begins with the eleventh student, index 10 in the whole list.
        QCOMPARE(studentTable()->item(1, 0)->text(), students.at(10).toObject().value("userName").toString());
        detail()->studentBar()->pageButtons()->previous()->click();
        QVERIFY(settleDetail());
        QCOMPARE(m_server.http().lastParams(kStudents).value("page").toInt(), 1);
        QCOMPARE(asked.count(), 2);
        QCOMPARE(previous.count(), 0);
        QCOMPARE(next.count(), 0);

        // A student without a sex set says so.
        for (int row = 1; row < studentTable()->rowCount(); ++row) {
            // The previous arrow has led back to page 1, so row 1 is student 0 again and the row
            // less one is the index into the whole list.
            if (students.at(row - 1).toObject().value("sex").toString().isEmpty())
                QCOMPARE(studentTable()->item(row, 1)->text(), QStringLiteral("no setted"));
        }

        // Another course opens on the students again, from page 1.
        child<PushButtonLivingCourse>(detail(), "pushButtonBack")->click();
        // Any card but the one opened before will do.
        QVERIFY(openCard(index == 0 ? 1 : 0));
        QVERIFY(settleDetail());
        QCOMPARE(m_server.http().lastParams(kStudents).value("page").toInt(), 1);
        QCOMPARE(m_pages->stack()->currentWidget(), detail());
        QCOMPARE(child<QStackedWidget>(detail(), "stackedWidgetDetail")->currentWidget()->objectName(),
                 QStringLiteral("pageStudents"));
    }

    void aCourseWithEightClassesGetsSixTabs()
    {
        m_pages->RecieveChangedPageSignal(0);
        showCourse(courseWithClasses(8));
        QVERIFY(settleDetail());
        // Classes 7 and 8 get no tab, and the first class is chosen without a click.
        QCOMPARE(tabTexts(), QStringList({"1班*", "2班", "3班", "4班", "5班", "6班"}));
        QCOMPARE(detail()->classId(), 900);
        int width = 0;
        for (QAbstractButton *tab : detail()->classTabs()->buttons()) {
            QCOMPARE(tab->height(), 35);
            width += tab->width();
        }
        // The reported width has to be the plain sum of the tabs, with no gaps between them.
        QCOMPARE(detail()->tabsWidth(), width);
        QCOMPARE(child<QLabel>(detail(), "labelCourseInfo")->text().count(QStringLiteral("color:#999999")), 3);

        // A course without classes asks for no class of the one before.
        showCourse(courseWithClasses(0));
        QVERIFY(settleDetail());
        QVERIFY(detail()->classTabs()->buttons().isEmpty());
        // Without a class the id goes back to 0. If it stayed at 900, the page could still ask for
        // the sections of the course shown before.
        QCOMPARE(detail()->classId(), 0);
    }

    void classTabsPaintTheirState()
    {
        // The button has no text, so the sampled points show nothing but border and fill. Column
        // 60 is the middle of the 120 pixel width, away from both side edges.
        PushButtonLivingCourse tab;
        tab.setMode(PushButtonLivingCourse::TabMode);
        tab.setCheckable(true);
        tab.resize(120, 35);
        tab.setChecked(true);
        QImage image = tab.grab().toImage();
        // The checked tab has an orange band along its top: row 2 lies inside it, and row 6 is
        // already the white fill.
        QCOMPARE(QColor(image.pixel(60, 2)).name(), QStringLiteral("#fe8135"));
        QCOMPARE(QColor(image.pixel(60, 6)).name(), QStringLiteral("#ffffff"));
        QCOMPARE(QColor(image.pixel(0, 20)).name(), QStringLiteral("#dddddd"));
        tab.setChecked(false);
        image = tab.grab().toImage();
        // Unchecked, the orange is gone: the top row has the same grey as the side edge had, and
        // the fill is a light grey.
        QCOMPARE(QColor(image.pixel(60, 0)).name(), QStringLiteral("#dddddd"));
        QCOMPARE(QColor(image.pixel(60, 6)).name(), QStringLiteral("#fafafa"));
    }

    // clang-format off
    void stateOfASection_data()
    {
        QTest::addColumn<int>("teacherId");
        QTest::addColumn<int>("courseType");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("startTime");
        QTest::addColumn<QString>("text");
        // 551 means the cell can be entered, 552 that it can be continued, and 0 neither. The case
        // turns the number into the two flags and the plan id it expects.
        QTest::addColumn<int>("role");
        const QString today = QStringLiteral("2019-03-05 19:00:00");
        // A section of another teacher shows its start time and offers no way in, even when it is
        // live today.
        QTest::newRow("another teacher's live section today") << 10099 << 1 << 1 << today << today << 0;
        QTest::newRow("live today, status 1") << kTeacherId << 1 << 1 << today << "Entry" << 551;
        QTest::newRow("live today, status 2") << kTeacherId << 1 << 2 << today << "Continue" << 552;
        // Status 3 offers a way in although the day is past.
        QTest::newRow("live yesterday, status 3") << kTeacherId << 1 << 3 << "2019-03-04 19:00:00" << "Review" << 552;
        // An empty text, not the start time: for the teacher's own live section of today, a status
        // without an action leaves the cell blank.
        QTest::newRow("live today, status 4") << kTeacherId << 1 << 4 << today << "" << 0;
        QTest::newRow("live today, status 0") << kTeacherId << 1 << 0 << today << "" << 0;
        QTest::newRow("live yesterday, status 4") << kTeacherId << 1 << 4 << "2019-03-04 19:00:00" << "" << 0;
        QTest::newRow("another teacher's, status 4") << 10099 << 1 << 4 << today << today << 0;
        QTest::newRow("live tomorrow") << kTeacherId << 1 << 1 << "2019-03-06 19:00:00" << "2019-03-06 19:00:00" << 0;
        // A start time that cannot be read as a date is shown as it stands; an empty one, in the
        // next row, becomes "notime".
        QTest::newRow("no valid date") << kTeacherId << 1 << 1 << "someday" << "someday" << 0;
        QTest::newRow("no start time") << kTeacherId << 1 << 1 << "" << "notime" << 0;
        // Only course type 1 gets an action; with the same teacher, day and status, types 2 and 3
        // show the time.
        QTest::newRow("recorded today") << kTeacherId << 2 << 1 << today << today << 0;
        QTest::newRow("offline today") << kTeacherId << 3 << 1 << today << today << 0;
    }
    // clang-format on

    void stateOfASection()
    {
        QFETCH(int, teacherId);
        QFETCH(int, courseType);
        QFETCH(int, status);
        QFETCH(QString, startTime);
        QFETCH(int, role);
        // The row has to exist first, because AddSectionRow fills the row it is given.
        sectionTable()->setRowCount(1);
        const QJsonObject section{
            {"sectionName", "第1课时"}, {"sectionDesc", "开篇"}, {"startTime", startTime}, {"teacherId", teacherId},
            {"courseType", courseType}, {"status", status},      {"planId", 7123}};
        // With the day passed in, the dates in the rows keep their meaning whenever the case runs.
        detail()->AddSectionRow(section, 0, QDate(2019, 3, 5));
        QTableWidgetItem *state = sectionTable()->item(0, 2);
        QVERIFY(dynamic_cast<LivingCourseTableWidgetItem *>(state));
        QTEST(state->text(), "text");
        QCOMPARE(state->data(LivingCourseTableWidgetItem::EnterableRole).toBool(), role == 551);
        QCOMPARE(state->data(LivingCourseTableWidgetItem::ContinuableRole).toBool(), role == 552);
        // A cell that leads nowhere carries no plan id, so a click on it has nothing to open.
        QCOMPARE(state->data(LivingCourseTableWidgetItem::PlanIdRole).toInt(), role ? 7123 : 0);
        QCOMPARE(sectionTable()->item(0, 0)->text(), QStringLiteral("第1课时"));
        // Name and content are dark grey; the state column keeps the table's own colour.
        QCOMPARE(sectionTable()->item(0, 0)->foreground().color().name(), QStringLiteral("#333333"));
        QCOMPARE(sectionTable()->item(0, 1)->foreground().color().name(), QStringLiteral("#333333"));
        // An invalid value means that no colour was set on the item, which is not the same as one
        // set to the table's colour.
        QVERIFY(!state->data(Qt::ForegroundRole).isValid());
    }

    void anEnterableSectionEntersItsClass()
    {
        m_pages->RecieveChangedPageSignal(0);
        showCourse(courseWithClasses(2));
        // The page's own section reply must be in before rows are added by hand, or it would
        // replace them afterwards.
        QVERIFY(settleDetail());
        EnteredClasses entered;
        sectionTable()->setRowCount(2);
        // No day is passed here, so the section is judged by the real date and must start today to
        // be enterable.
        detail()->AddSectionRow(QJsonObject{{"startTime", QDate::currentDate().toString("yyyy-MM-dd 08:00:00")},
                                            {"teacherId", kTeacherId},
                                            {"courseType", 1},
                                            {"status", 1},
                                            {"planId", 7002}},
                                0);
        detail()->AddSectionRow(QJsonObject{{"startTime", "2999-01-01 08:00:00"},
                                            {"teacherId", kTeacherId},
                                            {"courseType", 1},
                                            {"status", 1},
                                            {"planId", 7003}},
                                1);
        // A table takes mouse clicks on its viewport, and visualItemRect gives viewport
        // coordinates, so the two belong together. The row in the year 2999 is clicked first,
        // while the count is still zero.
        QTest::mouseClick(sectionTable()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          sectionTable()->visualItemRect(sectionTable()->item(1, 2)).center());
        QCOMPARE(entered.count(), 0);
        // A table item is no QObject by itself, so qobject_cast cannot start from it. The cast
        // also gives the type whose signal is watched.
        auto *enterable = dynamic_cast<LivingCourseTableWidgetItem *>(sectionTable()->item(0, 2));
        QVERIFY(enterable);
        QSignalSpy asked(enterable, &LivingCourseTableWidgetItem::wenttoclassroom);
        QTest::mouseClick(sectionTable()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          sectionTable()->visualItemRect(enterable).center());
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.first().first().toInt(), 7002);
        QCOMPARE(entered.count(), 1);
        // Only the plan id comes from the clicked row. Class 900 and course 8000 are those of the
        // course on the page, so the record joins the two sources.
        const LessonRecord record = entered.first();
        QCOMPARE(record.planId, 7002);
        QCOMPARE(record.classId, 900);
        QCOMPARE(record.courseId, 8000);
        QCOMPARE(record.userType, 1);

        // Plan id 0, which is also what cells without an action hold, must enter no class.
        detail()->WentToClassRoom(0);
        QCOMPARE(entered.count(), 1);
    }

    // clang-format off
    void failedRepliesEmptyTheTables_data()
    {
        FailedReplies::addRows();
    }
    // clang-format on

    void failedRepliesEmptyTheTables()
    {
        QFETCH(DevFault, fault);
        QFETCH(int, times);
        // Set before the course is opened, since opening it sends the section request at once.
        m_server.http().injectFault(kSections, fault, times);
        QVERIFY(openCard(4));
        QVERIFY(settleDetail());
        QCOMPARE(sectionTable()->rowCount(), 0);
        QVERIFY(!sectionTable()->isVisibleTo(detail()));

        // The page stays usable: the students come, then fail in their turn.
        child<QPushButton>(detail(), "pushButtonStudents")->click();
        QVERIFY(settleDetail());
        // More than the heading row: at least one student has come.
        QVERIFY(studentTable()->rowCount() > 1);
        m_server.http().injectFault(kStudents, fault, times);
        // Clicking the button of the part already shown asks again, which is how the second
        // failure is brought about.
        child<QPushButton>(detail(), "pushButtonStudents")->click();
        QVERIFY(settleDetail());
        // After a failure even the headings and columns go. An empty but valid reply keeps the
        // heading row, as studentsWithMissingFields checks.
        QCOMPARE(studentTable()->rowCount(), 0);
        QCOMPARE(studentTable()->columnCount(), 0);
        QCOMPARE(detail()->studentBar()->totalPage(), 0);
        QVERIFY(!detail()->studentBar()->pageButtons()->next()->isVisibleTo(detail()));

        // The section fault has been used up by the opening, so this request gets a proper reply
        // and the hidden table comes back.
        child<QPushButton>(detail(), "pushButtonSections")->click();
        QVERIFY(settleDetail());
        QVERIFY(sectionTable()->rowCount() > 0);
        QVERIFY(sectionTable()->isVisibleTo(detail()));
    }

    // clang-format off
    void emptyAndMalformedSections_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty list") << QByteArray(R"({"code":0,"result":{"totalPage":1,"data":[]}})");
        QTest::newRow("no result") << QByteArray(R"({"code":0,"errMsg":""})");
        // Here the list is an object, and in the next row a list without objects. Both must end
        // like an empty list, with no rows at all.
        QTest::newRow("data not a list") << QByteArray(R"({"code":0,"result":{"data":{"sectionName":"x"}}})");
        QTest::newRow("no objects in the list") << QByteArray(R"({"code":0,"result":{"data":[1,"two",null]}})");
    }
    // clang-format on

    void emptyAndMalformedSections()
    {
        QFETCH(QByteArray, body);
        m_server.http().injectFault(kSections, DevFault::rawBody(body));
        QVERIFY(openCard(1));
        QVERIFY(settleDetail());
        QCOMPARE(sectionTable()->rowCount(), 0);
    }

    void studentsWithMissingFields()
    {
        QVERIFY(openCard(4));
        QVERIFY(settleDetail());
        // The body mixes the odd cases: a page count sent as text, an entry that is no object, a
        // student with only a name, and one whose phone is a number.
        m_server.http().injectFault(
            kStudents,
            DevFault::rawBody(
                R"({"code":0,"result":{"totalPage":"3","data":[{"userName":"甲"},5,{"sex":"女","mobile":13900000000}]}})"));
        child<QPushButton>(detail(), "pushButtonStudents")->click();
        QVERIFY(settleDetail());
        // The heading and two students; the entry 5 is skipped and leaves no blank row.
        QCOMPARE(studentTable()->rowCount(), 3);
        QCOMPARE(rowTexts(studentTable(), 1), QStringList({"甲", "no setted", "", "", ""}));
        // The phone sent as a number must show all its digits, not a rounded or exponent form.
        QCOMPARE(rowTexts(studentTable(), 2), QStringList({"", "女", "13900000000", "", ""}));
        QCOMPARE(detail()->studentBar()->totalPage(), 3);

        m_server.http().injectFault(kStudents, DevFault::rawBody(R"({"code":0,"result":{"totalPage":0,"data":[]}})"));
        child<QPushButton>(detail(), "pushButtonStudents")->click();
        QVERIFY(settleDetail());
        // No students is a valid answer, so the headings stay, while the next arrow is hidden
        // because there is no page to go to.
        QCOMPARE(studentTable()->rowCount(), 1);
        QCOMPARE(rowTexts(studentTable(), 0), QStringList({"Name", "Sex", "phone", "Religon", "Signup"}));
        QVERIFY(!detail()->studentBar()->pageButtons()->next()->isVisibleTo(detail()));
    }

    void aReplyForACourseThatWasLeftIsDropped()
    {
        const DevCourseCatalog catalog(m_server.data());
        // Long enough for the case to go back and open another course while the first reply is
        // still on its way.
        m_server.http().injectFault(kSections, DevFault::delay(500));
        QVERIFY(openCard(0));
        child<PushButtonLivingCourse>(detail(), "pushButtonBack")->click();
        QVERIFY(openCard(6));
        const QJsonObject course = catalog.course(CourseFields::GetCourseId(detail()->course()).toInt());
        QVERIFY(catalog.isGenerated(course.value("courseId").toInt()));
        // Two hits show that the second course was asked for as well and not lost to the request
        // already running. Settling before that could end with the wrong request.
        QTRY_COMPARE_WITH_TIMEOUT(m_server.http().hits(kSections), 2, 10000);
        QVERIFY(settleDetail());
        const int classId = course.value("classes").toArray().first().toObject().value("classId").toInt();
        QCOMPARE(m_server.http().lastParams(kSections).value("courseId").toInt(), course.value("courseId").toInt());
        QCOMPARE(sectionTable()->rowCount(), catalog.sections(course.value("courseId").toInt(), classId).size());
        // The row count alone could match by chance, so the content of the first section is
        // compared with that of the second course too.
        QCOMPARE(sectionTable()->item(0, 1)->text(),
                 catalog.sections(course.value("courseId").toInt(), classId)
                     .first()
                     .toObject()
                     .value("sectionDesc")
                     .toString());
    }

    void aReplyForAClosedStackIsDropped()
    {
        m_server.http().injectFault(kSections, DevFault::delay(300));
        QVERIFY(openCard(0));
        // The spy watches a page of the stack, so it goes first. The section reply is still held
        // back when the stack is destroyed.
        m_listAnswered.reset();
        m_pages.reset();
        // The closed page's reply still comes, and frees the section request.
        QTRY_VERIFY_WITH_TIMEOUT(BusyNames::isFree(QStringLiteral("CourseSection")), 10000);
        // A page of its own, without a stack, sends the same kind of request. It could not if the
        // closed page had left the name taken.
        TeacherSectionAndSection page;
        page.show();
        CoursePan card;
        card.SetData(courseWithClasses(1));
        page.SetCourse(&card);
        page.ResetCoursePan();
        QVERIFY(QTest::qWaitFor([&] { return page.findChildren<KvWaitingMask *>().isEmpty(); }, 10000));
        // The last request is for the course made here, 8000, so it came from the new page and not
        // from the closed one.
        QCOMPARE(m_server.http().lastParams(kSections).value("courseId").toInt(), 8000);
    }

    void screenshotOfACourse()
    {
        QVERIFY(m_translator.load(TestSupport::programFolder() + QStringLiteral("/OrbelClient.qm")));
        // Installed before the new stack is built, so that texts set while building come out
        // translated. The stack from init was built without it and is replaced.
        QCoreApplication::installTranslator(&m_translator);
        m_listAnswered.reset();
        m_pages = std::make_unique<LivingCourseAndTeacherSectionPages>();
        m_listAnswered = std::make_unique<QSignalSpy>(list(), &LivingCourseListWidget::emitreceivedata);
        m_pages->resize(1180, 900);
        m_pages->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pages.get()));
        QVERIFY(settleList());
        // A live course under way, with several classes.
        child<QPushButton>(list(), "pushButtonLivingCourse")->click();
        QVERIFY(settleList());
        child<QComboBox>(list(), "comboBoxStatus")->setCurrentIndex(1);
        QVERIFY(settleList());
        const DevCourseCatalog catalog(m_server.data());
        // Takes the first generated course with at least three classes, so that the screenshot
        // shows several tabs.
        int index = -1;
        for (int i = 0; i < list()->cards().size() && index < 0; ++i) {
            const QJsonObject course = catalog.course(
                CourseFields::GetCourseId(list()->cards().at(i)->course()).toInt());
            if (catalog.isGenerated(course.value("courseId").toInt()) && course.value("classes").toArray().size() >= 3)
                index = i;
        }
        QVERIFY(index >= 0);
        // Pictures are not covered by settleList, which waits only for the list itself, so this
        // one is waited for separately.
        QTRY_VERIFY_WITH_TIMEOUT(!list()->cards().at(index)->picture().isNull(), 10000);
        QVERIFY(openCard(index));
        QVERIFY(settleDetail());
        const QString folder = TestSupport::outputFolder() + QStringLiteral("/calendar");
        QDir().mkpath(folder);
        // Lets pending layout and paint events run first, so the grab shows the finished page.
        QCoreApplication::processEvents();
        QVERIFY(m_pages->grab().save(folder + QStringLiteral("/course_detail_sections.png")));
        child<QPushButton>(detail(), "pushButtonStudents")->click();
        QVERIFY(settleDetail());
        QCoreApplication::processEvents();
        QVERIFY(m_pages->grab().save(folder + QStringLiteral("/course_detail_students.png")));
        // Later cases would otherwise see translated texts and fail their comparisons.
        QCoreApplication::removeTranslator(&m_translator);
    }
};

QTEST_MAIN(TestCourseDetailPage)
#include "tst_coursedetailpage.moc"
