#include "crashsignalhandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <vector>

extern char **environ;

namespace platform {

namespace {

constexpr int kHandledSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr std::size_t kMaxEnvironment = 1024;

// Prepared by install(); read by the handler only.
struct Prepared
{
    QByteArray logFile;
    QByteArray logRecord;
    QByteArray dumpFile;
    QByteArray program;
    QByteArray markerPrefix; // "NAME="
    QByteArray extraEnvironment;
    std::vector<char> alternateStack;
};

Prepared *g_prepared = nullptr;

// Room for the crash marker and the environment handed to the fresh process,
// kept out of the heap, which may be what broke.
char g_marker[256];
char *g_environment[kMaxEnvironment + 2];

void writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written <= 0)
            return;
        data += written;
        size -= std::size_t(written);
    }
}

void writeText(int fd, const char *text)
{
    writeAll(fd, text, std::strlen(text));
}

void writeHexLine(int fd, const char *label, std::uint64_t value)
{
    char hex[17];
    writeText(fd, label);
    writeText(fd, "0x");
    writeAll(fd, hex, CrashSignalHandler::formatHex(value, hex));
    writeText(fd, "\n");
}

void writeDecimalLine(int fd, const char *label, std::uint64_t value)
{
    char digits[21];
    std::size_t length = 0;
    char reversed[20];
    do {
        reversed[length++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (std::size_t i = 0; i < length; ++i)
        digits[i] = reversed[length - 1 - i];
    writeText(fd, label);
    writeAll(fd, digits, length);
    writeText(fd, "\n");
}

std::size_t appendText(char *buffer, std::size_t at, std::size_t capacity, const char *text)
{
    while (*text && at + 1 < capacity)
        buffer[at++] = *text++;
    buffer[at] = '\0';
    return at;
}

std::size_t appendHex(char *buffer, std::size_t at, std::size_t capacity, std::uint64_t value)
{
    char hex[17];
    CrashSignalHandler::formatHex(value, hex);
    return appendText(buffer, at, capacity, hex);
}

void startCrashModeProcess(int signal, const siginfo_t *info)
{
    if (g_prepared->program.isEmpty())
        return;

    std::size_t at = appendText(g_marker, 0, sizeof g_marker, g_prepared->markerPrefix.constData());
    at = appendHex(g_marker, at, sizeof g_marker, std::uint64_t(signal));
    at = appendText(g_marker, at, sizeof g_marker, ",");
    at = appendHex(g_marker, at, sizeof g_marker,
                   std::uint64_t(reinterpret_cast<std::uintptr_t>(info ? info->si_addr : nullptr)));
    at = appendText(g_marker, at, sizeof g_marker, ",");
    at = appendHex(g_marker, at, sizeof g_marker, std::uint64_t(std::uint32_t(info ? info->si_code : 0)));
    appendText(g_marker, at, sizeof g_marker, ",0");

    // _Fork, not fork: fork takes the allocator's locks first, and a crash
    // inside malloc or free (a corrupted heap) holds one of them already, so
    // the handler would wait on itself for ever, with no dump handed on, no
    // box and no end. The child touches no lock and no heap until execve.
    const pid_t child = ::_Fork();
    if (child != 0)
        return; // the parent goes on dying; the child is not waited for

    // The crashed process's streams may be pipes that close with it.
    ::setsid();
    const int nullFd = ::open("/dev/null", O_RDWR);
    if (nullFd >= 0) {
        ::dup2(nullFd, 0);
        ::dup2(nullFd, 1);
        ::dup2(nullFd, 2);
        if (nullFd > 2)
            ::close(nullFd);
    }

    std::size_t count = 0;
    const std::size_t prefixLength = std::size_t(g_prepared->markerPrefix.size());
    for (char **entry = environ; entry && *entry && count < kMaxEnvironment; ++entry) {
        if (std::strncmp(*entry, g_prepared->markerPrefix.constData(), prefixLength) != 0)
            g_environment[count++] = *entry;
    }
    g_environment[count++] = g_marker;
    if (!g_prepared->extraEnvironment.isEmpty())
        g_environment[count++] = g_prepared->extraEnvironment.data();
    g_environment[count] = nullptr;

    char *const arguments[] = {const_cast<char *>(g_prepared->program.constData()), nullptr};
    ::execve(g_prepared->program.constData(), arguments, g_environment);
    ::_exit(127);
}

void onFatalSignal(int signal, siginfo_t *info, void *)
{
    const int logFd = ::open(g_prepared->logFile.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (logFd >= 0) {
        writeAll(logFd, g_prepared->logRecord.constData(), std::size_t(g_prepared->logRecord.size()));
        ::close(logFd);
    }

    const int dumpFd = ::open(g_prepared->dumpFile.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (dumpFd >= 0) {
        writeHexLine(dumpFd, "signal: ", std::uint64_t(signal));
        writeHexLine(dumpFd, "code: ", std::uint64_t(std::uint32_t(info ? info->si_code : 0)));
        writeHexLine(dumpFd,
                     "address: ", std::uint64_t(reinterpret_cast<std::uintptr_t>(info ? info->si_addr : nullptr)));
        writeDecimalLine(dumpFd, "pid: ", std::uint64_t(::getpid()));
        writeText(dumpFd, "backtrace:\n");
        void *frames[64];
        const int depth = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, depth, dumpFd);
        ::close(dumpFd);
    }

    startCrashModeProcess(signal, info);

    // The handler was installed to run once (SA_RESETHAND): raising again
    // now ends the process with the default action of this signal.
    ::raise(signal);
}

} // namespace

std::size_t CrashSignalHandler::formatHex(std::uint64_t value, char *buffer)
{
    static const char digits[] = "0123456789abcdef";
    char reversed[16];
    std::size_t length = 0;
    do {
        reversed[length++] = digits[value & 0xf];
        value >>= 4;
    } while (value != 0);
    for (std::size_t i = 0; i < length; ++i)
        buffer[i] = reversed[length - 1 - i];
    buffer[length] = '\0';
    return length;
}

void CrashSignalHandler::install(const Setup &setup)
{
    if (!g_prepared)
        g_prepared = new Prepared;
    g_prepared->logFile = setup.logFile;
    g_prepared->logRecord = setup.logRecord;
    g_prepared->dumpFile = setup.dumpFile;
    g_prepared->program = setup.program;
    g_prepared->markerPrefix = setup.markerName + '=';
    g_prepared->extraEnvironment = setup.extraEnvironment;

    // backtrace() loads its unwinder on first use; do that now, not in the handler.
    void *warmUp[1];
    ::backtrace(warmUp, 1);

    // A stack overflow leaves no stack for the handler: give it its own.
    if (g_prepared->alternateStack.empty()) {
        g_prepared->alternateStack.resize(std::size_t(SIGSTKSZ) * 4);
        stack_t stack = {};
        stack.ss_sp = g_prepared->alternateStack.data();
        stack.ss_size = g_prepared->alternateStack.size();
        ::sigaltstack(&stack, nullptr);
    }

    struct sigaction action = {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : kHandledSignals)
        ::sigaction(signal, &action, nullptr);
}

} // namespace platform
