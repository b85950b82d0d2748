// The student panel and the chat at the size of a large class.
//
// Roster: a burst of 1000 students coming online, one frame each as the
// server broadcasts them, through the channel client's parsing, the
// messaging model's dispatch, the roster tree model, its sorting and filter
// proxies and the visible tree (laid out and painted), beside the floor a
// plain Qt program would pay for the same: each frame parsed with
// QJsonDocument, its student's row moved from the Offline group to the Online
// group of a QStandardItemModel, seen through a sorting QSortFilterProxyModel
// by a QTreeView of the same size, laid out and painted alike. The bare parse
// of the frames is there too, to show what the parsing alone costs.
//
// Chat: a batch of 50 lines appended to a chat that already holds 10,000,
// laid out and painted, beside appending the same lines to a bare
// QPlainTextEdit holding as many.

#include "benchmarkrun.h"
#include "classroom/chatwidget.h"
#include "classroom/sqltreemodel.h"
#include "classroom/studentinfolist.h"
#include "classroom/studenttreeview.h"

#include "benchteacher.h"
#include "service/tzwebsocketclient.h"
#include "service/tzwebsocketmode.h"

#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>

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
    return {{"mt", "signal"},
            {"ct", 1006},
            {"c", "online"},
            {"uf", uidOf(student)},
            {"uff", tokenOf(student)},
            {"uf_n", QStringLiteral("学生%1").arg(student)},
            {"uf_t", "http://127.0.0.1:18080/pictures/s.png"},
            {"dt", 1 + student % 6},
            {"pid", 7001},
            {"ss", student + 1},
            {"lu", "2024-05-06 10:00:00"}};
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
            roster.append(QJsonObject{
                {"uid", QString::number(uidOf(i))}, {"name", QStringLiteral("学生%1").arg(i)}, {"groupId", 1 + i % 4}});
        TzWebsocketMode *mode = TzWebsocketMode::instance();
        mode->LoadStudentsData(roster);
        mode->setClassBeginFlagManual(true);
        client = std::make_unique<TzWebsocketClient>(QStringLiteral("ws://127.0.0.1:1/msg/ws"), 10001,
                                                     BenchTeacher::Token, 7001);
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

// The same burst into a plain item model, proxy and tree view.
class PlainRoster
{
public:
    PlainRoster()
    {
        for (const char *title : {"Online", "Offline", "Assistant", "Tourist"})
            m_model.appendRow(new QStandardItem(QString::fromLatin1(title)));
        m_proxy.setSourceModel(&m_model);
        m_view.setModel(&m_proxy);
        m_view.setSortingEnabled(true);
        m_view.setUniformRowHeights(false);
        m_view.header()->hide();
        m_view.resize(320, 900);
        m_view.show();
    }

    QTreeView *view() { return &m_view; }
    int onlineCount() const { return m_model.item(0)->rowCount(); }

    // Everybody offline again.
    void reset(const QJsonArray &roster)
    {
        QStandardItem *online = m_model.item(0);
        QStandardItem *offline = m_model.item(1);
        online->removeRows(0, online->rowCount());
        offline->removeRows(0, offline->rowCount());
        m_offline.clear();
        QList<QStandardItem *> rows;
        for (const QJsonValue &value : roster) {
            const QJsonObject student = value.toObject();
            auto *item = new QStandardItem(student.value(QStringLiteral("name")).toString());
            const int uid = student.value(QStringLiteral("uid")).toString().toInt();
            item->setData(uid, Qt::UserRole);
            m_offline.insert(uid, item);
            rows << item;
        }
        offline->appendRows(rows);
        // The four groups open, as the panel shows them. Not expandAll(): it
        // remembers every student row as expanded, a persistent index each
        // that every later insertion and removal walks (about five times this
        // floor's own cost); the client's tree forgets them again, so the
        // plain tree does not take them on in the first place.
        for (int group = 0; group < m_proxy.rowCount(); ++group)
            m_view.expand(m_proxy.index(group, 0));
    }

    void take(const QString &frame)
    {
        const QJsonObject message = QJsonDocument::fromJson(frame.toUtf8()).array().first().toObject();
        QStandardItem *item = m_offline.take(message.value(QStringLiteral("uf")).toInt());
        if (!item)
            return;
        QStandardItem *offline = m_model.item(1);
        QList<QStandardItem *> row = offline->takeRow(item->row());
        row.first()->setText(message.value(QStringLiteral("uf_n")).toString());
        m_model.item(0)->appendRow(row);
    }

private:
    QStandardItemModel m_model;
    QSortFilterProxyModel m_proxy;
    QTreeView m_view;
    QHash<int, QStandardItem *> m_offline;
};

void BM_OnlineBurstToPlainTree(benchmark::State &state)
{
    PlainRoster plain;
    for (auto _ : state) {
        state.PauseTiming();
        plain.reset(g_classroom->roster);
        settle(plain.view()->viewport());
        state.ResumeTiming();
        for (const QString &frame : g_classroom->texts)
            plain.take(frame);
        settle(plain.view()->viewport());
    }
    state.SetItemsProcessed(state.iterations() * Students);
    if (plain.onlineCount() != Students)
        state.SkipWithError("not every student is online in the plain tree");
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
BENCHMARK(BM_OnlineBurstToPlainTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OnlineBurstToTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChatAppendBatch)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_PlainTextAppendBatch)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runBenchmarksIn(argc, argv, g_classroom);
}
