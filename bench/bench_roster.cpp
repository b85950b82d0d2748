// The student panel and the chat at the size of a large class.
//
// Roster: a burst of 1000 students coming online, one frame each as the
// server broadcasts them, through the channel client's parsing, the
// messaging model's dispatch, the roster tree model, its sorting and filter
// proxies and the visible tree (laid out and painted), beside
// QJsonDocument::fromJson alone on the same frames.
//
// Chat: a batch of 50 lines appended to a chat that already holds 10,000,
// laid out and painted, beside appending the same lines to a bare
// QPlainTextEdit holding as many.

#include "classroom/chatwidget.h"
#include "classroom/sqltreemodel.h"
#include "classroom/studentinfolist.h"
#include "classroom/studenttreeview.h"

#include "benchteacher.h"
#include "service/tzwebsocketclient.h"
#include "service/tzwebsocketmode.h"

#include <QApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Students = 1000;
constexpr int ChatLines = 10000;
constexpr int Batch = 50;

int uidOf(int student)
{
    return 100000 + student;
}

QString tokenOf(int student)
{
    return QString::asprintf("%05x", 0x10000 + (student * 7919) % 0xeffff);
}

QJsonObject online(int student)
{
    return {{"mt", "signal"}, {"ct", 1006}, {"c", "online"}, {"uf", uidOf(student)}, {"uff", tokenOf(student)},
            {"uf_n", QStringLiteral("学生%1").arg(student)}, {"uf_t", "http://127.0.0.1:18080/pictures/s.png"},
            {"dt", 1 + student % 6}, {"pid", 7001}, {"ss", student + 1}, {"lu", "2024-05-06 10:00:00"}};
}

MessageRecord chatLine(int i, uint time)
{
    MessageRecord record;
    record.kind = i % 7 == 0 ? MessageRecord::System : MessageRecord::Other;
    record.text = QStringLiteral("老师，这道题的答案是不是 %1？我觉得应该先算括号里面的。").arg(i);
    record.sender = UidToken(uidOf(i % Students), 0x10000);
    record.time = time + uint(i / 20);
    return record;
}

struct Classroom
{
    Classroom()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("orbel.service.*=false\ndefault.debug=false"));
        BenchTeacher::signIn(configDir);

        for (int i = 0; i < Students; ++i)
            roster.append(QJsonObject{{"uid", QString::number(uidOf(i))}, {"name", QStringLiteral("学生%1").arg(i)},
                                      {"groupId", 1 + i % 4}});
        TzWebsocketMode *mode = TzWebsocketMode::instance();
        mode->LoadStudentsData(roster);
        mode->setClassBeginFlagManual(true);
        client = std::make_unique<TzWebsocketClient>(QStringLiteral("ws://127.0.0.1:1/msg/ws"), 10001, BenchTeacher::Token, 7001);
        mode->ConnectWebsocketClient(client.get());
        mode->OnFirstReceive();
        SqlTreeModel::instance()->ConnectRoster();

        panel.resize(320, 900);
        panel.studentTreeView()->setStudentModel(SqlTreeModel::instance());
        panel.studentTreeView()->expandAll();
        panel.show();
        QApplication::processEvents();

        for (int i = 0; i < Students; ++i) {
            frames << QJsonDocument(QJsonArray{online(i)}).toJson(QJsonDocument::Compact);
            texts << QString::fromUtf8(frames.last());
        }
    }

    QTemporaryDir configDir;
    QJsonArray roster;
    std::unique_ptr<TzWebsocketClient> client;
    StudentInfoList panel;
    QList<QByteArray> frames;
    QList<QString> texts;
};

Classroom *g_classroom = nullptr;

void settle(QWidget *widget)
{
    QApplication::processEvents();
    widget->repaint();
}

void BM_OnlineBurstParse(benchmark::State &state)
{
    for (auto _ : state) {
        for (const QByteArray &frame : g_classroom->frames) {
            QJsonDocument document = QJsonDocument::fromJson(frame);
            benchmark::DoNotOptimize(document);
        }
    }
    state.SetItemsProcessed(state.iterations() * Students);
}

void BM_OnlineBurstToTree(benchmark::State &state)
{
    TzWebsocketMode *mode = TzWebsocketMode::instance();
    StudentTreeView *tree = g_classroom->panel.studentTreeView();
    for (auto _ : state) {
        state.PauseTiming();
        mode->LoadStudentsData(g_classroom->roster); // everybody offline again
        tree->expandAll();
        settle(tree->viewport());
        state.ResumeTiming();
        for (const QString &frame : g_classroom->texts)
            g_classroom->client->OnTextMessageReceived(frame);
        settle(tree->viewport());
    }
    state.SetItemsProcessed(state.iterations() * Students);
    if (mode->GetOnlineCount() != Students || tree->model()->rowCount(tree->model()->index(0, 0)) != Students)
        state.SkipWithError("not every student is online in the tree");
}

void BM_ChatAppendBatch(benchmark::State &state)
{
    ChatWidget chat;
    chat.resize(328, 638);
    chat.show();
    const uint start = uint(QDateTime::currentSecsSinceEpoch());
    QVector<MessageRecord> filling;
    for (int i = 0; i < ChatLines; ++i)
        filling << chatLine(i, start);
    chat.AddMessage(filling);
    settle(&chat);
    int next = ChatLines;
    for (auto _ : state) {
        QVector<MessageRecord> batch;
        for (int i = 0; i < Batch; ++i)
            batch << chatLine(next++, start);
        chat.AddMessage(batch);
        settle(&chat);
    }
    state.counters["rows"] = chat.lineCount();
    state.SetItemsProcessed(state.iterations() * Batch);
}

void BM_PlainTextAppendBatch(benchmark::State &state)
{
    QPlainTextEdit edit;
    edit.resize(328, 638);
    edit.show();
    const uint start = uint(QDateTime::currentSecsSinceEpoch());
    for (int i = 0; i < ChatLines; ++i)
        edit.appendPlainText(chatLine(i, start).text);
    settle(&edit);
    int next = ChatLines;
    for (auto _ : state) {
        for (int i = 0; i < Batch; ++i)
            edit.appendPlainText(chatLine(next++, start).text);
        settle(&edit);
    }
    state.SetItemsProcessed(state.iterations() * Batch);
}

BENCHMARK(BM_OnlineBurstParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OnlineBurstToTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChatAppendBatch)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_PlainTextAppendBatch)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Classroom classroom;
    g_classroom = &classroom;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_classroom = nullptr;
    return 0;
}
