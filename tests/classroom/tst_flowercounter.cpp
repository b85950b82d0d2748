#include "classroom/flowercounter.h"

#include "devserver/devfault.h"
#include "devserver/devserverfixture.h"
#include "service/tzglobalvalue.h"
#include "service/tzhttpfnc.h"
#include "expectnothing.h"

#include <QLabel>
#include <QTest>
#include <QWidget>

#include <limits>

// The flowers of a class against the stand-in server: the sum it knows when
// the class is entered, then every flower the channel announces.
class TestFlowerCounter : public QObject
{
    Q_OBJECT

private:
    DevServerFixture m_server;
    int m_planId = 0;

    // The gift list answers `giftSum` once.
    void answerGiftSum(const QString &giftSum)
    {
        // The sum stands between quotes in the JSON, so the reply parses even when the sum is a
        // text such as many.
        m_server.http().injectFault(
            QStringLiteral("gift/getGiftList"),
            DevFault::rawBody(
                QStringLiteral(R"({"code":0,"errMsg":"","result":{"giftSum":"%1"}})").arg(giftSum).toUtf8()),
            1);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.isRunning(), qPrintable(m_server.errorString()));
        m_server.signInClient();
        m_planId = m_server.data().lessons().first().value("plan_id").toInt();
        QVERIFY(m_planId > 0);
        // A sum is taken only while the global plan id is that of the class it was asked for, so
        // this comes before the first load.
        TzGlobalValue::SetPlanId(m_planId);
    }

    // Runs before each test and each data row, so a hit count compared with 1 starts afresh.
    void init() { m_server.resetHttp(); }

    void theServersSumThenEveryFlower()
    {
        QWidget window;
        QLabel label(&window);
        FlowerCounter counter(&label, &window);
        answerGiftSum(QStringLiteral("7"));
        counter.load(m_planId, 1);
        QTRY_COMPARE(counter.count(), 7);
        // 7 + 2 + 1 = 10, with no wait: add needs no reply.
        counter.add({{QStringLiteral("20001"), 2}, {QStringLiteral("20002"), 1}});
        QCOMPARE(counter.count(), 10);
        QVERIFY(label.text().contains(QStringLiteral(">10</font>")));
    }

    // The sum of a class the teacher has left by the time it comes is not
    // the count of the class now shown.
    void aSumForAClassLeftMeanwhileCountsForNothing()
    {
        QWidget window;
        QLabel label(&window);
        FlowerCounter counter(&label, &window);
        const QString path = QStringLiteral("gift/getGiftList");
        m_server.http().injectFault(path, DevFault::delay(300), 1);
        counter.load(m_planId, 1);
        TzGlobalValue::SetPlanId(m_planId + 1);
        // Waits until the request has reached the server; otherwise the silence that follows would
        // prove nothing.
        QTRY_COMPARE(m_server.http().hits(path), 1);
        // Longer than the 300 ms delay, so the late reply has arrived and been dropped by then.
        TestSupport::expectNothingFor(800);
        // Put back before the checks, since a failing QCOMPARE leaves the function at once and
        // later tests need this id.
        TzGlobalValue::SetPlanId(m_planId);
        QCOMPARE(counter.count(), 0);
        QVERIFY(label.text().contains(QStringLiteral(">0</font>")));
        // The same class's sum is taken.
        counter.load(m_planId, 1);
        const int sum = m_server.data().text(QStringLiteral("giftSum")).toInt();
        // The count is already 0, so a sum of 0 would pass the next line without any reply.
        QVERIFY(sum > 0);
        QTRY_COMPARE(counter.count(), sum);
    }

    // The request holds its busy name until its reply comes.
    void theRequestHoldsItsBusyName()
    {
        QWidget window;
        QLabel label(&window);
        FlowerCounter counter(&label, &window);
        const QString busyName = QStringLiteral("Gift List Info");
        m_server.http().injectFault(QStringLiteral("gift/getGiftList"), DevFault::delay(300), 1);
        counter.load(m_planId, 1);
        QVERIFY(!TzHttpFnc::LockIfUnlocked(busyName));
        QTRY_COMPARE(counter.count(), m_server.data().text(QStringLiteral("giftSum")).toInt());
        QVERIFY(TzHttpFnc::LockIfUnlocked(busyName));
        // The successful check above took the name itself, so it has to be given back.
        TzHttpFnc::Unlock(busyName);
    }

    // clang-format off
    void theSumIsReadAsText_data()
    {
        QTest::addColumn<QString>("giftSum");
        QTest::addColumn<int>("count");
        QTest::newRow("a sum") << "7" << 7;
        QTest::newRow("the largest sum") << "2147483647" << std::numeric_limits<int>::max();
        QTest::newRow("a sum beyond the largest") << "3000000000" << 0;
        QTest::newRow("no number") << "many" << 0;
    }
    // clang-format on

    void theSumIsReadAsText()
    {
        QFETCH(QString, giftSum);
        QFETCH(int, count);
        QWidget window;
        QLabel label(&window);
        FlowerCounter counter(&label, &window);
        answerGiftSum(giftSum);
        counter.load(m_planId, 1);
        // A flower before the reply: the server's sum then takes the count's place.
        counter.add({{QStringLiteral("20001"), 5}});
        // The event loop has not run since load, so the reply cannot have been handled yet. With a
        // sum of 7 the count then goes from 5 to 7, not to 12.
        QCOMPARE(counter.count(), 5);
        QTRY_COMPARE(counter.count(), count);
        QVERIFY(label.text().contains(QStringLiteral(">%1</font>").arg(count)));
    }

    // clang-format off
    void theCountStaysAtItsLargest_data()
    {
        QTest::addColumn<QString>("giftSum");
        QTest::addColumn<QList<int>>("batch");
        QTest::addColumn<int>("count");
        const int largest = std::numeric_limits<int>::max();
        QTest::newRow("the largest sum, one more flower") << "2147483647" << QList<int>{1} << largest;
        // 2147483600 + 40 is still 7 below the largest int; the second 40 passes it, and the count
        // must stop there instead of wrapping round.
        QTest::newRow("near the largest, many flowers") << "2147483600" << QList<int>{40, 40, largest} << largest;
        // Bounding after each flower would stop at 2147483647 and then fall to 2147483547. Summed
        // first, 100 - 100 is 0 and the count stays as it was.
        QTest::newRow("a batch summed before it is bounded") << "2147483600" << QList<int>{100, -100} << 2147483600;
    }
    // clang-format on

    void theCountStaysAtItsLargest()
    {
        QFETCH(QString, giftSum);
        QFETCH(QList<int>, batch);
        QFETCH(int, count);
        QWidget window;
        QLabel label(&window);
        FlowerCounter counter(&label, &window);
        answerGiftSum(giftSum);
        counter.load(m_planId, 1);
        QTRY_VERIFY(counter.count() != 0);
        QList<QPair<QString, int>> flowers;
        for (int flower : batch)
            flowers << qMakePair(QStringLiteral("20001"), flower);
        counter.add(flowers);
        QCOMPARE(counter.count(), count);
        QVERIFY(label.text().contains(QStringLiteral(">%1</font>").arg(count)));
    }
};

QTEST_MAIN(TestFlowerCounter)
#include "tst_flowercounter.moc"
