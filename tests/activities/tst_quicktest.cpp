// The quick-test window with its real web page (Qt WebEngine) against the
// stand-in server: the page's own rules, each question type composed, sent,
// answered, shown (timer, pie, bars, fastest students, group ranking),
// published, praised and continued; take-back, a teacher's correction and
// one the server refuses, names and answers that carry HTML, and screenshots
// of every view.

#include "quiztestclass.h"

#include "activities/quicktest.h"
#include "activities/quicktestwebpage.h"
#include "activities/sheetmode.h"
#include "modalanswer.h"
#include "quicktestdriver.h"

#include "service/tzendpoints.h"
#include "service/tzwebsocketmode.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Upper limit in milliseconds for whatever has to pass through the page, the engine and the
// server. The waits poll and return as soon as their condition holds, so the size costs time only
// when a test fails. Checks that something does not happen pass a short time of their own, since
// those run to their end.
constexpr int kWait = 15000;

// The "c" field of a channel message is JSON text inside the JSON message, so it is parsed a
// second time. Text that does not parse gives an empty object, whose values then fail the
// comparisons of the test.
QJsonObject contentOf(const QJsonObject &message)
{
    return QJsonDocument::fromJson(message.value(QStringLiteral("c")).toString().toUtf8()).object();
}

} // namespace

// All tests share one window, engine and page, built in initTestCase() and brought back to
// composing by cleanup(). Qt Test runs the slots in the order declared here, and pageRules()
// stands first because it expects a page on which nothing has been chosen yet.
class TestQuickTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void pageRules();
    void quickTest_data();
    void quickTest();
    void publishTooSoonIsRefused();
    void publishedOnceWhileTheEchoIsHeld_data();
    void publishedOnceWhileTheEchoIsHeld();
    void rightAnswerJustBeforePublishingCounts();
    void takeBack();
    void wrongChoiceListsAStudentOnce();
    void correction();
    void refusedCorrectionTurnsTheLinkBack_data();
    void refusedCorrectionTurnsTheLinkBack();
    void htmlIsShownAsText();
    void followsItsParent();
    void inspector();

private:
    // Gives back the value of the script's last expression, so one script can act on the page and
    // then report the state it led to.
    QVariant js(const QString &script) { return m_driver->js(script); }
    bool waitJs(const QString &script, int timeoutMs = kWait) { return m_driver->waitJs(script, timeoutMs); }
    // QVERIFY returns from the function it stands in. A failure here marks the test as failed but
    // ends this helper only; the test function goes on with its next line. The same holds for
    // compose() and waitOutPostGuard().
    void shot(const QString &name) { QVERIFY(m_driver->shot(name)); }
    void compose(int type, const QString &answer) { QVERIFY(m_driver->compose(type, answer)); }
    // After a post the engine refuses a publication for a while. The limit here is 5000 ms, so a
    // test that has stretched the guard to 60000 ms must set it back before it calls this.
    void waitOutPostGuard() { QTRY_VERIFY_WITH_TIMEOUT(!m_engine->isPostBlocked(), 5000); }
    // Asked of the engine at each use, so that a simulated answer goes to the question running
    // now. It is to be called after the window's status has turned to Answering.
    int runningQuestion() const { return m_engine->questionId(); }

    // Members are destroyed from the last to the first, so the class with its server outlives the
    // widgets that talk to it.
    QuizTestClass m_class;
    std::unique_ptr<QWidget> m_host;
    // Owned by hand: cleanupTestCase() deletes it while the host it was built on still exists.
    QuickTest *m_window = nullptr;
    // Created without a parent; setSheetMode() puts it under the window's support object, which
    // then deletes it.
    SheetMode *m_engine = nullptr;
    std::unique_ptr<QuickTestDriver> m_driver;
};

// The order matters: the class must run before its client is handed to the engine, the engine must
// be set before the window shows, and the page exists only after that. If a check fails here, Qt
// Test skips the test functions but still calls cleanupTestCase().
void TestQuickTest::initTestCase()
{
    QVERIFY2(m_class.start(), qPrintable(m_class.errorString()));
    m_host = std::make_unique<QWidget>();
    m_host->resize(1000, 760);
    m_host->move(0, 0);
    m_host->show();
    m_engine = new SheetMode(m_class.client(), QuizTestClass::Plan);
    m_window = new QuickTest(m_host.get());
    m_window->setSheetMode(m_engine);
    m_driver = std::make_unique<QuickTestDriver>(m_window);
    QCOMPARE(m_engine->parent(), m_window->support());
    // The constructor creates no page; the first show() does, which is why the next check comes
    // only after it.
    QVERIFY(!m_window->webPage());
    m_window->show();
    QVERIFY2(m_window->webPage(), "the web plugin did not load");
    QVERIFY2(m_driver->waitReady(), "the page did not open its channel");
    // Waited for here so that no test sends a question while the templates are still loading.
    QTRY_VERIFY_WITH_TIMEOUT(m_engine->areTemplatesLoaded(), kWait);
    QCOMPARE(js(QStringLiteral("document.title")).toString(), QStringLiteral("快速出题"));
}

void TestQuickTest::cleanupTestCase()
{
    // The window goes before its host, because a host destroyed first would delete its children
    // and leave this pointer dangling. After a failed start the pointer may still be null, and
    // delete then does nothing.
    delete m_window;
    m_host.reset();
}

// Qt Test calls this after each test function and after each data row, including those that failed
// halfway, so it cannot assume any particular state.
void TestQuickTest::cleanup()
{
    // Back to composing, whatever a test left.
    if (m_engine->isAnswerInProgress()) {
        // The wait runs the event loop, so messages come in during it. That is why the engine is
        // asked a second time before the take-back.
        waitOutPostGuard();
        // An echo that came meanwhile may have ended the question; a take-back
        // then would wait on its error box.
        if (m_engine->isAnswerInProgress())
            m_engine->TakebackAnswer();
        QTRY_VERIFY_WITH_TIMEOUT(!m_engine->isAnswerInProgress(), kWait);
    }
    // Needed even when no question is running: after a publication the engine is done, but the
    // page stays on its published view until it is told otherwise.
    js(QStringLiteral("takebacked()"));
    waitOutPostGuard();
    // Drops what the test left in the class's record: questions (1016), publications (1017),
    // take-backs (1019) and praise (100). Tests that compare count() with a fixed number rely on
    // starting from zero.
    for (int type : {1016, 1017, 1019, 100})
        m_class.take(type);
}

// The steps build on each other: each one starts from the boxes, the type and the text the step
// before it left on the page.
void TestQuickTest::pageRules()
{
    // With nothing chosen there is no answer to send along, so the button starts disabled.
    QCOMPARE(js(QStringLiteral("$('#btn-send').prop('disabled')")).toBool(), true);
    // Two to six option boxes; letters are reused in order.
    QCOMPARE(js(QStringLiteral("for (var i = 0; i < 4; ++i) $('#add-option').click(); $('#choice-boxes input').length"))
                 .toInt(),
             6);
    // Six boxes and six removals would leave none; the page stops at two.
    QCOMPARE(
        js(QStringLiteral("for (var i = 0; i < 6; ++i) $('#remove-option').click(); $('#choice-boxes input').length"))
            .toInt(),
        2);
    // From A and B, one more box must be C. A page that only counted upwards would give G here,
    // after the six letters used above.
    QCOMPARE(js(QStringLiteral("$('#add-option').click(); $('#choice-boxes input').map(function () { return "
                               "this.value; }).get().join('')"))
                 .toString(),
             QStringLiteral("ABC"));
    // The second box is ticked here and unticked by the same click in the next check, so the
    // button follows whether at least one box is ticked.
    QCOMPARE(js(QStringLiteral("$('#choice-boxes input').eq(1).click(); $('#btn-send').prop('disabled')")).toBool(),
             false);
    QCOMPARE(js(QStringLiteral("$('#choice-boxes input').eq(1).click(); $('#btn-send').prop('disabled')")).toBool(),
             true);

    // True or false: one box at a time.
    js(QStringLiteral("$('input[name=qtype][value=2]').click()"));
    QVERIFY(waitJs(QStringLiteral("$('#card-tof').is(':visible') && !$('#card-choice').is(':visible')")));
    // Ticking A after B must untick B, which leaves "A" and not "A,B".
    QCOMPARE(js(QStringLiteral("$('#card-tof input[value=B]').click(); $('#card-tof input[value=A]').click(); "
                               "$('#card-tof input:checked').map(function () { return this.value; }).get().join(',')"))
                 .toString(),
             QStringLiteral("A"));
    QCOMPARE(js(QStringLiteral("answerOf(2) + ':' + $('#btn-send').prop('disabled')")).toString(),
             QStringLiteral("A:false"));

    // The blank: 24 characters at most, the tip turns red beyond.
    js(QStringLiteral("$('input[name=qtype][value=3]').click()"));
    // The answer given for true or false does not carry over: the blank is still empty, so the
    // button is disabled again.
    QCOMPARE(js(QStringLiteral("$('#btn-send').prop('disabled')")).toBool(), true);
    // The text typed has 25 characters. The page cuts it to 24 and still marks the tip, so the
    // teacher sees that something was lost. Array.from counts characters where length would count
    // UTF-16 units.
    QCOMPARE(js(QStringLiteral(
                    "$('#blank-answer').val('一二三四五六七八九十一二三四五六七八九十一二三四五').trigger('input'); "
                    "Array.from($('#blank-answer').val()).length + ':' + $('#blank-tip').hasClass('over')"))
                 .toString(),
             QStringLiteral("24:true"));
    QCOMPARE(js(QStringLiteral("$('#blank-answer').val('abc').trigger('input'); $('#blank-tip').hasClass('over') + ':' "
                               "+ $('#btn-send').prop('disabled')"))
                 .toString(),
             QStringLiteral("false:false"));
    // Three spaces are not an answer.
    QCOMPARE(
        js(QStringLiteral("$('#blank-answer').val('   ').trigger('input'); $('#btn-send').prop('disabled')")).toBool(),
        true);
    // The colour is read from the computed style, which browsers report in rgb() form. It is the
    // tip's grey again, the mark having gone with "abc".
    QCOMPARE(js(QStringLiteral("$('#blank-tip').css('color')")).toString(), QStringLiteral("rgb(153, 153, 153)"));
}

// clang-format off
void TestQuickTest::quickTest_data()
{
    // The page's own number of the question type, the value of its qtype radio button.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("answer");
    // The type as the channel names it: expected as qType in the posted question and sent along
    // with each simulated answer.
    QTest::addColumn<int>("kind");
    // The right answer as it is posted, percent-encoded: the comma becomes %2C and the space %20.
    QTest::addColumn<QString>("right");
    QTest::addColumn<QStringList>("answers");
    // The pie's values in order. For "choice", A is in three answers (A,C and a,c and A,B), B in
    // two, C in two and D in none, and two students are silent: [3,2,2,0,2]. A student who ticks
    // two letters counts under both, so the sum can exceed the six students.
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("name");
    // Students 20001..20004 answer in this order, 20005 and 20006 do not.
    QTest::newRow("choice") << 1 << "A,C" << 11 << "A%2CC" << QStringList{"A,C", "a,c", "B", "A,B"} << "[3,2,2,0,2]"
                            << "choice";
    // Lower case counts as the same letter: "B" and "b" are right, the two "A" are wrong, and two
    // students stay silent.
    QTest::newRow("true or false") << 2 << "B" << 12 << "B" << QStringList{"B", "b", "A", "A"} << "[2,2,2]" << "tof";
    // Case, outer spaces and doubled inner spaces do not matter, so the first two answers are
    // right. The hyphen does matter: "New-York" is wrong.
    QTest::newRow("blank") << 3 << "New York" << 13 << "New%20York"
                           << QStringList{"new york", " NEW  YORK ", "New-York", QStringLiteral("上海")} << "[2,2,2]"
                           << "blank";
}
// clang-format on

void TestQuickTest::quickTest()
{
    QFETCH(int, type);
    QFETCH(QString, answer);
    QFETCH(int, kind);
    QFETCH(QString, right);
    QFETCH(QStringList, answers);
    QFETCH(QString, series);
    QFETCH(QString, name);

    compose(type, answer);
    shot(QStringLiteral("compose_") + name);
    // Composing alone does not make the window busy; it is busy from the question's going out
    // until its publication.
    QVERIFY(!m_window->isBusy());
    js(QStringLiteral("$('#btn-send').click()"));
    // The message reaching the class and the window's change of status are separate events, so
    // each has its own wait.
    QVERIFY(m_class.waitFor(1016));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->status(), int(QuickTest::Answering), kWait);
    QVERIFY(m_window->isBusy());
    QVERIFY(waitJs(QStringLiteral("$('#answering').is(':visible') && !$('#compose').is(':visible') && "
                                  "$('#btn-publish').is(':visible') && !$('#btn-send').is(':visible')")));
    // take() also removes the messages from the record. first() needs at least one, which the wait
    // above has made sure of.
    const QJsonObject posted = contentOf(m_class.take(1016).first());
    QCOMPARE(posted.value("qType").toInt(), kind);
    QCOMPARE(posted.value("right").toString(), right);

    // The answers go out in list order, which makes 20001 the fastest student; the ranking checks
    // below depend on that.
    const int id = runningQuestion();
    for (int i = 0; i < answers.size(); ++i)
        m_class.answer(20001 + i, id, kind, answers.at(i));
    // The engine tallies a while after the last answer, so the page is polled until the values
    // fit. Comparing them as JSON text checks their order too.
    QVERIFY2(waitJs(QStringLiteral("JSON.stringify(pieData.series.map(function (e) { return e.value; })) === '%1'")
                        .arg(series)),
             qPrintable(js(QStringLiteral("JSON.stringify(pieData.series)")).toString()));
    // The legend: a row of circles at the right, in the middle of the height.
    QCOMPARE(js(QStringLiteral("var l = pieChart.getOption().legend[0]; [l.orient, l.icon, l.right, l.top].join('|')"))
                 .toString(),
             QStringLiteral("horizontal|circle|10|middle"));
    // The rows are built so that each splits the six students evenly: two right, two wrong, two
    // silent. In "choice" the answer "A,B" is wrong as a whole although A is one of the right
    // letters.
    QVERIFY2(
        waitJs(QStringLiteral("$('#dadui .bar-count').text() === '2人' && $('#dacuo .bar-count').text() === '2人' && "
                              "$('#weida .bar-count').text() === '2人'")),
        qPrintable(js(QStringLiteral("$('.bars').text()")).toString()));
    // The fastest list holds everyone who answered, right or wrong, hence four entries.
    QVERIFY(waitJs(QStringLiteral("$('#rank-fast li').length === 4 && $('#rank-group li').length === 2")));
    // Both right answers come from group 1, which has three students: 2 of 3 is 66.7, shown
    // rounded as 67%.
    QCOMPARE(js(QStringLiteral("$('#rank-group li').first().text()")).toString(), QStringLiteral("第一组67%"));
    QCOMPARE(js(QStringLiteral("$('#rank-fast li').first().find('.rank-name').text() + '|' + "
                               "$('#rank-fast li').first().find('.rank-mark').attr('src')"))
                 .toString(),
             QStringLiteral("李明|qrc:/img/answer-sheet/ok.png"));
    // Each of the fastest with the picture the server serves for the student.
    QVERIFY2(waitJs(QStringLiteral("$('#rank-fast li img.avatar').length === 4 && "
                                   "$('#rank-fast li img.avatar').toArray().every(function (i) { "
                                   "return i.complete && i.naturalWidth > 0; })")),
             qPrintable(js(QStringLiteral("$('#rank-fast').html()")).toString()));
    // Only the unit is checked, because the number of seconds depends on how fast the test runs.
    QVERIFY(js(QStringLiteral("$('#timer').text()")).toString().endsWith(QStringLiteral("秒")));
    QCOMPARE(js(QStringLiteral("$('#timer-caption').text()")).toString(), QStringLiteral("等待学生提交答案..."));
    QVERIFY(js(QStringLiteral("$('#details').text()")).toString().contains(QStringLiteral("未答(2人)：")));
    shot(QStringLiteral("answering_") + name);

    // Publish: the class hears the answer, the right students are praised.
    waitOutPostGuard();
    js(QStringLiteral("$('#btn-publish').click()"));
    QVERIFY(m_class.waitFor(1017));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->status(), int(QuickTest::Published), kWait);
    QVERIFY(!m_window->isBusy());
    QVERIFY(waitJs(QStringLiteral("$('#btn-zan').is(':visible') && $('#btn-next').is(':visible') && "
                                  "!$('#btn-publish').is(':visible') && !$('#btn-finish').is(':visible')")));
    QCOMPARE(js(QStringLiteral("$('#timer-caption').text()")).toString(), QStringLiteral("已经结束答题..."));
    const QJsonObject published = contentOf(m_class.take(1017).first());
    // The ranking holds just the two right students and the other list the two silent ones;
    // students who answered wrongly are in neither.
    QCOMPARE(published.value("rank").toArray().size(), 2);
    QCOMPARE(published.value("unanswer").toArray().size(), 2);
    // The publication itself sends one message of praise for each right student. They are taken
    // out of the record so that the click on the praise button below is counted from zero: two
    // more, not four.
    QTRY_COMPARE_WITH_TIMEOUT(m_class.count(100), 2, kWait);
    m_class.take(100);
    shot(QStringLiteral("published_") + name);

    js(QStringLiteral("$('#btn-zan').click()"));
    QTRY_COMPARE_WITH_TIMEOUT(m_class.count(100), 2, kWait);

    // "继续出题" goes back to composing; nothing is sent.
    js(QStringLiteral("$('#btn-next').click()"));
    // The choice boxes are back at four with the send button disabled, whichever type the row had
    // composed.
    QVERIFY(waitJs(QStringLiteral("$('#compose').is(':visible') && !$('#answering').is(':visible') && "
                                  "$('#choice-boxes input').length === 4 && $('#btn-send').prop('disabled')")));
    // The publication has already ended the question, so going on must not send a take-back as
    // well.
    QVERIFY(!m_class.waitFor(1019, 300));
}

void TestQuickTest::publishTooSoonIsRefused()
{
    // The guard after the post is held until the question has come back and
    // the click has gone in, however long they take.
    m_engine->setPostGuardMs(60000);
    // Restores the length even when a check returns early. With 60000 ms left in place,
    // waitOutPostGuard() would run into its limit in the tests that follow.
    auto release = qScopeGuard([this] { m_engine->setPostGuardMs(SheetMode::PostGuardMs); });
    compose(2, QStringLiteral("A"));
    js(QStringLiteral("$('#btn-send').click()"));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->status(), int(QuickTest::Answering), kWait);
    // Makes sure that the click below really falls within the guard; otherwise nothing would be
    // refused.
    QVERIFY(m_engine->isPostBlocked());
    // Refused, the click leaves the page as it was before it.
    js(QStringLiteral("$('#btn-publish').click()"));
    // The toast shows that the page has handled the refusal. Waiting for it first keeps the checks
    // on the buttons from passing merely because the click had not been dealt with yet.
    QVERIFY(waitJs(QStringLiteral("$('#toast').is(':visible') && $('#btn-publish').is(':visible') && "
                                  "$('#btn-finish').is(':visible') && !$('#btn-zan').is(':visible') && "
                                  "!$('#btn-next').is(':visible')")));
    QCOMPARE(js(QStringLiteral("$('#timer-caption').text()")).toString(), QStringLiteral("等待学生提交答案..."));
    QCOMPARE(m_window->status(), int(QuickTest::Answering));
    QVERIFY(!m_class.waitFor(1017, 300));
    // Once the guard's second has passed, the answer can still go out.
    release.dismiss();
    // The shorter length has to apply to the guard already running, or the wait on the next line
    // would time out.
    m_engine->setPostGuardMs(SheetMode::PostGuardMs);
    waitOutPostGuard();
    js(QStringLiteral("$('#btn-publish').click()"));
    QVERIFY(m_class.waitFor(1017));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->status(), int(QuickTest::Published), kWait);
}

// clang-format off
void TestQuickTest::publishedOnceWhileTheEchoIsHeld_data()
{
    QTest::addColumn<bool>("guardRunning");
    // Within the engine's refusal after a publication, and past it.
    QTest::newRow("within the refusal") << true;
    QTest::newRow("past the refusal") << false;
}
// clang-format on

// A slow channel: the class has the answer, its echo has not come back yet,
// and the teacher clicks 公布答案 again.
void TestQuickTest::publishedOnceWhileTheEchoIsHeld()
{
    QFETCH(bool, guardRunning);
    compose(2, QStringLiteral("A"));
    js(QStringLiteral("$('#btn-send').click()"));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->status(), int(QuickTest::Answering), kWait);
    m_class.answer(20001, runningQuestion(), 12, QStringLiteral("A"));
    QTRY_COMPARE_WITH_TIMEOUT(m_engine->answeredStudents().size(), 1, kWait);
    waitOutPostGuard();
    QVERIFY(waitJs(QStringLiteral("$('#btn-publish').is(':visible')")));
    // The place is noted while the button is visible, because the page hides it at the first
    // click. The second click must land where the teacher's would; a script's click() would also
    // trigger a hidden button.
    const QPoint publish = m_driver->centreOf(QStringLiteral("#btn-publish"));
    QVERIFY(!publish.isNull());

    DevChannelServer &channel = m_class.server().channel();
    // From here on the class still records what is sent, but nothing comes back to the window.
    channel.holdBroadcasts(true);
    auto release = qScopeGuard([&channel] { channel.holdBroadcasts(false); });
    // The engine's refusal after the publication lasts as long as the row
    // needs it, however slowly the clicks come in.
    if (guardRunning)
        m_engine->setPostGuardMs(60000);
    // The length is changed only after the send's own guard has run out; the guard started by the
    // publication is the one that is stretched.
    auto guard = qScopeGuard([this] { m_engine->setPostGuardMs(SheetMode::PostGuardMs); });
    m_driver->click(publish);
    // count() leaves the message in the record, so a second one would show up as 2 further down.
    QTRY_COMPARE_WITH_TIMEOUT(m_class.count(1017), 1, kWait);
    // Proves that the echo is held: the window turns to Published only when its publication comes
    // back.
    QCOMPARE(m_window->status(), int(QuickTest::Answering));

    // In the first row the guard must still be running at the second click. In the second it has
    // run out, so it cannot be what keeps a second 1017 from going out.
    if (guardRunning)
        QVERIFY(m_engine->isPostBlocked());
    else
        waitOutPostGuard();
    m_driver->click(publish);
    // Success here means that the wait times out: for the full 1500 ms the count must stay at one.
    QVERIFY2(!QTest::qWaitFor([this] { return m_class.count(1017) > 1; }, 1500), "a second 1017 went to the class");
    QVERIFY2(!js(QStringLiteral("$('#toast').is(':visible')")).toBool(),
             "the page said to publish later although the answer went out");
    // The page showed the answer as out from the first click on, before the echo.
    QVERIFY(!js(QStringLiteral("$('#btn-publish').is(':visible') || $('#btn-finish').is(':visible')")).toBool());

    release.dismiss();
    // The held echo is delivered now, and only then may the status change.
    channel.holdBroadcasts(false);
    m_engine->setPostGuardMs(SheetMode::PostGuardMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->status(), int(QuickTest::Published), kWait);
    QCOMPARE(m_class.count(1017), 1);
    QVERIFY(!m_engine->isAnswerInProgress());
}

// The tally waits a second after the last answer; a publication within that
// second still counts the answer.
void TestQuickTest::rightAnswerJustBeforePublishingCounts()
{
    compose(1, QStringLiteral("A,C"));
    js(QStringLiteral("$('#btn-send').click()"));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->status(), int(QuickTest::Answering), kWait);
    waitOutPostGuard();
    // What the page is given to show as the answer goes out.
    QString rankShown;
    // Ends the connection with the test. Being declared after rankShown, it is destroyed first, so
    // the lambda cannot write to a string that is gone.
    QObject context;
    connect(m_window->support(), &QuickTestSupport::quickTestPublished, &context,
            [&] { rankShown = m_window->getRankInfoParam(); });

    // The tally's wait is held until the publication has gone out, however
    // long the answer and the click take to come in.
    m_engine->setUpdateDelayMs(60000);
    // Later tests wait for the tally to reach the page, so the normal delay must come back even
    // after a failed check.
    auto release = qScopeGuard([this] { m_engine->setUpdateDelayMs(SheetMode::UpdateDelayMs); });
    m_class.answer(20001, runningQuestion(), 11, QStringLiteral("A,C"));
    QTRY_COMPARE_WITH_TIMEOUT(m_engine->answeredStudents().size(), 1, kWait);
    // The engine already has the answer but the page still shows none, which proves that the tally
    // is being held. The publication below has to bring it up to date itself.
    QCOMPARE(js(QStringLiteral("$('#dadui .bar-count').text()")).toString(), QStringLiteral("0人"));
    js(QStringLiteral("$('#btn-publish').click()"));
    QVERIFY(m_class.waitFor(1017));
    const QJsonObject published = contentOf(m_class.take(1017).first());
    const QJsonArray rank = published.value("rank").toArray();
    QCOMPARE(rank.size(), 1);
    QCOMPARE(rank.first().toObject().value("id").toString(), QStringLiteral("20001"));
    // 20001 is one of the three students of group 1.
    QJsonObject group;
    for (const QJsonValue &entry : published.value("class_rank").toArray()) {
        if (entry.toObject().value("id").toInt() == 1)
            group = entry.toObject();
    }
    // One right answer among three students is 33.3 percent, sent as the whole number 33.
    QCOMPARE(group.value("perc").toDouble(), 33.0);

    QTRY_COMPARE_WITH_TIMEOUT(m_window->status(), int(QuickTest::Published), kWait);
    // The parameter is JSON text whose first element is the list of the fastest students. It was
    // read at the moment of the signal, so it shows what the page got and not a later tally.
    const QJsonArray fastest = QJsonDocument::fromJson(rankShown.toUtf8()).array().at(0).toArray();
    QCOMPARE(fastest.size(), 1);
    QCOMPARE(fastest.first().toObject().value("right").toBool(), true);
    QVERIFY(waitJs(QStringLiteral("$('#rank-fast li .rank-mark').attr('src') === 'qrc:/img/answer-sheet/ok.png'")));
}

void TestQuickTest::takeBack()
{
    compose(2, QStringLiteral("A"));
    js(QStringLiteral("$('#btn-send').click()"));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->status(), int(QuickTest::Answering), kWait);
    m_class.answer(20002, runningQuestion(), 12, QStringLiteral("A"));
    QTRY_COMPARE_WITH_TIMEOUT(m_engine->answeredStudents().size(), 1, kWait);
    // The server counts requests across all tests, so the check is for one more than before and
    // not for a fixed number.
    const int deletions = m_class.server().http().hits(QStringLiteral("question/delStudentAnswer"));
    js(QStringLiteral("$('#btn-finish').click()"));
    // Ending a question without publishing does two things: the class is told with 1019, and the
    // answers already stored are deleted on the server.
    QVERIFY(m_class.waitFor(1019));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->status(), int(QuickTest::Compose), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(m_class.server().http().hits(QStringLiteral("question/delStudentAnswer")), deletions + 1,
                              kWait);
    QVERIFY(waitJs(QStringLiteral("$('#compose').is(':visible') && !$('#answering').is(':visible')")));
    QVERIFY(!m_engine->isAnswerInProgress());
}

void TestQuickTest::wrongChoiceListsAStudentOnce()
{
    // With a single right letter the answers below carry kind 10, where the tests with "A,C" use
    // 11.
    compose(1, QStringLiteral("C"));
    js(QStringLiteral("$('#btn-send').click()"));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->status(), int(QuickTest::Answering), kWait);
    // Counting letters instead of students would list 20001 twice under A. Expected are two
    // students under A, since "a" is the same letter, and one under B, while the bar of wrong
    // answers still says two.
    m_class.answer(20001, runningQuestion(), 10, QStringLiteral("A,A"));
    m_class.answer(20002, runningQuestion(), 10, QStringLiteral("a,B"));
    QVERIFY2(waitJs(QStringLiteral("$('#dacuo .bar-count').text() === '2人'")),
             qPrintable(js(QStringLiteral("$('.bars').text()")).toString()));
    const QString details = js(QStringLiteral("$('#details').text()")).toString();
    QVERIFY2(details.contains(QStringLiteral("选A(2人)：")), qPrintable(details));
    QVERIFY2(details.contains(QStringLiteral("选B(1人)：")), qPrintable(details));
}

void TestQuickTest::correction()
{
    compose(3, QStringLiteral("abc"));
    js(QStringLiteral("$('#btn-send').click()"));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->status(), int(QuickTest::Answering), kWait);
    m_class.answer(20003, runningQuestion(), 13, QStringLiteral("xyz"));
    // An answer counted as wrong gets a link with which the teacher can count it as right.
    QVERIFY(waitJs(QStringLiteral("$('.btn-recorrect[data-id=20003]').length === 1")));
    const int corrections = m_class.server().http().hits(QStringLiteral("question/setanswerstatus"));
    js(QStringLiteral("$('.btn-recorrect[data-id=20003]').click()"));
    QTRY_COMPARE_WITH_TIMEOUT(m_class.server().http().hits(QStringLiteral("question/setanswerstatus")), corrections + 1,
                              kWait);
    const QJsonObject params = m_class.server().http().lastParams(QStringLiteral("question/setanswerstatus"));
    // Converted through QVariant because QJsonValue::toInt() gives 0 for a number sent as text,
    // whereas QVariant accepts both forms.
    QCOMPARE(params.value("userId").toVariant().toInt(), 20003);
    QCOMPARE(params.value("status").toVariant().toInt(), 1);
    QCOMPARE(params.value("questId").toVariant().toInt(), runningQuestion());
    QTRY_COMPARE_WITH_TIMEOUT(m_window->support()->correctedRightList().size(), 1, kWait);
    QCOMPARE(js(QStringLiteral("$('.btn-recorrect[data-id=20003]').text()")).toString(), QStringLiteral("取消纠正"));

    waitOutPostGuard();
    js(QStringLiteral("$('#btn-publish').click()"));
    QVERIFY(m_class.waitFor(1017));
    const QJsonObject published = contentOf(m_class.take(1017).first());
    const QJsonArray rank = published.value("rank").toArray();
    // "xyz" does not match "abc", so the only entry in the ranking can come from the correction.
    QCOMPARE(rank.size(), 1);
    QCOMPARE(rank.first().toObject().value("id").toString(), QStringLiteral("20003"));
    // The class's group ranking counts the correction too: 20003 is one of
    // the three students of group 1.
    const QJsonArray groups = published.value("class_rank").toArray();
    QVERIFY(!groups.isEmpty());
    QCOMPARE(groups.first().toObject().value("id").toInt(), 1);
    QCOMPARE(groups.first().toObject().value("perc").toDouble(), 33.0);
    // Once the answer is out, the page no longer offers corrections.
    QVERIFY(waitJs(QStringLiteral("$('.btn-recorrect').length === 0")));
}

// clang-format off
void TestQuickTest::refusedCorrectionTurnsTheLinkBack_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("a correction refused") << false;
    QTest::newRow("its cancelling refused") << true;
}
// clang-format on

// The server refuses a correction: the link shows again what is counted,
// the teacher is told, and the answer goes out as the page shows it.
void TestQuickTest::refusedCorrectionTurnsTheLinkBack()
{
    QFETCH(bool, cancel);
    const QString setAnswerStatus = QStringLiteral("question/setanswerstatus");
    const QString link = QStringLiteral("$('.btn-recorrect[data-id=20003]')");
    compose(3, QStringLiteral("abc"));
    js(QStringLiteral("$('#btn-send').click()"));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->status(), int(QuickTest::Answering), kWait);
    m_class.answer(20003, runningQuestion(), 13, QStringLiteral("xyz"));
    QVERIFY(waitJs(link + QStringLiteral(".length === 1")));
    // This row needs a correction that went through, so it is made before the fault is injected; a
    // fault set earlier would refuse this one instead.
    if (cancel) {
        js(link + QStringLiteral(".click()"));
        QTRY_COMPARE_WITH_TIMEOUT(m_window->support()->correctedRightList().size(), 1, kWait);
    }

    QString box;
    // Set up before the click that brings the error box, because a modal box has to be answered
    // while it is open. The lambda writes to box, so the test must not end before the box has been
    // handled; the wait for its text below sees to that.
    ModalAnswer::next(
        [&box](QWidget *modal) {
            QStringList texts;
            for (QLabel *label : modal->findChildren<QLabel *>())
                texts << label->text();
            box = texts.join(QLatin1Char('|'));
            ModalAnswer::click(modal, QStringLiteral("pushButton_OK"));
        },
        kWait);
    // Makes the server answer the correction with an application error. Its message must turn up
    // in the box beside the program's own sentence.
    m_class.server().http().injectFault(setAnswerStatus, DevFault::appError(500, QStringLiteral("系统繁忙")));
    const int requests = m_class.server().http().hits(setAnswerStatus);
    js(link + QStringLiteral(".click()"));
    QTRY_COMPARE_WITH_TIMEOUT(m_class.server().http().hits(setAnswerStatus), requests + 1, kWait);
    const QString shown = cancel ? QStringLiteral("取消纠正") : QStringLiteral("纠正");
    // After a refusal the link shows the state from before the click: a refused correction leaves
    // the answer wrong (0), a refused cancelling leaves it corrected (1).
    QVERIFY2(waitJs(QStringLiteral("%1.text() === '%2' && %1.attr('data-correct') === '%3'")
                        .arg(link, shown, cancel ? QStringLiteral("1") : QStringLiteral("0"))),
             qPrintable(js(link + QStringLiteral(".text()")).toString()));
    QTRY_VERIFY_WITH_TIMEOUT(!box.isEmpty(), kWait);
    QVERIFY2(box.contains(QStringLiteral("纠正答案失败!")) && box.contains(QStringLiteral("系统繁忙")),
             qPrintable(box));
    QCOMPARE(m_window->support()->correctedRightList().size(), cancel ? 1 : 0);

    waitOutPostGuard();
    js(QStringLiteral("$('#btn-publish').click()"));
    QVERIFY(m_class.waitFor(1017));
    const QJsonArray rank = contentOf(m_class.take(1017).first()).value("rank").toArray();
    // The publication follows what is counted: with the cancelling refused, 20003 is still in the
    // ranking; with the correction refused, nobody is.
    QCOMPARE(rank.size(), cancel ? 1 : 0);
}

void TestQuickTest::htmlIsShownAsText()
{
    TzWebsocketMode *mode = TzWebsocketMode::instance();
    // QJsonArray is a value, so the changes below touch this copy only and the server's data keep
    // the real name for the end of the test.
    QJsonArray students = m_class.server().data().classById(301).value("students").toArray();
    QJsonObject first = students.at(0).toObject();
    // If the page took this name as HTML, the picture would fail to load and its handler would run
    // the praise command. The check for message 100 further down would then catch it.
    first.insert("name",
                 QStringLiteral("<b>李</b><img src=x onerror=\"base.cmdLinkClicked('orbel://?command=zan')\">"));
    students.replace(0, first);
    mode->LoadStudentsData(students);

    compose(3, QStringLiteral("abc"));
    js(QStringLiteral("$('#btn-send').click()"));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->status(), int(QuickTest::Answering), kWait);
    m_class.answer(20001, runningQuestion(), 13, QStringLiteral("<i>x</i><script>window.injected = 1</script>"));
    QVERIFY(waitJs(QStringLiteral("$('.btn-recorrect[data-id=20001]').length === 1")));
    // No element may come from the name or the answer; the next two checks make sure that the tags
    // are there as plain text and were not just dropped.
    QCOMPARE(js(QStringLiteral("$('#details b, #details i, #details img, #details script').length")).toInt(), 0);
    QVERIFY(js(QStringLiteral("$('#details').text()")).toString().contains(QStringLiteral("<b>李</b>")));
    QVERIFY(js(QStringLiteral("$('#rank-fast').text()")).toString().contains(QStringLiteral("<b>李</b>")));
    // The one picture besides the marks is the student's own, from the server.
    QVERIFY(waitJs(QStringLiteral("$('#rank-fast img.avatar').length === 1")));
    QCOMPARE(js(QStringLiteral("$('#rank-fast img.avatar').attr('src')")).toString(),
             GetUserDataImageUrl() + QStringLiteral("/student_20001.png"));
    QCOMPARE(js(QStringLiteral("$('#rank-fast img:not(.rank-mark):not(.avatar)').length")).toInt(), 0);
    QCOMPARE(js(QStringLiteral("typeof window.injected")).toString(), QStringLiteral("undefined"));
    QVERIFY(!m_class.waitFor(100, 300));

    // The student list is reached through a shared instance, so the tests that follow would
    // otherwise see the altered name.
    mode->LoadStudentsData(m_class.server().data().classById(301).value("students").toArray());
}

void TestQuickTest::followsItsParent()
{
    m_host->move(40, 30);
    m_host->resize(900, 700);
    // The window system moves windows in its own time, hence the polling. One pixel is allowed
    // because the centre of a rectangle is rounded to whole pixels.
    QTRY_VERIFY_WITH_TIMEOUT((m_window->geometry().center() - m_host->geometry().center()).manhattanLength() <= 1,
                             5000);
    // A window larger than its parent overhangs evenly.
    m_host->resize(500, 400);
    QTRY_VERIFY_WITH_TIMEOUT((m_window->geometry().center() - m_host->geometry().center()).manhattanLength() <= 1,
                             5000);
    // The window is 675 wide and the host now 500, so about 87 pixels stick out on each side. The
    // window keeps its size and is not squeezed into the host.
    QVERIFY(m_window->geometry().left() < m_host->geometry().left());
    QCOMPARE(m_window->size(), QSize(675, 654));
    // The collapse link asks the main window to hide the window.
    QSignalSpy collapse(m_window, &QuickTest::SendCollpaseSheet);
    js(QStringLiteral("$('#collapse').click()"));
    QTRY_COMPARE_WITH_TIMEOUT(collapse.size(), 1, 5000);
    // Gives the host back the size that initTestCase() set, for the test after this one.
    m_host->resize(1000, 760);
}

void TestQuickTest::inspector()
{
    QuickTestWebPage *page = m_window->webPage();
    QWidget *view = page->view();
    QCOMPARE(view->objectName(), QStringLiteral("kvwebEngineView"));
    QCOMPARE(view->size(), view->parentWidget()->size());
    QVERIFY(!page->inspector());
    page->showInspector();
    // A QPointer turns null when its object is deleted, so the checks after the close can tell a
    // hidden window from a destroyed one.
    QPointer<QWidget> first = page->inspector();
    QVERIFY(first);
    QTRY_VERIFY(first->isVisible());
    auto *close = first->findChild<QPushButton *>(QStringLiteral("btnClose"));
    QVERIFY(close);
    QCOMPARE(close->text(), QStringLiteral("关闭"));
    close->click();
    QVERIFY(first->isHidden());
    // A second "Inspect" reuses the window.
    page->showInspector();
    // The same address as before: closing only hides the window, and the next call shows it again.
    QCOMPARE(page->inspector(), first.data());
    QTRY_VERIFY(first->isVisible());
    close->click();
}

int main(int argc, char *argv[])
{
    // The web engine shares GL contexts with the program; set before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Declared after the application and so destroyed before it, as widgets must not outlive
    // QApplication.
    TestQuickTest test;
    // The number of failed tests becomes the exit code, so zero means that all passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quicktest.moc"
