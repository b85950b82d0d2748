#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace platform {

// The process's last word on a fatal signal (segmentation fault, bus error,
// illegal instruction, arithmetic fault, abort).
//
// Everything the handler needs is prepared by install(); the handler itself
// uses only async-signal-safe calls and takes no lock, so that a crash inside
// the allocator ends as any other does. It appends a prepared record to the
// log file, writes a text dump (signal, code, address, backtrace), starts a
// fresh copy of the program with the crash marker in its environment,
// detached from this process and its standard streams and without waiting
// for it, and re-raises the signal so that the exit status still tells the
// crash.
class CrashSignalHandler
{
public:
    struct Setup
    {
        QByteArray logFile;   // appended to
        QByteArray logRecord; // written as it stands
        QByteArray dumpFile;  // created or replaced
        QByteArray program;   // started in crash mode; empty: none
        // Environment variable that marks the fresh process; its value is
        // "<signal>,<address>,<signal code>,0" in lower-case hexadecimal.
        QByteArray markerName;
        // Extra "NAME=value" entry for the fresh process's environment.
        QByteArray extraEnvironment;
    };

    static void install(const Setup &setup);

    // Writes `value` as lower-case hexadecimal without prefix or leading
    // zeros into `buffer` (at least 17 bytes), terminated; returns the length.
    // Async-signal-safe.
    static std::size_t formatHex(std::uint64_t value, char *buffer);
};

} // namespace platform
