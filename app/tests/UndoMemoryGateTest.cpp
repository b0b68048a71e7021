// The wait for undo memory before a large operation: it waits, under its
// indicator, while more than 1 MiB of undo data is still being written, and
// ends once the writes under way have ended, also when they failed (a full
// disk, an unwritable folder) and their bytes stay in memory.

#include "app/tests/ToolBarScreenFixture.h"

#include "base/ProgressHUD.h"
#include "document/WDPaintingFragment.h"
#include "platform/sys/Paths.h"

#include <memory>
#include <vector>

namespace apptest {
namespace {

constexpr int kSide = 512; // 1 MiB of pixels a fragment

std::shared_ptr<const sys::Data> pixels(uint8_t seed) {
    auto bytes = std::make_shared<sys::Data>(size_t(kSide) * kSide * 4);
    for (size_t i = 0; i < bytes->size(); ++i)
        (*bytes)[i] = uint8_t(seed + i * 7);
    return bytes;
}

class UndoMemoryGateTest : public ToolBarScreenTest {
protected:
    void SetUp() override {
        start(ui::DeviceProfile::pad());
        // What the start-up left writing goes first.
        WDPaintingFragment::waitUntilAllWritten();
        host->runUntilIdle();
        ASSERT_LE(WDPaintingFragment::memoryAwaitingWrite(), 1'048'576);
    }
    size_t huds() { return ProgressHUD::allHUDsForView(screen->view()).size(); }

    // Asks for the operation and answers whether it ran, waiting for it
    // as long as the screen lets the person wait.
    struct Asked {
        bool atOnce = false;
        bool ran = false;
        size_t hudsWhileWaiting = 0;
    };
    Asked ask() {
        Asked asked;
        auto ran = std::make_shared<bool>(false);
        asked.atOnce = screen->checkMemoryInUsingFinish([ran] { *ran = true; });
        asked.hudsWhileWaiting = huds();
        asked.ran = turnMainLoopUntil([&] { return *ran; }, 60);
        return asked;
    }
};

TEST_F(UndoMemoryGateTest, WaitsWhileUndoDataIsBeingWritten) {
    const size_t before = huds();
    // Two fragments whose files are being written; their bytes are let go
    // on the main queue, which has not turned yet.
    std::vector<std::shared_ptr<WDPaintingFragment>> fragments;
    for (uint8_t i = 0; i < 2; ++i)
        fragments.push_back(
            WDPaintingFragment::paintingFragmentWithData(pixels(i), {0, 0, kSide, kSide}));
    const Asked asked = ask();
    EXPECT_FALSE(asked.atOnce);
    EXPECT_EQ(asked.hudsWhileWaiting, before + 1) << "the indicator shows while it waits";
    EXPECT_TRUE(asked.ran);
    // It ran once no more than 1 MiB was left being written: at least one
    // fragment had let its bytes go.
    EXPECT_LE(WDPaintingFragment::memoryAwaitingWrite(), 1'048'576);
    EXPECT_TRUE(!fragments[0]->isInMemory() || !fragments[1]->isInMemory());
    host->advance(1);
    EXPECT_EQ(huds(), before) << "the indicator goes";
}

TEST_F(UndoMemoryGateTest, FailedWritesEndTheWaitAndKeepTheirBytes) {
    const size_t before = huds();
    const auto folder = sys::Paths::temporary() / "no-such-folder";
    std::vector<std::shared_ptr<WDPaintingFragment>> fragments;
    for (uint8_t i = 0; i < 2; ++i)
        fragments.push_back(WDPaintingFragment::createWithDataBoundsSavePath(
            pixels(i), {0, 0, kSide, kSide}, folder / (std::to_string(i) + ".data")));
    const Asked asked = ask();
    EXPECT_TRUE(asked.ran) << "the operation never ran";
    host->advance(1);
    EXPECT_EQ(huds(), before) << "the indicator goes";
    // The wait ends once no more than 1 MiB is left being written: the
    // last write may still be under way.
    WDPaintingFragment::waitUntilAllWritten();
    for (uint8_t i = 0; i < fragments.size(); ++i) {
        EXPECT_TRUE(fragments[i]->writeFailed());
        ASSERT_TRUE(fragments[i]->isInMemory()) << "the undo data is kept";
        EXPECT_EQ(*fragments[i]->data(), *pixels(i));
    }
    // Nothing is being written any more: the next operation runs at once.
    const Asked again = ask();
    EXPECT_TRUE(again.atOnce);
    EXPECT_TRUE(again.ran);
    EXPECT_EQ(again.hudsWhileWaiting, before);
}

} // namespace
} // namespace apptest
