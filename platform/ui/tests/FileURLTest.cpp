/*
 * Checks the two-way conversion between absolute paths and file URLs. Paths with spaces, non-ASCII
 * letters, percent signs, query and fragment characters come back unchanged. URLs with another
 * host, no root, another scheme, an encoded NUL or a broken percent escape give no path.
 */
#include "platform/ui/FileURL.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(FileURLTest, PathsRoundTripAndOtherURLsAreRefused) {
    for (const char* path : {"/a/b.daubery", "/home/x y/é %41?#.png", "/"}) {
        const std::string url = fileURLForPath(path);
        EXPECT_TRUE(url.starts_with("file:///")) << url;
        EXPECT_EQ(url.find(' '), std::string::npos) << url;
        EXPECT_EQ(pathForFileURL(url), std::filesystem::path(path)) << url;
    }
    // An upper-case scheme and the host localhost are accepted, and query and fragment are dropped
    // from the path.
    struct Case {
        const char* url;
        std::optional<std::filesystem::path> path;
    } cases[] = {
        {"file:///tmp/A.daubery", "/tmp/A.daubery"},
        {"FILE://localhost/tmp/A", "/tmp/A"},
        {"file:///tmp/A?query#frag", "/tmp/A"},
        {"file://elsewhere/tmp/A", std::nullopt},
        {"file:relative", std::nullopt},
        {"https://example.com/A.daubery", std::nullopt},
        {"file:///tmp/A%00.png", std::nullopt},
        {"file:///tmp/A%2", std::nullopt},
        {"file:///tmp/A%zz", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pathForFileURL(c.url), c.path) << c.url;
}

} // namespace
} // namespace ui
