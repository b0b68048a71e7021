// The smudge read back from the headless context: the buffer's sizes, a tap
// that changes nothing, and colour dragged along a stroke.

#include "document/CodedClasses.h"
#include "engine/WDTexture.h"
#include "engine/tests/PaintingTestSupport.h"
#include "engine/tests/StrokeTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace painttest;
using Pixel = std::array<uint8_t, 4>;

constexpr int kWidth = 64, kHeight = 32;

class WDPaintingSmudge : public gltest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        registerCodedClasses();
        painting = WDPainting::create({kWidth, kHeight});
        // Red on the left half of the canvas, blue on the right.
        sys::Data bytes(size_t(kWidth) * kHeight * 4);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                uint8_t* p = bytes.data() + (size_t(y) * kWidth + x) * 4;
                p[0] = x < kWidth / 2 ? 255 : 0;
                p[1] = 0;
                p[2] = x < kWidth / 2 ? 0 : 255;
                p[3] = 255;
            }
        ASSERT_TRUE(painting->setActiveTextureData(&bytes, {}, true));
    }
    void TearDown() override { endTurn(); }

    sys::Data canvas() {
        auto bytes =
            wdgl::readTexture(painting->reusableFramebuffer(), painting->activePaintTexture(),
                              kWidth, kHeight, {0, 0, kWidth, kHeight});
        return bytes ? *bytes : sys::Data{};
    }

    std::shared_ptr<WDPath> piece(bool starting, bool ending, float from = 12, float to = 52) {
        stroketest::BrushSetup setup;
        setup.weight = 12;
        setup.spacing = 0.1f;
        auto path =
            stroketest::makePath({{from, 16, 1}, {to, 16, 1}}, stroketest::makeBrush(setup));
        path->setStarting(starting);
        path->setEnding(ending);
        return path;
    }

    std::shared_ptr<WDPainting> painting;
};

TEST_F(WDPaintingSmudge, BufferSizesAreCorrectedAndKept) {
    for (auto [stored, read] :
         std::vector<std::pair<uint32_t, uint32_t>>{{0, 200}, {7, 20}, {31, 32}, {64, 64}}) {
        painting->setSmudgeSize(stored);
        EXPECT_EQ(painting->smudgeSize(), read) << stored;
        EXPECT_EQ(painting->smudgeSize(), read);
    }
}

TEST_F(WDPaintingSmudge, ATapChangesNothing) {
    const sys::Data before = canvas();
    WDRandom random(1);
    EXPECT_TRUE(painting->strokeSmudgeByReadMerge(piece(true, true), random).isZero());
    EXPECT_EQ(canvas(), before);
}

TEST_F(WDPaintingSmudge, AStrokeFromRedIntoBlueCarriesRedPastTheBoundary) {
    const sys::Data before = canvas();
    EXPECT_EQ(pixelAt(before, kWidth, 36, 16), (Pixel{0, 0, 255, 255}));
    // The first piece fills the buffer from the canvas; the next carries
    // half of what it holds on into the blue.
    WDRandom random(1);
    const gfx::Rect first = painting->strokeSmudgeByReadMerge(piece(true, false, 12, 28), random);
    EXPECT_FALSE(first.isZero());
    EXPECT_TRUE(painting->isSmudging());
    painting->strokeSmudgeByReadMerge(piece(false, false, 28, 52), random);
    const sys::Data after = canvas();
    int reddest = 0;
    for (int x = 36; x <= 44; ++x)
        reddest = std::max(reddest, int(pixelAt(after, kWidth, x, 16)[0]));
    EXPECT_GE(reddest, 40) << reddest;
    // Far from the stroke nothing moved.
    EXPECT_EQ(pixelAt(after, kWidth, 63, 0), (Pixel{0, 0, 255, 255}));

    painting->clearSmudgeMergeTexture();
    EXPECT_FALSE(painting->isSmudging());
}

} // namespace
