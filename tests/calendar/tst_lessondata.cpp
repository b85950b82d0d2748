// The month's lesson data: reading lesson objects, the lessons of one day in
// display order, and what replies and failures leave behind.

#include "calendar/courseofteacherinfodata.h"
#include "calendar/lessonjson.h"

#include "devserver/devserverfixture.h"
#include "service/tzhttpfnc.h"

#include "loglines.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

namespace {

// The course type is a QJsonValue, so a row can pass the text "2" or the number 2, which the day's
// lessons treat differently. The default "1" is a type that is kept.
QJsonObject lesson(const QString &start, const QString &title, const QJsonValue &courseType = QStringLiteral("1"))
{
    return QJsonObject{{"start_time", start}, {"title", title}, {"course_type", courseType}, {"play_mode", 1}};
}

// A reply whose month holds `day` with the given flag and lessons.
QJsonObject monthReply(int day, const QJsonValue &flag, const QJsonArray &lessons)
{
    const QJsonObject entry{{"flag", flag}, {"data", lessons}};
    // The month is keyed by the plain decimal day, so day 5 stands under "5" with no leading zero.
    return QJsonObject{{"code", 0}, {"errMsg", ""}, {"result", QJsonObject{{QString::number(day), entry}}}};
}

// Titles stand in for whole lessons in the comparisons, so they show a wrong order only where the
// lessons of a day have different titles.
QStringList titles(const DayLessons &day)
{
    QStringList result;
    for (const QJsonObject &lesson : day.lessons)
        result << LessonJson(lesson).title();
    return result;
}

} // namespace

// Most tests hand a reply straight to HandleReply and look at the holder at once, with no network
// and no event loop. The last two send real requests to a local server and have to wait for
// signals. Each test builds its own holder, so no month is carried from one test to the next.
class TestLessonData : public QObject
{
    Q_OBJECT

private slots:
    // clang-format off
    void readsLessonKeys_data()
    {
        // The lesson is kept as raw JSON text so that forms such as 3.0 and 12.5 go through the
        // parser as they would in a reply. Column names and types must match the QFETCH and QTEST
        // calls below, or the test fails at run time.
        QTest::addColumn<QByteArray>("lesson");
        QTest::addColumn<int>("classId");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("multiPlay");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("courseType");

        QTest::newRow("numbers and strings") << QByteArray(R"({"class_id":301,"type":2,"play_mode":1,"title":"数学","course_type":"1"})")
                                             << 301 << "2" << true << "数学" << "1";
        // Text is not converted to a number: "12" gives 0, not 12. The absent type still gives the
        // text "0", while an absent title or course type gives an empty string.
        QTest::newRow("id as a string reads 0") << QByteArray(R"({"class_id":"12","play_mode":1})") << 0 << "0" << true << "" << "";
        // A fraction is not cut down to 12 or 1; the whole value is refused and 0 takes its place.
        QTest::newRow("fractional number reads 0") << QByteArray(R"({"class_id":12.5,"type":1.5})") << 0 << "0" << false << "" << "";
        QTest::newRow("missing type reads 0") << QByteArray(R"({"title":"x"})") << 0 << "0" << false << "x" << "";
        QTest::newRow("play mode 2 is not multi-play") << QByteArray(R"({"play_mode":2})") << 0 << "0" << false << "" << "";
        // A course type sent as a number reads as empty text. This is why a lesson with the number
        // 2 is not filtered out of a day further down.
        QTest::newRow("title as a number reads empty") << QByteArray(R"({"title":7,"course_type":3})") << 0 << "0" << false << "" << "";
        QTest::newRow("whole number as float") << QByteArray(R"({"class_id":3.0})") << 3 << "0" << false << "" << "";
    }
    // clang-format on

    void readsLessonKeys()
    {
        QFETCH(QByteArray, lesson);
        // Text that failed to parse would give an empty object here and read as all defaults, so a
        // typing slip in a row can look like a reader fault.
        const LessonRecord record = LessonJson(QJsonDocument::fromJson(lesson).object()).record();
        QTEST(record.classId, "classId");
        QTEST(record.type, "type");
        QTEST(record.multiPlay, "multiPlay");
        QTEST(record.title, "title");
        QTEST(record.courseType, "courseType");
    }

    // Covers the fields that the table above leaves out, then the values of a record that no
    // lesson has filled.
    void fullRecord()
    {
        const QJsonObject object{{"start_time", "08:00-09:30"},
                                 {"thumb", "http://h/p.png"},
                                 {"title", "t"},
                                 {"class_name", "一班"},
                                 {"userTotal", "6"},
                                 {"num", "16"},
                                 {"section_name", "第4课时"},
                                 {"status", "开始上课"},
                                 {"section_desc", "d"},
                                 {"course_type", "1"},
                                 {"user_type", 1},
                                 {"class_id", 301},
                                 {"plan_id", 7002},
                                 {"course_id", 501},
                                 {"type", 0},
                                 {"play_mode", 1}};
        const LessonJson reader(object);
        QCOMPARE(reader.thumb(), QUrl("http://h/p.png"));
        const LessonRecord record = reader.record();
        QCOMPARE(record.startTime, QStringLiteral("08:00-09:30"));
        QCOMPARE(record.className, QStringLiteral("一班"));
        QCOMPARE(record.userTotal, QStringLiteral("6"));
        QCOMPARE(record.num, QStringLiteral("16"));
        QCOMPARE(record.sectionName, QStringLiteral("第4课时"));
        QCOMPARE(record.status, QStringLiteral("开始上课"));
        QCOMPARE(record.sectionDesc, QStringLiteral("d"));
        QCOMPARE(record.userType, 1);
        QCOMPARE(record.planId, 7002);
        QCOMPARE(record.courseId, 501);
        // The lesson has a thumb address, but the record's picture stays null: the address is read
        // through the reader, and making a record loads no image.
        QVERIFY(record.picture.isNull());

        const LessonRecord empty;
        QCOMPARE(empty.planId, 0);
        QCOMPARE(empty.userType, 0);
        QVERIFY(!empty.multiPlay);
        QVERIFY(empty.title.isEmpty());
    }

    // clang-format off
    void dayLessons_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<int>("day");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("hasLessons");

        // Taken one by one: "a" is kept first, "early" goes before it, and "b" stops at the first
        // start that is not earlier, which is that of "a". The result is early, b, a.
        const QJsonArray ties{lesson("10:00", "a"), lesson("08:00", "early"), lesson("10:00", "b")};
        QTest::newRow("ascending, later of equal times first") << monthReply(5, 1, ties) << 5
                                                               << QStringList{"early", "b", "a"} << 1;
        QJsonArray withRecorded = ties;
        // Were it kept, its 09:00 would put it between "early" and "b", as the next row shows for
        // the number 2.
        withRecorded.append(lesson("09:00", "recorded", QStringLiteral("2")));
        QTest::newRow("course type \"2\" is left out") << monthReply(5, 1, withRecorded) << 5
                                                       << QStringList{"early", "b", "a"} << 1;
        QJsonArray numberTwo = ties;
        numberTwo.append(lesson("09:00", "number", 2));
        QTest::newRow("course type as the number 2 stays") << monthReply(5, 1, numberTwo) << 5
                                                           << QStringList{"early", "number", "b", "a"} << 1;
        QTest::newRow("flag 0") << monthReply(5, 0, ties) << 5 << QStringList() << 0;
        // The flag must be the number 1. As text it counts as 0, and the three lessons under it
        // are not given out.
        QTest::newRow("flag as text") << monthReply(5, "1", ties) << 5 << QStringList() << 0;
        QTest::newRow("another day") << monthReply(5, 1, ties) << 6 << QStringList() << 0;
        QTest::newRow("elements that are no objects") << monthReply(5, 1, QJsonArray{3, "x", lesson("07:00", "only")})
                                                      << 5 << QStringList{"only"} << 1;
        // hasLessons follows the flag and not the list, so it can be 1 while the count is 0.
        // Callers can't take it as a promise that a first lesson exists.
        QTest::newRow("flag 1 without data") << QJsonObject{{"result", QJsonObject{{"5", QJsonObject{{"flag", 1}}}}}}
                                             << 5 << QStringList() << 1;
        QTest::newRow("empty result") << QJsonObject{{"result", QJsonObject()}} << 5 << QStringList() << 0;
        QTest::newRow("result not an object") << QJsonObject{{"result", QJsonArray{1}}} << 5 << QStringList() << 0;
    }
    // clang-format on

    void dayLessons()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(int, day);
        CourseOfTeacherInfoData data;
        // A spy records only what is emitted after it is made, so it has to come before
        // HandleReply, which emits before it returns.
        QSignalSpy finished(&data, &CourseOfTeacherInfoData::dataquestfinished);
        data.HandleReply(reply, QString());
        QCOMPARE(finished.count(), 1);
        const DayLessons lessons = data.GetDayLessons(day);
        // The day asked for is given back even when the reply holds nothing for it.
        QCOMPARE(lessons.day, day);
        QTEST(titles(lessons), "titles");
        QTEST(lessons.hasLessons, "hasLessons");
        QCOMPARE(lessons.count, lessons.lessons.size());
    }

    // The day's order is the one an insertion scan gives (each lesson before
    // the first kept one that does not start earlier), ties and all, on days
    // built from few start times so that most lessons tie.
    void dayOrderIsTheInsertionScans()
    {
        // A plain, slow reference for the order, written apart from the holder's own code so that
        // the two can be compared.
        auto scanned = [](const QJsonArray &day) {
            QList<QJsonObject> result;
            for (const QJsonValue &value : day) {
                if (!value.isObject() || LessonJson(value.toObject()).courseType().toInt() == 2)
                    continue;
                const QString start = LessonJson(value.toObject()).startTime();
                int position = 0;
                // The strict comparison puts a new lesson ahead of those with an equal start. With
                // 08:00 and 10:00 kept, another 10:00 stops at position 1. Starts compare as text,
                // so "9:00" comes after "10:00".
                while (position < result.size() && LessonJson(result.at(position)).startTime() < start)
                    ++position;
                result.insert(position, value.toObject());
            }
            return result;
        };
        // The list mixes texts that are prefixes of each other, such as "08:0" and "08:00", with a
        // number, an empty text and text that is no time. The null value stands for a lesson
        // without the key.
        const QList<QJsonValue> starts{"08:00",       "08:00-09:30", "10:00",    "9:00",  "",
                                       QJsonValue(8), "08:00 ",      "08:0",     "晚上",  "Z",
                                       "a",           QJsonValue(),  "10:00-11", "07:59", "08:00"};
        // The replies' log lines would fill the test's output.
        const LogLines quiet(LogLines::Swallow);
        // The fixed seed gives the same days on every run, so a failing round can be repeated.
        QRandomGenerator random(20240506);
        for (int round = 0; round < 300; ++round) {
            QJsonArray day;
            // The size runs from 0 to 59, so empty days can occur too.
            const int size = int(random.bounded(60));
            for (int i = 0; i < size; ++i) {
                if (random.bounded(20) == 0) {
                    day.append(i);
                    continue;
                }
                // The title is the position in the reply, which makes it unique within the day and
                // lets the title lists show how ties were ordered.
                QJsonObject lesson{{"title", QString::number(i)}, {"play_mode", 1}};
                const QJsonValue start = starts.at(int(random.bounded(starts.size())));
                if (!start.isNull())
                    lesson.insert("start_time", start);
                // About one lesson in eight gets a course type, as the text "2", which is left
                // out, or as the number 2, which stays.
                if (random.bounded(8) == 0)
                    lesson.insert("course_type", random.bounded(2) ? QJsonValue("2") : QJsonValue(2));
                day.append(lesson);
            }
            CourseOfTeacherInfoData data;
            data.HandleReply(monthReply(9, 1, day), QString());
            DayLessons expected;
            expected.lessons = scanned(day);
            QCOMPARE(titles(data.GetDayLessons(9)), titles(expected));
        }
    }

    // Both lines of a reply show the month as QDebug writes it.
    void theMonthIsLoggedAsQDebugWritesIt()
    {
        // Quotes, a backslash, non-ASCII text, a fraction, a boolean and a null are the values
        // where a hand-made JSON writer would most easily differ from QDebug.
        const QJsonObject month{{"5",
                                 QJsonObject{{"flag", 1},
                                             {"data",
                                              QJsonArray{lesson("10:00", "a \"quoted\" \\ title"),
                                                         lesson("08:00", QStringLiteral("早读"))}}}},
                                {"6", QJsonObject{{"flag", 0}, {"data", QJsonArray{1.5, true, QJsonValue()}}}}};
        LogLines logged(LogLines::Swallow);
        for (const QJsonObject &result : {month, QJsonObject()}) {
            logged.clear();
            CourseOfTeacherInfoData data;
            data.HandleReply(QJsonObject{{"code", 0}, {"result", result}}, QString());
            // The lines are copied with their levels before the log is cleared. The two lines
            // written next must match them in text, level and order: first debug, then warning.
            const QStringList fromReply = logged.withLevels();
            logged.clear();
            qDebug() << result;
            qWarning() << "objs:" << result;
            QCOMPARE(fromReply, logged.withLevels());
        }
    }

    // A failed reply and an empty one both leave no lessons, but they differ in the status they
    // leave.
    void failureAfterSuccessEmptiesEveryDay()
    {
        CourseOfTeacherInfoData data;
        QSignalSpy finished(&data, &CourseOfTeacherInfoData::dataquestfinished);
        data.HandleReply(monthReply(5, 1, QJsonArray{lesson("08:00", "x")}), QString());
        QCOMPARE(data.GetStatus(), 1);
        QCOMPARE(data.GetDayLessons(5).count, 1);

        // The error text alone marks the failure. The signal is still emitted, so a waiting view
        // is told, and the status keeps the 1 of the reply before.
        data.HandleReply(QJsonObject(), QStringLiteral("Operation canceled"));
        QCOMPARE(finished.count(), 2);
        QCOMPARE(data.GetStatus(), 1);
        QCOMPARE(data.GetDayLessons(5).count, 0);

        // A reply without an error but with an empty result does set the status, to 0.
        data.HandleReply(QJsonObject{{"result", QJsonObject()}}, QString());
        QCOMPARE(data.GetStatus(), 0);
        QCOMPARE(finished.count(), 3);
    }

    // A reply replaces the whole month and is not merged into it: day 7 is gone once the reply
    // with day 3 is in. Which month was asked for plays no part.
    void lastReplyWins()
    {
        CourseOfTeacherInfoData data;
        data.HandleReply(monthReply(7, 1, QJsonArray{lesson("08:00", "later month")}), QString());
        data.HandleReply(monthReply(3, 1, QJsonArray{lesson("08:00", "earlier month")}), QString());
        QCOMPARE(data.GetDayLessons(7).count, 0);
        QCOMPARE(titles(data.GetDayLessons(3)), QStringList{"earlier month"});
    }

    // Against the stand-in server.
    void requestsTheStoredMonth()
    {
        DevServerFixture server;
        QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
        server.signInClient();
        // The date comes from the server's data, so the month asked for and the day looked up are
        // those the server has lessons for.
        const QDate today = server.data().today();

        CourseOfTeacherInfoData data;
        QSignalSpy finished(&data, &CourseOfTeacherInfoData::dataquestfinished);
        data.SetYear(today.year());
        data.SetMonth(today.month());
        data.UpdataCourseOfTeacherInfo();
        QVERIFY(finished.wait(10000));
        const QJsonObject params = server.http().lastParams(QStringLiteral("course/teachertable"));
        QCOMPARE(params.value("year").toInt(), today.year());
        QCOMPARE(params.value("month").toInt(), today.month());
        QCOMPARE(params.value("userId").toString(), QStringLiteral("10001"));
        QCOMPARE(data.GetStatus(), 1);
        const DayLessons todays = data.GetDayLessons(today.day());
        QCOMPARE(todays.count, 3);
        QCOMPARE(LessonJson(todays.lessons.first()).startTime(), QStringLiteral("08:00-09:30"));

        // A newer request supersedes the pending one; every request is
        // answered, and the data ends as the newer month.
        finished.clear();
        // Moves to a neighbouring month within the same year: May gives 6, while December gives 11
        // because 13 is no month.
        data.SetMonth(today.month() == 12 ? 11 : today.month() + 1);
        data.UpdataCourseOfTeacherInfo();
        data.SetMonth(today.month());
        data.UpdataCourseOfTeacherInfo();
        // The count of 3 alone would prove nothing, as it already holds from the first load. Two
        // signals must have come as well, and the retry covers the time when the other month may
        // be in place.
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() >= 2 && data.GetDayLessons(today.day()).count == 3, 10000);

        // A server error: the data goes, the status stays.
        server.http().injectFault(QStringLiteral("course/teachertable"),
                                  DevFault::appError(500, QStringLiteral("服务器繁忙")));
        finished.clear();
        data.UpdataCourseOfTeacherInfo();
        QVERIFY(finished.wait(10000));
        QCOMPARE(data.GetStatus(), 1);
        QCOMPARE(data.GetDayLessons(today.day()).count, 0);
    }

    // The request outlives the object that made it. The inner block destroys the holder right
    // after sending, before the event loop can deliver a reply.
    void replyAfterTheHolderIsGone()
    {
        DevServerFixture server;
        QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
        server.signInClient();
        // The spy watches the shared HTTP object because the holder, and any spy on it, could not
        // report a reply that comes after its end.
        QSignalSpy replied(TzHttpFnc::instance(), &TzHttpFnc::finished);
        {
            CourseOfTeacherInfoData data;
            data.SetYear(2024);
            data.SetMonth(3);
            data.UpdataCourseOfTeacherInfo();
        }
        // The reply finds no holder to update.
        QVERIFY(replied.wait(10000));
    }
};

// Runs with a QCoreApplication, so no display is needed, yet the waits above still have an event
// loop.
QTEST_GUILESS_MAIN(TestLessonData)
#include "tst_lessondata.moc"
