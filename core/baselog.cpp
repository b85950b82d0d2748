/*
 * Passes printf-style messages to up to two log handlers and fatal ones to a crash handler. blog()
 * wraps its arguments for blogva(), which calls the filled slots in order. At the start the first
 * slot prints to the console and the second is empty. The handlers and their parameters are
 * globals shared by all callers.
 */
#include "baselog.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kOutputLevel = BASE_LOG_INFO;
constexpr size_t kMessageBufferSize = 8192;

void defaultLogHandler(int level, const char *format, va_list args, void *)
{
    // Higher numbers are less severe, so debug (400) is dropped against the limit of 300 before
    // any formatting is done. A level between the named ones, such as 250, passes here but matches
    // no case below and prints nothing.
    if (level > kOutputLevel)
        return;
    char buffer[kMessageBufferSize] = {};
    // Cuts a longer message to 8191 characters and always ends it with a zero byte.
    vsnprintf(buffer, sizeof buffer, format, args);
    switch (level) {
    case BASE_LOG_ERROR:
        fprintf(stderr, "error: %s\n", buffer);
        fflush(stderr);
        break;
    case BASE_LOG_WARNING:
        fprintf(stdout, "warning: %s\n", buffer);
        fflush(stdout);
        break;
    case BASE_LOG_INFO:
        fprintf(stdout, "info: %s\n", buffer);
        fflush(stdout);
        break;
    default:
        break;
    }
}

[[noreturn]] void defaultCrashHandler(const char *format, va_list args, void *)
{
    vfprintf(stderr, format, args);
    fflush(stderr);
    // Exit code 0 would report the crash as a success to whoever started us.
    exit(1);
}

struct LogSlot
{
    log_handler_t handler;
    void *param;
};

LogSlot g_logSlots[2] = {{defaultLogHandler, nullptr}, {nullptr, nullptr}};
crash_handler_t g_crashHandler = defaultCrashHandler;
void *g_crashParam = nullptr;
bool g_crashing = false;

void getSlot(const LogSlot &slot, log_handler_t *handler, void **param)
{
    // Either output pointer may be null when the caller wants just the other value.
    if (handler)
        *handler = slot.handler;
    if (param)
        *param = slot.param;
}

void setSlot(LogSlot &slot, log_handler_t handler, void *param)
{
    // Null selects the default handler rather than emptying the slot, so the second slot cannot be
    // made empty again once it has been set.
    slot.handler = handler ? handler : defaultLogHandler;
    slot.param = param;
}

} // namespace

void base_get_log_handler(log_handler_t *handler, void **param)
{
    getSlot(g_logSlots[0], handler, param);
}
void base_get_log_handler_1(log_handler_t *handler, void **param)
{
    getSlot(g_logSlots[1], handler, param);
}
void base_set_log_handler(log_handler_t handler, void *param)
{
    setSlot(g_logSlots[0], handler, param);
}
void base_set_log_handler_1(log_handler_t handler, void *param)
{
    setSlot(g_logSlots[1], handler, param);
}

void base_set_crash_handler(crash_handler_t handler, void *param)
{
    g_crashHandler = handler ? handler : defaultCrashHandler;
    g_crashParam = param;
}

void blogva(int level, const char *format, va_list args)
{
    // Each handler walks its own copy: a va_list read once is spent.
    for (const LogSlot &slot : g_logSlots) {
        if (!slot.handler)
            continue;
        va_list copy;
        va_copy(copy, args);
        slot.handler(level, format, copy, slot.param);
        va_end(copy);
    }
}

void blog(int level, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    blogva(level, format, args);
    va_end(args);
}

void bcrash(const char *format, ...)
{
    if (g_crashing) {
        fputs("Crashed in the crash handler", stderr);
        fflush(stderr);
        exit(2);
    }
    // Set before the handler runs and never reset, so a handler that itself calls bcrash() ends
    // the process instead of recursing.
    g_crashing = true;
    va_list args;
    va_start(args, format);
    // The default handler does not return, but a replacement may, and then bcrash() returns to its
    // caller.
    g_crashHandler(format, args, g_crashParam);
    va_end(args);
}
