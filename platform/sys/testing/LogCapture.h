#pragma once

// Collects what the logger writes while it lives, with each line's level,
// and restores the debug setting and the sink it found.

#include "platform/sys/Log.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sys::testing {

class LogCapture {
public:
    using Line = std::pair<LogLevel, std::string>;

    explicit LogCapture(bool debug) : debugBefore_(isLogging(LogLevel::Debug)) {
        setDebugLogging(debug);
        previous_ = setLogSink([this](LogLevel level, std::string_view line) {
            lines_.emplace_back(level, std::string(line));
        });
    }
    ~LogCapture() {
        setLogSink(std::move(previous_));
        setDebugLogging(debugBefore_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] const std::vector<Line>& lines() const { return lines_; }
    // The lines that contain the text, at any level.
    [[nodiscard]] std::vector<Line> linesContaining(std::string_view text) const {
        std::vector<Line> found;
        std::copy_if(
            lines_.begin(), lines_.end(), std::back_inserter(found),
            [text](const Line& line) { return line.second.find(text) != std::string::npos; });
        return found;
    }
    // Whether a line of exactly this text was written at this level.
    [[nodiscard]] bool has(LogLevel level, std::string_view text) const {
        return std::find(lines_.begin(), lines_.end(), Line{level, std::string(text)}) !=
               lines_.end();
    }

private:
    bool debugBefore_;
    LogSink previous_;
    std::vector<Line> lines_;
};

} // namespace sys::testing
