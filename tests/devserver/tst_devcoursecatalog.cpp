// The stand-in server's course catalogue: hundreds of courses the same on
// every start, filters that match what they say, the three sort orders, and
// search words taken as typed.

#include "devserver/devcoursecatalog.h"
#include "devserver/devdataset.h"

#include <QTest>

// The data set is loaded once for the whole suite, and each test builds its own catalogue from it.
// Nothing changes the data after initTestCase, so the tests do not depend on their order.
class TestDevCourseCatalog : public QObject
{
    Q_OBJECT

private:
    DevDataSet m_data;

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.load(QString()));
        // A fixed day keeps anything reckoned from today the same whenever the suite runs.
        m_data.setToday(QDate(2026, 12, 12));
    }

    void theSameSeedMakesTheSameCatalogue()
    {
        const DevCourseCatalog first(m_data);
        const DevCourseCatalog second(m_data);
        QVERIFY(first.courses().size() >= 200);
        QCOMPARE(first.courses(), second.courses());
        // Without this, a generator that ignored its seed would still pass the comparison above.
        QVERIFY(DevCourseCatalog(m_data, 7).courses() != first.courses());
    }

    // clang-format off
    void filtersAndSortOrders_data()
    {
        // A type or status of 0 means no filter, and the test then skips that check. Sort 1000 is
        // ascending course id, 2000 is falling student count and 3000 is falling start time.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("sort");
        QTest::newRow("all, default order") << 0 << 0 << 1000;
        QTest::newRow("live, most students") << 1 << 0 << 2000;
        QTest::newRow("offline under way, most recent") << 3 << 1 << 3000;
        QTest::newRow("recorded, ended") << 2 << 3 << 1000;
    }
    // clang-format on

    void filtersAndSortOrders()
    {
        QFETCH(int, type);
        QFETCH(int, status);
        QFETCH(int, sort);
        const QVector<QJsonObject> chosen = DevCourseCatalog(m_data).select(type, status, QString(), sort);
        // An empty or tiny result would let the loop pass having compared next to nothing.
        QVERIFY(chosen.size() > 5);
        for (int i = 0; i < chosen.size(); ++i) {
            const QJsonObject &course = chosen.at(i);
            if (type)
                QCOMPARE(course.value("courseType").toInt(), type);
            if (status)
                QCOMPARE(course.value("status").toInt(), status);
            if (i == 0)
                continue;
            const QJsonObject &before = chosen.at(i - 1);
            // Ids must rise strictly, so a course listed twice fails here. Equal student counts or
            // start times may stand side by side. Start times are compared as text.
            if (sort == 1000)
                QVERIFY(before.value("courseId").toInt() < course.value("courseId").toInt());
            else if (sort == 2000)
                QVERIFY(before.value("studentCount").toInt() >= course.value("studentCount").toInt());
            else
                QVERIFY(before.value("startTime").toString() >= course.value("startTime").toString());
        }
    }

    void searchWordsAreTakenAsTyped()
    {
        const DevCourseCatalog catalog(m_data);
        // Lower case must find upper case. Read as a pattern, the pluses would be quantifiers and
        // miss the name.
        const QVector<QJsonObject> cpp = catalog.select(0, 0, QStringLiteral("c++ 编程"), 1000);
        QVERIFY(!cpp.isEmpty());
        for (const QJsonObject &course : cpp)
            QVERIFY(course.value("courseName").toString().contains(QStringLiteral("C++ 编程")));
        // As a regular expression or an SQL wildcard these two would match every course; as plain
        // text they match none.
        QVERIFY(catalog.select(0, 0, QStringLiteral(".*"), 1000).isEmpty());
        QVERIFY(catalog.select(0, 0, QStringLiteral("%"), 1000).isEmpty());
    }

    void sectionsAndStudentsOfAMadeUpClass()
    {
        const DevCourseCatalog catalog(m_data);
        const QJsonObject course = catalog.courses().at(10);
        const int courseId = course.value("courseId").toInt();
        QVERIFY(catalog.isGenerated(courseId));
        const int classId = course.value("classes").toArray().first().toObject().value("classId").toInt();
        QCOMPARE(catalog.sections(courseId, classId).size(), course.value("sections").toInt());
        // A class id that is not the course's own gets no sections, even though the course exists.
        QVERIFY(catalog.sections(courseId, classId + 1000).isEmpty());
        QVERIFY(catalog.students(classId).size() >= 6);
        // Two calls must agree, so the students may not be drawn anew each time.
        QCOMPARE(catalog.students(classId), catalog.students(classId));
    }
};

QTEST_MAIN(TestDevCourseCatalog)
#include "tst_devcoursecatalog.moc"
