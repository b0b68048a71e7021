#include "platform/sys/BufferPool.h"

#include <gtest/gtest.h>

namespace {

constexpr size_t kMiB = size_t{1} << 20;

// A buffer let go of comes back for the next request of its size, with its
// storage (no new pages); other sizes get buffers of their own.
TEST(BufferPool, ReturnedBuffersServeTheNextRequestOfTheirSize) {
    sys::BufferPool pool(8 * kMiB);
    auto first = pool.take(2 * kMiB);
    ASSERT_EQ(first->size(), 2 * kMiB);
    const uint8_t* storage = first->data();
    first.reset();
    EXPECT_EQ(pool.retainedBytes(), 2 * kMiB);

    const auto other = pool.take(3 * kMiB);
    EXPECT_EQ(other->size(), 3 * kMiB);
    EXPECT_EQ(pool.retainedBytes(), 2 * kMiB);

    const auto again = pool.take(2 * kMiB);
    EXPECT_EQ(again->size(), 2 * kMiB);
    EXPECT_EQ(again->data(), storage);
    EXPECT_EQ(pool.retainedBytes(), 0u);
}

// The pool keeps at most its limit, letting the oldest buffers go first; a
// buffer resized by its user, or larger than the limit, is not kept.
TEST(BufferPool, KeepsAtMostItsLimitAndOnlyBuffersOfTheirOwnSize) {
    sys::BufferPool pool(5 * kMiB);
    auto a = pool.take(2 * kMiB), b = pool.take(2 * kMiB), c = pool.take(2 * kMiB);
    const uint8_t* newest = c->data();
    a.reset();
    b.reset();
    c.reset();
    EXPECT_EQ(pool.retainedBytes(), 4 * kMiB);
    EXPECT_EQ(pool.take(2 * kMiB)->data(), newest);

    pool.clear();
    EXPECT_EQ(pool.retainedBytes(), 0u);
    auto resized = pool.take(kMiB);
    resized->resize(kMiB / 2);
    resized.reset();
    auto emptied = pool.take(kMiB);
    sys::Data stolen = std::move(*emptied);
    emptied.reset();
    pool.take(6 * kMiB).reset();
    EXPECT_EQ(pool.retainedBytes(), 0u);
}

// A buffer may be let go of after its pool is gone.
TEST(BufferPool, ABufferMayOutliveItsPool) {
    std::shared_ptr<sys::Data> kept;
    {
        sys::BufferPool pool(4 * kMiB);
        kept = pool.take(kMiB);
        (*kept)[0] = 7;
    }
    EXPECT_EQ((*kept)[0], 7);
    kept.reset();
}

} // namespace
