#pragma once

#include <cstdarg>

// The program's exported plain-function log interface: a printf-style log
// with two replaceable handler slots and a crash hook. The program itself
// does not call these; they are exported for modules loaded into it.

#define BASE_LOG_ERROR 100
#define BASE_LOG_WARNING 200
#define BASE_LOG_INFO 300
#define BASE_LOG_DEBUG 400

#define BASE_EXPORT extern "C" __attribute__((visibility("default")))

typedef void (*log_handler_t)(int level, const char *format, va_list args, void *param);
typedef void (*crash_handler_t)(const char *format, va_list args, void *param);

BASE_EXPORT void base_get_log_handler(log_handler_t *handler, void **param);
BASE_EXPORT void base_get_log_handler_1(log_handler_t *handler, void **param);
BASE_EXPORT void base_set_log_handler(log_handler_t handler, void *param);
BASE_EXPORT void base_set_log_handler_1(log_handler_t handler, void *param);
// A null handler falls back to the default crash handler.
BASE_EXPORT void base_set_crash_handler(crash_handler_t handler, void *param);

BASE_EXPORT void blogva(int level, const char *format, va_list args);
BASE_EXPORT void blog(int level, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Calls the crash handler once; a second call ends the process with code 2.
BASE_EXPORT void bcrash(const char *format, ...) __attribute__((format(printf, 1, 2)));
