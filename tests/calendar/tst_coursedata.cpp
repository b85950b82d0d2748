// The course pages' data objects against the stand-in server: what one
// request sends and keeps, the busy name that drops a second request, what
// a failed or empty reply leaves, and reading the fields of a reply.

#include "calendar/coursedata.h"
#include "calendar/coursefields.h"
#include "calendar/coursepagerequest.h"
#include "calendar/coursesectiondata.h"
#include "calendar/studentinfodata.h"

#include "devserver/devserverfixture.h"
#include "failedreplies.h"
#include "service/tzhttpfnc.h"

#include "expectnothing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString kCourseList = QStringLiteral("teacher/PcCourseList");

// Text that is not a JSON object gives an empty object instead of an error, so a typo in an
// expected literal shows up as a failed comparison with {}.
QJsonObject parse(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Runs one request and waits for its callback; -1 when it never came.
template<typename Data>
int requestAndWait(Data &data)
{
    // Four results are told apart: 1 or 0 is the bool the callback got, -1 a callback that did not
    // come within 15 seconds, and -2 a request that RequestData refused. Comparing with 1 or 0
    // therefore also checks that the request was accepted and answered.
    int outcome = -1;
    bool called = false;
    if (!data.RequestData([&](bool stored) {
            outcome = stored;
            called = true;
        }))
        return -2;
    if (!QTest::qWaitFor([&] { return called; }, 15000))
        return -1;
    return outcome;
}

} // namespace

// One server and one sign-in serve all cases, while each case makes its own data objects. Most go
// through requestAndWait, which turns the asynchronous callback into a number, and then compare
// what the server received with what the object kept. The field cases at the end need no request:
// they hand JSON straight to the readers.
class TestCourseData : public QObject
{
    Q_OBJECT

private:
    DevServerFixture m_server;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.isRunning(), qPrintable(m_server.errorString()));
        m_server.signInClient();
    }

    // Hit counts have to start at zero for each case: a later case expects exactly one hit on a
    // path that earlier cases have asked for too.
    void init() { m_server.resetHttp(); }

    void courseListRequestSendsTheFiltersAndKeepsTheReply()
    {
        CourseData data;
        data.page = 3;
        data.type = CourseData::LiveCourses;
        data.sort = CourseData::MostRecentSort;
        data.status = 2;
        // Space, plus, ampersand and percent all have a meaning in an encoded form or query, so a
        // keyword that is not escaped would arrive changed.
        data.keywords = QStringLiteral("C++ & 50%");
        QCOMPARE(requestAndWait(data), 1);
        const QJsonObject sent = m_server.http().lastParams(kCourseList);
        QCOMPARE(sent.value("page").toInt(), 3);
        QCOMPARE(sent.value("length").toInt(), CourseData::PageLength);
        // The numbers are written out here and for the sort, so renumbering either enum fails the
        // case even though the code still compiles.
        QCOMPARE(sent.value("type").toInt(), 1);
        QCOMPARE(sent.value("sort").toInt(), 3000);
        QCOMPARE(sent.value("status").toInt(), 2);
        QCOMPARE(sent.value("keywords").toString(), QStringLiteral("C++ & 50%"));
        // The case sets no teacher on the object. The id must also arrive as a text, because
        // toString() gives an empty string for a JSON number.
        QCOMPARE(sent.value("teacherId").toString(), QStringLiteral("10001"));

        // Apart from the page, this object keeps its default filters, so living, recorded and
        // remaining courses all turn up and their counts must add up to the total.
        CourseData all;
        all.page = 2;
        QCOMPARE(requestAndWait(all), 1);
        QVERIFY(all.GetLivingNum() > 0 && all.GetRecordNum() > 0 && all.GetUnderNum() > 0);
        QCOMPARE(all.GetLivingNum() + all.GetRecordNum() + all.GetUnderNum(), all.GetTotalSize());
        // The page count is rounded up. With a page length of 10, 200 courses would give 20 pages
        // and 201 would give (201 + 9) / 10 = 21.
        QCOMPARE(all.GetTotalPage(), (all.GetTotalSize() + CourseData::PageLength - 1) / CourseData::PageLength);
        QVERIFY(all.GetTotalSize() >= 200);
        QCOMPARE(all.GetCourseList().size(), CourseData::PageLength);
    }

    void aSecondRequestWhileOneRunsIsDropped()
    {
        // The delay keeps the first request open while the second is tried.
        m_server.http().injectFault(kCourseList, DevFault::delay(300));
        CourseData first;
        // A separate object on purpose: the busy name belongs to the kind of request and not to
        // the object, so the second is refused although it has sent nothing itself.
        CourseData second;
        int firstCalls = 0;
        int secondCalls = 0;
        QVERIFY(first.RequestData([&](bool) { ++firstCalls; }));
        QVERIFY(!second.RequestData([&](bool) { ++secondCalls; }));
        QVERIFY(QTest::qWaitFor([&] { return firstCalls == 1; }, 10000));
        // A callback that was queued by mistake would come through the event loop, so the loop has
        // to run a little before zero calls means anything.
        TestSupport::expectNothingFor(100);
        QCOMPARE(secondCalls, 0);
        QCOMPARE(m_server.http().hits(kCourseList), 1);
        // The name is free again once the reply is in.
        QCOMPARE(requestAndWait(second), 1);
    }

    void aDataObjectGoneBeforeItsReplyFreesTheBusyName()
    {
        m_server.http().injectFault(kCourseList, DevFault::delay(200));
        auto *gone = new CourseData;
        int calls = 0;
        QVERIFY(gone->RequestData([&](bool) { ++calls; }));
        // No event loop has run since the request was made, so the object is gone before its reply
        // can be delivered.
        delete gone;
        QTRY_COMPARE_WITH_TIMEOUT(m_server.http().hits(kCourseList), 1, 5000);
        CourseData next;
        // LockIfUnlocked takes the name when it succeeds. It must be given back below, or the
        // request of the next object would be refused and requestAndWait would return -2.
        QVERIFY(QTest::qWaitFor([&] { return TzHttpFnc::LockIfUnlocked(QStringLiteral("GetDifferentTypeCourseNum")); },
                                10000));
        TzHttpFnc::Unlock(QStringLiteral("GetDifferentTypeCourseNum"));
        QCOMPARE(calls, 0);
        QCOMPARE(requestAndWait(next), 1);
    }

    // clang-format off
    void failedRepliesKeepTheOldData_data()
    {
        // The rows fill the columns "fault" and "times" that the case fetches; the detail page's
        // failure case uses the same rows.
        FailedReplies::addRows();
    }
    // clang-format on

    void failedRepliesKeepTheOldData()
    {
        QFETCH(DevFault, fault);
        QFETCH(int, times);
        CourseData data;
        QCOMPARE(requestAndWait(data), 1);
        const QJsonObject kept = data.list;
        m_server.http().injectFault(kCourseList, fault, times);
        // Another page is asked for, so a reply stored by mistake would differ from the kept one.
        data.page = 2;
        QCOMPARE(requestAndWait(data), 0);
        QCOMPARE(data.list, kept);
    }

    // clang-format off
    void aCancelledReplyStoresItsEmptyResult_data()
    {
        QTest::addColumn<QString>("errorText");
        QTest::addColumn<bool>("stored");
        // Both rows complete with the same empty object, and the error text alone decides. A
        // cancelled request counts as stored and overwrites the old data with nothing; another
        // error leaves it.
        QTest::newRow("cancelled") << "Operation canceled" << true;
        QTest::newRow("failed") << "Connection refused" << false;
    }
    // clang-format on

    void aCancelledReplyStoresItsEmptyResult()
    {
        QFETCH(QString, errorText);
        QFETCH(bool, stored);
        const QString busyName = QStringLiteral("CancelledCourseRequest");
        QObject owner;
        QJsonObject kept{{"totalPage", 3}};
        QList<bool> outcomes;
        // The sender completes at once without a server, so the store function and the callback
        // have both run by the time send returns and can be checked without waiting.
        QVERIFY(CoursePageRequest::send(
            &owner, busyName, [errorText](TzHttpCallback completion) { completion(QJsonObject(), errorText); },
            [&kept](const QJsonObject &result) { kept = result; }, [&outcomes](bool outcome) { outcomes << outcome; }));
        QCOMPARE(outcomes, QList<bool>{stored});
        QCOMPARE(kept.isEmpty(), stored);
        // The name has to be free after either outcome; the check takes it, so it is released
        // again.
        QVERIFY(TzHttpFnc::LockIfUnlocked(busyName));
        TzHttpFnc::Unlock(busyName);
    }

    void aReplyWithoutResultStoresNothing()
    {
        m_server.http().injectFault(kCourseList, DevFault::rawBody(R"({"code":0,"errMsg":""})"));
        CourseData data;
        // The outcome is 1, not 0: a reply with code 0 but no result is no failure, and the
        // getters fall back to zero and an empty list.
        QCOMPARE(requestAndWait(data), 1);
        QCOMPARE(data.GetTotalPage(), 0);
        QCOMPARE(data.GetTotalSize(), 0);
        QCOMPARE(data.GetLivingNum(), 0);
        QVERIFY(data.GetCourseList().isEmpty());
    }

    void sectionsAndStudentsOfAClass()
    {
        CourseSectionData sections;
        sections.courseId = 501;
        sections.classId = 301;
        sections.lecturerId = 10001;
        QCOMPARE(requestAndWait(sections), 1);
        // The whole object is compared, so an extra or missing key fails as well. The teacher id
        // is 0 because the case leaves it unset; the lecturer goes under a key of its own.
        QCOMPARE(m_server.http().lastParams(QStringLiteral("teacher/plans")),
                 parse(R"({"classId":301,"courseId":501,"lecturerId":10001,"teacherId":0})"));
        QVERIFY(!sections.GetDataList().isEmpty());

        StudentInfoData students;
        students.courseId = 1001;
        students.classId = 10011;
        students.page = 2;
        QCOMPARE(requestAndWait(students), 1);
        QCOMPARE(m_server.http().lastParams(QStringLiteral("teacher/students")),
                 parse(R"({"classId":10011,"courseId":1001,"length":10,"page":2,"teacherId":0})"));
        QCOMPARE(students.GetTotalPage(), 2);
        // The class has 6 + 10011 % 29 = 6 + 6 = 12 students. At 10 a page that makes 2 pages,
        // with 2 students left on the second.
        QCOMPARE(students.GetDataList().size(), 6 + 10011 % 29 - 10);
    }

    // clang-format off
    void fieldsOfOneObject_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("courseId");
        QTest::addColumn<QString>("classId");
        QTest::addColumn<QString>("sectionNum");
        QTest::addColumn<int>("courseType");
        QTest::addColumn<int>("classes");
        QTest::newRow("numbers and texts") << QByteArray(R"({"courseId":501,"classId":"301","sectionNum":16,"courseType":2,"classList":[{"classId":"1"},{"classId":"2"}]})")
                                           << "501" << "301" << "16" << 2 << 2;
        QTest::newRow("class id as a number") << QByteArray(R"({"classId":302})") << "0" << "302" << "0" << 0 << 0;
        // The defaults differ: a missing course id or section number reads as "0", a missing class
        // id as an empty text.
        QTest::newRow("missing keys") << QByteArray("{}") << "0" << "" << "0" << 0 << 0;
        QTest::newRow("class list an object") << QByteArray(R"({"classList":{"classId":"1"}})") << "0" << "" << "0" << 0 << 0;
        // Entries that are not objects are skipped, so one of the five remains.
        QTest::newRow("class list with non-objects") << QByteArray(R"({"classList":[1,"x",{"classId":"3"},null,[]]})")
                                                     << "0" << "" << "0" << 0 << 1;
        QTest::newRow("wrong types") << QByteArray(R"({"courseId":"abc","sectionNum":true,"courseType":[1]})")
                                     << "0" << "" << "0" << 0 << 0;
    }
    // clang-format on

    void fieldsOfOneObject()
    {
        QFETCH(QByteArray, json);
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        QTEST(CourseFields::GetCourseId(object), "courseId");
        QTEST(CourseFields::GetClassId(object), "classId");
        QTEST(CourseFields::GetSectionNum(object), "sectionNum");
        QTEST(CourseFields::GetCourseType(object), "courseType");
        QTEST(int(CourseFields::GetClassList(object).size()), "classes");
    }

    // clang-format off
    void totalSizeIsReadFromText_data()
    {
        QTest::addColumn<QJsonValue>("totalSize");
        QTest::addColumn<int>("expected");
        QTest::newRow("text") << QJsonValue(QStringLiteral("12")) << 12;
        QTest::newRow("number") << QJsonValue(12) << 12;
        QTest::newRow("not a number") << QJsonValue(QStringLiteral("x")) << 0;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0;
    }
    // clang-format on

    void totalSizeIsReadFromText()
    {
        QFETCH(QJsonValue, totalSize);
        CourseData data;
        // The "missing" row leaves the list without the key. No request is needed, since the
        // getter reads straight from data.list.
        if (!totalSize.isUndefined())
            data.list.insert(QStringLiteral("totalSize"), totalSize);
        QTEST(data.GetTotalSize(), "expected");
    }

    // clang-format off
    void startDateAgainstToday_data()
    {
        QTest::addColumn<QString>("startTime");
        QTest::addColumn<int>("expected");
        QTest::newRow("today") << "2019-03-05 10:00:00" << 0;
        QTest::newRow("later") << "2019-03-06 08:00:00" << 1;
        // Only the date counts: one second before midnight is already the day before.
        QTest::newRow("earlier") << "2019-03-04 23:59:59" << -1;
        QTest::newRow("date only") << "2019-03-05" << 0;
        // A time that cannot be read gives -2, so callers can tell it from -1 for an earlier day.
        QTest::newRow("garbage") << "soon" << -2;
        QTest::newRow("empty") << "" << -2;
    }
    // clang-format on

    void startDateAgainstToday()
    {
        QFETCH(QString, startTime);
        const QJsonObject section{{QStringLiteral("startTime"), startTime}};
        // Today is passed in, which keeps the rows independent of the clock.
        QTEST(CourseFields::CompareStartDateWithToday(section, QDate(2019, 3, 5)), "expected");
    }
};

QTEST_MAIN(TestCourseData)
#include "tst_coursedata.moc"
