// The buzzer contest against the stand-in server and its simulated
// students: "prepare", the countdown, "start", the students' buzzes listed in
// the order they came with their times, "no answer" while nobody buzzed,
// praise, and "end" however the dialog closes. Screenshot with arrivals.

#include "closingways.h"
#include "liveclass.h"

#include "activities/answerdlg.h"
#include "devserver/devserverfixture.h"
#include "service/tzglobalvalue.h"
#include "service/tzhttpfnc.h"
#include "service/tzsignalcode.h"
#include "service/tzwebsocketmode.h"
#include "testsupport.h"
#include "widgetlookup.h"

#include "expectnothing.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

namespace {

using WidgetLookup::child;

constexpr int Wait = 20000;
constexpr int Buzzer = TzSignal::Responder;
constexpr int Buzz = TzSignal::RaceToAnswer;

QString cell(QTableWidget *table, int row, int column)
{
    // A cell without an item reads as an empty text, so a missing cell fails a comparison and does
    // not crash the test.
    return table->item(row, column) ? table->item(row, column)->text() : QString();
}

} // namespace

// The tests share one server and one class, so the message history grows from test to test. Each
// therefore counts relative to what was there when it began, or looks at what follows the latest
// "start".
class TestAnswerDlg : public QObject
{
    Q_OBJECT

private:
    // Declared before m_class, which keeps a reference to it. Members are destroyed in reverse, so
    // the class leaves while the server still runs.
    DevServerFixture m_server{LiveClass::serverOptions(5)};
    LiveClass m_class{m_server};

    QStringList phases() { return m_class.teacherContents(Buzzer); }

    // The buzzes of the class after the teacher's latest "start", in order.
    QList<int> buzzesSinceStart()
    {
        // Each teacher "start" empties the list, so with start, 20001, start, 20002 in the history
        // the result is 20002 alone.
        QList<int> uids;
        for (const QJsonObject &m : m_server.channel().history(m_class.planId()).messages()) {
            if (m.value("uf").toInt() == LiveClass::TeacherUid && m.value("ct").toInt() == Buzzer
                && m.value("c").toString() == QLatin1String("start"))
                uids.clear();
            else if (m.value("ct").toInt() == Buzz)
                uids << m.value("uf").toInt();
        }
        return uids;
    }

    // Shows the dialog and starts the round where nobody hears the start,
    // so nobody buzzes.
    static bool startHeardByNobody(answerdlg &dialog)
    {
        // The plan id is global, so it is put back before returning. Otherwise the tests that
        // follow would go on with plan 0.
        const int planId = TzGlobalValue::GetPlanId();
        TzGlobalValue::SetPlanId(0);
        dialog.show();
        const bool shown = QTest::qWaitForWindowExposed(&dialog);
        // Called directly to skip the countdown, which would cost every caller several seconds.
        dialog.readyGo();
        TzGlobalValue::SetPlanId(planId);
        return shown;
    }

private slots:
    void initTestCase()
    {
        // Five of the six students are enough, so one who is away does not hold up the tests. If
        // this fails, Qt Test runs none of the test functions.
        QVERIFY(m_class.start(5));
        // The spy on systemTextMsg stores its argument in a QVariant, for which the type has to be
        // known to the meta-object system.
        qRegisterMetaType<MessageRecord>();
    }

    void contestPlaysOut()
    {
        const int sent = phases().size();
        answerdlg dialog;
        // The countdown: 5 to 0, a second each, then the race. Every number
        // set is recorded from the start, however long the waits below take.
        auto *countdown = child<QLineEdit>(&dialog, "lineEdit_num");
        auto *table = child<QTableWidget>(&dialog, "tableWidgetInfo");
        // isHidden() tells of the widget's own state. isVisible() would be false here in either
        // case, as the dialog has not been shown yet.
        QVERIFY(table->isHidden());
        // The first number is already set by the constructor and sends no change, so it is put in
        // by hand.
        QStringList shown{countdown->text()};
        const QMetaObject::Connection watch = connect(countdown, &QLineEdit::textChanged, this, [&] {
            // Here too isHidden() is needed, because the countdown may move on before the dialog
            // is shown. The comparison with the last entry keeps a number that is set again from
            // being listed twice.
            if (!countdown->isHidden() && shown.last() != countdown->text())
                shown << countdown->text();
        });
        // "prepare" is expected before show(), so it comes from constructing the dialog and not
        // from showing it.
        QTRY_COMPARE_WITH_TIMEOUT(phases().size(), sent + 1, Wait);
        QCOMPARE(phases().last(), QStringLiteral("prepare"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(child<QLabel>(&dialog, "label_go")->text(), QStringLiteral("准备抢答"));
        QVERIFY(saveActivityShot(&dialog, QStringLiteral("buzzer_countdown")));
        QTRY_VERIFY_WITH_TIMEOUT(!table->isHidden(), 10000);
        disconnect(watch);
        QCOMPARE(shown, (QStringList{"5", "4", "3", "2", "1", "0"}));
        QVERIFY(countdown->isHidden());
        QVERIFY(child<QLabel>(&dialog, "label_go")->isHidden());
        QTRY_COMPARE_WITH_TIMEOUT(phases().size(), sent + 2, Wait);
        QCOMPARE(phases().last(), QStringLiteral("start"));
        QCOMPARE(child<QLabel>(&dialog, "label_onLineNum")->text(),
                 QStringLiteral("%1人").arg(TzWebsocketMode::instance()->GetOnlineCount()));

        // The students buzz; the list follows in their order.
        QTRY_VERIFY_WITH_TIMEOUT(buzzesSinceStart().size() >= 1, Wait);
        QTest::qWait(2000); // the slower ones
        // Taken once, after the slower students had their time, so that the table, the count and
        // the rows are all checked against the same list.
        const QList<int> buzzes = buzzesSinceStart();
        QTRY_COMPARE_WITH_TIMEOUT(dialog.arrivals().size(), buzzes.size(), Wait);
        QCOMPARE(table->rowCount(), buzzes.size());
        QCOMPARE(child<QLabel>(&dialog, "label_grab")->text(), QStringLiteral("已抢答%1人").arg(buzzes.size()));
        QVERIFY(child<QLabel>(&dialog, "label_noStdAnswer")->isHidden());
        TzWebsocketMode *mode = TzWebsocketMode::instance();
        int lastSeconds = 0;
        for (int row = 0; row < buzzes.size(); ++row) {
            const StudentRecord student = mode->GetStudentRecord(buzzes.at(row));
            QCOMPARE(cell(table, row, 0), QString::number(row + 1));
            QCOMPARE(cell(table, row, 2), student.name);
            QCOMPARE(cell(table, row, 3), mode->GetGroupNameById(student.groupId.toInt()));
            const QString time = cell(table, row, 4);
            QVERIFY2(time.endsWith(QStringLiteral(" s")), qPrintable(time));
            // Cuts the " s" off, so "12 s" gives 12. Equal times in neighbouring rows are fine,
            // since whole seconds cannot tell close buzzes apart.
            const int seconds = time.chopped(2).toInt();
            QVERIFY(seconds >= lastSeconds);
            lastSeconds = seconds;
            auto *praise = qobject_cast<QPushButton *>(table->cellWidget(row, 5));
            QVERIFY(praise);
            // The button carries the student's uid, which ties the praise to the right student
            // even where one name appears in several rows.
            QCOMPARE(praise->property("uid").toInt(), buzzes.at(row));
        }
        QVERIFY(saveActivityShot(&dialog, QStringLiteral("buzzer_arrivals")));

        // Praise from a row: a thumb up for that student and one chat line,
        // also once the thumb has come back.
        QSignalSpy lines(mode, &TzWebsocketMode::systemTextMsg);
        // Both counts are read before the click, because the class may have had thumbs up already.
        const int thumbs = m_class.teacherSignals(TzSignal::ThumbUp).size();
        const int praises = mode->GetStudentRecord(buzzes.first()).goodCount;
        QTest::mouseClick(qobject_cast<QPushButton *>(table->cellWidget(0, 5)), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_class.teacherSignals(TzSignal::ThumbUp).size(), thumbs + 1, Wait);
        QCOMPARE(m_class.teacherSignals(TzSignal::ThumbUp).last().value("ut").toInt(), buzzes.first());
        // Waiting for the count to rise means the thumb has come back from the server before the
        // chat lines are counted. A line added on its return would make two.
        QTRY_COMPARE_WITH_TIMEOUT(mode->GetStudentRecord(buzzes.first()).goodCount, praises + 1, Wait);
        int praised = 0;
        // The comparison adds 1 for each line that ends in the praise text, so other system lines
        // do not count.
        for (const QList<QVariant> &line : lines)
            praised += line.first().value<MessageRecord>().text.endsWith(QStringLiteral("获得点赞"));
        QCOMPARE(praised, 1);

        // Finished: "end", once, and the dialog closes.
        QTest::mouseClick(child<QPushButton>(&dialog, "finishBtn"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(phases().size(), sent + 3, Wait);
        // The three new phases are now "prepare", "start" and "end". The quiet second below shows
        // that closing does not send a second "end".
        QCOMPARE(phases().last(), QStringLiteral("end"));
        // No buzz counts once the contest is over.
        const int arrivals = dialog.arrivals().size();
        TestSupport::expectNothingFor(1000);
        QCOMPARE(phases().size(), sent + 3);
        QCOMPARE(buzzesSinceStart().size(), buzzes.size());
        QCOMPARE(dialog.arrivals().size(), arrivals);
    }

    // Buzzes the simulated students do not see, at set times of the race.
    void arrivalsInOrderWithTheirTimes()
    {
        // The phases stay with the dialog: the class's students keep still.
        const int planId = TzGlobalValue::GetPlanId();
        TzGlobalValue::SetPlanId(0);
        answerdlg dialog;
        dialog.show();
        auto *table = child<QTableWidget>(&dialog, "tableWidgetInfo");
        qint64 now = 0;
        // The race reads its time from this variable, in milliseconds, so the test sets the moment
        // of each buzz and does not depend on the speed of the machine.
        dialog.setRaceClock([&now] { return now; });

        // A buzz in the countdown counts as at the start.
        m_class.pushStudentSignal(20004, Buzz, QString());
        QTRY_COMPARE_WITH_TIMEOUT(dialog.arrivals().size(), 1, Wait);
        QCOMPARE(dialog.arrivals().first().timeText, QStringLiteral("0 s"));

        // Stands in for the timer. The loop includes both ends, so a countdown from 5 gets seven
        // calls: enough to pass 0 and start the race.
        for (int tick = 0; tick <= answerdlg::CountdownStart + 1; ++tick)
            dialog.timerDone();
        QVERIFY(dialog.raceStarted());
        QVERIFY(!table->isHidden());
        QVERIFY(child<QLabel>(&dialog, "label_noStdAnswer")->isHidden());

        // Times are cut to whole seconds: 400 shows as 0 s, both 1200 as 1 s and 2999 as 2 s.
        // Student 20001 buzzes twice and gets two rows, which makes five with the buzz from the
        // countdown.
        const QList<QPair<int, qint64>> buzzes{{20001, 400}, {20002, 1200}, {20003, 1200}, {20001, 2999}};
        for (const auto &buzz : buzzes) {
            now = buzz.second;
            const int before = dialog.arrivals().size();
            m_class.pushStudentSignal(buzz.first, Buzz, QString());
            // The next time may be set once this buzz is in the list. Without the wait a frame
            // still on its way would be stamped with a later buzz's time.
            QTRY_COMPARE_WITH_TIMEOUT(dialog.arrivals().size(), before + 1, Wait);
        }
        TzGlobalValue::SetPlanId(planId);
        QCOMPARE(table->rowCount(), 5);
        const QStringList places{"1", "2", "3", "4", "5"};
        const QStringList times{"0 s", "0 s", "1 s", "1 s", "2 s"};
        const QList<int> uids{20004, 20001, 20002, 20003, 20001};
        for (int row = 0; row < 5; ++row) {
            QCOMPARE(cell(table, row, 0), places.at(row));
            QCOMPARE(cell(table, row, 4), times.at(row));
            QCOMPARE(dialog.arrivals().at(row).uid, uids.at(row));
        }
        QCOMPARE(child<QLabel>(&dialog, "label_grab")->text(), QStringLiteral("已抢答5人"));
    }

    void noAnswerYet()
    {
        answerdlg dialog;
        QVERIFY(startHeardByNobody(dialog));
        QVERIFY(!child<QLabel>(&dialog, "label_noStdAnswer")->isHidden());
        QCOMPARE(child<QLabel>(&dialog, "label_noStdAnswer")->text(), QStringLiteral("还没有学生抢答～"));
        auto *picture = child<QLabel>(&dialog, "label_noStdImage");
        QVERIFY(!picture->isHidden());
        // An empty label would pass the check above, so the picture itself is looked at as well.
        QVERIFY(!picture->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(child<QLabel>(&dialog, "label_grab")->text(), QString());
        QCOMPARE(child<QTableWidget>(&dialog, "tableWidgetInfo")->rowCount(), 0);
        QVERIFY(saveActivityShot(&dialog, QStringLiteral("buzzer_no_answer")));
    }

    // A class of 60 with 44 answers: the list scrolls, and its last row and
    // the scroll bar's down arrow show whole inside the dialog.
    void aLongListShowsItsLastRow()
    {
        answerdlg dialog;
        QVERIFY(startHeardByNobody(dialog));
        auto *table = child<QTableWidget>(&dialog, "tableWidgetInfo");
        // Feeds the list directly, going round the uids 20001 to 20005: the last, i = 43, is
        // 20004. Repeated students each add a row.
        for (int i = 0; i < 44; ++i)
            dialog.getStudentInfo(20001 + i % 5);
        QTRY_COMPARE(table->rowCount(), 44);
        table->scrollToBottom();
        // Lets the pending layout and scrolling take effect before positions are read.
        QCoreApplication::processEvents();
        const QRect inside = dialog.rect();
        // The table's position is mapped into the dialog's coordinates, since its own geometry is
        // relative to its direct parent.
        const QRect tableArea(table->mapTo(&dialog, QPoint(0, 0)), table->size());
        QVERIFY2(inside.contains(tableArea),
                 qPrintable(QStringLiteral("the list reaches y %1 in the %2 px dialog")
                                .arg(tableArea.bottom() + 1)
                                .arg(dialog.height())));
        const QRect lastRow = table->visualRect(table->model()->index(43, 0));
        // The rectangle is 1 px wide on purpose: just the height of row 44 (index 43) has to fit,
        // and its width does not matter.
        QVERIFY(table->viewport()->rect().contains(QRect(0, lastRow.top(), 1, lastRow.height())));
        QScrollBar *scrollBar = table->verticalScrollBar();
        QVERIFY(scrollBar->isVisible());
        QVERIFY(inside.contains(QRect(scrollBar->mapTo(&dialog, QPoint(0, 0)), scrollBar->size())));
        QVERIFY(saveActivityShot(&dialog, QStringLiteral("buzzer_long_list")));
    }

    // The online count is what the teacher opens the dialog to see: it shows
    // whole beside its caption, clear of the arrivals count, also for a class
    // of a thousand.
    void onlineCountShows()
    {
        answerdlg dialog;
        QVERIFY(startHeardByNobody(dialog));
        auto *caption = child<QLabel>(&dialog, "label_online");
        auto *count = child<QLabel>(&dialog, "label_onLineNum");
        auto *grabbed = child<QLabel>(&dialog, "label_grab");
        // The neighbour gets a long text first, so the online count is checked where it has the
        // least room.
        grabbed->setText(QStringLiteral("已抢答1000人"));
        QCOMPARE(caption->text(), QStringLiteral("在线学生："));
        const QString online = QStringLiteral("%1人").arg(TzWebsocketMode::instance()->GetOnlineCount());
        QCOMPARE(count->text(), online);
        const auto shownWhole = [&](QLabel *label) {
            const QRect at(label->mapTo(&dialog, QPoint(0, 0)), label->size());
            // A label narrower than its text would cut it off, so its width is held against the
            // text's advance in the label's own font.
            return label->isVisible() && label->width() >= label->fontMetrics().horizontalAdvance(label->text())
                && at.right() < grabbed->geometry().left();
        };
        for (const QString &text : {online, QStringLiteral("12人"), QStringLiteral("1000人")}) {
            count->setText(text);
            // The layout follows a new text through the event loop, so the check is repeated for
            // up to 2 seconds.
            QVERIFY2(QTest::qWaitFor([&] { return shownWhole(caption) && shownWhole(count); }, 2000),
                     qPrintable(QStringLiteral("\"%1\" %2 px and \"%3\" %4 px wide at %5 px, the arrivals at %6 px")
                                    .arg(caption->text())
                                    .arg(caption->width())
                                    .arg(text)
                                    .arg(count->width())
                                    .arg(count->mapTo(&dialog, QPoint(0, 0)).x())
                                    .arg(grabbed->geometry().left())));
        }
        QVERIFY(saveActivityShot(&dialog, QStringLiteral("buzzer_online_count_1000")));
        // Puts the real count back, so the second picture shows the dialog as it was before the
        // long texts.
        count->setText(online);
        grabbed->clear();
        QVERIFY(saveActivityShot(&dialog, QStringLiteral("buzzer_online_count")));
    }

    // clang-format off
    void closingTellsTheClass_data()
    {
        ClosingWays::addRows();
    }
    // clang-format on

    void closingTellsTheClass()
    {
        QFETCH(QString, how);
        QTest::qWait(500); // what the previous dialogs sent on their way out
        // Counted after the pause, so a late "end" from an earlier dialog falls into the base and
        // not into this test's result.
        const int ends = phases().count(QStringLiteral("end"));
        QVERIFY(ClosingWays::openAndClose(
            how, [](QWidget *parent) { return new answerdlg(parent); }, "finishBtn"));
        // Waits for one more "end" and then, after a quiet time, compares again. Together they
        // prove exactly one, where the first alone would miss a second that comes later.
        QTRY_COMPARE_WITH_TIMEOUT(phases().count(QStringLiteral("end")), ends + 1, Wait);
        TestSupport::expectNothingFor(300);
        QCOMPARE(phases().count(QStringLiteral("end")), ends + 1);
    }

    void classEndLeavesItOpen()
    {
        QTest::qWait(500); // what the previous dialogs sent on their way out
        const int ends = phases().count(QStringLiteral("end"));
        // The comparison runs while the dialog is still open. Afterwards the dialog goes with its
        // parent, which sends an "end" of its own and would spoil the count.
        QVERIFY(ClosingWays::staysThroughClassEnd([](QWidget *parent) { return new answerdlg(parent); },
                                                  [&] { QCOMPARE(phases().count(QStringLiteral("end")), ends); }));
    }
};

// Creates the application object that widgets need and runs the private slots in the order they
// are declared, with initTestCase() first.
QTEST_MAIN(TestAnswerDlg)
#include "tst_answerdlg.moc"
