// The effect strip's thumbnails against the effect graph run over the
// sample picture.

#include "tools/corepictures/EffectThumbnails.h"
#include "engine/WDShaderTool.h"
#include "platform/sys/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using namespace corepictures;

class EffectThumbnailsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto tool = WDShaderTool::sharedShader();
        ASSERT_NE(tool->context(), nullptr);
        tool->makeCurrent();
    }

    static gfx::ImagePtr stored(const std::string& name) {
        auto image = gfx::Image::decodeFile(sys::Paths::resources() / (name + ".jpg"));
        return image ? *image : nullptr;
    }
};

// The mean difference of the colour channels of two images of one size,
// in 1/255 steps (JPEG keeps no alpha: colours as they show over black).
double meanDifference(const gfx::Image& a, const gfx::Image& b) {
    double sum = 0;
    for (int y = 0; y < a.pixelHeight(); ++y)
        for (int x = 0; x < a.pixelWidth(); ++x)
            for (int c = 0; c < 3; ++c)
                sum += std::abs(int(a.bitmap().pixel(x, y)[c]) - int(b.bitmap().pixel(x, y)[c]));
    return sum / (3.0 * a.pixelWidth() * a.pixelHeight());
}

TEST_F(EffectThumbnailsTest, EachIsTheEffectGraphsOutputOnTheSamplePicture) {
    const gfx::ImagePtr source = thumbnailSource();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->pixelWidth() * kThumbnailHeight, source->pixelHeight() * kThumbnailWidth);
    const auto names = thumbnailNames();
    ASSERT_EQ(names.size(), 23u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto thumbnail = stored(name);
        ASSERT_NE(thumbnail, nullptr);
        ASSERT_EQ(thumbnail->pixelWidth(), kThumbnailWidth);
        ASSERT_EQ(thumbnail->pixelHeight(), kThumbnailHeight);
        const auto output = name == kResetThumbnail ? source : effectOutput(name, source);
        ASSERT_NE(output, nullptr);
        EXPECT_LE(meanDifference(*thumbnail, *output->resized(kThumbnailWidth, kThumbnailHeight)),
                  3.0);
    }
}

// How many pixels of two images of one size differ clearly (by more than
// the encoding's noise) in some colour channel.
int clearlyDifferent(const gfx::Image& a, const gfx::Image& b) {
    int count = 0;
    for (int y = 0; y < a.pixelHeight(); ++y)
        for (int x = 0; x < a.pixelWidth(); ++x) {
            int largest = 0;
            for (int c = 0; c < 3; ++c)
                largest = std::max(largest, std::abs(int(a.bitmap().pixel(x, y)[c]) -
                                                     int(b.bitmap().pixel(x, y)[c])));
            count += largest > 16;
        }
    return count;
}

// Some effects change a flat-coloured picture little (the edge-keeping
// smoothings), so an effect shows as pixels that clearly changed, however
// few; the passthrough changes none.
TEST_F(EffectThumbnailsTest, AllButThePassthroughShowTheirEffect) {
    const auto picture = stored(kResetThumbnail);
    ASSERT_NE(picture, nullptr);
    for (const std::string& name : thumbnailNames()) {
        if (name == kResetThumbnail) continue;
        SCOPED_TRACE(name);
        const auto thumbnail = stored(name);
        ASSERT_NE(thumbnail, nullptr);
        const int changed = clearlyDifferent(*thumbnail, *picture);
        if (name == "passthrough_effect")
            EXPECT_EQ(changed, 0);
        else
            EXPECT_GE(changed, 40);
    }
}

TEST_F(EffectThumbnailsTest, TheGreyEffectIsGrey) {
    const auto grey = stored("gray_effect");
    ASSERT_NE(grey, nullptr);
    double spread = 0;
    int widest = 0;
    for (int y = 0; y < grey->pixelHeight(); ++y)
        for (int x = 0; x < grey->pixelWidth(); ++x) {
            const uint8_t* p = grey->bitmap().pixel(x, y);
            const int s = std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
            spread += s;
            widest = std::max(widest, s);
        }
    EXPECT_LE(spread / (grey->pixelWidth() * grey->pixelHeight()), 1.5);
    EXPECT_LE(widest, 12);
}

} // namespace
