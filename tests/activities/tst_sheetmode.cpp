// The answer-sheet engine against the stand-in server: templates and the
// question bank, posting quick tests and prepared questions, the answers
// students send over the channel (also malformed ones), publication and
// take-back with what reaches the server and the class, and the polls.

#include "quiztestclass.h"

#include "activities/sheetmode.h"
#include "modalanswer.h"

#include "core/kvmessagebox.h"
#include "service/tzhttpfnc.h"

#include "expectnothing.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

// The payload travels as JSON text inside the message's "c" field, so it takes a second parse.
// Text that does not parse gives an empty object, and the comparisons on its fields then fail
// instead of crashing.
QJsonObject contentOf(const QJsonObject &message)
{
    return QJsonDocument::fromJson(message.value(QStringLiteral("c")).toString().toUtf8()).object();
}

// Keeps the list order and writes each entry as uid=answer, so one comparison checks who answered,
// with what, and in which order.
QStringList uidsOf(const QList<StudentAnswerInfo> &answers)
{
    QStringList uids;
    for (const StudentAnswerInfo &info : answers)
        uids << info.uid() + QLatin1Char('=') + info.answer();
    return uids;
}

// Reads the text of the next message box and closes it.
void readNextBox(QString *text)
{
    // The handler runs later, when a box opens, so the string behind the pointer must still be
    // alive then. Call this before the action that opens the box, because a modal box holds up its
    // caller until it is closed.
    ModalAnswer::next(
        [text](QWidget *modal) {
            QStringList texts;
            for (QLabel *label : modal->findChildren<QLabel *>())
                texts << label->text();
            *text = texts.join(QLatin1Char('|'));
            // The text is stored before the click, so it is complete by the time the call that
            // opened the box returns.
            ModalAnswer::click(modal, QStringLiteral("pushButton_OK"));
        },
        10000);
}

} // namespace

// One class and server serve all the tests, while each test gets a fresh engine. Request counters
// on the server keep running from test to test, so tests compare them with a count taken just
// before the action, not with fixed numbers.
class TestSheetMode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void loadsTemplatesAndBank();
    void postsAQuickTestWhenItsMessageComesBack();
    void refusesASecondPostWithinASecond();
    void collectsOneAnswerPerStudent();
    void dropsMalformedAnswers_data();
    void dropsMalformedAnswers();
    void publishes();
    void publicationIsTheLastUpdate();
    void takesBack_data();
    void takesBack();
    void takeBackWithoutQuestion();
    void postsPreparedQuestions();
    void pollsAndBatchedTakeBack();
    void batchedTakeBackOutlivesItsEngine();

private:
    // Posts a quick test and waits until its message came back.
    int postQuickTest(TEMPLATE_QUESTION form, int phraseId, const QString &answer);
    // On a timeout the macro records the failure but returns only from this helper; the calling
    // test goes on.
    void waitOutPostGuard() { QTRY_VERIFY_WITH_TIMEOUT(!m_engine->isPostBlocked(), 3000); }

    QuizTestClass m_class;
    // Owned by the fixture: init() creates it and cleanup() deletes it. A test that replaces the
    // engine must leave either a live one or null here.
    SheetMode *m_engine = nullptr;
};

void TestSheetMode::initTestCase()
{
    // When this fails, Qt Test runs none of the test functions, so they may rely on a started
    // class.
    QVERIFY2(m_class.start(), qPrintable(m_class.errorString()));
}

void TestSheetMode::init()
{
    m_engine = new SheetMode(m_class.client(), QuizTestClass::Plan);
    // Templates and bank load asynchronously after construction. Posting earlier would build a
    // message without its template's answer list.
    QTRY_VERIFY_WITH_TIMEOUT(m_engine->areTemplatesLoaded() && m_engine->isBankLoaded(), 10000);
    // Drops what an earlier test left behind: posts (1016), publications (1017) and take-backs
    // (1019). Tests read the first message of a kind and would otherwise look at an old one.
    m_class.take(1016);
    m_class.take(1017);
    m_class.take(1019);
}

void TestSheetMode::cleanup()
{
    // Qt Test also runs this after a failed test, and deleting null is harmless, so a test may
    // stop between two engines.
    delete m_engine;
    m_engine = nullptr;
}

// Returns the question id carried by the signal, or -1 if the message does not come back within
// ten seconds. Callers check for a value above 0 before they send answers to that id.
int TestSheetMode::postQuickTest(TEMPLATE_QUESTION form, int phraseId, const QString &answer)
{
    QSignalSpy posted(m_engine, &SheetMode::postQuestion);
    m_engine->PostQuickTest(form, phraseId, answer);
    // wait() counts only signals that arrive while it waits. That suits this engine, which reports
    // the post when its message returns, not inside PostQuickTest().
    if (!posted.wait(10000))
        return -1;
    return posted.at(0).at(0).toInt();
}

void TestSheetMode::loadsTemplatesAndBank()
{
    QCOMPARE(m_engine->preparedQuestionList().size(), 3);
    QCOMPARE(m_engine->isAnswerInProgress(), false);
    // Without a client and a plan the constructor still returns; the problem can only be read from
    // the error text.
    SheetMode noPlan(nullptr, 0);
    QCOMPARE(noPlan.lastErrorText(), QStringLiteral("playId is NULL!"));
}

void TestSheetMode::postsAQuickTestWhenItsMessageComesBack()
{
    const int hits = m_class.server().http().hits(QStringLiteral("plan/getQuestionId"));
    QSignalSpy posted(m_engine, &SheetMode::postQuestion);
    // %2C is an encoded comma, so this stands for A,C. The request and the message below must both
    // carry it still encoded.
    m_engine->PostQuickTest(TemplateChoice, 3, QStringLiteral("A%2CC"));
    // The call only starts the post. The question counts as running once its own message has come
    // back, which the wait below covers.
    QVERIFY(!m_engine->isAnswerInProgress());
    QVERIFY(posted.wait(10000));
    QVERIFY(m_engine->isAnswerInProgress());
    QCOMPARE(m_class.server().http().hits(QStringLiteral("plan/getQuestionId")), hits + 1);
    QCOMPARE(m_class.server().http().lastParams(QStringLiteral("plan/getQuestionId")).value("answerRight").toString(),
             QStringLiteral("A%2CC"));
    const QList<QJsonObject> messages = m_class.take(1016);
    QCOMPARE(messages.size(), 1);
    const QJsonObject content = contentOf(messages.first());
    QCOMPARE(content.value("type").toInt(), 2);
    // The kind depends on the right answer as well as on the form: two letters give 11 here, while
    // the same form with a single letter gives 10 in the publication test.
    QCOMPARE(content.value("qType").toInt(), 11);
    QCOMPARE(content.value("phraseType").toInt(), 1);
    QCOMPARE(content.value("answer").toArray(), (QJsonArray{"A", "B", "C"}));
    QCOMPARE(content.value("right").toString(), QStringLiteral("A%2CC"));
    QCOMPARE(content.value("id").toString(), QString::number(posted.at(0).at(0).toInt()));
    QCOMPARE(m_engine->sheetKind(), 1);

    // A phrase id without a template posts an empty answer list.
    waitOutPostGuard();
    QVERIFY(postQuickTest(TemplateTrueFalse, 77, QStringLiteral("A")) > 0);
    // The first post's message was already taken out above, so the first one here belongs to this
    // post.
    const QJsonObject tof = contentOf(m_class.take(1016).first());
    QCOMPARE(tof.value("type").toInt(), 3);
    QCOMPARE(tof.value("qType").toInt(), 12);
    QCOMPARE(tof.value("answer").toArray(), QJsonArray());
}

void TestSheetMode::refusesASecondPostWithinASecond()
{
    QVERIFY(postQuickTest(TemplateTrueFalse, 9, QStringLiteral("A")) > 0);
    const int hits = m_class.server().http().hits(QStringLiteral("plan/getQuestionId"));
    m_engine->PostQuickTest(TemplateFillBlank, 14, QStringLiteral("x"));
    QCOMPARE(m_class.server().http().hits(QStringLiteral("plan/getQuestionId")), hits);
    // Kind 12 is still the true-or-false question, so the refused post did not replace the running
    // one.
    QCOMPARE(m_engine->questionKind(), 12);
}

void TestSheetMode::collectsOneAnswerPerStudent()
{
    const int id = postQuickTest(TemplateChoice, 4, QStringLiteral("A%2CB"));
    QVERIFY(id > 0);
    QSignalSpy updates(m_engine, &SheetMode::UpdateQuickTestInfo);
    m_class.answer(20001, id, 11, QStringLiteral("A"));
    m_class.answer(20002, id, 11, QStringLiteral("A,B"));
    // A second answer replaces the student's first and moves to the end. After A from 20001, A,B
    // from 20002 and A,B from 20001, the list reads 20002, 20001.
    m_class.answer(20001, id, 11, QStringLiteral("A,B"));
    QTRY_COMPARE_WITH_TIMEOUT(m_engine->answeredStudents().size(), 2, 5000);
    QCOMPARE(uidsOf(m_engine->answeredStudents()), (QStringList{"20002=A,B", "20001=A,B"}));
    QCOMPARE(m_engine->answeredStudents().at(0).name(), QStringLiteral("张小红"));
    // The burst gives one update a second after its last answer.
    QVERIFY(updates.wait(3000));
    // This quiet time would let a second update show itself, so the count of one below covers the
    // whole burst.
    TestSupport::expectNothingFor(300);
    QCOMPARE(updates.size(), 1);
    QCOMPARE(updates.at(0).at(0).toInt(), 1);
    // The update names the student who answered last. The spy stores only the pointer, so this
    // read relies on the engine still holding that answer.
    QCOMPARE(updates.at(0).at(1).value<StudentAnswerInfo *>()->uid(), QStringLiteral("20001"));

    // A student the roster does not know keeps an empty name.
    m_class.answer(29999, id, 11, QStringLiteral("C"));
    QTRY_COMPARE_WITH_TIMEOUT(m_engine->answeredStudents().size(), 3, 5000);
    QCOMPARE(m_engine->answeredStudents().last().name(), QString());
}

// clang-format off
void TestSheetMode::dropsMalformedAnswers_data()
{
    // %1 in a row is filled with the id of the question just posted. With id 57, "x%1" becomes
    // x57, which is no number, and "9%1" becomes 957, a number that belongs to no running
    // question.
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("plan");
    QTest::newRow("not JSON") << "{not json" << 0;
    // Each row from here on is valid JSON with one thing wrong, so a drop can be put down to that
    // one thing.
    QTest::newRow("answer a number") << R"({"id":"%1","qType":10,"answer":3})" << 0;
    QTest::newRow("answer missing") << R"({"id":"%1","qType":10})" << 0;
    QTest::newRow("id not a number") << R"({"id":"x%1","qType":10,"answer":"A"})" << 0;
    QTest::newRow("unknown id") << R"({"id":"9%1","qType":10,"answer":"A"})" << 0;
    QTest::newRow("an array") << R"(["%1"])" << 0;
}
// clang-format on

void TestSheetMode::dropsMalformedAnswers()
{
    QFETCH(QString, content);
    const int id = postQuickTest(TemplateChoice, 4, QStringLiteral("A"));
    QVERIFY(id > 0);
    // One good answer is in place first, so the final list also shows that the malformed message
    // did not disturb what was already collected.
    m_class.answer(20003, id, 10, QStringLiteral("B"));
    QTRY_COMPARE_WITH_TIMEOUT(m_engine->answeredStudents().size(), 1, 5000);
    // 20001 sends nothing else in this test, so that uid would appear in the list if the malformed
    // answer were accepted.
    m_class.sendAs(20001, 1018, content.arg(id));
    // A good answer behind the bad one shows the bad one was handled.
    m_class.answer(20002, id, 10, QStringLiteral("A"));
    QTRY_COMPARE_WITH_TIMEOUT(m_engine->answeredStudents().size(), 2, 5000);
    QCOMPARE(uidsOf(m_engine->answeredStudents()), (QStringList{"20003=B", "20002=A"}));
}

void TestSheetMode::publishes()
{
    // The right answer is a lower-case a, while 20001 sends a full-width capital. That student is
    // still ranked below, so neither case nor width decides.
    const int id = postQuickTest(TemplateChoice, 4, QStringLiteral("a"));
    QVERIFY(id > 0);
    m_class.answer(20001, id, 10, QStringLiteral("Ａ"));
    m_class.answer(20002, id, 10, QStringLiteral("B"));
    m_class.answer(20003, id, 10, QStringLiteral("a"));
    QTRY_COMPARE_WITH_TIMEOUT(m_engine->answeredStudents().size(), 3, 5000);

    // Too soon after the post: refused, nothing sent.
    if (m_engine->isPostBlocked()) {
        // Runs only if collecting the answers took less time than the guard, hence the condition
        // around it.
        QVERIFY(!m_engine->PublishedAnswer({}, {}));
        QVERIFY(!m_class.waitFor(1017, 300));
    }
    waitOutPostGuard();

    // Three different signals write into one list, which makes their order relative to each other
    // testable.
    QStringList order;
    connect(m_engine, &SheetMode::publishQuestion, this, [&order](int) { order << "publish"; });
    connect(m_engine, &SheetMode::UpdateQuickTestInfo, this,
            [&order](int type, StudentAnswerInfo *) { order << QStringLiteral("update%1").arg(type); });
    connect(m_engine, &SheetMode::autoThumbup, this, [&order] { order << "thumbup"; });
    // 20002 answered B, which is wrong, but goes into the first list, the students to count as
    // right. The answer time is taken over from the collected entry.
    const StudentAnswerInfo corrected(QStringLiteral("张小红"), QStringLiteral("20002"), QStringLiteral("B"),
                                      m_engine->answeredStudents().at(1).answerTime());
    // 20003 answered a, which is right, but goes into the second list, the students to count as
    // wrong.
    const StudentAnswerInfo wrongOne = m_engine->answeredStudents().at(2);
    QVERIFY(m_engine->PublishedAnswer({corrected}, {wrongOne}, QJsonArray{QJsonObject{{"id", 1}}}));
    QVERIFY(m_class.waitFor(1017));
    // PublishedAnswer() returning true only means that the publication was started; the question
    // ends later.
    QTRY_VERIFY_WITH_TIMEOUT(!m_engine->isAnswerInProgress(), 5000);
    // The answers' coalesced tally may still land before the publication;
    // after it, nothing but the publication's own steps.
    while (!order.isEmpty() && order.first() == QLatin1String("update1"))
        order.removeFirst();
    QCOMPARE(order, (QStringList{"publish", "update2", "thumbup"}));

    const QJsonObject content = contentOf(m_class.take(1017).first());
    QCOMPARE(content.value("id").toString(), QString::number(id));
    QCOMPARE(content.value("qType").toInt(), 10);
    QStringList ranked;
    for (const QJsonValue &entry : content.value("rank").toArray())
        ranked << entry.toObject().value("id").toString() + QLatin1Char(':')
                + entry.toObject().value("thumb").toString();
    // Full-width "Ａ" is right; the corrected student joins, the wrong-listed one leaves.
    QCOMPARE(ranked, (QStringList{"20001:student_20001.png", "20002:student_20002.png"}));
    QStringList missing;
    for (const QJsonValue &entry : content.value("unanswer").toArray())
        missing << entry.toObject().value("id").toString();
    // The class has six students, 20001 to 20006, and three have answered. 20003 was taken out of
    // the ranking but did answer, so that uid appears in neither list.
    QCOMPARE(missing, (QStringList{"20004", "20005", "20006"}));
    QCOMPARE(content.value("class_rank").toArray().size(), 1);
    QCOMPARE(m_engine->answeredStudents().size(), 3);

    // Answers after the end are dropped; publishing again does nothing.
    m_class.answer(20004, id, 10, QStringLiteral("A"));
    TestSupport::expectNothingFor(500);
    QCOMPARE(m_engine->answeredStudents().size(), 3);
    // With the guard run out, the refusal below can only come from the question having ended.
    waitOutPostGuard();
    QVERIFY(!m_engine->PublishedAnswer({}, {}));
}

void TestSheetMode::publicationIsTheLastUpdate()
{
    const int id = postQuickTest(TemplateFillBlank, 14, QStringLiteral("abc"));
    QVERIFY(id > 0);
    // The guard has to run out before the answer is sent. Waiting afterwards would give the
    // delayed update time to fire, and nothing would be pending at publication.
    waitOutPostGuard();
    QStringList updates;
    connect(m_engine, &SheetMode::UpdateQuickTestInfo, this,
            [&updates](int type, StudentAnswerInfo *) { updates << QString::number(type); });
    // An answer just before the publication: its update is still waiting.
    m_class.answer(20001, id, 13, QStringLiteral("abd"));
    QTRY_COMPARE_WITH_TIMEOUT(m_engine->answeredStudents().size(), 1, 5000);
    QVERIFY(m_engine->PublishedAnswer({}, {}));
    QVERIFY(m_class.waitFor(1017));
    QTRY_VERIFY_WITH_TIMEOUT(!m_engine->isAnswerInProgress(), 5000);
    // The tally's update is type 1 and the publication's is type 2. Whether the pending one is
    // sent early or not at all, it must not follow the 2. The empty check keeps last() off an
    // empty list.
    QTRY_COMPARE_WITH_TIMEOUT(updates.isEmpty() ? QString() : updates.last(), QStringLiteral("2"), 5000);
}

// clang-format off
void TestSheetMode::takesBack_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("answer");
    // The type expected in the deletion request; 0 marks a form for which no request may be sent.
    QTest::addColumn<int>("requestType");
    QTest::newRow("multiple choice") << int(TemplateChoice) << "A%2CB" << 2;
    QTest::newRow("true or false") << int(TemplateTrueFalse) << "B" << 2;
    QTest::newRow("interactive") << int(TemplateInteractive) << "" << 3;
    QTest::newRow("form 5: no deletion") << int(TemplateSingleOrMulti) << "A" << 0;
}
// clang-format on

void TestSheetMode::takesBack()
{
    QFETCH(int, form);
    QFETCH(QString, answer);
    QFETCH(int, requestType);
    const int id = postQuickTest(TEMPLATE_QUESTION(form), 4, answer);
    QVERIFY(id > 0);
    // Answers with the kind the engine gave the question, since it differs from form to form.
    m_class.answer(20005, id, m_engine->questionKind(), QStringLiteral("A"));
    QTRY_COMPARE_WITH_TIMEOUT(m_engine->answeredStudents().size(), 1, 5000);
    const int deletions = m_class.server().http().hits(QStringLiteral("question/delStudentAnswer"));
    QSignalSpy takenBack(m_engine, &SheetMode::takeBackpublishQuestion);
    m_engine->TakebackAnswer();
    QVERIFY(takenBack.wait(5000));
    QCOMPARE(takenBack.at(0).at(0).toInt(), id);
    QVERIFY(!m_engine->isAnswerInProgress());
    QCOMPARE(m_engine->answeredStudents().size(), 0);
    const QJsonObject content = contentOf(m_class.take(1019).first());
    // The default of true makes a missing field fail too: it must be present and false.
    QCOMPARE(content.value("survey").toBool(true), false);
    // Six students less 20005, the only one who answered.
    QCOMPARE(content.value("unanswer").toArray().size(), 5);
    if (requestType == 0) {
        TestSupport::expectNothingFor(300);
        QCOMPARE(m_class.server().http().hits(QStringLiteral("question/delStudentAnswer")), deletions);
        return;
    }
    // The deletion request may reach the server after the signal, so the count is polled.
    QTRY_COMPARE_WITH_TIMEOUT(m_class.server().http().hits(QStringLiteral("question/delStudentAnswer")), deletions + 1,
                              5000);
    const QJsonObject params = m_class.server().http().lastParams(QStringLiteral("question/delStudentAnswer"));
    QCOMPARE(params.value("type").toVariant().toInt(), requestType);
    QCOMPARE(params.value("examUseQuestionId").toVariant().toInt(), id);

    // An answer for the question taken back is dropped.
    m_class.answer(20006, id, 10, QStringLiteral("A"));
    TestSupport::expectNothingFor(300);
    QCOMPARE(m_engine->answeredStudents().size(), 0);
}

void TestSheetMode::takeBackWithoutQuestion()
{
    QString text;
    // Must be set up first: TakebackAnswer() returns only after its box is closed, which is why
    // the text can be checked straight afterwards.
    readNextBox(&text);
    m_engine->TakebackAnswer();
    QVERIFY(text.contains(QStringLiteral("当前题目信息已经被清除！")));
    QVERIFY(!m_class.waitFor(1019, 200));
}

void TestSheetMode::postsPreparedQuestions()
{
    QSignalSpy posted(m_engine, &SheetMode::postQuestionSig);
    // Three questions are prepared, so the valid indexes are 0 to 2. This and the next call try
    // the nearest value on either side.
    m_engine->PostQuestion(-1);
    m_engine->PostQuestion(3);
    QCOMPARE(m_engine->lastErrorText(), QStringLiteral("index <0 or index > maxSize!"));
    QVERIFY(!m_class.waitFor(1016, 200));

    m_engine->PostQuestion(1);
    QVERIFY(posted.wait(5000));
    QCOMPARE(m_engine->questionKind(), 4);
    QVERIFY(m_engine->isAnswerInProgress());
    const QJsonObject content = contentOf(m_class.take(1016).first());
    QCOMPARE(content.value("qType").toInt(), 4);
    QCOMPARE(content.value("right").toString(), QStringLiteral("B,D"));
    QCOMPARE(content.value("answer").toArray().first().toString(), QStringLiteral("A 3"));
    // The prepared question's own id serves as the question id, and the student's answer below has
    // to name it.
    QCOMPARE(content.value("plan_exam_id").toString(), QStringLiteral("9002"));

    QSignalSpy answers(m_engine, &SheetMode::studentAnswer);
    m_class.answer(20001, 9002, 4, QStringLiteral("B,D"));
    QVERIFY(answers.wait(5000));
    QCOMPARE(answers.at(0).at(0).toInt(), 1);

    // Publishing a prepared question also marks it on the server.
    waitOutPostGuard();
    const int marks = m_class.server().http().hits(QStringLiteral("question/SendAnswerSheet"));
    QVERIFY(m_engine->PublishedAnswer({}, {}));
    QTRY_COMPARE_WITH_TIMEOUT(m_class.server().http().hits(QStringLiteral("question/SendAnswerSheet")), marks + 1,
                              5000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_engine->isAnswerInProgress(), 5000);
}

void TestSheetMode::pollsAndBatchedTakeBack()
{
    int calls = 0;
    // Kind 3 is not accepted, and the callback is then not called at all. A caller cannot count on
    // hearing back about a refusal.
    m_engine->PostSurvey(3, [&calls](bool) { ++calls; });
    TestSupport::expectNothingFor(200);
    QCOMPARE(calls, 0);

    bool result = false;
    m_engine->PostSurvey(2, [&](bool ok) {
        ++calls;
        result = ok;
    });
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 5000);
    QVERIFY(result);
    QCOMPARE(m_engine->questionKind(), 20);
    QCOMPARE(m_engine->sheetKind(), 2);
    const QJsonObject params = m_class.server().http().lastParams(QStringLiteral("plan/SendExam"));
    // The message content is JSON text inside the request parameters, so it has to be parsed
    // separately.
    QCOMPARE(QJsonDocument::fromJson(params.value("content").toString().toUtf8()).object().value("answer").toArray(),
             (QJsonArray{QStringLiteral("A明白"), QStringLiteral("B不明白")}));

    QList<StudentAnswerInfo> many;
    // 250 students do not divide evenly into the pieces: three requests go out, of 100, 100 and
    // 50. The checks below look at the number of requests and the size of the last.
    for (int i = 0; i < 250; ++i)
        many << StudentAnswerInfo(QStringLiteral("s%1").arg(i), QString::number(30000 + i), QStringLiteral("A"),
                                  QStringLiteral("1"));
    const int before = m_class.server().http().hits(QStringLiteral("plan/publishAnswer"));
    calls = 0;
    m_engine->TakebackSurveySheet(many, QStringLiteral("A"), [&](bool ok) {
        ++calls;
        result = ok;
    });
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 10000);
    QVERIFY(result);
    QCOMPARE(m_class.server().http().hits(QStringLiteral("plan/publishAnswer")), before + 3);
    QCOMPARE(
        QJsonDocument::fromJson(
            m_class.server().http().lastParams(QStringLiteral("plan/publishAnswer")).value("data").toString().toUtf8())
            .array()
            .size(),
        50);
    QVERIFY(!m_engine->isAnswerInProgress());

    // A failed piece stops the take-back and reports failure once.
    m_class.server().http().injectFault(QStringLiteral("plan/publishAnswer"), DevFault::appError(5000, "busy"), 1);
    QString text;
    readNextBox(&text);
    calls = 0;
    // Set to the opposite of the expected result, so the check below cannot pass on a value left
    // over from the earlier take-back.
    result = true;
    const int failedBefore = m_class.server().http().hits(QStringLiteral("plan/publishAnswer"));
    m_engine->TakebackAnswerSheetByIdPiece(many, QStringLiteral("A"), QStringLiteral("5"), [&](bool ok) {
        ++calls;
        result = ok;
    });
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 10000);
    QVERIFY(!result);
    QVERIFY(text.contains(QStringLiteral("收回答题卡接口访问失败!")));
    TestSupport::expectNothingFor(300);
    QCOMPARE(calls, 1);
    // One request out of the three that 250 students need: the remaining pieces were not sent.
    QCOMPARE(m_class.server().http().hits(QStringLiteral("plan/publishAnswer")), failedBefore + 1);
    // Succeeds only if the failed take-back released its named lock. The check takes the lock
    // itself and so has to give it back, or later batched take-backs would find it busy.
    QVERIFY(TzHttpFnc::LockIfUnlocked(QStringLiteral("TakebackAnswerSheetByIdPiece")));
    TzHttpFnc::Unlock(QStringLiteral("TakebackAnswerSheetByIdPiece"));
}

void TestSheetMode::batchedTakeBackOutlivesItsEngine()
{
    // The class is left while a piece is on its way: its late reply must not
    // keep the batched take-back busy for the rest of the run.
    const QList<StudentAnswerInfo> one{
        StudentAnswerInfo(QStringLiteral("s"), QStringLiteral("20001"), QStringLiteral("A"), QStringLiteral("1"))};
    const int before = m_class.server().http().hits(QStringLiteral("plan/publishAnswer"));
    m_class.server().http().injectFault(QStringLiteral("plan/publishAnswer"), DevFault::delay(400), 1);
    int calls = 0;
    m_engine->TakebackAnswerSheetByIdPiece(one, QStringLiteral("A"), QStringLiteral("5"), [&calls](bool) { ++calls; });
    // The engine may be deleted only once the request has reached the server; otherwise no reply
    // would be outstanding.
    QTRY_COMPARE_WITH_TIMEOUT(m_class.server().http().hits(QStringLiteral("plan/publishAnswer")), before + 1, 5000);
    delete m_engine;
    // If a check fails before the new engine exists, cleanup() would otherwise delete the old one
    // a second time.
    m_engine = nullptr;
    TestSupport::expectNothingFor(800); // past the reply's delay

    m_engine = new SheetMode(m_class.client(), QuizTestClass::Plan);
    bool result = false;
    calls = 0;
    m_engine->TakebackAnswerSheetByIdPiece(one, QStringLiteral("A"), QStringLiteral("5"), [&](bool ok) {
        ++calls;
        result = ok;
    });
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 5000);
    QVERIFY(result);
    // One request from the deleted engine and one from the new one. The second could go out only
    // because the first no longer blocked it.
    QCOMPARE(m_class.server().http().hits(QStringLiteral("plan/publishAnswer")), before + 2);
}

// Creates the application object that the message boxes need. The moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestSheetMode)
#include "tst_sheetmode.moc"
