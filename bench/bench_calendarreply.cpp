// A teacher's month from a server that sends far more than a school would.
//
// Day order: 20,000 lessons on one day, put in the calendar's display order
// (start time, the later of equal times first) as the page does several
// times per reply, beside the floor any ordering pays: each lesson's start
// time read once, the keys sorted, the lessons collected in that order.
//
// Masking: the log line of a 100,000-lesson month ("objs:" and the month as
// QDebug writes it, some 32 million characters) with its secrets masked,
// beside the floor any masking pays: finding every secret name in the line.
// "Secrets" has a token in every lesson, "Plain" none (only the cheap test
// runs); "Blanks" has 20,000 lessons whose description holds a quoted secret
// name followed by 500 blanks, a shape that once made the masking go back
// over the blanks once per blank.

#include "benchmarkrun.h"
#include "calendar/courseofteacherinfodata.h"
#include "core/logredaction.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int DayLessonCount = 20000;
constexpr int MonthLessonCount = 100000;
constexpr int BlankLessonCount = 20000;

QJsonObject lesson(int i)
{
    // Start times of a real day: a few hundred distinct ones, many ties.
    return QJsonObject{
        {"start_time",
         QString::asprintf("%02d:%02d-%02d:%02d", 7 + (i * 7) % 14, (i * 13) % 60, 8 + (i * 7) % 14, (i * 13) % 60)},
        {"status", QStringLiteral("未开始")},
        {"type", i % 5},
        {"class_id", 900 + i % 3},
        {"course_id", 8000 + i % 9},
        {"plan_id", 7001 + i},
        {"course_type", i % 11 == 0 ? "2" : "1"},
        {"user_type", 1},
        {"play_mode", 1},
        {"thumb", QStringLiteral("http://127.0.0.1:18080/pictures/lesson_%1.png").arg(7001 + i)},
        {"title", QStringLiteral("数学 第%1讲").arg(i)},
        {"class_name", QStringLiteral("三年级一班")},
        {"userTotal", "30"},
        {"num", "12"},
        {"section_name", QStringLiteral("第3章 第2课时")},
        {"section_desc", QStringLiteral("数学 第3章")}};
}

QJsonObject dayOf(const QJsonArray &lessons)
{
    return QJsonObject{{"flag", 1}, {"data", lessons}};
}

// A month of `count` lessons spread over 31 days, each changed by `shape`.
template<typename Shape>
QJsonObject month(int count, Shape shape)
{
    QJsonObject result;
    const int perDay = (count + 30) / 31;
    for (int day = 1, i = 0; day <= 31 && i < count; ++day) {
        QJsonArray lessons;
        for (int k = 0; k < perDay && i < count; ++k, ++i)
            lessons.append(shape(lesson(i), i));
        result.insert(QString::number(day), dayOf(lessons));
    }
    return result;
}

// The month's line as the log handler gets it.
QString logLine(const QJsonObject &month)
{
    QString line = QStringLiteral("[Warning] Message:");
    QDebug(&line) << "objs:" << month;
    return line;
}

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

struct Fixture
{
    Fixture()
    {
        QJsonArray day;
        for (int i = 0; i < DayLessonCount; ++i)
            day.append(lesson(i));
        dayLessons = day;
        // The reply's own log lines are no part of what is measured.
        const QtMessageHandler previous = qInstallMessageHandler(quiet);
        data.HandleReply(QJsonObject{{"code", 0}, {"result", QJsonObject{{"1", dayOf(day)}}}}, QString());
        qInstallMessageHandler(previous);

        secrets = logLine(month(MonthLessonCount, [](QJsonObject lesson, int i) {
            lesson.insert("token", QString::asprintf("%08x", 0x7a3f9c21u + unsigned(i)));
            return lesson;
        }));
        plain = logLine(month(MonthLessonCount, [](const QJsonObject &lesson, int) { return lesson; }));
        blanks = logLine(month(BlankLessonCount, [](QJsonObject lesson, int) {
            lesson.insert("section_desc", QStringLiteral("\"token\"") + QString(500, QLatin1Char(' ')) + "x");
            return lesson;
        }));
    }

    CourseOfTeacherInfoData data;
    QJsonArray dayLessons;
    QString secrets;
    QString plain;
    QString blanks;
};

Fixture *g_fixture = nullptr;

void BM_DayOrderFloor(benchmark::State &state)
{
    const QJsonArray &day = g_fixture->dayLessons;
    for (auto _ : state) {
        std::vector<std::pair<QString, int>> keys;
        keys.reserve(day.size());
        for (int i = 0; i < day.size(); ++i) {
            const QJsonObject lesson = day.at(i).toObject();
            if (lesson.value(QLatin1String("course_type")).toString().toInt() == 2)
                continue;
            keys.emplace_back(lesson.value(QLatin1String("start_time")).toString(), -i);
        }
        std::sort(keys.begin(), keys.end());
        QList<QJsonObject> ordered;
        ordered.reserve(int(keys.size()));
        for (const auto &key : keys)
            ordered.append(day.at(-key.second).toObject());
        benchmark::DoNotOptimize(ordered);
    }
    state.SetItemsProcessed(state.iterations() * DayLessonCount);
}

void BM_DayOrder(benchmark::State &state)
{
    for (auto _ : state) {
        const DayLessons lessons = g_fixture->data.GetDayLessons(1);
        benchmark::DoNotOptimize(lessons.count);
    }
    state.SetItemsProcessed(state.iterations() * DayLessonCount);
}

// One of the fixture's log lines.
using LogLine = QString Fixture::*;

// Every place of a secret's name in the line: what any masking must find.
void BM_FindNamesFloor(benchmark::State &state, LogLine which)
{
    static const QRegularExpression names(
        QStringLiteral("token|usertoken|user_from_token|user_to_token|password|verifycode|imgcode|smscode|random"),
        QRegularExpression::CaseInsensitiveOption);
    const QString &line = g_fixture->*which;
    for (auto _ : state) {
        int found = 0;
        QRegularExpressionMatchIterator it = names.globalMatch(line);
        while (it.hasNext()) {
            it.next();
            ++found;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(state.iterations() * line.size());
}

void BM_Mask(benchmark::State &state, LogLine which)
{
    const QString &line = g_fixture->*which;
    for (auto _ : state) {
        const QString masked = LogRedaction::redact(line);
        benchmark::DoNotOptimize(masked.constData());
    }
    state.SetBytesProcessed(state.iterations() * line.size());
}

BENCHMARK(BM_DayOrderFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayOrder)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindNamesFloor, secrets, &Fixture::secrets)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Mask, secrets, &Fixture::secrets)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindNamesFloor, plain, &Fixture::plain)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Mask, plain, &Fixture::plain)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindNamesFloor, blanks, &Fixture::blanks)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Mask, blanks, &Fixture::blanks)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarksIn(argc, argv, g_fixture);
}
