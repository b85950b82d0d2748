// How fast the updater checks downloaded files against their SHA-1, beside
// sha1sum on the same files. Both read the files from disk (the page cache
// after the first round) and are timed by the wall clock.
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

void Sha1sumOfRelease(benchmark::State &state)
{
    Release &files = release();
    for (auto _ : state) {
        QProcess sha1sum;
        sha1sum.setStandardOutputFile(QProcess::nullDevice());
        sha1sum.start(QStringLiteral("sha1sum"), files.files);
        if (!sha1sum.waitForFinished(-1) || sha1sum.exitCode() != 0) {
            state.SkipWithError("sha1sum failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * files.bytes);
}

// Both must say the same about the same file, or the comparison means nothing.
bool digestsAgree()
{
    const QString path = release().files.first();
    QProcess sha1sum;
    sha1sum.start(QStringLiteral("sha1sum"), {path});
    sha1sum.waitForFinished(-1);
    const QByteArray theirs = sha1sum.readAllStandardOutput().left(40);
    const QByteArray ours = FileDigest::sha1(path).toHex();
    if (theirs != ours)
        std::fprintf(stderr, "digests differ: sha1sum %s, ours %s\n", theirs.constData(), ours.constData());
    return theirs == ours;
}

} // namespace

BENCHMARK(FileDigestOfRelease)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(Sha1sumOfRelease)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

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
