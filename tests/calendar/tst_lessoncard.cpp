// The lesson card: its button for each lesson state and role, how it shapes
// the texts, a picture that arrives after the card is shown, and the
// overlays of its picture label.

#include "calendar/calendarservices.h"
#include "calendar/form.h"
#include "calendar/kvlabel.h"
#include "calendar/lessonjson.h"

#include "core/kvimagehelper.h"
#include "devserver/devserverfixture.h"
#include "enteredclasses.h"
#include "testsupport.h"

#include <QDir>
#include <QLayout>
#include <QPushButton>
#include <QTest>

namespace {

// A record with the fields the button depends on. The three ids differ, so a mix-up between them
// would show, and the status is a text that no known state uses for its button.
LessonRecord lessonRecord(int userType, const QString &type, const QString &courseType,
                          const QString &status = QStringLiteral("状态"))
{
    LessonRecord record;
    record.userType = userType;
    record.type = type;
    record.courseType = courseType;
    record.status = status;
    record.planId = 7001;
    record.classId = 301;
    record.courseId = 501;
    record.multiPlay = true;
    return record;
}

// Found by its object name, which is therefore part of what these tests rely on; a renamed button
// would give null here.
QPushButton *enterButton(Form &card)
{
    return card.findChild<QPushButton *>(QStringLiteral("pushButtonStartClass"));
}

QString courseInfo(Form &card)
{
    // The label's raw text, with markup and escapes as the card wrote them, not what is seen on
    // the screen.
    return card.findChild<QLabel *>(QStringLiteral("labelCourseInfo"))->text();
}

KvLabel *pictureLabel(Form &card)
{
    return card.findChild<KvLabel *>(QStringLiteral("labelPicture"));
}

} // namespace

// Most tests fill a card straight from a record and need no server; only the late picture starts
// one of its own. The expected texts are the untranslated ones, because no translator is
// installed.
class TestLessonCard : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void buttonFollowsStateAndRole_data()
    {
        QTest::addColumn<int>("userType");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("courseType");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");

        QTest::newRow("teacher, new") << 1 << "0" << "1" << "Start Class" << true;
        QTest::newRow("teacher, ready") << 1 << "1" << "1" << "Start Class" << true;
        QTest::newRow("teacher, running") << 1 << "2" << "1" << "Continue" << true;
        QTest::newRow("teacher, paused") << 1 << "3" << "1" << "Continue" << true;
        // The one state that disables an online lesson's button, for teachers and managers alike.
        QTest::newRow("teacher, not begun") << 1 << "4" << "1" << "Not Begin" << false;
        // A number with no text of its own falls back to the record's status, and the button can
        // still be pressed.
        QTest::newRow("teacher, unknown state") << 1 << "7" << "1" << "状态" << true;
        // Text that is no number gives the same result as state 0.
        QTest::newRow("teacher, state not a number") << 1 << "abc" << "1" << "Start Class" << true;
        // Course type 3 decides before the state does: state 2 alone would read "Continue".
        QTest::newRow("teacher, offline") << 1 << "2" << "3" << "Offline Class" << false;
        QTest::newRow("teacher, offline not begun") << 1 << "4" << "3" << "Offline Class" << false;
        QTest::newRow("manager, not begun") << 2 << "4" << "1" << "Not Begin" << false;
        QTest::newRow("manager, new") << 2 << "0" << "1" << "ManageClass" << true;
        // Being offline stops only the teacher; a manager keeps an enabled button.
        QTest::newRow("manager, offline") << 2 << "2" << "3" << "ManageClass" << true;
    }
    // clang-format on

    void buttonFollowsStateAndRole()
    {
        QFETCH(int, userType);
        QFETCH(QString, type);
        QFETCH(QString, courseType);
        Form card;
        // A named, changeable copy, because SetLesson() shortens texts in the record it is given.
        LessonRecord record = lessonRecord(userType, type, courseType);
        card.SetLesson(record);
        QTEST(enterButton(card)->text(), "text");
        QTEST(enterButton(card)->isEnabled(), "enabled");
    }

    // The button sits high in its column, 70 pixels of room below it.
    void buttonSitsAboveTheBottomMargin()
    {
        Form card;
        LessonRecord record = lessonRecord(1, "0", "1");
        card.SetLesson(record);
        card.resize(1021, 160);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QWidget *column = enterButton(card)->parentWidget();
        QCOMPARE(column->layout()->contentsMargins().bottom(), 70);
        const QRect button = enterButton(card)->geometry();
        // In a column 160 pixels high the button must end above pixel row 90, and by the next
        // check its centre must lie above row 80.
        QVERIFY2(button.bottom() < column->height() - 70, qPrintable(QString::number(button.bottom())));
        QVERIFY(button.center().y() < column->height() / 2);
    }

    // The time column shows a lesson's whole time: nothing of it reaches the
    // column's right edge.
    void timeColumnHoldsTheWholeTime()
    {
        Form card;
        LessonRecord record = lessonRecord(1, "0", "1");
        record.startTime = QStringLiteral("10:00-11:30");
        card.SetLesson(record);
        card.resize(1021, 103);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        const QLabel *time = card.findChild<QLabel *>(QStringLiteral("labelTime"));
        // Taken through the card, so the picture includes the background behind the time.
        const QImage shot = card.grab(time->geometry()).toImage();
        const auto inked = [&shot](int x) {
            for (int y = 0; y < shot.height(); ++y) {
                // Darker than middle grey counts as ink, so a light background and the faint edges
                // of letters do not.
                if (qGray(shot.pixel(x, y)) < 128)
                    return true;
            }
            return false;
        };
        // The rightmost inked column so far; it stays -1 when nothing is drawn.
        int last = -1;
        for (int x = 0; x < shot.width(); ++x) {
            if (inked(x))
                last = x;
        }
        // Blank output would also keep clear of the edge, so some ink has to be found first.
        QVERIFY(last > 0);
        // Leaves at least four clear columns at the right: in a picture 100 wide the last ink may
        // be at 95. Text that was cut off would run up to the edge.
        QVERIFY2(last < shot.width() - 4, qPrintable(QStringLiteral("%1 of %2").arg(last).arg(shot.width())));
        const QString folder = TestSupport::outputFolder() + QStringLiteral("/calendar");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(card.grab().save(folder + QStringLiteral("/lesson_card.png")));
    }

    void shapesTexts()
    {
        Form card;
        LessonRecord record = lessonRecord(1, "0", "1");
        // 21 characters, one more than a title may have: the first twenty stay, four dots follow
        // and the last character goes.
        record.title = QStringLiteral("一二三四五六七八九十一二三四五六七八九十廿");
        // Twenty letters are already enough for the description to get its dots, although all
        // twenty are still shown.
        record.sectionDesc = QStringLiteral("abcdefghijklmnopqrst");
        // The section name loses its first and last character for display, which leaves "3"; the
        // class name below loses only its last.
        record.sectionName = QStringLiteral("第3章");
        record.className = QStringLiteral("三年级一班");
        record.num = QStringLiteral("16");
        card.SetLesson(record);

        const QString info = courseInfo(card);
        QVERIFY2(info.contains(QStringLiteral("一二三四五六七八九十一二三四五六七八九十....")), qPrintable(info));
        QVERIFY(!info.contains(QStringLiteral("廿")));
        QVERIFY(info.contains(QStringLiteral("abcdefghijklmnopqrst....")));
        // The spaces belong to the expected text, since they set the parts of the line apart.
        QVERIFY(info.contains(QStringLiteral("Current section: 3     ")));
        QVERIFY(info.contains(QStringLiteral("Class 三年级一|   ")));
        QVERIFY(info.contains(QStringLiteral("    Total sections: 16 ")));
        QCOMPARE(pictureLabel(card)->sectionText(), QStringLiteral("3"));
        QCOMPARE(pictureLabel(card)->mode(), int(KvLabel::MultiPlayMode));
        QCOMPARE(pictureLabel(card)->badgeText(), QStringLiteral("多人互动"));
        // The caller's copy is shortened for display; the card keeps the whole.
        QCOMPARE(record.sectionName, QStringLiteral("3"));
        QCOMPARE(record.className, QStringLiteral("三年级一"));
        // The card copies the record before shortening it, so a lesson entered from the card
        // carries the full names.
        QCOMPARE(card.record().sectionName, QStringLiteral("第3章"));
        QCOMPARE(card.record().className, QStringLiteral("三年级一班"));

        // Exactly twenty: the title stays, the description is cut.
        LessonRecord twenty = lessonRecord(1, "0", "1");
        twenty.title = QStringLiteral("一二三四五六七八九十一二三四五六七八九十");
        // Nineteen letters, the longest description that stays without dots.
        twenty.sectionDesc = QStringLiteral("abcdefghijklmnopqrs");
        twenty.multiPlay = false;
        card.SetLesson(twenty);
        QVERIFY(!courseInfo(card).contains(QStringLiteral("....")));
        // Without several players the picture label shows only the section and not the badge's
        // mode.
        QCOMPARE(pictureLabel(card)->mode(), int(KvLabel::SectionMode));
    }

    void textsStayText()
    {
        Form card;
        LessonRecord record = lessonRecord(1, "0", "1");
        // Holds both dangers for the text: tags that a label would render, and place marks that a
        // later arg() call would fill in.
        record.title = QStringLiteral("<b>%2 & %3</b>");
        card.SetLesson(record);
        // The tags and the ampersand arrive escaped, and %2 and %3 are still there untouched.
        QVERIFY2(courseInfo(card).contains(QStringLiteral("&lt;b&gt;%2 &amp; %3&lt;/b&gt;")),
                 qPrintable(courseInfo(card)));
    }

    // The button asks the window around the pages to enter the card's class;
    // with no window yet, the neutral answer only logs it.
    void enterAsksTheWindowForTheLessonsClass()
    {
        Form card;
        LessonRecord record = lessonRecord(1, "0", "1");
        card.SetLesson(record);
        // Must be announced before the click. The test fails if this exact warning does not come,
        // so it also checks that the card passed on its plan id.
        QTest::ignoreMessage(QtWarningMsg, "[CalendarServices] no main window to enter the class of plan 7001");
        QTest::mouseClick(enterButton(card), Qt::LeftButton);

        // From here on it receives the requests to enter a class. The click before it is not
        // counted, so exactly one is expected.
        EnteredClasses entered;
        QTest::mouseClick(enterButton(card), Qt::LeftButton);
        QCOMPARE(entered.size(), 1);
        QCOMPARE(entered.first().planId, 7001);
        QCOMPARE(entered.first().classId, 301);
        QCOMPARE(entered.first().courseId, 501);
    }

    void pictureArrivesLater()
    {
        DevServerFixture server;
        QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
        const QString cache = TestSupport::sandbox() + QStringLiteral("/pictures");
        QDir().mkpath(cache);
        // Set before the first request for a picture, so the download goes into the sandbox and
        // finds no copy from elsewhere.
        KvImageHelper::SetCacheDir(cache);

        const QUrl thumb(server.server().httpBaseUrl() + QStringLiteral("pictures/lesson_late.png"));
        QJsonObject lesson{{"thumb", thumb.toString()}, {"play_mode", 1}, {"user_type", 1}, {"type", 0}};
        Form card;
        // Tells the card which lesson it shows, thumb address included, so that it can recognise
        // its own picture later.
        card.SetLessonObject(lesson);
        LessonRecord record = LessonJson(lesson).record();
        // Gives back nothing yet and starts the download; the next check makes sure the picture
        // really is still to come.
        record.picture = KvImageHelper::GetUrlPixmap(thumb, true);
        QVERIFY(record.picture.isNull());
        // Connected before the event loop runs again, so the end of the download cannot slip by
        // unnoticed.
        connect(KvImageHelper::instance(), &KvImageHelper::UrlImageLoaded, &card, &Form::FinishPictureLoad);
        card.SetLesson(record);

        // Someone else's picture is not this card's.
        QUrl other(QStringLiteral("http://elsewhere/x.png"));
        // Called directly, as the signal would for a picture of another card: all cards hear of
        // all pictures and must compare the address.
        card.FinishPictureLoad(other);
        QVERIFY(card.record().picture.isNull());

        QTRY_VERIFY_WITH_TIMEOUT(!card.record().picture.isNull(), 10000);
        const QPixmap shown = pictureLabel(card)->pixmap(Qt::ReturnByValue);
        // The picture is fitted to this size whatever the size of the file.
        QCOMPARE(shown.size(), QSize(136, 72));
    }

    void labelOverlays()
    {
        KvLabel label;
        // A fixed size, since the pixels examined below are given by their position.
        label.resize(132, 76);
        label.setMode(KvLabel::MultiPlayMode);
        label.setShowBadge(true);
        label.setBadgeText(QStringLiteral("多人互动"));
        label.setSectionText(QStringLiteral("3"));
        QImage image = label.grab().toImage();
        // Inside the badge, clear of its text and of the section text.
        QCOMPARE(QColor(image.pixel(2, 19)), QColor(QStringLiteral("#1BBCF1")));
        // Three rows below the point just checked the badge has ended, which pins its lower edge
        // between the two.
        QVERIFY(QColor(image.pixel(2, 22)) != QColor(QStringLiteral("#1BBCF1")));
        // The veil darkens the rest.
        QVERIFY(QColor(image.pixel(100, 70)).lightness() < 150);

        label.setMode(KvLabel::NoCourseMode);
        image = label.grab().toImage();
        // Grey text, and nothing else drawn over the label.
        int textPixels = 0;
        // The text's position is left open, so the whole label is searched for dark pixels.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel(image.pixel(x, y));
                // Lighter pixels are background or the soft edges of letters and are passed over.
                if (pixel.lightness() < 200) {
                    ++textPixels;
                    // Grey means red and blue nearly equal, and no darker than 145, which is 0x99
                    // less 8. The badge's #1BBCF1 would fail with red 27 and blue 241, and the
                    // dark veil would fail on lightness.
                    QVERIFY(qAbs(pixel.red() - pixel.blue()) < 8 && pixel.lightness() >= 0x99 - 8);
                }
            }
        }
        // On an empty label the loop would find nothing to object to, so a minimum of text pixels
        // is required.
        QVERIFY(textPixels > 20);
    }
};

QTEST_MAIN(TestLessonCard)
#include "tst_lessoncard.moc"
