// How fast the updater checks downloaded files against their SHA-1, beside
// the plain tools on the same files: `openssl dgst -sha1`, the fastest of
// them here and so the floor to compare with, and sha1sum. All read the files
// from disk (the page cache after the first round) and are timed by the wall
// clock; the tools' figures include starting their process once a round.
// On a busy machine the wall clock also counts the time a tool waits for a
// core, so each tool's own CPU time a round is given as "tool_cpu_ms", beside
// this process's CPU time for ours.
//
// The files stand for a release: one large library, a few medium ones and
// many small files, about 100 MB in all.

#include "signin/filedigest.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include <sys/resource.h>

namespace {

struct Release
{
    QTemporaryDir folder;
    QStringList files;
    qint64 bytes = 0;
};

Release &release()
{
    static const std::unique_ptr<Release> made = [] {
        auto release = std::make_unique<Release>();
        QRandomGenerator random(42);
        const auto add = [&](const QString &name, int size) {
            QByteArray bytes(size, Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
            const QString path = release->folder.filePath(name);
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != size)
                qFatal("cannot write %s", qPrintable(path));
            release->files.append(path);
            release->bytes += size;
        };
        add(QStringLiteral("libQt5WebEngineCore.so"), 64 * 1024 * 1024);
        for (int i = 0; i < 24; ++i)
            add(QStringLiteral("lib/lib%1.so").arg(i), 1024 * 1024 + i * 4096);
        for (int i = 0; i < 400; ++i)
            add(QStringLiteral("plugins/p%1.dat").arg(i), 16 * 1024 + i * 64);
        return release;
    }();
    return *made;
}

void FileDigestOfRelease(benchmark::State &state)
{
    Release &files = release();
    for (auto _ : state) {
        for (const QString &path : qAsConst(files.files))
            benchmark::DoNotOptimize(FileDigest::sha1(path));
    }
    state.SetBytesProcessed(state.iterations() * files.bytes);
}

// User and system time of the finished children, in milliseconds.
double childrenCpuMs()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval &t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// A plain tool hashing every file of the release in one process.
void ToolOfRelease(benchmark::State &state, const QString &program, const QStringList &arguments)
{
    Release &files = release();
    const double cpuBefore = childrenCpuMs();
    for (auto _ : state) {
        QProcess tool;
        tool.setStandardOutputFile(QProcess::nullDevice());
        tool.start(program, arguments + files.files);
        if (!tool.waitForFinished(-1) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
            state.SkipWithError(qPrintable(program + QStringLiteral(" failed")));
            break;
        }
    }
    state.counters["tool_cpu_ms"] = (childrenCpuMs() - cpuBefore) / double(state.iterations());
    state.SetBytesProcessed(state.iterations() * files.bytes);
}

// The hex digest a tool prints for one file, in either tool's format
// ("<hex>  <path>" or "SHA1(<path>)= <hex>").
QByteArray toolDigest(const QString &program, const QStringList &arguments, const QString &path)
{
    QProcess tool;
    tool.start(program, arguments + QStringList{path});
    tool.waitForFinished(-1);
    const QByteArray line = tool.readAllStandardOutput().trimmed();
    const int equals = line.lastIndexOf("= ");
    return equals >= 0 ? line.mid(equals + 2) : line.left(40);
}

// All must say the same about the same file, or the comparison means nothing.
bool digestsAgree()
{
    const QString path = release().files.first();
    const QByteArray ours = FileDigest::sha1(path).toHex();
    const QByteArray sha1sum = toolDigest(QStringLiteral("sha1sum"), {}, path);
    const QByteArray openssl = toolDigest(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-sha1")},
                                          path);
    if (sha1sum != ours || openssl != ours)
        std::fprintf(stderr, "digests differ: ours %s, sha1sum %s, openssl %s\n", ours.constData(), sha1sum.constData(),
                     openssl.constData());
    return sha1sum == ours && openssl == ours;
}

} // namespace

BENCHMARK(FileDigestOfRelease)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK_CAPTURE(ToolOfRelease, OpensslDgst, QStringLiteral("openssl"), QStringList{"dgst", "-sha1"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK_CAPTURE(ToolOfRelease, Sha1sum, QStringLiteral("sha1sum"), QStringList{})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!digestsAgree())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
