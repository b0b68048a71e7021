// A recorded drag replayed twice through the renderer leaves the same live
// pixels, byte for byte, for a round brush and for the grain pencil.

#include "GLTestSupport.h"
#include "StrokeReplay.h"
#include "StrokeTestSupport.h"

#include "brush/WDActiveState.h"

namespace {

// Attaches the live paint texture to a temporary framebuffer and reads it at the painting's full
// pixel size. It then rebinds framebuffer 0 and deletes the temporary framebuffer.
std::vector<uint8_t> liveBytes(WDPainting& painting) {
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           painting.activePaintTexture(), 0);
    std::vector<uint8_t> pixels(size_t(painting.pixelWidth()) * painting.pixelHeight() * 4);
    glReadPixels(0, 0, painting.pixelWidth(), painting.pixelHeight(), GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fb);
    return pixels;
}

class StrokeReplay : public gltest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        WDActiveState::resetSharedForTesting();
        // A 512 × 512 canvas is large enough to hold the recorded drag.
        painting = WDPainting::create({512, 512});
        ASSERT_NE(painting, nullptr);
    }
    void TearDown() override { WDActiveState::resetSharedForTesting(); }
    std::shared_ptr<WDPainting> painting;
};

TEST_F(StrokeReplay, TwoReplaysLeaveIdenticalLiveTextures) {
    auto round = stroketest::makeBrush({.weight = 40, .hardness = 0.8f});
    auto pencil = stroketest::makeBrush({.weight = 12, .sizeScatter = 0.3f});
    pencil->setIsPencil(true);
    // Both replays use the same painting. replayDrag clears on its first piece and makes a new
    // randomizer from it, so the second replay must reproduce the first exactly.
    for (const auto& brush : {round, pencil}) {
        replay::replayDrag(*painting, brush);
        const auto first = liveBytes(*painting);
        replay::replayDrag(*painting, brush);
        const auto second = liveBytes(*painting);
        std::size_t painted = 0;
        for (std::size_t i = 3; i < first.size(); i += 4)
            painted += first[i] > 0;
        // More than 5000 painted pixels rules out passing on two blank textures.
        EXPECT_GT(painted, 5000u) << (brush == round ? "round" : "pencil");
        EXPECT_TRUE(first == second) << (brush == round ? "round" : "pencil");
    }
}

} // namespace
