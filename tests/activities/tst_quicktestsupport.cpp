// The quick-test support against the stand-in server: the labels a post
// gives the page, the judging and tally of each question type, corrections,
// the fastest students and the group ranking, and the names of answers from
// users outside the class.

#include "quiztestclass.h"

#include "activities/quicktestsupport.h"
#include "activities/sheetmode.h"
#include "service/tzendpoints.h"
#include "service/tzwebsocketmode.h"
#include "tests/service/channelmessages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int kWait = 10000;

// Writes each tally entry as item=count[name], joined by spaces. The chained arg() calls replace
// the lowest-numbered marker each time, so an item such as New%20York survives: %2 and %3 are
// filled before its %20 could be taken for a marker.
QString bars(const QList<strc_stdSheetinfo> &list)
{
    QStringList texts;
    for (const strc_stdSheetinfo &info : list) {
        // Entries nobody chose are left out if their status is 2, except the unanswered one, which
        // is always written. In the choice row of tally_data() this drops B and D and leaves A, C
        // and 未答.
        if (info.count > 0 || info.status != 2 || info.item == QLatin1String("未答"))
            texts << QStringLiteral("%1=%2[%3]").arg(info.item).arg(info.count).arg(info.name);
    }
    // Answer times depend on the machine's speed.
    return texts.join(QLatin1Char(' '))
        .replace(QRegularExpression(QStringLiteral("\\(\\d+秒\\)")), QStringLiteral("(t)"));
}

// "第一组 67%" per entry of a group ranking.
QStringList shares(const QJsonArray &ranking)
{
    // A share of 67.0 prints as 67, since arg() writes a double without trailing zeros. The last
    // percent sign has no digit after it and stays as text. The order of the ranking is kept, so
    // comparisons also check the sorting.
    QStringList texts;
    for (const QJsonValue &group : ranking)
        texts << QStringLiteral("%1 %2%")
                     .arg(group[QLatin1String("name")].toString())
                     .arg(group[QLatin1String("perc")].toDouble());
    return texts;
}

} // namespace

// Each test function and data row gets a new support and engine, but all share one class and its
// roster. A test that removes or adds students therefore has to reload the roster before it ends,
// and messages left by an earlier publish have to be taken out before waiting for a new one.
class TestQuickTestSupport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void labels_data();
    void labels();
    void preparedLabels();
    void tally_data();
    void tally();
    void corrections();
    void blankStudentsMove();
    void ranking();
    void publishedRankingCountsCorrections_data();
    void publishedRankingCountsCorrections();
    void removedStudentLeavesTheShares();
    void answersFromOutsideTheClassCarryTheirName_data();
    void answersFromOutsideTheClassCarryTheirName();

private:
    // Posts through the support and waits for the empty tally of the new question.
    void post(int type, const QString &candidates, const QString &answer);
    // Lets the students answer in order and waits for the tally of the last answer.
    QList<strc_stdSheetinfo> answerAll(const QStringList &answers);

    // The tests count on six students, 20001 to 20003 in the first group and 20004 to 20006 in the
    // second. Several expected texts also depend on their names.
    QuizTestClass m_class;
    QuickTestSupport *m_support = nullptr;
    SheetMode *m_engine = nullptr;
};

void TestQuickTestSupport::initTestCase()
{
    QVERIFY2(m_class.start(), qPrintable(m_class.errorString()));
}

void TestQuickTestSupport::init()
{
    // The support has no parent and is deleted in cleanup(). The engine is handed to it through
    // setSheetMode() and is not deleted by the test.
    m_support = new QuickTestSupport;
    m_engine = new SheetMode(m_class.client(), QuizTestClass::Plan);
    m_support->setSheetMode(m_engine);
    // Both have to be loaded: post() needs a usable engine right away, and preparedLabels() picks
    // prepared questions by index without waiting for the bank itself.
    QTRY_VERIFY_WITH_TIMEOUT(m_engine->areTemplatesLoaded() && m_engine->isBankLoaded(), kWait);
}

void TestQuickTestSupport::cleanup()
{
    delete m_support;
}

// The wait ends with quickTestPosted. A failing QVERIFY leaves only this helper, not the calling
// test, which runs on with the failure already recorded.
void TestQuickTestSupport::post(int type, const QString &candidates, const QString &answer)
{
    QSignalSpy posted(m_support, &QuickTestSupport::quickTestPosted);
    m_support->postQuickTest(type, candidates, answer);
    QVERIFY(posted.wait(kWait));
}

// Entry i is the answer of student 20001 + i. Returns the latest tally, or an empty list if the
// answers do not all arrive in time, which then fails the caller's comparison.
QList<strc_stdSheetinfo> TestQuickTestSupport::answerAll(const QStringList &answers)
{
    QSignalSpy tallies(m_support, &QuickTestSupport::updateQuestionAnswerInfoList);
    for (int i = 0; i < answers.size(); ++i) {
        // A student who stays silent has to be passed as a null QString(). An empty text would be
        // sent as an answer, yet the expected number below leaves it out, because Qt compares
        // empty and null strings as equal.
        if (!answers.at(i).isNull())
            m_class.answer(20001 + i, m_engine->questionId(), m_engine->questionKind(), answers.at(i));
    }
    // With five entries of which one is null, this waits for four answered students. The tally
    // seen at this point may still lack the last of them.
    if (!QTest::qWaitFor(
            [&] {
                return !tallies.isEmpty()
                    && m_engine->answeredStudents().size() == answers.size() - answers.count(QString());
            },
            kWait))
        return {};
    QTest::qWait(1200); // the tally after the last answer comes a second later
    return tallies.last().at(0).value<QList<strc_stdSheetinfo>>();
}

// clang-format off
void TestQuickTestSupport::labels_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("candidates");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("zan");
    QTest::newRow("choice A,B,C") << 0 << "A,B,C" << "A" << QStringList{"A", "B", "C", "未答"} << "A";
    // Seven candidates give six letters: G is cut off before the unanswered label is added.
    QTest::newRow("seven choices") << 0 << "A,B,C,D,E,F,G" << "B" << QStringList{"A", "B", "C", "D", "E", "F", "未答"} << "A";
    QTest::newRow("no candidates") << 0 << "" << "A" << QStringList{"A", "未答"} << "A";
    // For true or false the right word comes first, so answer B puts 错 ahead of 对.
    QTest::newRow("false") << 1 << "" << "B" << QStringList{"错", "对", "未答"} << "错";
    QTest::newRow("true") << 1 << "" << "A" << QStringList{"对", "错", "未答"} << "对";
    // The label keeps the escaped text; it is not decoded for display here.
    QTest::newRow("blank") << 2 << "" << "x%20y" << QStringList{"x%20y", "答错", "未答"} << "x%20y";
}
// clang-format on

void TestQuickTestSupport::labels()
{
    QFETCH(int, type);
    QFETCH(QString, candidates);
    QFETCH(QString, answer);
    QFETCH(QStringList, labels);
    QFETCH(QString, zan);
    // Nothing is awaited here: the labels and buttons have to be in place when postQuickTest()
    // returns, before the server has replied.
    m_support->postQuickTest(type, candidates, answer);
    QCOMPARE(m_support->getCandidates(), labels);
    QCOMPARE(m_support->getZanButtonList(), QStringList{zan});
    QList<bool> visible;
    // One flag per label, true only for the first. In the row with seven choices that is A,
    // although the right answer is B.
    for (int i = 0; i < labels.size(); ++i)
        visible << (i == 0);
    QCOMPARE(m_support->getZanVisibilityList(), visible);
}

void TestQuickTestSupport::preparedLabels()
{
    QSignalSpy posted(m_support, &QuickTestSupport::questionPosted);
    m_support->postQuestion(0);
    // A prepared question puts one more entry ahead of its four letters, unlike the choice
    // questions in labels_data().
    QCOMPARE(m_support->getCandidates(), (QStringList{"A", "A", "B", "C", "D", "未答"}));
    QVERIFY(posted.wait(kWait));
    // A second question can only be posted after the engine lifts its block from the first one.
    QTRY_VERIFY_WITH_TIMEOUT(!m_engine->isPostBlocked(), 3000);
    m_support->postQuestion(1);
    // The list grows with each question: A stays from the first and B,D is added by the second.
    QCOMPARE(m_support->getZanButtonList(), (QStringList{"A", "B,D"}));
    // An index that gives no question must clear the answer and the labels instead of leaving
    // those of the question before.
    m_support->postQuestion(9);
    QCOMPARE(m_support->rightAnswerText(), QString());
    QCOMPARE(m_support->getCandidates(), QStringList());
}

// clang-format off
void TestQuickTestSupport::tally_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("candidates");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("expected");
    // Left empty where the summary line is not checked.
    QTest::addColumn<QString>("summary");
    // Blanks are judged without regard to case or spaces, so the first two answers match the
    // escaped right answer, while the hyphen makes the third wrong. Wrong entries carry the answer
    // and a link to correct it; right ones carry only the time, masked as (t).
    QTest::newRow("blank")
        << 2 << "" << "New%20York" << QStringList{"newyork", " NEW  YORK ", "New-York"}
        << "New%20York=2[李明(t),张小红(t)] 答错=1[王刚&nbsp;答案：New-York<a href='javascript:void(0)' class='btn-recorrect' "
           "data-id='20003' data-correct='0'>纠正</a>] 未答=3[赵丽,陈晨,刘洋]"
        << "";
    // Every letter is tallied for itself, so all four students stand under both A and C. Judging
    // compares the whole text and ignores only case: a,c is right, while another order, a space or
    // a missing comma is wrong, which gives one right and three wrong.
    QTest::newRow("choice")
        << 0 << "A,B,C,D" << "A%2CC" << QStringList{"a,c", "C,A", "A, C", "AC"}
        << "A=4[李明,张小红,王刚,赵丽] C=4[李明,张小红,王刚,赵丽] 未答=2[陈晨,刘洋]"
        << "答对：1 答错：3 未答：2";
    // The case of the letter does not matter, but ab is not A. The null entry leaves the fourth
    // student unanswered, so he is listed with the sixth. In the tally 错 precedes 对, unlike the
    // order of the labels.
    QTest::newRow("true or false")
        << 1 << "" << "A" << QStringList{"a", "ab", "B", QString(), "A"}
        << "错=2[张小红,王刚] 对=2[李明(t),陈晨(t)] 未答=2[赵丽,刘洋]"
        << "答对：2 答错：2 未答：2";
}
// clang-format on

void TestQuickTestSupport::tally()
{
    QFETCH(int, type);
    QFETCH(QString, candidates);
    QFETCH(QString, answer);
    QFETCH(QStringList, answers);
    QFETCH(QString, expected);
    QFETCH(QString, summary);
    // Both spies are set up before the post, so that no update of the new question is missed.
    QSignalSpy summaries(m_support, &QuickTestSupport::updateStatisticInfo);
    QSignalSpy groups(m_support, &QuickTestSupport::updateGroupAnswerInfo);
    post(type, candidates, answer);
    QCOMPARE(bars(answerAll(answers)), expected);
    if (!summary.isEmpty())
        QCOMPARE(summaries.last().at(0).toString(), summary);
    // Every group gets its figures: right, wrong (or one per letter), missing.
    QVERIFY(!groups.isEmpty());
}

void TestQuickTestSupport::corrections()
{
    post(2, QString(), QStringLiteral("abc"));
    answerAll({QStringLiteral("abc"), QStringLiteral("xyz")});
    m_support->recorrectAnswer(20002, 1);
    m_support->recorrectAnswer(20002, 1);
    // Correcting the same student twice leaves two entries in the list, so its size is not a
    // number of students.
    QCOMPARE(m_support->correctedRightList().size(), 2);
    m_support->recorrectAnswer(20002, -1);
    // A correction to wrong removes both entries from the right list and puts the student into the
    // other list once.
    QCOMPARE(m_support->correctedRightList().size(), 0);
    QCOMPARE(m_support->correctedWrongList().size(), 1);
    // An id that has not answered is ignored.
    m_support->recorrectAnswer(29999, 1);
    QCOMPARE(m_support->correctedRightList().size(), 0);

    // Corrected right, then the student answers again: the correction goes.
    m_support->recorrectAnswer(20002, 1);
    QCOMPARE(m_support->correctedRightList().size(), 1);
    // Counted right from the next tally on, while answers still come in.
    m_class.answer(20003, m_engine->questionId(), 13, QStringLiteral("abc"));
    // The third student's answer brings on a new tally. His id in the set shows that it has run,
    // so the next check sees whether the correction of 20002 was counted in it.
    QTRY_VERIFY_WITH_TIMEOUT(m_support->rightUidSet().contains(20003), kWait);
    QVERIFY(m_support->rightUidSet().contains(20002));
    m_class.answer(20002, m_engine->questionId(), 13, QStringLiteral("still wrong"));
    // The new answer cancels the correction and is judged by its own text, which is wrong. The
    // first student's place in the set must not be touched by that.
    QTRY_COMPARE_WITH_TIMEOUT(m_support->correctedRightList().size(), 0, kWait);
    QVERIFY(!m_support->rightUidSet().contains(20002));
    QVERIFY(m_support->rightUidSet().contains(20001));
}

// Every tally judges the whole answer list again over the lists of the one
// before: students who answer again change sides, corrected students leave
// the automatic lists and each shows once, in the order the page shows.
void TestQuickTestSupport::blankStudentsMove()
{
    // Builds the expected entry of a wrong or corrected student. With correct 0 the link offers
    // the correction, with 1 it offers to take it back.
    const auto line = [](const QString &name, const QString &answer, int uid, int correct) {
        return QStringLiteral("%1&nbsp;答案：%2<a href='javascript:void(0)' class='btn-recorrect' data-id='%3' "
                              "data-correct='%4'>%5</a>")
            .arg(name, answer)
            .arg(uid)
            .arg(correct)
            .arg(correct ? QStringLiteral("取消纠正") : QStringLiteral("纠正"));
    };
    // The same entry without a link, as it looks after publishing.
    const auto plain = [](const QString &name, const QString &answer) {
        return QStringLiteral("%1&nbsp;答案：%2").arg(name, answer);
    };
    QSignalSpy tallies(m_support, &QuickTestSupport::updateQuestionAnswerInfoList);
    // Gives the newest tally as text, or an empty text before the first one. QTRY_COMPARE calls it
    // again on each poll, so tallies that are still incomplete are passed over.
    const auto shown = [&tallies] {
        return tallies.isEmpty() ? QString() : bars(tallies.last().at(0).value<QList<strc_stdSheetinfo>>());
    };
    post(2, QString(), QStringLiteral("abc"));
    const int id = m_engine->questionId();

    answerAll({QStringLiteral("abc"), QStringLiteral("xyz"), QStringLiteral("abc"), QStringLiteral("no")});
    QTRY_COMPARE_WITH_TIMEOUT(shown(),
                              QStringLiteral("abc=2[李明(t),王刚(t)] 答错=2[%1<br/>%2] 未答=2[陈晨,刘洋]")
                                  .arg(line("张小红", "xyz", 20002, 0), line("赵丽", "no", 20004, 0)),
                              kWait);
    QCOMPARE(m_support->rightUidSet(), (QSet<int>{20001, 20003}));

    // Right to wrong and wrong to right; a new answer goes to the end.
    m_class.answer(20001, id, 13, QStringLiteral("wrong"));
    // ABC counts as right because case is ignored. Both students who change sides move behind the
    // one already there: 张小红 after 王刚, and 李明 after 赵丽.
    m_class.answer(20002, id, 13, QStringLiteral("ABC"));
    QTRY_COMPARE_WITH_TIMEOUT(shown(),
                              QStringLiteral("abc=2[王刚(t),张小红(t)] 答错=2[%1<br/>%2] 未答=2[陈晨,刘洋]")
                                  .arg(line("赵丽", "no", 20004, 0), line("李明", "wrong", 20001, 0)),
                              kWait);
    QCOMPARE(m_support->rightUidSet(), (QSet<int>{20002, 20003}));

    // Corrected twice to right, and a right answer corrected to wrong.
    m_support->recorrectAnswer(20004, 1);
    m_support->recorrectAnswer(20004, 1);
    m_support->recorrectAnswer(20003, -1);
    // This answer triggers the tally that takes in the corrections above. Until publishing,
    // corrected students are listed first under 答错 whichever way they were corrected, so that bar
    // holds two corrected and two wrong students, and 赵丽 appears once despite two corrections.
    m_class.answer(20005, id, 13, QStringLiteral("abd"));
    QTRY_COMPARE_WITH_TIMEOUT(shown(),
                              QStringLiteral("abc=1[张小红(t)] 答错=4[%1<br/>%2<br/>%3<br/>%4] 未答=1[刘洋]")
                                  .arg(line("赵丽", "no", 20004, 1), line("王刚", "abc", 20003, 1),
                                       line("李明", "wrong", 20001, 0), line("陈晨", "abd", 20005, 0)),
                              kWait);

    // Published: the corrections count, no link remains.
    QTRY_VERIFY_WITH_TIMEOUT(!m_engine->isPostBlocked(), 3000);
    QSignalSpy published(m_support, &QuickTestSupport::quickTestPublished);
    QVERIFY(m_support->publishQuickTestAnswer());
    QVERIFY(published.wait(kWait));
    // Now the corrections decide the bar: 赵丽 moves to the right answers and 王刚 stays with the
    // wrong ones. Two right, three wrong and one missing again make six.
    QTRY_COMPARE_WITH_TIMEOUT(shown(),
                              QStringLiteral("abc=2[赵丽(t),张小红(t)] 答错=3[%1<br/>%2<br/>%3] 未答=1[刘洋]")
                                  .arg(plain("王刚", "abc"), plain("李明", "wrong"), plain("陈晨", "abd")),
                              kWait);
    QCOMPARE(m_support->rightUidSet(), (QSet<int>{20002, 20004}));
}

void TestQuickTestSupport::ranking()
{
    post(1, QString(), QStringLiteral("A"));
    // Group 1 (20001-20003): two right; group 2 (20004-20006): none right.
    answerAll({"A", "A", "B", "B", QString(), QString()});
    // These two ids belong to neither group. Their right answers count among the answered students
    // but must not raise a group's share.
    m_class.answer(29001, m_engine->questionId(), 12, QStringLiteral("A"));
    m_class.answer(29002, m_engine->questionId(), 12, QStringLiteral("A"));
    QTRY_COMPARE_WITH_TIMEOUT(m_engine->answeredStudents().size(), 6, kWait);
    const QVariantList fastest = m_support->getTopFiveInfo();
    // Six students have answered, and the list stops at five.
    QCOMPARE(fastest.size(), 5);
    QCOMPARE(fastest.first().toMap().value("name").toString(), QStringLiteral("李明"));
    QCOMPARE(fastest.first().toMap().value("group").toString(), QStringLiteral("第一组"));
    // The picture as the page can load it: in the account's picture folder.
    QCOMPARE(fastest.first().toMap().value("icon").toString(), GetUserDataImageUrl() + "/student_20001.png");
    QVERIFY(GetUserDataImageUrl().startsWith(QLatin1String("http://127.0.0.1:")));
    // The third student answered B: the fastest list goes by time and includes wrong answers,
    // marking them as such.
    QCOMPARE(fastest.at(2).toMap().value("right").toBool(), false);
    const QJsonArray rank = m_support->getRankInfo();
    QCOMPARE(rank.size(), 2);
    // The second part of the ranking holds the groups.
    const QJsonArray groups = rank.at(1).toArray();
    QCOMPARE(groups.size(), 2);
    QCOMPARE(groups.at(0).toObject().value("name").toString(), QStringLiteral("第一组"));
    // Two right of three is 66.7 percent, rounded to 67.
    QCOMPARE(groups.at(0).toObject().value("perc").toDouble(), 67.0);
    QCOMPARE(groups.at(1).toObject().value("perc").toDouble(), 0.0);
}

// clang-format off
void TestQuickTestSupport::publishedRankingCountsCorrections_data()
{
    QTest::addColumn<bool>("answerAfter");
    QTest::newRow("corrected after the last answer") << false;
    QTest::newRow("an answer after the corrections") << true;
}
// clang-format on

// The class gets the group ranking the teacher's page shows once the answer
// is out: students corrected to right count, those corrected to wrong not.
void TestQuickTestSupport::publishedRankingCountsCorrections()
{
    QFETCH(bool, answerAfter);
    // The page asks for the ranking after every update of the statistics.
    connect(m_support, &QuickTestSupport::updateQuestionAnswerInfoList, m_support,
            [this] { m_support->getRankInfo(); });
    post(2, QString(), QStringLiteral("New%20York"));
    const int id = m_engine->questionId();
    // Group 1 (20001-20003) all right, group 2 (20004-20006) two of three.
    answerAll({"New York", "new york", "NEW YORK", "newyork", "42", "New York"});
    // These two corrections turn the result around: the second group goes from two of three to all
    // three, and the first from all three to two of three.
    m_support->recorrectAnswer(20005, 1);
    m_support->recorrectAnswer(20003, -1);
    if (answerAfter) {
        QSignalSpy tallies(m_support, &QuickTestSupport::updateQuestionAnswerInfoList);
        // The same right answer is sent again only to force a tally after the corrections. The set
        // then has to include 20005 and lack 20003.
        m_class.answer(20001, id, m_engine->questionKind(), QStringLiteral("New York"));
        QVERIFY(tallies.wait(kWait));
        QCOMPARE(m_support->rightUidSet(), (QSet<int>{20001, 20002, 20004, 20005, 20006}));
    }

    QTRY_VERIFY_WITH_TIMEOUT(!m_engine->isPostBlocked(), 3000);
    // Takes out publish messages left by earlier tests on the shared class, so the wait below can
    // only be met by this one.
    m_class.take(1017);
    QSignalSpy published(m_support, &QuickTestSupport::quickTestPublished);
    QVERIFY(m_support->publishQuickTestAnswer());
    QVERIFY(m_class.waitFor(1017));
    // The content travels as JSON text inside the field c, so it has to be parsed a second time.
    const QJsonObject content =
        QJsonDocument::fromJson(m_class.take(1017).first().value("c").toString().toUtf8()).object();
    // The higher share comes first, so the second group leads with three of three, followed by two
    // of three.
    const QStringList expected{QStringLiteral("第二组 100%"), QStringLiteral("第一组 67%")};
    QCOMPARE(shares(content.value("class_rank").toArray()), expected);
    QVERIFY(published.wait(kWait));
    QCOMPARE(shares(m_support->getRankInfo().at(1).toArray()), expected);
}

// A student removed from the class leaves his group's size and its right
// answers alike: no share goes past 100%.
void TestQuickTestSupport::removedStudentLeavesTheShares()
{
    // Declared first so that the roster is restored even when a failing check returns early; later
    // tests need all six students.
    const auto reload = qScopeGuard([this] { m_class.loadRoster(); });
    post(1, QString(), QStringLiteral("A"));
    answerAll({"A", "A", "A"});
    QCOMPARE(shares(m_support->getRankInfo().at(1).toArray()),
             (QStringList{QStringLiteral("第一组 100%"), QStringLiteral("第二组 0%")}));
    TzWebsocketMode::instance()->OnReceiveSignalMsg(
        ChannelMessages::array({ChannelMessages::signalTo(20003, QStringLiteral("3c4d5"), 1200, "delete")}));
    QCOMPARE(TzWebsocketMode::instance()->GetStudentCount(), 5);
    // The first group now has two members with two right answers. Taking the student out of the
    // size alone would give three of two, 150 percent, and out of the right answers alone 67
    // percent.
    QCOMPARE(shares(m_support->getRankInfo().at(1).toArray()),
             (QStringList{QStringLiteral("第一组 100%"), QStringLiteral("第二组 0%")}));
}

// clang-format off
void TestQuickTestSupport::answersFromOutsideTheClassCarryTheirName_data()
{
    QTest::addColumn<int>("uid");
    QTest::addColumn<QJsonObject>("message"); // what puts the user outside the class
    QTest::addColumn<QString>("name");
    // A visitor is not in the roster until this signal names him.
    QTest::newRow("a visitor") << 20099 << ChannelMessages::signalFrom(20099, QStringLiteral("5e0d1"), 1006, "online")
                               << "访客学生";
    // A class member who is taken out by the signal but keeps his record and name.
    QTest::newRow("a removed student") << 20003 << ChannelMessages::signalTo(20003, QStringLiteral("3c4d5"), 1200, "delete")
                                       << "王刚";
}
// clang-format on

// A visitor or a removed student who answers is in the roster with a name:
// the answer list, the statistics and the published ranking show it.
void TestQuickTestSupport::answersFromOutsideTheClassCarryTheirName()
{
    QFETCH(int, uid);
    QFETCH(QJsonObject, message);
    QFETCH(QString, name);
    // Both rows change the shared roster, so it is loaded again however the test ends.
    const auto reload = qScopeGuard([this] { m_class.loadRoster(); });
    TzWebsocketMode *mode = TzWebsocketMode::instance();
    mode->OnReceiveSignalMsg(ChannelMessages::array({message}));
    // A visitor's name comes with his user information.
    QTRY_COMPARE_WITH_TIMEOUT(mode->GetStudentRecord(uid).name, name, kWait);
    // Makes sure the signal had its effect; otherwise the removed student would be tested as an
    // ordinary member.
    QCOMPARE(mode->GetStudentRecord(uid).kind, int(StudentRecord::NotInClass));

    post(1, QString(), QStringLiteral("A"));
    QSignalSpy tallies(m_support, &QuickTestSupport::updateQuestionAnswerInfoList);
    QSignalSpy statuses(m_support, &QuickTestSupport::updateStatusInfo);
    m_class.answer(uid, m_engine->questionId(), m_engine->questionKind(), QStringLiteral("A"));
    QTRY_COMPARE_WITH_TIMEOUT(m_engine->answeredStudents().size(), 1, kWait);
    QCOMPARE(m_engine->answeredStudents().first().name(), name);
    // The tally follows about a second after the answer, so it is still to come when this wait
    // starts.
    QVERIFY(tallies.wait(kWait));
    const QString shown = bars(tallies.last().at(0).value<QList<strc_stdSheetinfo>>());
    QVERIFY2(shown.contains(QStringLiteral("对=1[%1(t)]").arg(name)), qPrintable(shown));
    // Each name is followed by a comma, even a single one.
    QCOMPARE(statuses.last().at(0).value<sheetStatus>().names, name + QLatin1Char(','));
    QCOMPARE(m_support->getTopFiveInfo().first().toMap().value("name").toString(), name);

    QTRY_VERIFY_WITH_TIMEOUT(!m_engine->isPostBlocked(), 3000);
    m_class.take(1017);
    QVERIFY(m_support->publishQuickTestAnswer());
    QVERIFY(m_class.waitFor(1017));
    const QJsonObject content =
        QJsonDocument::fromJson(m_class.take(1017).first().value("c").toString().toUtf8()).object();
    // The students stand under rank, apart from the groups in class_rank, and their ids are texts
    // rather than numbers.
    const QJsonArray rank = content.value("rank").toArray();
    QCOMPARE(rank.size(), 1);
    QCOMPARE(rank.first()[QLatin1String("id")].toString(), QString::number(uid));
    QCOMPARE(rank.first()[QLatin1String("name")].toString(), name);
}

QTEST_MAIN(TestQuickTestSupport)
#include "tst_quicktestsupport.moc"
