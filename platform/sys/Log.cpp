#include "platform/sys/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace sys {

namespace {
std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
}
} // namespace

void log(std::string_view line) {
    std::lock_guard lock(logMutex());
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

void logf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    log(text);
}

} // namespace sys
