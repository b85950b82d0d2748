#include "devserver/devdataset.h"
#include "devserver/devversionrecord.h"

#include <QJsonArray>
#include <QSet>
#include <QTemporaryFile>
#include <QTest>

class TestDevDataSet : public QObject
{
    Q_OBJECT

private slots:
    void demoLessonsSurroundToday()
    {
        DevDataSet data;
        QString error;
        QVERIFY2(data.load(QString(), &error), qPrintable(error));
        // The day is set after loading, so the lesson dates must follow it rather than stay where
        // load put them.
        data.setToday(QDate(2024, 3, 15));
        QVERIFY(data.lessons().size() >= 15);
        QSet<int> planIds;
        QSet<QString> buttons;
        // Both ends start at today and only move outwards as lessons are read.
        QDate first = data.today(), last = data.today();
        for (const QJsonObject &lesson : data.lessons()) {
            planIds << lesson.value("plan_id").toInt();
            first = qMin(first, data.lessonDate(lesson));
            last = qMax(last, data.lessonDate(lesson));
            // What the lesson card shows for it.
            const int type = lesson.value("type").toInt();
            // The order of these tests decides the group: a lesson with course type "3" counts as
            // offline whatever its user type or type. Type is looked at only when user_type is 1,
            // so type 4 with another user type is "manage".
            if (lesson.value("course_type").toString() == "3")
                buttons << "offline";
            else if (lesson.value("user_type").toInt() != 1)
                buttons << "manage";
            else if (type <= 1)
                buttons << "start";
            else if (type <= 3)
                buttons << "continue";
            else if (type == 4)
                buttons << "not begun";
            else
                buttons << "status text";
            QVERIFY(lesson.value("class_id").toInt() > 0);
            QVERIFY(lesson.value("course_id").toInt() > 0);
            // These two must be JSON strings. toString() on a number gives an empty string, so a
            // numeric 3 would miss the comparison with "3" above.
            QVERIFY(lesson.value("course_type").isString());
            QVERIFY(lesson.value("num").isString());
        }
        // The set drops repeats, so equal sizes mean that no two lessons share a plan id.
        QCOMPARE(planIds.size(), data.lessons().size());
        // Equality asks for at least one demo lesson in each of the six groups.
        QCOMPARE(buttons, (QSet<QString>{"offline", "manage", "start", "continue", "not begun", "status text"}));
        // With today on 15 March, the lessons must reach at least 14 days back, to the 1st, and 14
        // days ahead, to the 29th.
        QVERIFY(first <= QDate(2024, 3, 1));
        QVERIFY(last >= QDate(2024, 3, 29));
    }

    // Every demo lesson has a title a teacher would give it.
    void demoLessonsHaveRealTitles()
    {
        DevDataSet data;
        QVERIFY(data.load(QString()));
        // size() counts UTF-16 units, so four common Chinese characters are enough.
        for (const QJsonObject &lesson : data.lessons())
            QVERIFY2(lesson.value("title").toString().size() >= 4, qPrintable(lesson.value("title").toString()));
    }

    void teacherAndClasses()
    {
        DevDataSet data;
        QVERIFY(data.load(QString()));
        QVERIFY(data.teacher().value("types").toObject().value("teacher").toBool());
        QVERIFY(data.teacher().value("uid").isString());
        QVERIFY(!data.accountByName("13800000002").value("types").toObject().value("teacher").toBool());
        QCOMPARE(data.classById(301).value("students").toArray().size(), 6);
        QCOMPARE(data.studentByUid("20012").value("name").toString(), QStringLiteral("吴芳"));
        // An unknown uid gives an empty object, which callers can tell from a real student.
        QVERIFY(data.studentByUid("99999").isEmpty());
    }

    void aClassOfAThousand()
    {
        DevDataSet data;
        QVERIFY(data.load(QString()));
        const QJsonArray before = data.classById(301).value("students").toArray();
        // The argument is the size to reach, not the number to add: class 301 has 6 students and
        // ends with 1000, not 1006.
        data.growClasses(1000);
        const QJsonArray students = data.classById(301).value("students").toArray();
        QCOMPARE(students.size(), 1000);
        // The demo's own students stay first; the new ones are distinct and findable.
        QCOMPARE(students.first().toObject(), before.first().toObject());
        const QJsonObject last = students.last().toObject();
        // The uid equals 301 * 100000 + 1000, the class id followed by the student's place in five
        // digits. Students with the same place in two classes therefore get different uids.
        QCOMPARE(last.value("uid").toString(), QStringLiteral("30101000"));
        QCOMPARE(last.value("name").toString(), QStringLiteral("学生1000"));
        QCOMPARE(last.value("token").toString().size(), 32);
        QCOMPARE(data.studentByUid("30101000").value("name").toString(), QStringLiteral("学生1000"));
        QCOMPARE(data.classById(302).value("students").toArray().size(), 1000);
    }

    void redPackets()
    {
        DevDataSet data;
        QVERIFY(data.load(QString()));
        const int plan = data.lessons().first().value("plan_id").toInt();
        QCOMPARE(data.redPackets(plan).size(), 1);
        QCOMPARE(data.planPoints(plan), 450);
        DevDataSet::RedPacket *packet = data.addRedPacket(plan, 10, 3);
        QVERIFY(packet);
        // 10 points in 3 shares is 3 each with 1 left over, and the first share takes it.
        QCOMPARE(packet->shares, (QVector<int>{4, 3, 3}));
        const int id = packet->id;
        QCOMPARE(data.grabRedPacketShare(id, "20001"), 4);
        // A second grab by the same student gives 0 and uses up no share: the next two students
        // still get 3 each.
        QCOMPARE(data.grabRedPacketShare(id, "20001"), 0);
        QCOMPARE(data.grabRedPacketShare(id, "20002"), 3);
        QCOMPARE(data.grabRedPacketShare(id, "20003"), 3);
        // 4 + 3 + 3 has used all 10 points, so a fourth student gets nothing.
        QCOMPARE(data.grabRedPacketShare(id, "20004"), 0);
        // 2 points cannot fill 3 shares with at least one point each, so no packet is made and the
        // result is null.
        QVERIFY(!data.addRedPacket(plan, 2, 3));
    }

    void stoppedPacketGivesBackWhatNobodyTook()
    {
        DevDataSet data;
        QVERIFY(data.load(QString()));
        const int plan = data.lessons().first().value("plan_id").toInt();
        DevDataSet::RedPacket *packet = data.addRedPacket(plan, 10, 3);
        // The full 10 points leave the lesson when the packet is made, 450 - 10 = 440, before
        // anyone has grabbed.
        QCOMPARE(data.planPoints(plan), 440);
        QCOMPARE(data.grabRedPacketShare(packet->id, "20001"), 4);
        data.cancelRedPacket(*packet);
        // Of the 10 points 4 were taken, so 6 come back: 440 + 6 = 446.
        QCOMPARE(data.planPoints(plan), 446);
        QCOMPARE(data.grabRedPacketShare(packet->id, "20002"), 0);
        // Stopping it again must refund nothing; a second refund would give 452.
        data.cancelRedPacket(*packet);
        QCOMPARE(data.planPoints(plan), 446);
    }

    // clang-format off
    void brokenFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not json") << QByteArray("{ lessons: ");
        // This is valid JSON, but its root is not an object.
        QTest::newRow("array") << QByteArray("[1, 2]");
        QTest::newRow("empty") << QByteArray();
    }
    // clang-format on

    void brokenFilesAreRefused()
    {
        QFETCH(QByteArray, content);
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write(content);
        // Closing flushes the bytes to disk before load opens the file by name. The file itself
        // stays until the QTemporaryFile is destroyed.
        file.close();
        DevDataSet data;
        QString error;
        QVERIFY(!data.load(file.fileName(), &error));
        QVERIFY(!error.isEmpty());
        // The error string is reused, so finding the path in it shows that this failure wrote its
        // own message.
        QVERIFY(!data.load(QStringLiteral("/no/such/file.json"), &error));
        QVERIFY(error.contains("/no/such/file.json"));
    }

    // A data file that lacks whole sections still serves.
    void sparseFile()
    {
        DevDataSet data;
        // The lesson points to class 2, which the text does not describe. It is still listed, with
        // a user total of "0" as a string.
        QVERIFY(data.loadJson(R"({"lessons":[{"day":0,"course":1,"class":2}]})"));
        QCOMPARE(data.lessons().size(), 1);
        QVERIFY(data.teacher().isEmpty());
        QVERIFY(data.classById(2).isEmpty());
        QCOMPARE(data.lessons().first().value("userTotal").toString(), QStringLiteral("0"));
    }

    // The notice's download link names the serving host, whatever its port.
    void noticeLinkNamesTheServer()
    {
        const QJsonObject document =
            DevVersionRecord::notice("1.0.0", "1.1.0").setDownloadUrl("http://127.0.0.1:28080/download/").toJson();
        // A missing level reads as an empty object, so a wrong path shows up as an empty link in
        // the comparison below.
        const QJsonValue link = document.value("install")
                                    .toObject()
                                    .value("data")
                                    .toObject()
                                    .value("windows")
                                    .toObject()
                                    .value("download")
                                    .toArray()
                                    .first();
        QCOMPARE(link.toString(), QStringLiteral("http://127.0.0.1:28080/download/"));
    }
};

QTEST_GUILESS_MAIN(TestDevDataSet)
#include "tst_devdataset.moc"
