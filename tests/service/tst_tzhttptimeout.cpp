#include "service/tzhttpfnc.h"

#include "devserver/devserverfixture.h"

#include <QElapsedTimer>
#include <QTest>

// A server that takes requests and never answers. Each attempt is given the
// full 10 s, so this takes about 40 s; the asynchronous and the synchronous
// call run side by side to pay that once.
class TestTzHttpTimeout : public QObject
{
    Q_OBJECT

private slots:
    void serverThatNeverAnswers()
    {
        DevServerFixture server;
        QVERIFY2(server.isRunning(), qPrintable(server.errorString()));
        server.pointClientAt();
        server.http().injectFault(QStringLiteral("login"), DevFault::noAnswer(), -1);
        server.http().injectFault(QStringLiteral("course/getname"), DevFault::noAnswer(), -1);

        QElapsedTimer clock;
        clock.start();

        // The sign-in's way: the busy name is taken before and released in the callback.
        QVERIFY(TzHttpFnc::LockIfUnlocked(QStringLiteral("LoginRequest")));
        bool loginDone = false;
        QString loginError;
        TzHttpFnc::instance()->login(QStringLiteral("teacher"), QStringLiteral("123456"),
                                     [&](const QJsonObject &, const QString &error) {
                                         loginDone = true;
                                         loginError = error;
                                         TzHttpFnc::Unlock(QStringLiteral("LoginRequest"));
                                     });

        QString syncError;
        const QJsonObject reply = TzHttpFnc::instance()->GetCourseInfo(7001, syncError);
        QVERIFY(reply.isEmpty());
        QCOMPARE(syncError, QStringLiteral("网络连接失败，请检查网络并退出重连"));
        QCOMPARE(server.http().hits(QStringLiteral("course/getname")), 4);

        QTRY_VERIFY_WITH_TIMEOUT(loginDone, 15000);
        QCOMPARE(loginError, QStringLiteral("网络请求超时"));
        QCOMPARE(server.http().hits(QStringLiteral("login")), 4);
        QVERIFY(TzHttpFnc::LockIfUnlocked(QStringLiteral("LoginRequest")));
        qInfo("a server that never answers took %lld ms", clock.elapsed());
    }
};

QTEST_GUILESS_MAIN(TestTzHttpTimeout)
#include "tst_tzhttptimeout.moc"
