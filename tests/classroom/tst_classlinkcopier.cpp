#include "classroom/classlinkcopier.h"

#include "core/tooltips.h"
#include "devserver/devfault.h"
#include "devserver/devserverfixture.h"
#include "service/tzglobalvalue.h"
#include "service/tzhttpfnc.h"

#include "expectnothing.h"
#include "loglines.h"
#include "modalanswer.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// Copying the class link against the stand-in server.
class TestClassLinkCopier : public QObject
{
    Q_OBJECT

private:
    DevServerFixture m_server;
    int m_planId = 0;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.isRunning(), qPrintable(m_server.errorString()));
        m_server.signInClient();
        // toInt() gives 0 for a missing or non-numeric id, which the next check turns into a
        // failure of the whole run.
        m_planId = m_server.data().lessons().first().value("plan_id").toInt();
        QVERIFY(m_planId > 0);
        TzGlobalValue::SetPlanId(m_planId);
    }

    void init()
    {
        // Without this, the failure test could find a link left by an earlier copy.
        QApplication::clipboard()->clear();
        m_server.resetHttp();
    }

    // clang-format off
    void classLink_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("plan");
        QTest::addColumn<QString>("link");
        QTest::newRow("plain http made https") << "http://live.example.cn" << 123
                                               << "https://live.example.cn/course.plan.play/123";
        QTest::newRow("https kept") << "https://live.example.cn" << 5 << "https://live.example.cn/course.plan.play/5";
        QTest::newRow("blanks trimmed") << "  http://a.cn \n" << 9 << "https://a.cn/course.plan.play/9";
        QTest::newRow("no base") << "" << 7 << "/course.plan.play/7";
    }
    // clang-format on

    void classLink()
    {
        QFETCH(QString, base);
        QFETCH(int, plan);
        QFETCH(QString, link);
        QCOMPARE(ClassLinkCopier::classLink(base, plan), link);
    }

    void clicksCopyTheLinkWithOneRequest()
    {
        QWidget window;
        QToolButton button(&window);
        button.setProperty("aboveTip", true);
        window.show();
        ClassLinkCopier copier(&window);
        QSignalSpy copied(&copier, &ClassLinkCopier::linkCopied);
        LogLines log;
        // Of three calls in a row only the first may send a request. The others are dropped, not
        // queued, hence one signal, one hit and one toast below.
        copier.copyLink(&button);
        copier.copyLink(&button);
        copier.copyLink(&button);
        QTRY_COMPARE(copied.count(), 1);
        // QTRY_COMPARE returns at the first match, so a late second signal would only show during
        // this extra wait.
        TestSupport::expectNothingFor(200);
        QCOMPARE(copied.count(), 1);
        QCOMPARE(m_server.http().hits(QStringLiteral("plan/copyUrl")), 1);
        const QString link = QApplication::clipboard()->text(QClipboard::Clipboard);
        QVERIFY2(link.startsWith(QLatin1String("https://")), qPrintable(link));
        QVERIFY(link.endsWith(QStringLiteral("/course.plan.play/%1").arg(m_planId)));
        QCOMPARE(copied.first().first().toString(), link);
        QCOMPARE(log.lines(QStringLiteral("copy url:")), QStringList{"[KvBasicFrame] copy url:" + link});
        // The toast sits above the button.
        QList<ToolTips *> tips = button.findChildren<ToolTips *>();
        QCOMPARE(tips.size(), 1);
        QVERIFY(tips.first()->isVisible());
        // The toast's geometry is in screen coordinates, so the button's top edge is mapped to the
        // screen too.
        QVERIFY(tips.first()->geometry().bottom() <= button.mapToGlobal(QPoint(0, 0)).y());
        QTRY_VERIFY_WITH_TIMEOUT(button.findChildren<ToolTips *>().isEmpty(), 4000);

        // Released with the reply: the next click asks again.
        copier.copyLink(&button);
        QTRY_COMPARE(copied.count(), 2);
        QCOMPARE(m_server.http().hits(QStringLiteral("plan/copyUrl")), 2);
    }

    void aFailedRequestCopiesNothing()
    {
        QWidget window;
        QToolButton button(&window);
        ClassLinkCopier copier(&window);
        QSignalSpy copied(&copier, &ClassLinkCopier::linkCopied);
        m_server.http().injectFault(QStringLiteral("plan/copyUrl"),
                                    DevFault::appError(4001, QStringLiteral("no link")));
        QString text;
        // Set up before the click, so that the box is answered whenever it opens; its texts are
        // read before it closes.
        ModalAnswer::next([&text](QWidget *modal) {
            for (QLabel *label : modal->findChildren<QLabel *>())
                text += label->text();
            modal->close();
        });
        copier.copyLink(&button);
        QTRY_VERIFY_WITH_TIMEOUT(text.contains(QLatin1String("copying starting_class link interface failed")), 10000);
        QCOMPARE(copied.count(), 0);
        QVERIFY(QApplication::clipboard()->text().isEmpty());
        // Taking the lock succeeds only if the failed request released it. The check then holds
        // the lock itself and must give it back, or later copies would be blocked.
        QVERIFY(TzHttpFnc::LockIfUnlocked(QStringLiteral("CopyLinkRequest")));
        TzHttpFnc::Unlock(QStringLiteral("CopyLinkRequest"));
    }
};

QTEST_MAIN(TestClassLinkCopier)
#include "tst_classlinkcopier.moc"
