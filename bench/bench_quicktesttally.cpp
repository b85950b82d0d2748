// One question answered by a class of 1000 students: the answers parsed from
// their frames, recorded by the answer-sheet engine, tallied by the
// quick-test support and pushed to the quick-test page, until the page shows
// the final counts; beside the bare JSON parse of the same frames. Each
// figure comes twice: for a single-choice question ("choice") and for a
// fill-in-the-blank one ("blank"), which the support judges and lists
// student by student.
//
// The engine waits a second after the last answer of a burst before it
// tallies (one update for many answers); that wait is left out here: the
// update is triggered at once, so the figures are the work after it.
//
// Needs a display (the page runs in Qt WebEngine):
//   xvfb-run build/release/bin/bench_quicktesttally

#include "benchmarkrun.h"
#include "activities/quicktest.h"
#include "activities/quicktestwebpage.h"
#include "activities/sheetmode.h"

#include "devserver/devserverfixture.h"
#include "service/tzendpoints.h"
#include "service/tzglobalvalue.h"
#include "service/tzwebsocketclient.h"
#include "service/tzwebsocketmode.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

constexpr int Students = 1000;
constexpr int Plan = 7001;

int uidOf(int student)
{
    return 100000 + student;
}

// Runs the script in the page and waits for its result in an event loop of
// its own, so that the page's calls into the program are served at once.
QVariant evaluate(QuickTest *window, const QString &script)
{
    auto state = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    QEventLoop loop;
    QPointer<QEventLoop> guard(&loop);
    window->webPage()->evaluate(script, [state, guard](const QVariant &value) {
        state->first = true;
        state->second = value;
        if (guard)
            guard->quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (!state->first)
        loop.exec();
    return state->second;
}

// Asks the page again and again, without sleeping in between.
bool waitForPage(QuickTest *window, const QString &script, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (evaluate(window, script).toBool())
            return true;
    }
    return false;
}

enum class Kind { Choice, Blank };

// A class of 1000 students in ten groups with one quick test running.
struct Quiz
{
    Quiz()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("orbel.*=false\n*.debug=false"));
        server.pointClientAt();
        server.signInAsTeacher();
        TzGlobalValue::SetPlanId(Plan);
        QJsonArray groups;
        for (int g = 1; g <= 10; ++g)
            groups.append(QJsonObject{{"groupId", g}, {"groupName", QStringLiteral("第%1组").arg(g)}, {"type", 1}});
        QJsonArray students;
        for (int i = 0; i < Students; ++i) {
            students.append(QJsonObject{{"uid", QString::number(uidOf(i))},
                                        {"name", QStringLiteral("学生%1").arg(i)},
                                        {"groupId", 1 + i % 10},
                                        {"thumb", ""}});
        }
        TzWebsocketMode::instance()->LoadStudentGroups(groups);
        TzWebsocketMode::instance()->LoadStudentsData(students);
        client = new TzWebsocketClient(GetWebSocketUrl(), GetUserDataUid().toInt(), GetUserDataToken(), Plan);
        TzGlobalValue::SetWebsocketClient(client);
        client->ReLoad();
        if (!QTest::qWaitFor([this] { return client->IsConnected(); }, 10000))
            qFatal("the message channel did not open");

        host.resize(1000, 760);
        host.show();
        engine = new SheetMode(client, Plan);
        window = new QuickTest(&host);
        window->setSheetMode(engine);
        window->show();
        if (!waitForPage(window, QStringLiteral("window.channelReady === true"), 30000))
            qFatal("the quick-test page did not open its channel");
        if (!QTest::qWaitFor([this] { return engine->areTemplatesLoaded(); }, 10000))
            qFatal("the question templates did not arrive");
    }

    ~Quiz()
    {
        delete window;
        TzGlobalValue::SetWebsocketClient(nullptr);
    }

    // Runs a quick test of that kind, taking back the one running before.
    void use(Kind wanted)
    {
        if (running && kind == wanted)
            return;
        if (running) {
            evaluate(window, QStringLiteral("$('#btn-finish').click()"));
            if (!QTest::qWaitFor([this] { return window->status() == QuickTest::Compose; }, 10000))
                qFatal("the quick test was not taken back");
        }
        const QString compose = wanted == Kind::Choice
            ? QStringLiteral("$('input[name=qtype][value=1]').click(); $('#choice-boxes input[value=A]').click()")
            : QStringLiteral("$('input[name=qtype][value=3]').click(); "
                             "$('#blank-answer').val('New York').trigger('input')");
        evaluate(window, compose);
        // The engine refuses a post within a second of the take-back.
        bool posted = false;
        for (int attempt = 0; attempt < 10 && !posted; ++attempt) {
            evaluate(window, QStringLiteral("$('#btn-send').click()"));
            posted = QTest::qWaitFor([this] { return window->status() == QuickTest::Answering; }, 1500);
        }
        if (!posted)
            qFatal("the quick test was not posted");
        kind = wanted;
        running = true;
        for (int round = 0; round < 2; ++round)
            frames[round] = framesOf(round);
    }

    QString answerOf(int student, bool right) const
    {
        if (kind == Kind::Choice)
            return right ? QStringLiteral("A") : student % 3 ? QStringLiteral("B") : QStringLiteral("C");
        return right ? QStringLiteral("new york") : student % 3 ? QStringLiteral("Boston") : QStringLiteral("北京");
    }

    // Round 0: a quarter right; round 1: half right.
    QList<QByteArray> framesOf(int round) const
    {
        QList<QByteArray> list;
        for (int i = 0; i < Students; ++i) {
            const bool right = round == 0 ? i % 4 == 0 : i % 2 == 0;
            const QJsonObject content{{"id", QString::number(engine->questionId())},
                                      {"qType", engine->questionKind()},
                                      {"answer", answerOf(i, right)}};
            const QJsonObject message{{"mt", "signal"},
                                      {"ct", 1018},
                                      {"uf", uidOf(i)},
                                      {"pid", Plan},
                                      {"c", QString::fromUtf8(QJsonDocument(content).toJson(QJsonDocument::Compact))}};
            list << QJsonDocument(QJsonArray{message}).toJson(QJsonDocument::Compact);
        }
        return list;
    }

    int rightOf(int round) const { return round == 0 ? Students / 4 : Students / 2; }

    void feed(int round)
    {
        for (const QByteArray &frame : frames[round])
            QMetaObject::invokeMethod(engine, "OnReceiveQuestionMsg",
                                      Q_ARG(QJsonArray, QJsonDocument::fromJson(frame).array()));
    }

    void tally() { QMetaObject::invokeMethod(engine, "UpdateQustionTimerOut"); }

    bool pageShows(int round)
    {
        const QString script = QStringLiteral("$('#dadui .bar-count').text() === '%1人'").arg(rightOf(round));
        return waitForPage(window, script, 20000);
    }

    DevServerFixture server;
    TzWebsocketClient *client = nullptr;
    QWidget host;
    QuickTest *window = nullptr;
    SheetMode *engine = nullptr;
    Kind kind = Kind::Choice;
    bool running = false;
    QList<QByteArray> frames[2];
};

Quiz *g_quiz = nullptr;

void BM_ParseAnswers(benchmark::State &state, Kind kind)
{
    g_quiz->use(kind);
    for (auto _ : state) {
        int count = 0;
        for (const QByteArray &frame : g_quiz->frames[0])
            count += QJsonDocument::fromJson(frame).array().size();
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * Students);
}

void BM_RecordAndTally(benchmark::State &state, Kind kind)
{
    g_quiz->use(kind);
    int round = 0;
    for (auto _ : state) {
        g_quiz->feed(round);
        g_quiz->tally();
        round = 1 - round;
    }
    state.SetItemsProcessed(state.iterations() * Students);
}

// From the first answer's frame until the page shows the final count.
void BM_AnswersToPage(benchmark::State &state, Kind kind)
{
    g_quiz->use(kind);
    int round = 0;
    for (auto _ : state) {
        // Let the page settle on the other round first.
        g_quiz->feed(1 - round);
        g_quiz->tally();
        g_quiz->pageShows(1 - round);
        QElapsedTimer clock;
        clock.start();
        g_quiz->feed(round);
        g_quiz->tally();
        if (!g_quiz->pageShows(round))
            state.SkipWithError("the page did not show the tally");
        state.SetIterationTime(std::chrono::duration<double>(clock.nsecsElapsed() / 1e9).count());
        round = 1 - round;
    }
}

BENCHMARK_CAPTURE(BM_ParseAnswers, choice, Kind::Choice)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RecordAndTally, choice, Kind::Choice)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnswersToPage, choice, Kind::Choice)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_ParseAnswers, blank, Kind::Blank)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RecordAndTally, blank, Kind::Blank)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnswersToPage, blank, Kind::Blank)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    return runBenchmarksIn(argc, argv, g_quiz);
}
