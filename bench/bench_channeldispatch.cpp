// Incoming classroom messages per second through the channel client's
// parsing and the messaging model's dispatch into the roster, beside the rate
// of QJsonDocument::fromJson alone on the same frames.
//
// One class of 1000 students, all online. One round is 1000 messages: chat
// lines mostly, students going offline and coming back, hands going up and
// down, praise; the roster is where it started after each round. "Live"
// sends each message in a frame of its own, as the server broadcasts them;
// "Replay" sends them 50 to a frame, as after a reconnect. The channel's log
// lines are switched off: each one is a file write of its own, which would
// measure the disk.

#include "benchmarkrun.h"
#include "service/tzwebsocketclient.h"
#include "service/tzwebsocketmode.h"

#include "benchteacher.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Students = 1000;
constexpr int RoundSize = 1000;
constexpr int ReplayFrameSize = 50;

int uidOf(int student)
{
    return 100000 + student;
}

// Five hexadecimal digits, spread like real tokens.
int tokenNumberOf(int student)
{
    return 0x10000 + (student * 7919) % 0xeffff;
}

QString tokenOf(int student)
{
    return QString::asprintf("%05x", tokenNumberOf(student));
}

QJsonObject signalOf(int student, int code, const QString &content, int ss)
{
    return {{"mt", "signal"},
            {"ct", code},
            {"c", content},
            {"uf", uidOf(student)},
            {"uff", tokenOf(student)},
            {"uf_n", QStringLiteral("学生%1").arg(student)},
            {"uf_t", "http://127.0.0.1:18080/pictures/s.png"},
            {"uf_vip", QJsonArray()},
            {"dt", 1},
            {"pid", 7001},
            {"ss", ss},
            {"lu", "2024-05-06 10:00:00"}};
}

QJsonObject textOf(int student, int st)
{
    return {{"mt", "text"},
            {"c", QStringLiteral("老师，这道题的答案是不是 %1？").arg(st)},
            {"uf", uidOf(student)},
            {"uff", tokenOf(student)},
            {"uf_n", QStringLiteral("学生%1").arg(student)},
            {"uf_t", "http://127.0.0.1:18080/pictures/s.png"},
            {"uf_vip", QJsonArray{"red"}},
            {"dt", 1},
            {"pid", 7001},
            {"st", st},
            {"lu", "2024-05-06 10:00:00"}};
}

// One round of messages that leaves the roster as it found it.
QList<QJsonObject> round()
{
    QList<QJsonObject> messages;
    int sequence = 1;
    for (int i = 0; messages.size() < RoundSize; ++i) {
        const int student = (i * 7) % Students;
        switch (i % 10) {
        case 0:
            messages << signalOf(student, 1006, "offline", sequence);
            messages << signalOf(student, 1006, "online", sequence + 1);
            sequence += 2;
            break;
        case 1:
            messages << signalOf(student, 1002, "ask", sequence);
            messages << signalOf(student, 1002, "cancel", sequence + 1);
            sequence += 2;
            break;
        case 2:
            messages << QJsonObject{{"mt", "good"},    {"ct", 100},      {"c", "1"},
                                    {"uf", 10001},     {"uff", "7a3f9"}, {"ut", uidOf(student)},
                                    {"sg", sequence++}};
            break;
        default:
            messages << textOf(student, sequence++);
            break;
        }
    }
    return messages.mid(0, RoundSize);
}

QByteArray compact(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

struct Frames
{
    QList<QByteArray> bytes;
    QList<QString> texts; // as the socket hands them over
};

Frames framesOf(const QList<QJsonObject> &messages, int perFrame)
{
    Frames frames;
    for (int i = 0; i < messages.size(); i += perFrame) {
        QJsonArray array;
        for (int j = i; j < qMin(messages.size(), i + perFrame); ++j)
            array.append(messages.at(j));
        frames.bytes << compact(array);
        frames.texts << QString::fromUtf8(frames.bytes.last());
    }
    return frames;
}

struct Classroom
{
    Classroom()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("orbel.service.*=false"));
        BenchTeacher::signIn(configDir);

        TzWebsocketMode *mode = TzWebsocketMode::instance();
        QJsonArray roster;
        for (int i = 0; i < Students; ++i)
            roster.append(QJsonObject{
                {"uid", QString::number(uidOf(i))}, {"name", QStringLiteral("学生%1").arg(i)}, {"groupId", 1}});
        mode->LoadStudentsData(roster);
        mode->setClassBeginFlagManual(true);
        client = std::make_unique<TzWebsocketClient>(QStringLiteral("ws://127.0.0.1:1/msg/ws"), 10001,
                                                     BenchTeacher::Token, 7001);
        mode->ConnectWebsocketClient(client.get());
        // The chat takes the lines.
        QObject::connect(client.get(), &TzWebsocketClient::rcvTextMsg,
                         [this](const QVector<MessageRecord> &batch) { chatLines += batch.size(); });
        QJsonArray online;
        for (int i = 0; i < Students; ++i)
            online.append(signalOf(i, 1006, "online", 0));
        client->OnTextMessageReceived(QString::fromUtf8(compact(online)));
        mode->OnFirstReceive();

        const QList<QJsonObject> messages = round();
        live = framesOf(messages, 1);
        replay = framesOf(messages, ReplayFrameSize);
    }

    QTemporaryDir configDir;
    std::unique_ptr<TzWebsocketClient> client;
    qint64 chatLines = 0;
    Frames live;
    Frames replay;
};

Classroom *g_classroom = nullptr;

// One of the classroom's ways of framing the messages.
using ClassFrames = Frames Classroom::*;

void BM_Parse(benchmark::State &state, ClassFrames which)
{
    const Frames &frames = g_classroom->*which;
    for (auto _ : state) {
        for (const QByteArray &frame : frames.bytes) {
            QJsonDocument document = QJsonDocument::fromJson(frame);
            benchmark::DoNotOptimize(document);
        }
    }
    state.SetItemsProcessed(state.iterations() * RoundSize);
}

void BM_Dispatch(benchmark::State &state, ClassFrames which)
{
    const Frames &frames = g_classroom->*which;
    for (auto _ : state) {
        for (const QString &frame : frames.texts)
            g_classroom->client->OnTextMessageReceived(frame);
    }
    state.SetItemsProcessed(state.iterations() * RoundSize);
    if (TzWebsocketMode::instance()->GetOnlineCount() != Students)
        state.SkipWithError("the roster lost students");
}

BENCHMARK_CAPTURE(BM_Parse, live, &Classroom::live)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Dispatch, live, &Classroom::live)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Parse, replay, &Classroom::replay)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Dispatch, replay, &Classroom::replay)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarksIn(argc, argv, g_classroom);
}
