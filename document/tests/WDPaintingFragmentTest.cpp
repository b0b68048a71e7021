/*
 * Follows painting fragments through their life: making one from pixel bytes adds them to
 * totalMemAlloc, a background write compresses them into a .data file in the temporary folder, and
 * only a later turn of the main run loop drops the in-memory copy, after which data() reads and
 * decompresses the file. memoryAwaitingWrite counts written bytes whose drop is still queued.
 * Because both counters are global, tests wait for all writes and drain the main loop before
 * taking a baseline. A failed write keeps the bytes, and a damaged file gives no data.
 */
#include "document/WDPaintingFragment.h"

#include "document/DataEncodings.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/Paths.h"
#include "platform/sys/RunLoop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// Deterministic bytes, seed + 13 × i modulo 256, so a decoded copy can be compared with the
// original.
std::shared_ptr<const sys::Data> pixels(size_t count, uint8_t seed) {
    auto bytes = std::make_shared<sys::Data>(count);
    for (size_t i = 0; i < count; ++i)
        (*bytes)[i] = uint8_t(seed + i * 13);
    return bytes;
}

TEST(WDPaintingFragmentTest, WritesCompressedFileAndDropsTheBytesOnTheMainQueue) {
    // Fragments of earlier tests may still be writing; their bytes go in the
    // main-loop turn below, which must count only this fragment's.
    WDPaintingFragment::waitUntilAllWritten();
    sys::RunLoop::main().runUntilIdle();
    const int64_t before = WDPaintingFragment::totalMemAlloc();
    const auto bytes = pixels(4 * 3 * 4, 1);
    // The count rises by the 48 bytes as soon as the fragment is made, before any write.
    auto fragment = WDPaintingFragment::paintingFragmentWithData(bytes, {2, 3, 4, 3});
    EXPECT_EQ(WDPaintingFragment::totalMemAlloc(), before + 48);
    fragment->waitUntilWritten();
    const auto path = fragment->cachedFilename();
    ASSERT_TRUE(path);
    EXPECT_EQ(path->parent_path(), sys::Paths::temporary());
    EXPECT_EQ(path->extension(), ".data");
    // Written but still held: the drop waits for the main loop's turn.
    EXPECT_TRUE(fragment->isInMemory());
    sys::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(fragment->isInMemory());
    EXPECT_EQ(WDPaintingFragment::totalMemAlloc(), before);
    const auto stored = sys::FileIO::read(*path);
    ASSERT_TRUE(stored);
    // The file holds compressed bytes that inflate back to the original 48.
    const auto inflated = decompress(sys::Data(stored->begin(), stored->end()));
    ASSERT_TRUE(inflated);
    EXPECT_EQ(*inflated, *bytes);
    ASSERT_TRUE(fragment->data());
    EXPECT_EQ(*fragment->data(), *bytes);
    // Letting the last reference go deletes the cached file.
    fragment.reset();
    EXPECT_FALSE(std::filesystem::exists(*path));
}

TEST(WDPaintingFragmentTest, WaitingForAllWritesCoversFragmentsLetGo) {
    // Large enough that the writes are still running when waited for.
    std::vector<std::filesystem::path> paths;
    std::vector<std::shared_ptr<WDPaintingFragment>> kept;
    for (uint8_t i = 0; i < 4; ++i) {
        auto fragment = WDPaintingFragment::paintingFragmentWithData(pixels(1024 * 1024 * 4, i),
                                                                     {0, 0, 1024, 1024});
        if (i % 2) kept.push_back(fragment); // the others are let go at once
    }
    // This also waits for the writes of fragments already let go, after which each kept fragment
    // has its file.
    WDPaintingFragment::waitUntilAllWritten();
    for (const auto& fragment : kept) {
        ASSERT_TRUE(fragment->cachedFilename());
        EXPECT_FALSE(fragment->writeFailed());
        EXPECT_TRUE(std::filesystem::exists(*fragment->cachedFilename()));
    }
    // With nothing running, it returns at once.
    WDPaintingFragment::waitUntilAllWritten();
    // Drains the queued drops so the counters are at rest for the tests that follow.
    sys::RunLoop::main().runUntilIdle();
}

TEST(WDPaintingFragmentTest, ADamagedFileGivesNoBytes) {
    auto fragment = WDPaintingFragment::paintingFragmentWithData(pixels(16, 2), {0, 0, 2, 2});
    fragment->waitUntilWritten();
    sys::RunLoop::main().runUntilIdle();
    const auto path = *fragment->cachedFilename();
    // A valid compressed stream one byte short of the 16 the fragment holds; data() rejects it
    // instead of giving bytes of the wrong size.
    const auto shortData = *compress(sys::Data(15, 1));
    ASSERT_FALSE(sys::FileIO::writeAtomically(
        path, std::string_view(reinterpret_cast<const char*>(shortData.data()), shortData.size())));
    EXPECT_FALSE(fragment->data());
}

TEST(WDPaintingFragmentTest, AFailedWriteKeepsTheBytes) {
    // The parent folder does not exist, so the write fails.
    const auto folder = sys::Paths::temporary() / "missing-folder" / "x.data";
    auto fragment =
        WDPaintingFragment::createWithDataBoundsSavePath(pixels(16, 3), {0, 0, 2, 2}, folder);
    fragment->waitUntilWritten();
    sys::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(fragment->writeFailed());
    EXPECT_TRUE(fragment->isInMemory());
    EXPECT_EQ(fragment->data()->size(), 16u);
}

TEST(WDPaintingFragmentTest, OnlyBytesStillBeingWrittenAwaitTheirWrite) {
    WDPaintingFragment::waitUntilAllWritten();
    sys::RunLoop::main().runUntilIdle();
    const int64_t held = WDPaintingFragment::totalMemAlloc();
    const int64_t awaiting = WDPaintingFragment::memoryAwaitingWrite();

    // Written, its bytes await being let go on the main queue.
    auto written = WDPaintingFragment::paintingFragmentWithData(pixels(48, 4), {0, 0, 4, 3});
    written->waitUntilWritten();
    ASSERT_FALSE(written->writeFailed());
    EXPECT_EQ(WDPaintingFragment::memoryAwaitingWrite(), awaiting + 48);

    // Not written, its bytes stay held for good and await nothing.
    const auto missing = sys::Paths::temporary() / "missing-folder" / "y.data";
    auto failed =
        WDPaintingFragment::createWithDataBoundsSavePath(pixels(16, 5), {0, 0, 2, 2}, missing);
    failed->waitUntilWritten();
    ASSERT_TRUE(failed->writeFailed());
    // Both fragments count as held, but only the written one's 48 bytes await a drop.
    EXPECT_EQ(WDPaintingFragment::totalMemAlloc(), held + 48 + 16);
    EXPECT_EQ(WDPaintingFragment::memoryAwaitingWrite(), awaiting + 48);

    sys::RunLoop::main().runUntilIdle();
    EXPECT_EQ(WDPaintingFragment::totalMemAlloc(), held + 16);
    EXPECT_EQ(WDPaintingFragment::memoryAwaitingWrite(), awaiting);
    failed.reset();
    // The failed fragment's bytes leave the count only when it is released.
    EXPECT_EQ(WDPaintingFragment::totalMemAlloc(), held);
    EXPECT_EQ(WDPaintingFragment::memoryAwaitingWrite(), awaiting);
}

} // namespace
