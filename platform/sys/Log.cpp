/*
 * Routes every log call through logAt, which drops debug lines unless they are enabled and then,
 * under one mutex, hands the line to the installed sink or writes it with a newline to standard
 * error. The printf-style variants check the level before formatting, so a suppressed debug line
 * costs no formatting. The debug switch takes its starting value from the environment on first use
 * and is atomic, so it is read without the lock.
 */
#include "platform/sys/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace sys {

namespace {

std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
}

LogSink& sinkLocked() {
    static LogSink sink;
    return sink;
}

bool debugFromEnvironment() {
    const char* value = std::getenv("PENTIMO_LOG");
    return value && std::strcmp(value, "debug") == 0;
}

std::atomic<bool>& debugLogging() {
    static std::atomic<bool> enabled{debugFromEnvironment()};
    return enabled;
}

std::string formatted(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    // Measures with a copy of the argument list, since a va_list is used up by one pass; a
    // negative length, from a format error, gives an empty string.
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    // The size passed is one more than the string's length, so vsnprintf's terminating NUL lands
    // in the std::string's own trailing NUL slot.
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

void logFormatted(LogLevel level, const char* format, va_list args) {
    if (!isLogging(level)) return;
    logAt(level, formatted(format, args));
}

} // namespace

bool isLogging(LogLevel level) { return level != LogLevel::Debug || debugLogging().load(); }

void setDebugLogging(bool enabled) { debugLogging() = enabled; }

void logAt(LogLevel level, std::string_view line) {
    if (!isLogging(level)) return;
    std::lock_guard lock(logMutex());
    if (const LogSink& sink = sinkLocked()) {
        sink(level, line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

void logAtf(LogLevel level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    logFormatted(level, format, args);
    va_end(args);
}

void log(std::string_view line) { logAt(LogLevel::Warning, line); }

void logf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logFormatted(LogLevel::Warning, format, args);
    va_end(args);
}

void logError(std::string_view line) { logAt(LogLevel::Error, line); }

void logErrorf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logFormatted(LogLevel::Error, format, args);
    va_end(args);
}

void logDebug(std::string_view line) { logAt(LogLevel::Debug, line); }

void logDebugf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    logFormatted(LogLevel::Debug, format, args);
    va_end(args);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(logMutex());
    LogSink previous = std::move(sinkLocked());
    sinkLocked() = std::move(sink);
    return previous;
}

} // namespace sys
