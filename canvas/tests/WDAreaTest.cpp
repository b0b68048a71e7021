// The older selection area: lazy texture after decoding, pixels not written
// again once on disk, and the thumbnail's size.

#include "canvas/tests/CanvasTestSupport.h"

#include "canvas/WDArea.h"
#include "document/WDJSONCoder.h"
#include "engine/tests/PaintingTestSupport.h"

namespace canvastest {
namespace {

class WDAreaTest : public CanvasHostTest {
protected:
    void SetUp() override { setUpWith(ui::DeviceProfile::pad(), {64, 32}); }
    std::shared_ptr<WDArea> filledArea() {
        auto area = WDArea::area();
        area->setPainting(painting);
        EXPECT_TRUE(area->setImageData(painttest::solid(64, 32, {10, 20, 30, 255})));
        return area;
    }
};

TEST_F(WDAreaTest, ADecodedAreaHasNoTextureUntilAsked) {
    auto area = filledArea();
    area->setName("Cut");
    WDJSONCoder writer;
    writer.encodeObject(area, std::nullopt, true);
    EXPECT_EQ(area->isSaved(), 1);
    const auto files = writer.dataWithRootNamed("area.json");
    auto read = WDJSONCoder().decodeRoot("area.json", files).objectAs<WDArea>();
    ASSERT_TRUE(read);
    read->setPainting(painting);
    EXPECT_EQ(read->name(), "Cut");
    EXPECT_EQ(read->uuid(), area->uuid());
    EXPECT_EQ(read->isSaved(), 2);
    EXPECT_FALSE(read->hasTexture());
    EXPECT_TRUE(read->hasLoadedImageData());
    EXPECT_EQ(read->imageData(), area->imageData());
    EXPECT_TRUE(read->hasTexture());
    EXPECT_FALSE(read->hasLoadedImageData());
}

TEST_F(WDAreaTest, PixelsAlreadyOnDiskAreNotWrittenAgain) {
    auto area = filledArea();
    area->setIsSaved(2);
    WDJSONCoder writer;
    writer.encodeObject(area, std::nullopt, true);
    EXPECT_EQ(area->isSaved(), 1);
    const auto files = writer.dataWithRootNamed("area.json");
    const auto side = files.find(area->uuid());
    if (side != files.end()) {
        EXPECT_FALSE(side->second->data());
    }
}

TEST_F(WDAreaTest, ASideFileOfTheWrongLengthIsTreatedAsMissing) {
    auto area = filledArea();
    WDJSONCoder writer;
    writer.encodeObject(area, std::nullopt, true);
    auto files = writer.dataWithRootNamed("area.json");
    auto other = WDPainting::create({32, 32});
    auto read = WDJSONCoder().decodeRoot("area.json", files).objectAs<WDArea>();
    read->setPainting(other);
    const auto pixels = read->imageData();
    ASSERT_TRUE(pixels);
    EXPECT_TRUE(std::all_of(pixels->begin(), pixels->end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(WDAreaTest, AWidePaintingsThumbnailIs360By180OnAPad) {
    auto area = filledArea();
    const auto thumbnail = area->thumbnail();
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->size(), (gfx::Size{360, 180}));
    EXPECT_EQ(area->thumbnail(), thumbnail);
}

} // namespace
} // namespace canvastest

#include "canvas/WDLayerArea.h"
#include "engine/WDLayerGL.h"
#include "engine/WDShaderTool.h"
#include "engine/WDTexture.h"

#include <GLES3/gl3.h>

namespace canvastest {
namespace {

TEST(WDLayerAreaTest, OnlyTheBorderOfTheOpaquePixelsIsDrawn) {
    WDLayerArea outline;
    ASSERT_TRUE(outline.shader());
    constexpr int kSide = 32;
    std::vector<uint8_t> square(size_t(kSide) * kSide * 4, 0);
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x)
            square[(size_t(y) * kSide + x) * 4 + 3] = 255;
    auto source = WDTexture::createWithPixelsWidthHeight(square, kSide, kSide);
    auto target = WDTexture::createWithPixelsWidthHeight({}, kSide, kSide);
    ASSERT_TRUE(source && target);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           target->textureName(), 0);
    glViewport(0, 0, kSide, kSide);
    glDisable(GL_BLEND);
    outline.setTexture(source->textureName());
    outline.updateAreaWithTime(0);
    const auto pixels =
        wdgl::readTexture(framebuffer, target->textureName(), kSide, kSide, {0, 0, kSide, kSide});
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    ASSERT_TRUE(pixels);
    const auto alpha = [&](int x, int y) { return (*pixels)[(size_t(y) * kSide + x) * 4 + 3]; };
    EXPECT_EQ(alpha(16, 16), 0);
    EXPECT_EQ(alpha(2, 2), 0);
    EXPECT_EQ(alpha(8, 16), 255);
    EXPECT_EQ(alpha(23, 12), 255);

    outline.startTimer();
    EXPECT_TRUE(outline.hasTimer());
    outline.invalidateTimer();
    EXPECT_FALSE(outline.hasTimer());
}

} // namespace
} // namespace canvastest
