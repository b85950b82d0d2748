// The page's side of the quick-test window without the page: the command
// links, how the answer of a "send" reaches the server, and the parameter
// texts the page pulls.

#include "quiztestclass.h"

#include "activities/quicktest.h"
#include "activities/sheetmode.h"

#include "expectnothing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Upper limit in milliseconds for the polling waits, which end as soon as their condition holds,
// so raising it slows only failing runs.
constexpr int kWait = 10000;

} // namespace

// QTest runs init() and cleanup() around each data row as well as each test function, so every row
// starts with a new host, engine and window, while the server in m_class is started once and keeps
// its state between them. Commands go in through cmdLinkClicked(), and the effect is read back
// from the server's records or the window's getters.
class TestQuickTestBridge : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void send_data();
    void send();
    void ignoredCommands();
    void parameters();

private:
    QuizTestClass m_class;
    std::unique_ptr<QWidget> m_host;
    QuickTest *m_window = nullptr;
    SheetMode *m_engine = nullptr;
};

void TestQuickTestBridge::initTestCase()
{
    QVERIFY2(m_class.start(), qPrintable(m_class.errorString()));
}

void TestQuickTestBridge::init()
{
    m_host = std::make_unique<QWidget>();
    m_engine = new SheetMode(m_class.client(), QuizTestClass::Plan);
    m_window = new QuickTest(m_host.get());
    m_window->setSheetMode(m_engine);
    // No command may go out before the templates are in. The request records are cleared after
    // this wait, so the zero hits expected in ignoredCommands() count from a ready window.
    QTRY_VERIFY_WITH_TIMEOUT(m_engine->areTemplatesLoaded(), kWait);
    m_class.server().resetHttp();
}

void TestQuickTestBridge::cleanup()
{
    // The window was created with the host as parent, so it is deleted first: that takes it off
    // the host's child list, and the host does not delete it a second time.
    delete m_window;
    m_host.reset();
}

// clang-format off
void TestQuickTestBridge::send_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("answer");
    // The kind the engine reports after the post: type 0 gives 11, type 1 gives 12 and type 2
    // gives 13, while data that does not parse ends up as 10.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("labels");
    // The comma between the letters reaches the server percent-encoded, and the unanswered label
    // is added after the candidates.
    QTest::newRow("two choices") << R"({"type":0,"answer":"A,C","candidates":"A,B,C,D"})" << "A%2CC" << 11
                                 << QStringList{"A", "B", "C", "D", "未答"};
    QTest::newRow("true") << R"({"type":1,"answer":"A","candidates":""})" << "A" << 12 << QStringList{"对", "错", "未答"};
    // A percent sequence from the page is kept as it is; encoding it again would give
    // New%2520York.
    QTest::newRow("blank escaped by the page") << R"({"type":2,"answer":"New%20York","candidates":""})" << "New%20York"
                                               << 13 << QStringList{"New%20York", "答错", "未答"};
    // A literal space is dropped rather than encoded, from the posted answer and from the label
    // alike.
    QTest::newRow("blank with a literal space") << R"({"type":2,"answer":"a b","candidates":""})" << "ab" << 13
                                                << QStringList{"ab", "答错", "未答"};
    // Text outside ASCII is posted as its percent-encoded UTF-8 bytes, three for each of the two
    // characters, and the label shows the same encoded form.
    QTest::newRow("Chinese blank") << R"({"type":2,"answer":"北京","candidates":""})" << "%E5%8C%97%E4%BA%AC" << 13
                                   << QStringList{"%E5%8C%97%E4%BA%AC", "答错", "未答"};
    QTest::newRow("not JSON still posts") << "{oops" << "" << 10 << QStringList{"A", "未答"};
}
// clang-format on

void TestQuickTestBridge::send()
{
    QFETCH(QString, data);
    QFETCH(QString, answer);
    QFETCH(int, kind);
    QFETCH(QStringList, labels);
    QSignalSpy posted(m_engine, &SheetMode::postQuestion);
    // The data is appended raw, with its quotes, braces and spaces, so the window has to cope with
    // a link that is not a well-formed URL.
    m_window->cmdLinkClicked(QStringLiteral("orbel://?command=send&data=") + data);
    // wait() only counts a signal that arrives while it runs, so this relies on the post finishing
    // through the event loop and not inside cmdLinkClicked().
    QVERIFY(posted.wait(kWait));
    QCOMPARE(m_class.server().http().lastParams(QStringLiteral("plan/getQuestionId")).value("answerRight").toString(),
             answer);
    QCOMPARE(m_engine->questionKind(), kind);
    QCOMPARE(m_window->support()->getCandidates(), labels);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->status(), int(QuickTest::Answering), kWait);
    QVERIFY(m_window->isBusy());

    // The take-back command ends it.
    QTRY_VERIFY_WITH_TIMEOUT(!m_engine->isPostBlocked(), 3000);
    // The command word has to be spelled exactly like this. It is sent only after the engine has
    // lifted its block on posting.
    m_window->cmdLinkClicked(QStringLiteral("orbel://?command=tackback"));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->status(), int(QuickTest::Compose), kWait);
    QVERIFY(!m_window->isBusy());
}

void TestQuickTestBridge::ignoredCommands()
{
    // Publish differs from the working command in parameters() only by its capital letter. The
    // last two links carry no command at all, one with a foreign key and one without a query.
    for (const QString &url :
         {QStringLiteral("orbel://?command=back"), QStringLiteral("orbel://?command=Publish"),
          QStringLiteral("orbel://?command=unknown"), QStringLiteral("orbel://?nothing=1"), QStringLiteral("orbel://")})
        m_window->cmdLinkClicked(url);
    // A request still on its way would also leave the counters at zero, so some time has to pass
    // before they are read.
    TestSupport::expectNothingFor(300);
    QCOMPARE(m_class.server().http().hits(QStringLiteral("plan/getQuestionId")), 0);
    QCOMPARE(m_class.count(1017), 0);
    QCOMPARE(m_window->status(), int(QuickTest::Compose));
}

void TestQuickTestBridge::parameters()
{
    // Before the first question both texts are empty strings, not empty JSON arrays.
    QCOMPARE(m_window->getParameter(), QString());
    QCOMPARE(m_window->getCandidateParam(), QString());
    QSignalSpy posted(m_engine, &SheetMode::postQuestion);
    m_window->cmdLinkClicked(
        QStringLiteral(R"(orbel://?command=send&data={"type":0,"answer":"B","candidates":"A,B,C"})"));
    QVERIFY(posted.wait(kWait));
    const QJsonArray candidates = QJsonDocument::fromJson(m_window->getCandidateParam().toUtf8()).array();
    QCOMPARE(candidates.size(), 4);
    // The flag sits on the first candidate, although the right answer here is B.
    QCOMPARE(candidates.at(0).toObject().value("zanable").toBool(), true);
    QCOMPARE(candidates.at(1).toObject().value("zanable").toBool(), false);
    QCOMPARE(candidates.at(3).toObject().value("name").toString(), QStringLiteral("未答"));
    QCOMPARE(m_window->getGroupCandidateParam(), m_window->getCandidateParam());
    const QJsonArray groups = QJsonDocument::fromJson(m_window->getGroupInfoParam().toUtf8()).array();
    QCOMPARE(groups.size(), 2);
    QCOMPARE(groups.at(0).toObject().value("name").toString(), QStringLiteral("第一组"));

    m_class.answer(20001, m_engine->questionId(), 10, QStringLiteral("B"));
    m_class.answer(20002, m_engine->questionId(), 10, QStringLiteral("C"));
    // The second student's status turns to 0 once his wrong answer is in. The parameter is fetched
    // anew on each poll, because the getter returns a text and not a live view.
    QTRY_COMPARE_WITH_TIMEOUT(QJsonDocument::fromJson(m_window->getUpdateSelectBarParam().toUtf8())
                                  .array()
                                  .at(1)
                                  .toObject()
                                  .value("status")
                                  .toInt(),
                              0, kWait);
    const QJsonArray students = QJsonDocument::fromJson(m_window->getUpdateSelectBarParam().toUtf8()).array();
    // The status is 1 for right, 0 for wrong and 2 for no answer, and students who have not
    // answered are listed too, which makes six entries.
    QCOMPARE(students.at(0).toObject().value("status").toInt(), 1);
    QCOMPARE(students.at(1).toObject().value("status").toInt(), 0);
    QCOMPARE(students.at(2).toObject().value("status").toInt(), 2);
    QCOMPARE(students.size(), 6);
    QCOMPARE(students.at(2).toObject().value("option").toString(),
             QCoreApplication::translate("QuickTestSupport", "unAnswered"));
    const QJsonArray stats = QJsonDocument::fromJson(m_window->getUpdateParam().toUtf8()).array();
    QCOMPARE(stats.at(1).toObject().value("item").toString(), QStringLiteral("B"));
    QCOMPARE(stats.at(1).toObject().value("count").toInt(), 1);
    // One of six students chose B: 16.67 percent, rounded to 17.
    QCOMPARE(stats.at(1).toObject().value("perc").toInt(), 17);
    const QJsonArray rank = QJsonDocument::fromJson(m_window->getRankInfoParam().toUtf8()).array();
    QCOMPARE(rank.at(0).toArray().size(), 2);

    QTRY_VERIFY_WITH_TIMEOUT(!m_engine->isPostBlocked(), 3000);
    m_window->cmdLinkClicked(QStringLiteral("orbel://?command=publish"));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->status(), int(QuickTest::Published), kWait);
    m_window->cmdLinkClicked(QStringLiteral("orbel://?command=zan"));
    QTRY_COMPARE_WITH_TIMEOUT(m_class.count(100), 2, kWait);
}

QTEST_MAIN(TestQuickTestBridge)
#include "tst_quicktestbridge.moc"
