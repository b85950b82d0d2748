// The answer-sheet records and the contents built from them: the question
// bank's accessors, the kinds a quick test is posted as, and the texts
// answers are compared by.

#include "activities/allstudentanswerinfojson.h"
#include "activities/answertext.h"
#include "activities/question.h"
#include "activities/questionjsondatainfo.h"
#include "activities/studentanswerinfo.h"
#include "activities/templatequestion.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// Checks the sheet records by building them from small JSON objects or plain fields and reading
// back what they derive. Question and StudentAnswerInfo are tested through their accessors and
// equality. The two content builders fill their message object only when the build method is
// called, so each test sets the fields first and reads message afterwards. QuizKind and AnswerText
// are driven by data tables, where each row feeds one run of the matching test function.
class TestSheetRecords : public QObject
{
    Q_OBJECT

private slots:
    void questionAccessors();
    void questionEquality();
    void answerListText();
    void studentAnswerEquality();
    void kinds_data();
    void kinds();
    void quickTestContent();
    void questionContent();
    void answerComparison_data();
    void answerComparison();
};

void TestSheetRecords::questionAccessors()
{
    // For type 1 the result list comes from resultArr with each entry trimmed, so " A " reads as
    // "A", and answer() joins that list with a comma into "A,B". The answerArr entries stay
    // separate as the options shown by answerList().
    const Question choice(QJsonObject{{"questionId", "801"},
                                      {"descText", "题"},
                                      {"pkExamUseQuestion", "9001"},
                                      {"type", "1"},
                                      {"answerArr", QJsonArray{"A.北京", "B.上海"}},
                                      {"resultArr", QJsonArray{" A ", "B"}}});
    QCOMPARE(choice.questionId(), QStringLiteral("801"));
    QCOMPARE(choice.planExamId(), QStringLiteral("9001"));
    QCOMPARE(choice.resultList(), (QStringList{"A", "B"}));
    QCOMPARE(choice.answer(), QStringLiteral("A,B"));
    QCOMPARE(choice.answerList(), (QStringList{"A.北京", "B.上海"}));

    // Type 3 takes its results from answerArr instead: "x" and "y" win over the "z" in resultArr.
    const Question fill(
        QJsonObject{{"type", "3"}, {"answerArr", QJsonArray{"x", "y"}}, {"resultArr", QJsonArray{"z"}}});
    QCOMPARE(fill.resultList(), (QStringList{"x", "y"}));
    QCOMPARE(fill.answer(), QStringLiteral("x,y"));

    // An explicit "answer" value has priority over the joined resultArr, so "C" is returned and
    // not "z".
    const Question withAnswer(QJsonObject{{"answer", "C"}, {"resultArr", QJsonArray{"z"}}});
    QCOMPARE(withAnswer.answer(), QStringLiteral("C"));
    // A question without any JSON behind it must give empty values, since the accessors are called
    // on it directly.
    QCOMPARE(Question().descText(), QString());
    QCOMPARE(Question().answerList(), QStringList());
}

void TestSheetRecords::questionEquality()
{
    // The string constructor sets the same id that JSON carries as pkExamUseQuestion, and equality
    // follows that id: 9002 matches 9002 and differs from 9003.
    const Question byExamUse(QJsonObject{{"pkExamUseQuestion", "9002"}});
    QVERIFY(byExamUse == Question(QStringLiteral("9002")));
    QVERIFY(byExamUse != Question(QStringLiteral("9003")));
}

void TestSheetRecords::answerListText()
{
    const Question question(QJsonObject{{"answerArr", QJsonArray{"A", "B"}}});
    // The text looks like indented JSON with its line breaks removed: four spaces stay before each
    // entry, and none before the closing bracket.
    QCOMPARE(question.answerListText(), QStringLiteral("[    \"A\",    \"B\"]"));
}

void TestSheetRecords::studentAnswerEquality()
{
    // Name, answer and time all differ between the two records; only the second argument, 20001,
    // is shared, so equality rests on it alone.
    StudentAnswerInfo a(QStringLiteral("李明"), QStringLiteral("20001"), QStringLiteral("A"), QStringLiteral("3"));
    const StudentAnswerInfo b(QStringLiteral("x"), QStringLiteral("20001"), QStringLiteral("B"), QStringLiteral("9"));
    QVERIFY(a == b);
    a.setName(QStringLiteral("新名字"));
    QCOMPARE(a.name(), QStringLiteral("新名字"));
    QCOMPARE(a.answerTime(), QStringLiteral("3"));
}

// clang-format off
void TestSheetRecords::kinds_data()
{
    // The answer matters as well as the form: form 1 gives kind 10 for no or one letter and 11
    // once a comma separates several. A posted value of -1 marks the rows whose kind has no posted
    // form.
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("posted");
    QTest::newRow("empty choice") << 1 << "" << 10 << 1;
    QTest::newRow("single choice") << 1 << "A" << 10 << 1;
    QTest::newRow("two choices") << 1 << "A,B" << 11 << 2;
    // The encoded comma must be decoded before the letters are counted; otherwise "A%2CC" would
    // pass for a single choice.
    QTest::newRow("two choices as the page encodes them") << 1 << "A%2CC" << 11 << 2;
    QTest::newRow("true or false") << 3 << "B" << 12 << 3;
    QTest::newRow("blank") << 4 << "New%20York" << 13 << 4;
    QTest::newRow("interactive") << 2 << "" << 20 << -1;
    QTest::newRow("form 5 single") << 5 << "A" << 1 << -1;
    QTest::newRow("form 5 multiple") << 5 << "A,B" << 2 << -1;
    QTest::newRow("unknown") << 9 << "A" << -1 << -1;
}
// clang-format on

void TestSheetRecords::kinds()
{
    QFETCH(int, form);
    QFETCH(QString, answer);
    QFETCH(int, kind);
    QFETCH(int, posted);
    QCOMPARE(QuizKind::of(TEMPLATE_QUESTION(form), answer), kind);
    QCOMPARE(QuizKind::postedForm(TEMPLATE_QUESTION(form), answer), posted);
}

void TestSheetRecords::quickTestContent()
{
    AllStudentAnswerInfoJson empty;
    empty.id = QStringLiteral("55");
    empty.answer = QStringLiteral("A");
    empty.buildQuickTestContent();
    QCOMPARE(empty.message.value("data").toString(), QString());
    // The content is itself JSON text inside the message, so it has to be parsed a second time
    // before its fields can be read.
    const QJsonObject inner = QJsonDocument::fromJson(empty.message.value("content").toString().toUtf8()).object();
    QCOMPARE(inner.value("unanswer").toString(), QString());
    // toString() also gives an empty string for an array or a missing key, so the type check is
    // what proves that an empty unanswer is sent as a string. The empty rank, by contrast, stays
    // an array.
    QVERIFY(inner.value("unanswer").isString());
    QVERIFY(inner.value("rank").isArray());
    QCOMPARE(inner.value("id").toString(), QStringLiteral("55"));

    AllStudentAnswerInfoJson full;
    full.data = QJsonArray{QJsonObject{{"userId", "20001"}}};
    full.unanswer = QJsonArray{QJsonObject{{"id", "20002"}}};
    full.buildQuickTestContent();
    // Once filled, data travels as compact JSON text, while unanswer inside the content turns into
    // a real array.
    QCOMPARE(full.message.value("data").toString(), QStringLiteral(R"([{"userId":"20001"}])"));
    QVERIFY(QJsonDocument::fromJson(full.message.value("content").toString().toUtf8())
                .object()
                .value("unanswer")
                .isArray());
}

void TestSheetRecords::questionContent()
{
    QuestionJsonDataInfo info;
    info.answers = QJsonArray{"A", "B"};
    info.type = QStringLiteral("1");
    // This value comes out as phrase_id in the message; the phraseType inside the content is 1 all
    // the same.
    info.phraseType = 2;
    info.answerRight = QStringLiteral("A");
    info.buildQuestionContent();
    QCOMPARE(info.message.value("type").toInt(), 101);
    QCOMPARE(info.message.value("uid").toString(), QStringLiteral("0397"));
    QCOMPARE(info.message.value("phrase_id").toInt(), 2);
    QCOMPARE(info.message.value("answer_right").toString(), QStringLiteral("A"));
    // An exact text comparison works here because QJsonObject writes its keys in sorted order,
    // whatever order they were inserted in.
    QCOMPARE(info.message.value("content").toString(),
             QStringLiteral(R"({"answer":["A","B"],"phraseType":1,"text":"","type":"1"})"));
}

// clang-format off
void TestSheetRecords::answerComparison_data()
{
    // The three flags go from strict to lenient: ignoring case, then also ignoring spaces, then
    // also folding character forms. In these rows a pair that passes one comparison passes the
    // later ones too.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("sameCase");
    QTest::addColumn<bool>("sameSpaces");
    QTest::addColumn<bool>("sameNormalised");
    QTest::newRow("case") << "a,c" << "A%2CC" << true << true << true;
    // Letters are compared in sequence, not as a set, so the same choices in another order do not
    // match.
    QTest::newRow("order") << "C,A" << "A,C" << false << false << false;
    QTest::newRow("space after comma") << "A, C" << "A,C" << false << true << true;
    QTest::newRow("blank spaces") << " NEW  YORK " << "New%20York" << false << true << true;
    QTest::newRow("blank glued") << "newyork" << "New York" << false << true << true;
    // Only spaces are dropped. The dash stays, leaving "new-york" against "newyork".
    QTest::newRow("blank dash") << "New-York" << "New York" << false << false << false;
    // Only the normalised comparison maps full-width letters to ASCII: U+FF21 becomes "A", which
    // then equals "a" without case.
    QTest::newRow("full width") << QStringLiteral("ＡＢＣ") << "abc" << false << false << true;
    QTest::newRow("ideographic space") << QStringLiteral("a\u3000b") << "ab" << false << false << true;
    // U+FF5E is left out of the full-width mapping, so it must not equal the ASCII tilde.
    QTest::newRow("full-width tilde stays") << QStringLiteral("\uFF5E") << "~" << false << false << false;
    // A percent sign with no hex digits after it must survive decoding without breaking the match.
    QTest::newRow("stray percent") << "50%" << "50%" << true << true << true;
}
// clang-format on

void TestSheetRecords::answerComparison()
{
    QFETCH(QString, answer);
    QFETCH(QString, right);
    QFETCH(bool, sameCase);
    QFETCH(bool, sameSpaces);
    QFETCH(bool, sameNormalised);
    QCOMPARE(AnswerText::sameIgnoringCase(answer, right), sameCase);
    QCOMPARE(AnswerText::sameWithoutSpaces(answer, right), sameSpaces);
    QCOMPARE(AnswerText::sameNormalised(answer, right), sameNormalised);
}

QTEST_GUILESS_MAIN(TestSheetRecords)
#include "tst_sheetrecords.moc"
