// The teacher's home page in the main window against the stand-in server:
// what it shows after sign-in, entering a class from a card, switching the
// account, and screenshots of the calendar for a person to look at.

#include "calendar/calendarservices.h"
#include "calendar/form.h"
#include "calendar/kvcourselist.h"
#include "calendar/widget.h"

#include "classroom/kvbasicframe.h"
#include "core/kvconfig.h"
#include "core/kvglobalconfig.h"
#include "core/kvnetworklabelimage.h"
#include "core/kvpushbutton.h"
#include "devserver/devserverfixture.h"
#include "loglines.h"
#include "platform/install/installrecord.h"
#include "modalanswer.h"
#include "widgetlookup.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTranslator>

namespace {

using WidgetLookup::child;

// The request for a month of the teacher's lessons; its hit count tells how often the calendar was
// loaded.
const QString kTeacherTable = QStringLiteral("course/teachertable");

// The cards in list order. An item without a Form would give a null entry, so this is meant for
// lists in which each item holds a card.
QList<Form *> cards(QListWidget *list)
{
    QList<Form *> result;
    for (int i = 0; i < list->count(); ++i)
        result << qobject_cast<Form *>(list->itemWidget(list->item(i)));
    return result;
}

bool picturesShown(QListWidget *list)
{
    // An empty list counts as complete, so callers check the number of cards first.
    const QList<Form *> shown = cards(list);
    return std::all_of(shown.cbegin(), shown.cend(), [](Form *card) { return !card->record().picture.isNull(); });
}

// Returns false when the picture could not be written, which also covers a folder that could not
// be made. Pending events run first so that the shot shows the current state.
bool saveShot(QWidget *widget, const QString &name)
{
    QCoreApplication::processEvents();
    const QString folder = TestSupport::outputFolder() + QStringLiteral("/calendar");
    QDir().mkpath(folder);
    return widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Stands in for the self-update's note after an upgrade: the teacher asks
// for the version page when `askForVersions` is set.
class UpgradeNote : public CalendarServices
{
public:
    // Registers itself as the program's services, so merely creating one puts it in place of
    // whatever was set before.
    explicit UpgradeNote(bool askForVersions)
        : m_ask(askForVersions)
    {
        CalendarServices::setInstance(this);
    }
    ~UpgradeNote() override { CalendarServices::setInstance(nullptr); }
    void showUpgradeFinished(QWidget *parent, const std::function<void()> &showVersionInfo) override
    {
        // Noted before the answer is given, so the list has one entry per call whether or not the
        // version page is asked for.
        parents << parent;
        // Called at once and not later, so the page has already switched when
        // ShowUpgradeInfoPage() returns.
        if (m_ask)
            showVersionInfo();
    }
    QList<QWidget *> parents;

private:
    bool m_ask;
};

} // namespace

// Some tests use a KvCourseList alone, others a whole KvBasicFrame, where the question before
// leaving, the finish dialog or the entered lesson is needed. They share one server, the stored
// settings and the sign-in.
class TestKvCourseList : public QObject
{
    Q_OBJECT

private:
    DevServerFixture m_server;
    // A member because the application keeps a pointer to an installed translator, and a failed
    // check leaves the test function before it is removed.
    QTranslator m_translator;

    // The lesson the server has for a date and start time.
    QJsonObject serverLesson(const QDate &date, const QString &start)
    {
        for (const QJsonObject &lesson : m_server.data().lessons()) {
            // The start time is compared as the server writes it, as a whole range such as
            // "08:00-09:30".
            if (m_server.data().lessonDate(lesson) == date && lesson.value("start_time").toString() == start)
                return lesson;
        }
        // An empty object stands for no match; the caller has to check for it, or the ids it reads
        // would all be 0.
        return QJsonObject();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.isRunning(), qPrintable(m_server.errorString()));
        m_server.signInClient();
    }

    void init() { m_server.resetHttp(); }

    void afterConstruction()
    {
        KvCourseList page(QStringLiteral("mobile"), QStringLiteral("1.0.0"));
        // The page is never shown here, so isVisible() would be false throughout. isVisibleTo()
        // tells what would be seen if the page were shown.
        int visibleButtons = 0;
        for (KvPushButton *button : page.findChildren<KvPushButton *>())
            visibleButtons += button->isVisibleTo(&page);
        // Together with the next check this pins down which one it is: a single visible button,
        // and it is the living course one.
        QCOMPARE(visibleButtons, 1);
        QVERIFY(child<KvPushButton>(&page, "pushButtonLivingCourse")->isVisibleTo(&page));
        // The untranslated text, because no translator is installed in this test.
        QCOMPARE(child<KvPushButton>(&page, "pushButtonLivingCourse")->buttonText(), QStringLiteral("LivingCourse"));
        // A new page starts on the version tab, the same place GoToVersionTab() leads to. Tests
        // that look for a change of page must first go elsewhere.
        QCOMPARE(child<QStackedWidget>(&page, "pageStack")->currentWidget(), child<QWidget>(&page, "page_5"));
        QCOMPARE(child<QTabWidget>(&page, "tabWidget")->currentIndex(), 1);
        QCOMPARE(child<QLabel>(&page, "label_username")->text(), QStringLiteral("王老师"));
        // Compares the address only; whether the picture has arrived is not checked.
        QCOMPARE(child<KvNetworkLabelImage>(&page, "label_head_icon")->imageUrl(),
                 QUrl(m_server.server().httpBaseUrl() + QStringLiteral("pictures/teacher_large.png")));
        for (const char *hidden : {"DetectAssistant", "pushButton_SaveSettings", "pushButton_CancelSettings"})
            QVERIFY(!child<QWidget>(&page, hidden)->isVisibleTo(&page));
        // Measured against its own page and not the window, since that page is not the current one
        // of the stack yet.
        QVERIFY(page.calendarPage()->isVisibleTo(child<QWidget>(&page, "pageMyCourse")));
    }

    void showingTheCalendarReloadsTheMonth()
    {
        KvCourseList page(QStringLiteral("mobile"), QStringLiteral("1.0.0"));
        // The page starts its first load itself. The reply needs the event loop, which runs only
        // inside wait(), so a spy made after the constructor still catches it.
        QSignalSpy finished(page.calendarPage()->GetCourseData(), &CourseOfTeacherInfoData::dataquestfinished);
        QVERIFY(finished.wait(10000));
        QCOMPARE(m_server.http().hits(kTeacherTable), 1);

        page.GotoLivingTable();
        QCOMPARE(child<QStackedWidget>(&page, "pageStack")->currentWidget(), child<QWidget>(&page, "pageMyCourse"));
        // The request goes out through the event loop, so the server's count rises a moment after
        // the page has changed.
        QTRY_COMPARE_WITH_TIMEOUT(m_server.http().hits(kTeacherTable), 2, 10000);

        auto *button = child<KvPushButton>(&page, "pushButtonLivingCourse");
        // The toggles a user would cause by leaving for the settings and coming back. Only the
        // return should ask for the month again, taking the count from 2 to 3.
        page.OnPageButtonToggled(button, false);
        page.OnPageButtonToggled(child<KvPushButton>(&page, "pushButton_setting"), true);
        page.OnPageButtonToggled(button, true);
        QTRY_COMPARE_WITH_TIMEOUT(m_server.http().hits(kTeacherTable), 3, 10000);
    }

    void switchAccountTurnsAutoLoginOffFirst()
    {
        KvBasicFrame frame;
        frame.show();
        // Stored as a check state: 2 is checked and 0 is unchecked.
        KvGlobalConfig::instance()->setValue(QStringLiteral("logins/autoLogin"), 2);
        auto *autoLogin = child<QCheckBox>(frame.courseList(), "checkBox_autoLogin");

        QVariant storedWhenAsked;
        QString question;
        // Prepared before the click, because the dialog keeps mouseClick() from returning until it
        // is closed.
        ModalAnswer::next([&](QWidget *modal) {
            // Read while the question is still open. A look afterwards could not tell whether
            // auto-login went off before the question or only after the answer.
            storedWhenAsked = KvGlobalConfig::instance()->value(QStringLiteral("logins/autoLogin"));
            if (auto *text = modal->findChild<QLabel *>(QStringLiteral("content_label")))
                question = text->text();
            ModalAnswer::click(modal, QStringLiteral("pushButton_Cancel"));
        });
        QTest::mouseClick(child<QPushButton>(frame.courseList(), "pushButton_exit"), Qt::LeftButton);
        // A QVariant that was never set reads as 0 as well, so it is the text compared next that
        // proves the dialog came up.
        QCOMPARE(storedWhenAsked.toInt(), 0);
        QCOMPARE(question, QStringLiteral("Now Exit ?")); // the exit question, not the restart one
        // Declined: the window stays, with auto-login off.
        QVERIFY(frame.isVisible());
        QVERIFY(!autoLogin->isChecked());
        // Cancelling does not bring the 2 back: the stored value stays as it was when the question
        // was asked.
        QCOMPARE(KvGlobalConfig::instance()->value(QStringLiteral("logins/autoLogin")).toInt(), 0);
    }

    // The words beside the icon ("切换账号") do what the icon does.
    void theWordsSwitchTheAccountAsTheIconDoes()
    {
        KvBasicFrame frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        KvGlobalConfig::instance()->setValue(QStringLiteral("logins/autoLogin"), 2);
        auto *words = child<QLabel>(frame.courseList(), "label_switch_account");
        // The same cursor as over the icon tells the teacher that the words can be clicked.
        QCOMPARE(words->cursor().shape(), child<QPushButton>(frame.courseList(), "pushButton_exit")->cursor().shape());

        QString question;
        ModalAnswer::next([&](QWidget *modal) {
            if (auto *text = modal->findChild<QLabel *>(QStringLiteral("content_label")))
                question = text->text();
            ModalAnswer::click(modal, QStringLiteral("pushButton_Cancel"));
        });
        // Returns only after the prepared answer has closed the dialog, so the question can be
        // compared right away.
        QTest::mouseClick(words, Qt::LeftButton);
        QCOMPARE(question, QStringLiteral("Now Exit ?"));
        QCOMPARE(KvGlobalConfig::instance()->value(QStringLiteral("logins/autoLogin")).toInt(), 0);
        QVERIFY(frame.isVisible());
    }

    void settingsFollowTheStoredChoice()
    {
        KvCourseList page(QStringLiteral("mobile"), QStringLiteral("1.0.0"));
        auto *autoLogin = child<QCheckBox>(&page, "checkBox_autoLogin");
        // Written before SettingPrepared(), which copies the stored value into the box.
        KvGlobalConfig::instance()->setValue(QStringLiteral("logins/autoLogin"), 2);
        page.SettingPrepared();
        QVERIFY(autoLogin->isChecked());
        // A click is stored at once, with no save step: 2 becomes 0, and the second click makes it
        // 2 again.
        autoLogin->click();
        QCOMPARE(KvGlobalConfig::instance()->value(QStringLiteral("logins/autoLogin")).toInt(), 0);
        autoLogin->click();
        QCOMPARE(KvGlobalConfig::instance()->value(QStringLiteral("logins/autoLogin")).toInt(), 2);

        page.GoToVersionTab();
        QCOMPARE(child<QStackedWidget>(&page, "pageStack")->currentWidget(), child<QWidget>(&page, "page_5"));
        QCOMPARE(child<QTabWidget>(&page, "tabWidget")->currentIndex(), 1);
    }

    // clang-format off
    void afterAnUpgradeTheNoteLeadsToTheVersionTab_data()
    {
        QTest::addColumn<bool>("upgraded");
        QTest::addColumn<bool>("askForVersions");
        QTest::newRow("upgraded, versions asked for") << true << true;
        QTest::newRow("upgraded, note closed") << true << false;
        QTest::newRow("not upgraded") << false << true;
    }
    // clang-format on

    void afterAnUpgradeTheNoteLeadsToTheVersionTab()
    {
        QFETCH(bool, upgraded);
        QFETCH(bool, askForVersions);
        KvCourseList page(QStringLiteral("mobile"), QStringLiteral("1.0.0"));
        // Away from the version tab, where a new page starts; otherwise its appearance below would
        // prove nothing.
        page.GotoLivingTable();
        {
            // In a block of its own, so the record is written and closed before the page looks at
            // the stored flag.
            InstallRecord record;
            record.setUpgraded(upgraded);
            QVERIFY(record.sync());
        }
        const QString serverUrl = KvConfig::getString(QStringLiteral("HttpUrl"), QStringLiteral("http"));
        // The address must be there beforehand, or its absence after the upgrade would say
        // nothing.
        QVERIFY(!serverUrl.isEmpty());
        // Taken before the call, because an upgrade removes some of these keys.
        const QStringList keys = QSettings(KvConfig::filePath(), QSettings::IniFormat).allKeys();
        UpgradeNote note(askForVersions);
        // Created just before the call, after the preparations that might log something
        // themselves.
        LogLines log;
        page.ShowUpgradeInfoPage();

        // Exactly one note with the page as its parent after an upgrade, and none otherwise.
        QCOMPARE(note.parents, upgraded ? QList<QWidget *>{&page} : QList<QWidget *>());
        QCOMPARE(child<QStackedWidget>(&page, "pageStack")->currentWidget(),
                 child<QWidget>(&page, upgraded && askForVersions ? "page_5" : "pageMyCourse"));
        // Read through a new record, so it is the stored flag that counts. Once cleared, the note
        // does not come again at the next start.
        QVERIFY(!InstallRecord().upgraded());
        // After an upgrade the server addresses go, to be written anew from their defaults.
        QCOMPARE(KvConfig::contains(QStringLiteral("HttpUrl"), QStringLiteral("http")), !upgraded);
        // The keys before and after, as they are written.
        QStringList kept = keys;
        // Rebuilds the list expected after the removal. From the keys "A/x" and "HttpUrl/http"
        // only "A/x" is left.
        kept.erase(std::remove_if(kept.begin(), kept.end(),
                                  [](const QString &key) { return key.startsWith(QLatin1String("HttpUrl/")); }),
                   kept.end());
        // At least one address key must have gone, or the two lines looked for in the log would be
        // the same.
        QVERIFY(kept.size() < keys.size());
        const QStringList lines = log.lines(QtDebugMsg);
        QCOMPARE(lines.contains(keys.join(QStringLiteral(", "))), upgraded);
        QCOMPARE(lines.contains(kept.join(QStringLiteral(", "))), upgraded);
        m_server.pointClientAt();
    }

    // In the program the note is the upgrade's own finish dialog over the
    // course list, and its details button leads to the version tab.
    void inTheMainWindowTheNoteIsTheFinishDialog()
    {
        KvBasicFrame frame;
        frame.GoToCourseList();
        KvCourseList *page = frame.courseList();
        {
            InstallRecord record;
            record.setUpgraded(true);
            QVERIFY(record.sync());
        }
        QString note;
        QWidget *noteParent = nullptr;
        ModalAnswer::next([&](QWidget *modal) {
            // The class name is enough to recognise the dialog, and the test needs no header of
            // the self-update for it.
            note = QString::fromLatin1(modal->metaObject()->className());
            noteParent = modal->parentWidget();
            // A failed check in here leaves only the lambda, not the test function, though Qt Test
            // still counts it as a failure.
            QVERIFY(ModalAnswer::click(modal, QStringLiteral("pushButton_detail")));
        });
        page->ShowUpgradeInfoPage();

        QCOMPARE(note, QStringLiteral("FinishDialog"));
        QCOMPARE(noteParent, page);
        QCOMPARE(child<QStackedWidget>(page, "pageStack")->currentWidget(), child<QWidget>(page, "page_5"));
        m_server.pointClientAt();
    }

    // The main window after sign-in, in Chinese as the teacher sees it.
    void enterAClassFromTheCalendar()
    {
        // Loaded and installed before the window is built, so that its texts are translated as
        // they are made.
        QVERIFY(m_translator.load(TestSupport::programFolder() + QStringLiteral("/OrbelClient.qm")));
        QCoreApplication::installTranslator(&m_translator);
        // Read once, so the steps below agree on the day even if midnight passes during the test.
        const QDate today = QDate::currentDate();

        KvBasicFrame frame;
        frame.GoToCourseList();
        frame.resize(1400, 860);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        Widget *calendar = frame.courseList()->calendarPage();
        auto *list = child<QListWidget>(calendar, "listWidgetCalender");
        auto *grid = child<QTableWidget>(calendar, "tableWidgetCalender");

        // Today's month with today's three lessons.
        QTRY_COMPARE_WITH_TIMEOUT(list->count(), 3, 10000);
        QCOMPARE(child<QComboBox>(calendar, "comboBoxCalender")->currentText(), today.toString("yyyy-MM"));
        // Cards appear before their pictures, so the shot has to wait for the last of them.
        QTRY_VERIFY_WITH_TIMEOUT(picturesShown(list), 10000);
        QVERIFY(saveShot(&frame, QStringLiteral("calendar_today")));

        // A day with several kinds of cards.
        const QDate tomorrow = today.addDays(1);
        QSignalSpy finished(calendar->GetCourseData(), &CourseOfTeacherInfoData::dataquestfinished);
        // On the last day of a month tomorrow lies on the next page: from 31 January the calendar
        // has to turn to February and load it before the day can be found.
        if (tomorrow.month() != today.month()) {
            QTest::mouseClick(child<QPushButton>(calendar, "pushButtonRight"), Qt::LeftButton);
            QVERIFY(finished.wait(10000));
        }
        // Filled in by the search, which gets the bare day number and so finds the day in
        // whichever month is displayed; used again for today further down.
        int row = 0;
        int column = 0;
        QVERIFY(calendar->SearchDayFromTableWidget(tomorrow.day(), row, column));
        // A table receives its clicks through the viewport, and the item's rectangle is in the
        // viewport's coordinates.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          grid->visualItemRect(grid->item(row, column)).center());
        // Compared without waiting: the month is already loaded, so choosing a day fills the list
        // within the click.
        QCOMPARE(list->count(), 4);
        QTRY_VERIFY_WITH_TIMEOUT(picturesShown(list), 10000);
        QVERIFY(saveShot(&frame, QStringLiteral("calendar_day_cards")));

        // The teacher starts today's first lesson.
        if (tomorrow.month() != today.month()) {
            // Turns back to today's month if the page was turned above. wait() needs a new signal,
            // so the one from the first turn does not count.
            QTest::mouseClick(child<QPushButton>(calendar, "pushButtonLeft"), Qt::LeftButton);
            QVERIFY(finished.wait(10000));
        }
        QVERIFY(calendar->SearchDayFromTableWidget(today.day(), row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          grid->visualItemRect(grid->item(row, column)).center());
        QCOMPARE(list->count(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(picturesShown(list), 10000);
        // Fetched only now, because choosing a day fills the list anew and a card taken earlier
        // might be gone.
        Form *first = cards(list).first();
        // The first card is expected to be the lesson at this hour, so the ids compared below also
        // check the order of the cards.
        const QJsonObject lesson = serverLesson(today, QStringLiteral("08:00-09:30"));
        QVERIFY(!lesson.isEmpty());
        QTest::mouseClick(first->findChild<QPushButton *>(QStringLiteral("pushButtonStartClass")), Qt::LeftButton);

        const LessonRecord entered = frame.lastLesson();
        QCOMPARE(entered.planId, lesson.value("plan_id").toInt());
        QCOMPARE(entered.classId, lesson.value("class_id").toInt());
        QCOMPARE(entered.courseId, lesson.value("course_id").toInt());
        QCOMPARE(entered.multiPlay, true);
        // A missing field reads as 0 on both sides and would compare equal, so the ids must also
        // be real ones.
        QVERIFY(entered.planId > 0 && entered.classId > 0 && entered.courseId > 0);
        // The whole record, as the server sent it, with its picture.
        QCOMPARE(entered.sectionName, lesson.value("section_name").toString());
        QVERIFY(!entered.picture.isNull());
        QCoreApplication::removeTranslator(&m_translator);
    }
};

QTEST_MAIN(TestKvCourseList)
#include "tst_kvcourselist.moc"
