// A small program the core tests start as a separate process, for what can
// only be seen from outside: the single-instance guard across processes, a
// real crash, and the plain-function log's output and exit codes.
//
//   coreprobe single <key>   prints "running=<0|1>", then waits for a line on stdin
//   coreprobe crash          installs the crash filter and dereferences null
//   coreprobe crash-heap     installs the crash filter, starts a second thread
//                            and corrupts the heap, so that malloc aborts
//   coreprobe blog <case>    runs one case of the exported log functions

#include "core/baselog.h"
#include "core/crashfilter.h"
#include "core/kvlog.h"
#include "core/kvsingleapplication.h"
#include "core/programtranslations.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

namespace {

int runSingle(int &argc, char **argv, const QString &key)
{
    KvSingleApplication app(argc, argv, key, KvLog::singleInstanceMessageHandler);
    std::printf("running=%d\n", app.isRunning() ? 1 : 0);
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    return 0;
}

// A real fault: a sanitizer build must not stop the program before it.
__attribute__((no_sanitize_undefined)) void writeToNull()
{
    volatile int *nowhere = nullptr;
    *nowhere = 1;
}

// Overwrites the size of the heap's top chunk, which follows `block`, with
// one larger than the heap: the next allocation taken from the top chunk
// finds it and aborts ("malloc(): corrupted top size") inside malloc, which
// holds its arena's lock by then as more than one thread runs.
__attribute__((no_sanitize_address)) void overrunIntoTheTopChunk(char *block)
{
    std::memset(block + malloc_usable_size(block), 0xff, sizeof(std::size_t));
}

int runCrash(int &argc, char **argv, bool inTheAllocator)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(KvLog::mainMessageHandler);
    CrashFilter::install();
    QDir().mkpath(QFileInfo(KvLog::dumpFile()).absolutePath()); // as the program's start-up does
    qDebug() << "[coreprobe] pid" << QCoreApplication::applicationPid();
    qDebug() << "[coreprobe] about to crash";
    if (!inTheAllocator) {
        writeToNull();
        return 0;
    }
    std::thread([] {
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    }).detach();
    // Blocks this large come from the heap, not from a mapping of their own,
    // and are larger than any free block: each is cut from the top chunk.
    constexpr std::size_t large = 8 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, int(2 * large));
    auto *block = static_cast<char *>(std::malloc(large));
    overrunIntoTheTopChunk(block);
    char *volatile next = static_cast<char *>(std::malloc(large)); // aborts
    std::free(next);
    std::free(block);
    return 0;
}

// The crash mode of this probe: what the program's own crash mode does, with
// the apology box answered and recorded instead of waiting for a person.
int runCrashMode(int &argc, char **argv)
{
    QApplication app(argc, argv);
    // The catalogues are in the program folder, not beside this probe.
    ProgramTranslations translations;
    translations.install(qEnvironmentVariable("ORBEL_BIN_DIR"));
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        QFile record(qEnvironmentVariable("ORBEL_PROBE_BOX_RECORD"));
        if (record.open(QIODevice::WriteOnly))
            record.write((box->windowTitle() + QLatin1Char('\n') + box->text() + QLatin1Char('\n')
                          + box->button(QMessageBox::Ok)->text())
                             .toUtf8());
        box->accept();
    });
    answer.start(50);
    CrashFilter::reportCrash();
    return 0;
}

void recordingCrashHandler(const char *format, va_list args, void *)
{
    std::vfprintf(stderr, format, args);
}

int runBlog(const char *which)
{
    if (!std::strcmp(which, "error")) {
        blog(BASE_LOG_ERROR, "x");
    } else if (!std::strcmp(which, "warning")) {
        blog(BASE_LOG_WARNING, "w %d", 2);
    } else if (!std::strcmp(which, "info")) {
        blog(BASE_LOG_INFO, "i");
    } else if (!std::strcmp(which, "debug")) {
        blog(BASE_LOG_DEBUG, "x");
    } else if (!std::strcmp(which, "long")) {
        const std::string text(9000, 'a');
        blog(BASE_LOG_ERROR, "%s", text.c_str());
    } else if (!std::strcmp(which, "crash-default")) {
        bcrash("boom %d", 1);
    } else if (!std::strcmp(which, "crash-null")) {
        base_set_crash_handler(nullptr, nullptr);
        bcrash("boom");
    } else if (!std::strcmp(which, "crash-twice")) {
        base_set_crash_handler(recordingCrashHandler, nullptr);
        bcrash("first");
        bcrash("second");
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (CrashFilter::isCrashMode())
        return runCrashMode(argc, argv);
    if (argc >= 3 && !std::strcmp(argv[1], "single"))
        return runSingle(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc >= 2 && !std::strcmp(argv[1], "crash"))
        return runCrash(argc, argv, false);
    if (argc >= 2 && !std::strcmp(argv[1], "crash-heap"))
        return runCrash(argc, argv, true);
    if (argc >= 3 && !std::strcmp(argv[1], "blog"))
        return runBlog(argv[2]);
    std::fprintf(stderr, "usage: coreprobe single <key> | crash | crash-heap | blog <case>\n");
    return 64;
}
