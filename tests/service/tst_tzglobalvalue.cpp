/*
 * Exercises the values shared by the whole program: the lesson's numbers, the class clock and the
 * one websocket client, plus a style helper and a chat text. The values are static, so what one
 * test sets is still there in the next. Qt Test runs the slots in the order they are declared, and
 * startValues has to stay first because it expects nothing to be set yet.
 */
#include "service/tzglobalvalue.h"
#include "service/tzmessagekeywords.h"
#include "service/tzwebsocketclient.h"
#include "service/tzwebsocketmode.h"

#include <QPointer>
#include <QTest>
#include <QWidget>

class TestTzGlobalValue : public QObject
{
    Q_OBJECT

private slots:
    void startValues()
    {
        QVERIFY(TzGlobalValue::GetClassTime()->isNull());
        QCOMPARE(TzGlobalValue::GetClassElapsedSeconds(), 0.0);
        QCOMPARE(TzGlobalValue::GetPlanId(), 0);
        QCOMPARE(TzGlobalValue::GetUserType(), 0);
        QVERIFY(!TzGlobalValue::HasWebsocketClient());
        QVERIFY(TzGlobalValue::GetWebsocketMode() == TzWebsocketMode::instance());
    }

    void lessonValues()
    {
        TzGlobalValue::SetPlanId(7001);
        TzGlobalValue::SetUserType(4);
        TzGlobalValue::SetClassId(301);
        TzGlobalValue::SetCourseId(501);
        TzGlobalValue::SetTeacherId(10001);
        TzGlobalValue::SetPlayMode(1);
        QCOMPARE(TzGlobalValue::GetPlanId(), 7001);
        QCOMPARE(TzGlobalValue::GetUserType(), 4);
        QCOMPARE(TzGlobalValue::GetClassId(), 301);
        QCOMPARE(TzGlobalValue::GetCourseId(), 501);
        QCOMPARE(TzGlobalValue::GetTeacherId(), 10001);
        QCOMPARE(TzGlobalValue::GetPlayMode(), quint8(1));
    }

    void classClock()
    {
        TzGlobalValue::RestartClassTime();
        QVERIFY(TzGlobalValue::GetClassTime()->isValid());
        // The clock runs in real time, so the check is repeated until 0.05 seconds have passed.
        QTRY_VERIFY(TzGlobalValue::GetClassElapsedSeconds() >= 0.05);
    }

    void replacingTheClientDeletesTheOldOne()
    {
        auto *first = new TzWebsocketClient(QStringLiteral("ws://x"), 1, QStringLiteral("abcde"), 7001);
        QPointer<TzWebsocketClient> firstGuard(first);
        TzGlobalValue::SetWebsocketClient(first);
        // Setting the same client again must keep it; deleting the old one without comparing would
        // leave a dangling pointer in place.
        TzGlobalValue::SetWebsocketClient(first);
        QVERIFY(firstGuard);
        QCOMPARE(TzGlobalValue::GetWebsocketClient(), first);

        auto *second = new TzWebsocketClient(QStringLiteral("ws://x"), 1, QStringLiteral("abcde"), 7002);
        QPointer<TzWebsocketClient> secondGuard(second);
        TzGlobalValue::SetWebsocketClient(second);
        // The guard is empty as soon as the setter returns, with no event loop in between, so the
        // old client is deleted at once and not later.
        QVERIFY(!firstGuard);
        QVERIFY(TzGlobalValue::HasWebsocketClient());

        // Quitting drops the client.
        QMetaObject::invokeMethod(qApp, "aboutToQuit");
        // Invoking the signal runs the slots connected to it without ending the application.
        QVERIFY(!secondGuard);
        QVERIFY(!TzGlobalValue::HasWebsocketClient());
        // And quitting with none set does nothing.
        QMetaObject::invokeMethod(qApp, "aboutToQuit");
    }

    void refreshStyleFollowsADynamicProperty()
    {
        QWidget widget;
        widget.setStyleSheet(QStringLiteral("QWidget[state=\"on\"] { min-width: 300px; }"));
        widget.ensurePolished();
        // The property changes after the style was first applied, and a style sheet selector on a
        // property is not evaluated again by itself. RefreshStyle brings the 300 pixels in.
        widget.setProperty("state", "on");
        RefreshStyle(&widget);
        QCOMPARE(widget.minimumWidth(), 300);
        RefreshStyle(nullptr);
    }

    void chatNameColour()
    {
        QCOMPARE(TzKeyword::ChatNameColor.arg(QStringLiteral("李明")),
                 QStringLiteral("<font color='#ff6705'>李明</font>"));
    }
};

// The style test creates a QWidget, which needs a full QApplication.
QTEST_MAIN(TestTzGlobalValue)
#include "tst_tzglobalvalue.moc"
