// The quick-test window in a class of simulated students: each question
// type is composed on the page and sent, the students answer at their own
// pace (right, wrong or not at all), and the page's bars, pie and ranking
// end up with the counts of what they sent.

#include "quiztestclass.h"
#include "quicktestdriver.h"

#include "activities/answertext.h"
#include "activities/quicktest.h"
#include "activities/sheetmode.h"
#include "service/tzwebsocketmode.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <memory>

namespace {

constexpr int kWait = 20000;

DevServer::Options simulatedClass()
{
    DevServer::Options options;
    options.simulateStudents = true;
    options.simulationSeed = 18;
    options.simulationTimeScale = 0.05;
    return options;
}

} // namespace

class TestQuickTestClass : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void studentsAnswer_data();
    void studentsAnswer();

private:
    QuizTestClass m_class{simulatedClass()};
    std::unique_ptr<QWidget> m_host;
    QuickTest *m_window = nullptr;
    SheetMode *m_engine = nullptr;
    std::unique_ptr<QuickTestDriver> m_page;
};

void TestQuickTestClass::initTestCase()
{
    QVERIFY2(m_class.start(), qPrintable(m_class.errorString()));
    m_host = std::make_unique<QWidget>();
    m_host->resize(1000, 760);
    m_host->show();
    m_engine = new SheetMode(m_class.client(), QuizTestClass::Plan);
    m_window = new QuickTest(m_host.get());
    m_window->setSheetMode(m_engine);
    m_page = std::make_unique<QuickTestDriver>(m_window);
    m_window->show();
    QVERIFY(m_page->waitReady());
    QTRY_VERIFY_WITH_TIMEOUT(m_engine->areTemplatesLoaded(), kWait);
    // Let the students come online (most of them: now and then one leaves).
    QTRY_VERIFY_WITH_TIMEOUT(TzWebsocketMode::instance()->GetOnlineCount() >= 5, kWait);
}

void TestQuickTestClass::cleanupTestCase()
{
    delete m_window;
    m_host.reset();
}

// clang-format off
void TestQuickTestClass::studentsAnswer_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("answer");
    QTest::newRow("choice") << 1 << "B";
    QTest::newRow("true or false") << 2 << "A";
    QTest::newRow("blank") << 3 << QStringLiteral("北京");
}
// clang-format on

void TestQuickTestClass::studentsAnswer()
{
    QFETCH(int, type);
    QFETCH(QString, answer);
    QTRY_VERIFY_WITH_TIMEOUT(!m_engine->isPostBlocked(), 5000);
    QVERIFY(m_page->compose(type, answer));
    m_page->js(QStringLiteral("$('#btn-send').click()"));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->status(), int(QuickTest::Answering), kWait);

    // The students answer within half a second of simulated pace; wait until they are done.
    // The students answer within half a second at the simulation's pace;
    // done when no answer came for two seconds.
    QElapsedTimer waited;
    waited.start();
    int answered = -1;
    while (waited.elapsed() < kWait) {
        const int now = m_engine->answeredStudents().size();
        if (now > 0 && now == answered)
            break;
        answered = now;
        QTest::qWait(2000);
    }
    QVERIFY(answered > 0);
    const QList<StudentAnswerInfo> answers = m_engine->answeredStudents();
    int right = 0;
    for (const StudentAnswerInfo &info : answers) {
        const bool isRight = type == 3 ? AnswerText::sameWithoutSpaces(info.answer(), m_engine->currentRightAnswer())
                                       : AnswerText::sameIgnoringCase(info.answer(), m_engine->currentRightAnswer());
        right += isRight ? 1 : 0;
    }
    const int wrong = answers.size() - right;
    const int missing = 6 - answers.size();
    const QString bars = QStringLiteral("%1人|%2人|%3人").arg(right).arg(wrong).arg(missing);
    QVERIFY2(
        m_page->waitJs(QStringLiteral("$('#dadui .bar-count').text() + '|' + $('#dacuo .bar-count').text() + '|' + "
                                      "$('#weida .bar-count').text() === '%1'")
                           .arg(bars),
                       kWait),
        qPrintable(bars + QStringLiteral(" expected, the page shows ")
                   + m_page
                         ->js(QStringLiteral(
                             "location.href + ' ' + typeof $ + ' ' + document.querySelector('.bars').textContent"))
                         .toString()));
    QVERIFY(m_page->waitJs(QStringLiteral("$('#rank-fast li').length === %1").arg(qMin(5, answers.size())), kWait));
    QCOMPARE(m_page
                 ->js(QStringLiteral("pieData.series.reduce(function (n, e) { return n + e.value; }, 0) >= %1")
                          .arg(answers.size()))
                 .toBool(),
             true);
    QVERIFY(m_page->shot(QStringLiteral("class_") + QString::number(type)));

    QTRY_VERIFY_WITH_TIMEOUT(!m_engine->isPostBlocked(), 5000);
    m_page->js(QStringLiteral("$('#btn-publish').click()"));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->status(), int(QuickTest::Published), kWait);
    QVERIFY(m_page->waitJs(QStringLiteral("$('#btn-next').is(':visible')")));
    m_page->js(QStringLiteral("$('#btn-next').click()"));
    QVERIFY(m_page->waitJs(QStringLiteral("$('#compose').is(':visible')")));
}

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestQuickTestClass test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quicktestclass.moc"
