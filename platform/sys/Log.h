#pragma once

// The program's one logger. Errors and warnings always reach standard
// error; debug lines (progress notes, life-cycle traces) only when the
// environment says PENTIMO_LOG=debug. Lines are written as given: callers
// add their own prefixes ("error:", "Warning:") where the message calls for
// one.

#include <functional>
#include <string_view>

namespace sys {

enum class LogLevel { Error, Warning, Debug };

// Whether a line of this level is written.
[[nodiscard]] bool isLogging(LogLevel level);
// Turns the debug lines on or off for the rest of the process (tests that
// check a debug line); PENTIMO_LOG gives the starting value.
void setDebugLogging(bool enabled);

void logAt(LogLevel level, std::string_view line);
void logAtf(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A warning: a refusal or a failure the program works around.
void log(std::string_view line);
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// An error: something the person loses or must know of.
void logError(std::string_view line);
void logErrorf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A debug line.
void logDebug(std::string_view line);
void logDebugf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A test seam: while set, every line that is written goes to the sink
// instead of standard error. Answers the sink it replaces.
using LogSink = std::function<void(LogLevel level, std::string_view line)>;
LogSink setLogSink(LogSink sink);

} // namespace sys
