#include "service/classplan.h"
#include "service/tzglobalvalue.h"
#include "service/tzhttpfnc.h"
#include "service/tzwebsocketclient.h"

#include <QSignalSpy>
#include <QTest>

// The plan entered is one value, whichever accessor writes it: the channel's
// opening request and the messages sent to the class always name the plan
// that the rest of the program reads.
class TestClassPlan : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        TzGlobalValue::SetPlanId(7001);
        m_client = new TzWebsocketClient(QStringLiteral("ws://127.0.0.1:1/msg/ws"), 10001, QStringLiteral("7a3f9"),
                                         7001);
        // Never opened: whatever is sent to the class is held.
        TzGlobalValue::SetWebsocketClient(m_client);
    }

    void cleanup() { TzGlobalValue::SetWebsocketClient(nullptr); }

    void theChannelFollowsThePlanEntered()
    {
        QCOMPARE(m_client->GetOpenRequest().value("PlanId").toInt(), 7001);
        TzGlobalValue::SetPlanId(7002);
        QCOMPARE(ClassPlan::instance()->id(), 7002);
        QCOMPARE(m_client->GetOpenRequest().value("PlanId").toInt(), 7002);
        QVERIFY(m_client->BuildOpenRequest().contains(R"("PlanId":7002,"StartGoodId":0,"StartSignalId":0)"));
    }

    void theClientEntersThePlanForEveryone()
    {
        m_client->SetPlanId(7003);
        QCOMPARE(TzGlobalValue::GetPlanId(), 7003);
        TzHttpFnc::instance()->SendNotalkSignal();
        QCOMPARE(m_client->HeldMessageCount(), 1);
        // A client made for a class enters it too.
        auto *other = new TzWebsocketClient(QStringLiteral("ws://127.0.0.1:1/msg/ws"), 10001, QStringLiteral("7a3f9"),
                                            7004);
        QCOMPARE(TzGlobalValue::GetPlanId(), 7004);
        QCOMPARE(m_client->GetOpenRequest().value("PlanId").toInt(), 7004);
        delete other;
    }

    void heldMessagesGoWithTheirPlan()
    {
        QSignalSpy changed(ClassPlan::instance(), &ClassPlan::changed);
        TzHttpFnc::instance()->SendNotalkSignal();
        QCOMPARE(m_client->HeldMessageCount(), 1);
        // The same class entered again keeps them, for the channel to send.
        TzGlobalValue::SetPlanId(7001);
        m_client->SetPlanId(7001);
        QCOMPARE(m_client->HeldMessageCount(), 1);
        QCOMPARE(changed.size(), 0);
        // Another class entered, before the channel hears of it: they were
        // meant for the last class's students.
        TzGlobalValue::SetPlanId(7005);
        QCOMPARE(m_client->HeldMessageCount(), 0);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), 7005);
    }

    void noPlanNoMessages()
    {
        TzGlobalValue::SetPlanId(0);
        QVERIFY(!ClassPlan::instance()->isEntered());
        TzHttpFnc::instance()->SendNotalkSignal();
        TzHttpFnc::instance()->SendChatText(QStringLiteral("hello"));
        QCOMPARE(m_client->HeldMessageCount(), 0);
    }

    // The page left: the plan stays for what still ends that class, but
    // nothing is sent to it, not even held for the channel, until a class
    // (the same one included) is entered again.
    void aClassLeftHearsNothingUntilEnteredAgain()
    {
        QSignalSpy changed(ClassPlan::instance(), &ClassPlan::changed);
        ClassPlan::instance()->leave();
        TzHttpFnc::instance()->SendChatText(QStringLiteral("hello"));
        TzHttpFnc::instance()->SendNotalkSignal();
        QCOMPARE(m_client->HeldMessageCount(), 0);
        QVERIFY(!ClassPlan::instance()->isEntered());
        QCOMPARE(TzGlobalValue::GetPlanId(), 7001);
        m_client->SetPlanId(7001);
        QVERIFY(ClassPlan::instance()->isEntered());
        QCOMPARE(changed.size(), 0);
        TzHttpFnc::instance()->SendChatText(QStringLiteral("hello"));
        QCOMPARE(m_client->HeldMessageCount(), 1);
    }

private:
    TzWebsocketClient *m_client = nullptr;
};

QTEST_MAIN(TestClassPlan)
#include "tst_classplan.moc"
