/*
 * Checks the logging levels across the plain, printf-style and explicit-level calls. Errors and
 * warnings always come out, while debug lines come out only once debug logging is on. LogCapture
 * collects level and text pairs while it is in scope, and its argument turns debug logging on or
 * off. Without a capture, lines go to standard error.
 */
#include "platform/sys/Log.h"

#include "platform/sys/testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Line = std::pair<sys::LogLevel, std::string>;
using sys::testing::LogCapture;

// Eight lines in all, three of them debug, so five remain when debug logging is off.
void logOneOfEach() {
    sys::logError("lost");
    sys::logErrorf("lost %d", 2);
    sys::log("refused");
    sys::logf("refused %s", "twice");
    sys::logDebug("chatter");
    sys::logDebugf("chatter %.1f", 1.5);
    sys::logAt(sys::LogLevel::Debug, "more chatter");
    sys::logAtf(sys::LogLevel::Error, "lost %s", "again");
}

TEST(Log, ErrorsAndWarningsAlwaysShowDebugLinesOnlyWhenAskedFor) {
    using L = sys::LogLevel;
    const std::vector<Line> always = {{L::Error, "lost"},
                                      {L::Error, "lost 2"},
                                      {L::Warning, "refused"},
                                      {L::Warning, "refused twice"},
                                      {L::Error, "lost again"}};
    {
        LogCapture quiet(false);
        EXPECT_FALSE(sys::isLogging(L::Debug));
        EXPECT_TRUE(sys::isLogging(L::Warning));
        EXPECT_TRUE(sys::isLogging(L::Error));
        logOneOfEach();
        EXPECT_EQ(quiet.lines(), always);
    }
    {
        LogCapture debug(true);
        logOneOfEach();
        const std::vector<Line> everything = {
            {L::Error, "lost"},         {L::Error, "lost 2"},
            {L::Warning, "refused"},    {L::Warning, "refused twice"},
            {L::Debug, "chatter"},      {L::Debug, "chatter 1.5"},
            {L::Debug, "more chatter"}, {L::Error, "lost again"},
        };
        EXPECT_EQ(debug.lines(), everything);
    }
}

TEST(Log, LinesGoToStandardErrorWithoutASink) {
    // Debug logging is global state, saved here and restored at the end so later tests are
    // unaffected.
    const bool debugBefore = sys::isLogging(sys::LogLevel::Debug);
    sys::setDebugLogging(false);
    ::testing::internal::CaptureStderr();
    sys::logf("a warning of %zu bytes", size_t(12));
    sys::logDebug("not shown");
    sys::logError("an error");
    // Only the message text is written, each followed by a newline, with no level prefix.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "a warning of 12 bytes\nan error\n");
    sys::setDebugLogging(debugBefore);
}

} // namespace
