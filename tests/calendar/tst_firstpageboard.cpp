// The teacher's dashboard against the stand-in server: the figures of a
// reply, a reply without figures, failed replies, the links of its
// buttons, and a screenshot.

#include "calendar/boardblock.h"
#include "calendar/firstpageboard.h"

#include "devserver/devserverfixture.h"
#include "failedreplies.h"
#include "testsupport.h"
#include "widgetlookup.h"

#include "expectnothing.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <QUrl>

namespace {

using WidgetLookup::child;

// The request the board makes for its figures; the hit counts, the last parameters and the
// injected faults below are all looked up under this path.
const QString kBoard = QStringLiteral("main/lookboard");

// Catches what the desktop would open.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Kept in the order of the calls with repeats, so a test can tell two openings of one address
    // from a single one.
    QList<QUrl> opened;

public slots:
    // Has to be a slot with exactly this argument, because QDesktopServices finds it by its name
    // and calls it with the address.
    void open(const QUrl &url) { opened << url; }
};

} // namespace

// One server and one signed-in client serve the whole run. What a test changes at the server is
// put back by init(), and boards are built anew in each test, so the tests do not depend on their
// order.
class TestFirstPageBoard : public QObject
{
    Q_OBJECT

private:
    DevServerFixture m_server;

    // The blocks' numbers and subtitles, "number/subtitle" each.
    static QStringList figures(FirstPageBoard &board)
    {
        // A block with an empty subtitle still gives its slash, so "0/" means the number 0 and
        // nothing under it.
        QStringList result;
        for (int i = 0; i < 3; ++i)
            result << board.block(i)->numberLabel()->text() + QLatin1Char('/')
                    + board.block(i)->subtitleLabel()->text();
        return result;
    }

    // Refreshes and waits for the reply, which takes the loading animation away.
    static bool refresh(FirstPageBoard &board)
    {
        child<QPushButton>(&board, "pushButton_update")->click();
        // The click has to bring the label up before it returns. Without this check a click that
        // asks nothing would leave the label hidden, and the wait below would succeed at once.
        // isHidden() is used rather than isVisible() because several tests never show the board,
        // and a child of an unshown window is never visible.
        if (board.loadingLabel()->isHidden())
            return false;
        return QTest::qWaitFor([&board] { return board.loadingLabel()->isHidden(); }, 15000);
    }

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip all the test functions, so none of them runs against a
        // server that did not start.
        QVERIFY2(m_server.isRunning(), qPrintable(m_server.errorString()));
        m_server.signInClient();
    }

    // Runs before each test function and each data row, so counts start afresh and a fault left by
    // one test does not reach the next.
    void init() { m_server.resetHttp(); }

    void showsTheServersFigures()
    {
        FirstPageBoard board;
        board.show();
        // Nothing is asked before the first refresh.
        TestSupport::expectNothingFor(100);
        // Checked only after the pause, so that a request sent late by the constructor or by
        // showing the board would be counted too.
        QCOMPARE(m_server.http().hits(kBoard), 0);
        QCOMPARE(board.refreshTimeLabel()->text(), QStringLiteral("--"));
        QVERIFY(refresh(board));
        QCOMPARE(m_server.http().lastParams(kBoard).value("userId").toInt(), 10001);
        // The expected figures come from the server's own data, so changing that data does not
        // break the test.
        const QJsonObject server = m_server.data().document().value("dashboard").toObject();
        // Only the first block has a subtitle: 3 waiting and 2 finished lessons would read
        // "3/今日已完成(2)", while the other two end in the bare slash.
        QCOMPARE(figures(board),
                 QStringList({QString::number(server.value("waitPlanNum").toInt())
                                  + QStringLiteral("/今日已完成(%1)").arg(server.value("endPlanNum").toInt()),
                              QString::number(server.value("needReplyNum").toInt()) + "/",
                              QString::number(server.value("needCommitNum").toInt()) + "/"}));
        QCOMPARE(board.block(0)->titleLabel()->text(), QStringLiteral("今日待上课次"));
        QCOMPARE(board.block(1)->titleLabel()->text(), QStringLiteral("待批改作业人数"));
        QCOMPARE(board.block(2)->titleLabel()->text(), QStringLiteral("待提交作业人数"));
        QVERIFY(board.block(0)->numberLabel()->styleSheet().contains("#22b0ef"));
        QVERIFY(board.block(1)->numberLabel()->styleSheet().contains("#fd637d"));
        QVERIFY(board.block(2)->numberLabel()->styleSheet().contains("#41c9ae"));
        for (int i = 0; i < 3; ++i)
            QVERIFY(!board.block(i)->pictureLabel()->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(board.homeworkUrl(), server.value("homeworkUrl").toString());
        // Text in another format, the "--" from before the refresh included, parses to an invalid
        // date and fails the next check.
        const QDateTime shown = QDateTime::fromString(board.refreshTimeLabel()->text(), "yyyy-MM-dd hh:mm:ss");
        QVERIFY(shown.isValid());
        // The shown time has whole seconds only and the reply takes a while, so a minute either
        // way is allowed.
        QVERIFY(qAbs(shown.secsTo(QDateTime::currentDateTime())) < 60);
        QVERIFY(!board.loadingLabel()->isVisible());
    }

    // While the reply is awaited, the loading label plays its animation.
    void refreshPlaysTheLoadingAnimation()
    {
        // Holds the reply back so that the label is still up while its movie is examined.
        m_server.http().injectFault(kBoard, DevFault::delay(3000));
        FirstPageBoard board;
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        child<QPushButton>(&board, "pushButton_update")->click();
        QVERIFY(board.loadingLabel()->isVisible());
        QMovie *movie = board.loadingLabel()->movie();
        QVERIFY(movie);
        QVERIFY2(movie->isValid(), qPrintable(movie->fileName() + QStringLiteral(": ") + movie->lastErrorString()));
        // A still picture would pass as a valid movie too; more than one frame is what makes it an
        // animation.
        QVERIFY(movie->frameCount() > 1);
        QCOMPARE(movie->state(), QMovie::Running);
        // Counts from here on, so two changes show that the frames really advance and that Running
        // is more than a state.
        QSignalSpy frames(movie, &QMovie::frameChanged);
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 2, 5000);
        QVERIFY(!movie->currentPixmap().isNull());
        QVERIFY(QTest::qWaitFor([&board] { return board.loadingLabel()->isHidden(); }, 15000));
    }

    void aReplyWithoutResultShowsZeros()
    {
        FirstPageBoard board;
        // Real figures and a real address come first, so the zeros and the empty address below
        // must come from the second reply.
        QVERIFY(refresh(board));
        m_server.http().injectFault(kBoard, DevFault::rawBody(R"({"code":0,"errMsg":""})"));
        // The time is shown in whole seconds, so two quick refreshes could give the same text. A
        // marker that is no time shows for certain that it was written again.
        board.refreshTimeLabel()->setText("before");
        QVERIFY(refresh(board));
        QCOMPARE(figures(board), QStringList({"0/今日已完成(0)", "0/", "0/"}));
        // A reply that succeeds without a result clears the address, whereas a failed reply,
        // tested below, leaves the old one.
        QCOMPARE(board.homeworkUrl(), QString());
        QVERIFY(board.refreshTimeLabel()->text() != QStringLiteral("before"));
    }

    // clang-format off
    void failedRepliesShowZerosAndKeepTheTime_data()
    {
        // The rows fill the two columns fetched below: the fault, and the count that is handed on
        // with it.
        FailedReplies::addRows();
    }
    // clang-format on

    void failedRepliesShowZerosAndKeepTheTime()
    {
        QFETCH(DevFault, fault);
        QFETCH(int, times);
        FirstPageBoard board;
        QVERIFY(refresh(board));
        // Taken after a good reply, so there is something real for the failed one to keep.
        const QString url = board.homeworkUrl();
        const QString time = board.refreshTimeLabel()->text();
        m_server.http().injectFault(kBoard, fault, times);
        QVERIFY(refresh(board));
        QCOMPARE(figures(board), QStringList({"0/今日已完成(0)", "0/", "0/"}));
        QCOMPARE(board.homeworkUrl(), url);
        QCOMPARE(board.refreshTimeLabel()->text(), time);
        QVERIFY(!board.loadingLabel()->isVisible());
        // And it can be refreshed again.
        QVERIFY(refresh(board));
        // Needs the injected fault to be used up by now, and server data in which the waiting or
        // the finished lessons are not zero.
        QVERIFY(figures(board).first() != QStringLiteral("0/今日已完成(0)"));
    }

    void buttonsLeadToLessonsAndHomework()
    {
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler("https", &catcher, "open");
        // The file scheme is caught as well, so an address wrongly opened at the end of this test
        // would land in the list instead of on the desktop.
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        FirstPageBoard board;
        QVERIFY(refresh(board));
        // The first button opens no address itself; it only emits this signal and leaves the
        // change of page to whoever is connected.
        QSignalSpy lessons(&board, &FirstPageBoard::gotoLiveingTable);
        child<QPushButton>(&board, "pushButton_1")->click();
        QCOMPARE(lessons.count(), 1);
        child<QPushButton>(&board, "pushButton_2")->click();
        child<QPushButton>(&board, "pushButton_3")->click();
        // Both homework buttons open the same address. The exact list also shows that the first
        // button opened nothing.
        QCOMPARE(catcher.opened, QList<QUrl>({QUrl(board.homeworkUrl()), QUrl(board.homeworkUrl())}));

        // An address that is no web page is not opened.
        m_server.http().injectFault(
            kBoard, DevFault::rawBody("{\"code\":0,\"result\":{\"homeworkUrl\":\"file:///etc/passwd\"}}"));
        QVERIFY(refresh(board));
        child<QPushButton>(&board, "pushButton_2")->click();
        // Still the two from before: the click reached neither handler, although the board had
        // accepted the reply.
        QCOMPARE(catcher.opened.size(), 2);
        // The catcher is a local object, so the handlers have to be taken back before it goes.
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("file");
    }

    void aReplyForAClosedBoardIsDropped()
    {
        m_server.http().injectFault(kBoard, DevFault::delay(300));
        // On the heap, so that it can be destroyed while its request is still under way.
        auto *board = new FirstPageBoard;
        child<QPushButton>(board, "pushButton_update")->click();
        delete board;
        TestSupport::expectNothingFor(600); // past the reply's delay
        FirstPageBoard next;
        // A second board that gets its figures shows that the late reply did no harm to later
        // requests.
        QVERIFY(refresh(next));
    }

    void screenshot()
    {
        QTranslator translator;
        QVERIFY(translator.load(TestSupport::programFolder() + QStringLiteral("/OrbelClient.qm")));
        QCoreApplication::installTranslator(&translator);
        {
            // Built after the translator is installed, so its texts are made in Chinese, and gone
            // at the end of this block, before the translator is removed.
            FirstPageBoard board;
            board.resize(1020, 320);
            board.show();
            QVERIFY(QTest::qWaitForWindowExposed(&board));
            QVERIFY(refresh(board));
            const QString folder = TestSupport::outputFolder() + QStringLiteral("/calendar");
            QDir().mkpath(folder);
            // Lets pending layout and paint events run, so the picture shows the figures just
            // received.
            QCoreApplication::processEvents();
            QVERIFY(board.grab().save(folder + QStringLiteral("/teacher_dashboard.png")));
        }
        QCoreApplication::removeTranslator(&translator);
    }
};

QTEST_MAIN(TestFirstPageBoard)
#include "tst_firstpageboard.moc"
