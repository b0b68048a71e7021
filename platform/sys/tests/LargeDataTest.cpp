#include "platform/sys/LargeData.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Zero bytes of exactly the size asked for, however the size falls against
// the page and huge-page boundaries the memory advice works on.
TEST(LargeData, ZeroBytesOfTheSizeAskedFor) {
    for (const size_t size : {size_t{0}, size_t{1}, size_t{4095}, size_t{2} << 20,
                              (size_t{5} << 20) + 3}) {
        SCOPED_TRACE(size);
        const sys::Data bytes = sys::largeData(size);
        EXPECT_EQ(bytes.size(), size);
        EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; }));
    }
}

} // namespace
