/*
 * Exercises GPUImageRenderFilter nodes on the shared headless context from EffectTest. Each test
 * builds nodes by program name, feeds them framebuffers made from byte data, and reads the results
 * back as bytes, either through the node's output or through fxtest::readPixels. The FilterTest
 * helpers cover the usual path: request an output on stream 0, call processInputs, then take
 * getOutput once. The tests check program numerics at chosen near-tie values, texture unit and
 * uniform binding, when a stream has enough inputs to draw, scaling and texel sizes, and
 * iterations. They also check caller-provided targets, the GL state a node leaves behind,
 * connection and output bookkeeping, and how uniform values, vertex data and fixed sampler images
 * are stored.
 */
#include "effects/GPUImageRenderFilter.h"
#include "effects/tests/EffectTestSupport.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

using fxtest::EffectTest;

namespace {

// Adds helpers that turn byte patterns and number lists into the input types the nodes take.
class FilterTest : public EffectTest {
protected:
    // Fills every texel with the same four bytes; byte i takes channel i % 4, and the length of
    // width × height × 4 keeps every texel whole.
    static GPUImageRenderFramebufferPtr solid(int width, int height,
                                              std::array<uint8_t, 4> colour) {
        std::vector<uint8_t> bytes(size_t(width) * height * 4);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = colour[i % 4];
        return GPUImageRenderFramebuffer::framebufferWithData(bytes,
                                                              {double(width), double(height)});
    }
    // Gives an input whose texels all differ, so a shifted or mirrored read shows up as a
    // mismatch; a different seed gives a second, different input.
    static GPUImageRenderFramebufferPtr distinct(int width, int height, unsigned seed = 1) {
        return GPUImageRenderFramebuffer::framebufferWithData(
            fxtest::distinctPixels(width, height, seed), {double(width), double(height)});
    }
    // Builds the EffectNumbers list that setUniform and setAttribute take, one sys::Value per
    // double, in order.
    static EffectNumbers list(std::initializer_list<double> values) {
        auto numbers = std::make_shared<EffectNumberList>();
        for (double value : values)
            numbers->push_back(sys::Value(value));
        return numbers;
    }
    // Runs a one-node graph and answers the read-back pixels.
    static std::vector<uint8_t> run(const GPUImageRenderFilterPtr& node,
                                    const std::vector<GPUImageRenderFramebufferPtr>& inputs) {
        // Requests pixels on stream 0 before the pass runs; if the node answers no output, the
        // helper returns an empty vector, so byte comparisons then fail visibly rather than crash.
        node->setOutput(GPUImageRenderOutput::kPixels, 0);
        node->processInputs(inputs, 0);
        auto output = node->getOutput();
        return output ? output->getPixels() : std::vector<uint8_t>();
    }
};

TEST_F(FilterTest, NamedProgramCases) {
    // blurRadius 0.5 keeps only the centre sample of both Gaussian passes.
    auto input = distinct(9, 7);
    // Reads back through GL rather than reusing the seed bytes, so the comparison uses the
    // texture's own row order.
    const auto original = fxtest::readPixels(*input);
    for (const char* program : {"horizGaussianBlur", "verticalGaussianBlur"}) {
        auto node = GPUImageRenderFilter::create("blur", std::string(program));
        node->setUniform("blurRadius", list({0.5}));
        EXPECT_EQ(run(node, {input}), original) << program;
    }
    // "JFAVoronoi" draws with zero neighbour offsets and returns its input.
    EXPECT_EQ(run(GPUImageRenderFilter::create("jfa", std::string("JFAVoronoi")), {input}),
              original);

    // toon with 10 levels: 0.44 → 0.4 and 0.46 → 0.5 (bytes 112 and 117).
    auto toon = run(GPUImageRenderFilter::create("toon", std::string("toon")),
                    {solid(2, 2, {112, 117, 0, 255})});
    // 112/255 ≈ 0.439 quantises to 0.4, and 0.4 × 255 = 102; 117/255 ≈ 0.459 goes to 0.5, and 0.5
    // × 255 = 127.5, which rounds to 128.
    EXPECT_EQ(toon[0], 102);
    EXPECT_EQ(toon[1], 128);

    // cgacolorspace: grey is as near cyan as magenta, and cyan wins.
    auto cga = run(GPUImageRenderFilter::create("cga", std::string("cgacolorspace")),
                   {solid(3, 3, {128, 128, 128, 255})});
    // The solid input gives every texel the same colour, so only the first texel is checked.
    EXPECT_EQ((std::vector<uint8_t>(cga.begin(), cga.begin() + 4)),
              (std::vector<uint8_t>{85, 255, 255, 255}));

    // binarization: a grey equal to the threshold is white.
    auto binary = GPUImageRenderFilter::create("binary", std::string("binarization"));
    // With a black input and threshold 0, grey and threshold are both 0, so only the equal case is
    // tested.
    binary->setUniform("threshold", list({0.0}));
    EXPECT_EQ(run(binary, {solid(2, 2, {0, 0, 0, 255})})[0], 255);
}

TEST_F(FilterTest, DiffuseBlurMovesEachSampleUpToDistanceTexelsTowardPositiveXAndY) {
    // A ramp along x: every result lies between its own column and the
    // column `distance` texels further on.
    const int width = 64, height = 16;
    // Red rises 4 per column (0 to 252) and green 16 per row (0 to 240), so neither channel wraps
    // a byte and a shift of k texels changes red by 4k.
    std::vector<uint8_t> bytes(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = bytes.data() + (size_t(y) * width + x) * 4;
            p[0] = uint8_t(x * 4);
            p[1] = uint8_t(y * 16);
            p[2] = 0;
            p[3] = 255;
        }
    auto input =
        GPUImageRenderFramebuffer::framebufferWithData(bytes, {double(width), double(height)});
    auto node = GPUImageRenderFilter::create("diffuse", std::string("diffuseBlur"));
    node->setUniform("distance", list({10.0}));
    const auto out = run(node, {input});
    int moved = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = out.data() + (size_t(y) * width + x) * 4;
            // The + 1 on each bound absorbs 8-bit rounding; for example, at x = 60 with distance
            // 10 the column limit clamps to 63, so red must lie in 239..253.
            EXPECT_GE(p[0] + 1, x * 4);
            EXPECT_LE(p[0], std::min(width - 1, x + 10) * 4 + 1);
            EXPECT_GE(p[1] + 1, y * 16);
            EXPECT_LE(p[1], std::min(height - 1, y + 10) * 16 + 1);
            // Counts texels whose red moved by more than half a column, that is, more than two
            // steps above their own value.
            if (p[0] > x * 4 + 2) ++moved;
        }
    // More than half the texels must move, so an effect that samples in place would pass the
    // bounds above but fail here.
    EXPECT_GT(moved, width * height / 2);
    node->setUniform("distance", list({0.0}));
    // Distance 0 must give back the input byte for byte, with no drift from filtering.
    EXPECT_EQ(run(node, {input}), bytes);
}

TEST_F(FilterTest, SamplerIUsesTextureUnitIPlusOne) {
    auto node = GPUImageRenderFilter::create("smooth", std::string("faceSmooth"));
    auto first = distinct(4, 4, 1), second = distinct(4, 4, 2);
    run(node, {first, second});
    GLint bound = 0;
    // Sampler 0's texture is expected on unit 1 and sampler 1's on unit 2.
    glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), first->texture());
    glActiveTexture(GL_TEXTURE2);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), second->texture());
    GLint unit = 0;
    // The sampler uniform itself must name unit 2; otherwise the shader would read the wrong
    // texture even with the binding right.
    glGetUniformiv(node->program()->program(),
                   node->program()->locationOfUniform("inputImageTexture2"), &unit);
    EXPECT_EQ(unit, 2);
    // Restores unit 0 as the active unit for later GL calls in the shared context.
    glActiveTexture(GL_TEXTURE0);
    // These expectations map index 9 to GL_TEXTURE9, and both 0 and 10, which lie outside 1..9, to
    // GL_TEXTURE1.
    EXPECT_EQ(GPUImageRenderFilter::getAvaliGLTextureForIndex(9), GLenum(GL_TEXTURE9));
    EXPECT_EQ(GPUImageRenderFilter::getAvaliGLTextureForIndex(0), GLenum(GL_TEXTURE1));
    EXPECT_EQ(GPUImageRenderFilter::getAvaliGLTextureForIndex(10), GLenum(GL_TEXTURE1));
}

TEST_F(FilterTest, AStreamRunsWhenInputsPlusFixedImagesEqualTheSamplers) {
    auto consumer = GPUImageRenderFilter::create("consumer", std::string("voronoiConsumer"));
    EXPECT_TRUE(consumer->isReadyForSteam(3) == false);
    // One input is enough for a pass here; by the test's name, fixed images fill the remaining
    // samplers.
    consumer->processInput(distinct(8, 8), 0, 0);
    EXPECT_EQ(consumer->passCount(), 1);
    // A second input at the image's position overfills the stream.
    consumer->setInputFramebuffer(distinct(8, 8), 0, 0);
    // After setInputFramebuffer placed an input without drawing, this second input gives more
    // framebuffers than samplers, so no second pass runs.
    consumer->processInput(distinct(8, 8), 0, 1);
    EXPECT_EQ(consumer->passCount(), 1);
    EXPECT_FALSE(consumer->isReadyForSteam(0));

    auto blend = GPUImageRenderFilter::create("blend", std::string("waterblack"));
    // waterblack draws only with two inputs: the first is held for stream 0, and the second
    // completes the set, draws, and lets the held framebuffer go.
    blend->processInput(distinct(8, 8), 0, 0);
    EXPECT_EQ(blend->passCount(), 0);
    EXPECT_NE(blend->getFramebufferForStream(0, 0), nullptr);
    blend->processInput(distinct(8, 8), 0, 1);
    EXPECT_EQ(blend->passCount(), 1);
    EXPECT_EQ(blend->getFramebufferForStream(0, 0), nullptr);
}

TEST_F(FilterTest, ScaleIsRelativeToTheOriginSizeAndTexelSizesFollowTheInput) {
    auto half = GPUImageRenderFilter::create("half", std::string("sharpen"));
    auto full = GPUImageRenderFilter::create("full", std::string("sharpen"));
    // Half scale is set on the upstream node only; the downstream node must size from originSize,
    // giving 1000×800 rather than half of 500×400.
    half->setScale(0.5, 0);
    half->connectToFilter(full, 0, 0, 0);
    full->setOutput(GPUImageRenderOutput::kFramebuffer, 0);
    half->setOutput(GPUImageRenderOutput::kFramebuffer, 0);
    auto input = GPUImageRenderFramebuffer::framebufferWithSize({1000, 800});
    // Processing half also runs full through the connection, so both outputs exist after this
    // single call.
    half->processInput(input, 0, 0);
    auto halfOut = half->getOutput()->getFramebuffer();
    EXPECT_EQ(halfOut->size().width, 500);
    EXPECT_EQ(halfOut->size().height, 400);
    EXPECT_EQ(halfOut->originSize().width, 1000);
    EXPECT_EQ(halfOut->originSize().height, 800);
    auto fullOut = full->getOutput()->getFramebuffer();
    EXPECT_EQ(fullOut->size().width, 1000);
    EXPECT_EQ(fullOut->size().height, 800);

    // "texelWidth" after a 1000-pixel input: stored and drawn (the nodes
    // share the GL program, so read it right after the one pass).
    auto alone = GPUImageRenderFilter::create("alone", std::string("sharpen"));
    alone->processInput(input, 0, 0);
    // The stored texelWidth is 1 / 1000 = 0.001 for the 1000-pixel-wide input.
    EXPECT_DOUBLE_EQ(alone->uniformWithName("texelWidth")->datas()->front().doubleValue().value(),
                     0.001);
    GLfloat drawn = 0;
    // Reading from GL shows the stored value was also uploaded; this is done right away because a
    // later pass by another node on the same program could overwrite it.
    glGetUniformfv(alone->program()->program(), alone->program()->locationOfUniform("texelWidth"),
                   &drawn);
    EXPECT_FLOAT_EQ(drawn, 0.001f);
}

TEST_F(FilterTest, IterationsDrawAgainAndOnlyTheFirstReachesTheCallersFramebuffer) {
    auto node = GPUImageRenderFilter::create("invert", std::string("colorInvert"));
    // Two iterations add two passes to the first, hence a pass count of 3.
    node->setIteraNum(2);
    auto target = GPUImageRenderFramebuffer::framebufferWithSize({4, 4});
    node->setOutputFramebuffer(target);
    node->setOutput(GPUImageRenderOutput::kFramebuffer | GPUImageRenderOutput::kPixels, 0);
    node->processInput(solid(4, 4, {10, 20, 30, 255}), 0, 0);
    EXPECT_EQ(node->passCount(), 3);
    auto output = node->getOutput();
    // The last iteration lands in a framebuffer the node owns, not in the caller's target, which
    // keeps only the first pass; an odd number of inversions of 10 gives 245 either way.
    EXPECT_NE(output->framebuffer(), target);
    EXPECT_EQ(fxtest::readPixels(*target)[0], 245); // one inversion
    EXPECT_EQ(output->pixels()[0], 245);            // three inversions
    EXPECT_EQ(fxtest::readPixels(*output->framebuffer())[0], 245);
}

TEST_F(FilterTest, ACallersFramebufferIsUsedOnlyAtTheOutputSize) {
    auto node = GPUImageRenderFilter::create("copy", std::string("passthrough"));
    auto wrong = solid(5, 5, {9, 9, 9, 9});
    // A 5×5 target does not match the 4×4 output, so it must come back untouched, every byte still
    // 9.
    node->setOutputFramebuffer(wrong);
    node->processInput(solid(4, 4, {200, 100, 50, 255}), 0, 0);
    EXPECT_EQ(fxtest::readPixels(*wrong), std::vector<uint8_t>(5 * 5 * 4, 9));

    auto right = solid(4, 4, {9, 9, 9, 9});
    node->setOutputFramebuffer(right);
    // With a zero background and a transparent input, the right-sized target, filled with 9s,
    // reads all zeros only if it was actually cleared and drawn.
    node->setBackground(0, 0, 0, 0);
    node->processInput(solid(4, 4, {0, 0, 0, 0}), 0, 0);
    EXPECT_EQ(fxtest::readPixels(*right), std::vector<uint8_t>(4 * 4 * 4, 0));
}

TEST_F(FilterTest, AnInputThatIsAlsoTheTargetGivesTheEffectOfTheOriginalPixels) {
    auto shared = distinct(6, 5);
    const auto before = fxtest::readPixels(*shared);
    auto node = GPUImageRenderFilter::create("invert", std::string("colorInvert"));
    // Input and target are the same framebuffer; the result must still be computed from the pixels
    // as they were before the draw.
    node->setOutputFramebuffer(shared);
    node->processInput(shared, 0, 0);
    const auto after = fxtest::readPixels(*shared);
    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(after[i], i % 4 == 3 ? before[i] : 255 - before[i]) << "byte " << i;
}

TEST_F(FilterTest, NodesLeaveBlendingOnAndTheScissorTestOff) {
    auto node = GPUImageRenderFilter::create("gray", std::string("gray"));
    run(node, {distinct(4, 4)});
    // Checked after a pass because every later test inherits this state through the shared
    // context.
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(FilterTest, OneConnectionPerStreamPairAndOutputRequestsCombine) {
    auto node = GPUImageRenderFilter::create("a", std::string("gray"));
    auto b = GPUImageRenderFilter::create("b", std::string("gray"));
    auto c = GPUImageRenderFilter::create("c", std::string("gray"));
    node->connectToFilter(b, 0, 0, 0);
    node->connectToFilter(c, 0, 0, 1);
    node->connectToFilter(c, 0, 1, 0);
    // The three calls leave only two connections, and the first one listed is c's link at sampler
    // 1.
    ASSERT_EQ(node->connections().size(), 2u);
    EXPECT_EQ(node->connections()[0].filter, c);
    EXPECT_EQ(node->connections()[0].toSamplerIndex, 1);

    node->setOutput(GPUImageRenderOutput::kPixels, 0);
    // A second request on the same stream merges into the first: the pixels and image bits combine
    // to 3 rather than adding a second output.
    node->setOutput(GPUImageRenderOutput::kImage, 0);
    ASSERT_EQ(node->outputs().size(), 1u);
    EXPECT_EQ(node->outputs()[0]->bits(), 3);
    node->processInput(distinct(3, 2), 0, 0);
    auto output = node->getOutput();
    EXPECT_EQ(output->pixels().size(), size_t(3 * 2 * 4));
    ASSERT_NE(output->image(), nullptr);
    EXPECT_EQ(output->image()->pixelWidth(), 3);
    EXPECT_EQ(output->size().height, 2);
    // getOutput hands the result over and clears the requests, so a second call answers null.
    EXPECT_TRUE(node->outputs().empty());
    EXPECT_EQ(node->getOutput(), nullptr);
}

TEST_F(FilterTest, UnknownProgramsDrawAsPassthroughAndEmptyListsAreNeverSet) {
    auto node = GPUImageRenderFilter::create("odd", std::string("noSuchProgram"));
    // Unknown names fall back to the passthrough program, so the output equals the input.
    EXPECT_EQ(node->program()->name(), "passthrough");
    auto input = distinct(3, 3);
    EXPECT_EQ(run(node, {input}), fxtest::readPixels(*input));

    // An empty list leaves the uniform at GL's initial 0: contrast 0 gives grey.
    auto contrast = GPUImageRenderFilter::create("flat", std::string("contrast"));
    contrast->setUniform("contrast", std::make_shared<EffectNumberList>());
    const auto flat = run(contrast, {distinct(2, 2)});
    EXPECT_NEAR(flat[0], 128, 1);
    // Byte 5 is the green channel of the second texel, so more than one texel and channel must
    // come out grey.
    EXPECT_NEAR(flat[5], 128, 1);
}

TEST_F(FilterTest, InPlaceValueChangesFollowComponentsAndStreams) {
    auto node = GPUImageRenderFilter::create("colour", std::string("areaColor"));
    // datas() is taken before any write, to show that changes go into this same list object.
    auto colour = node->uniformWithName("color");
    auto shared = colour->datas();
    node->setUniformValue("color", sys::Value(0.1), std::nullopt, std::nullopt);
    EXPECT_EQ((*shared)[0], sys::Value(0.1));
    // Components 1 and 3 are written; 7 and −1 lie outside the four-element list and change
    // nothing, so element 2 keeps its 0.2.
    node->setUniformValue("color", sys::Value(0.9), std::vector<int64_t>{1, 3, 7, -1},
                          std::nullopt);
    EXPECT_EQ(*shared, (EffectNumberList{0.1, 0.9, 0.2, 0.9}));
    // Values written from component 2 fill elements 2 and 3; the third value, past the end, is
    // dropped.
    node->setUniformValues("color", {sys::Value(0.5), sys::Value(0.6), sys::Value(0.7)},
                           std::vector<int64_t>{2}, std::nullopt);
    EXPECT_EQ(*shared, (EffectNumberList{0.1, 0.9, 0.5, 0.6}));
    // With no components given, values are written starting at component 0.
    node->setUniformValues("color", {sys::Value(1.0)}, std::nullopt, std::nullopt);
    EXPECT_EQ((*shared)[0], sys::Value(1.0));

    // Streams get their own lists, copied from the default on first write.
    node->setUniformValue("color", sys::Value(0.0), std::nullopt, std::vector<int64_t>{2});
    // The stream write leaves the default list's 1.0 in place; the stream's own list is keyed by
    // the string "2".
    EXPECT_EQ((*shared)[0], sys::Value(1.0));
    ASSERT_TRUE(colour->streamDatas().has_value());
    EXPECT_EQ((*colour->streamDatas()->at("2"))[0], sys::Value(0.0));
    // Unknown names are ignored.
    node->setUniformValue("nothing", sys::Value(1.0), std::nullopt, std::nullopt);
    node->setUniform("nothing", std::make_shared<EffectNumberList>());
}

TEST_F(FilterTest, PerStreamValuesDrawEachStreamWithItsOwn) {
    auto node = GPUImageRenderFilter::create("contrast", std::string("contrast"));
    // The stream value is set before the default, and setting the default afterwards must not
    // overwrite it.
    node->setUniformStream("contrast", 1, list({0.0}));
    node->setUniform("contrast", list({1.0}));
    node->setOutput(GPUImageRenderOutput::kPixels, 0);
    node->setOutput(GPUImageRenderOutput::kPixels, 1);
    auto input = solid(2, 2, {200, 60, 30, 255});
    node->processInput(input, 0, 0);
    // Stream 0 draws with contrast 1, keeping red at 200; stream 1 draws with contrast 0, giving
    // grey.
    EXPECT_EQ(node->outputs()[0]->pixels()[0], 200);
    node->processInput(input, 1, 0);
    EXPECT_NEAR(node->outputs()[1]->pixels()[0], 128, 1);
}

TEST_F(FilterTest, StoredVertexDataAndFixedSamplerImagesReplaceTheDefaults) {
    // Vertex data of the left half only: the right half keeps the clear colour.
    auto node = GPUImageRenderFilter::create("half", std::string("passthrough"));
    // Four vertices of four floats each, (x, y, z, w), with x only from −1 to 0, so the strip
    // covers the left half of clip space.
    node->setAttribute("position", list({-1, -1, 0, 1, 0, -1, 0, 1, -1, 1, 0, 1, 0, 1, 0, 1}));
    node->setBackgroundColor(gfx::Color(0, 0, 1, 1));
    auto out = run(node, {solid(4, 2, {255, 0, 0, 255})});
    // On the 4×2 output, texel 0 lies in the drawn left half; bytes 12..15 are texel 3, in the
    // undrawn right half that shows the blue clear colour.
    EXPECT_EQ((std::vector<uint8_t>(out.begin(), out.begin() + 4)),
              (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ((std::vector<uint8_t>(out.begin() + 12, out.begin() + 16)),
              (std::vector<uint8_t>{0, 0, 255, 255}));
    node->setBackgroundColor(std::nullopt);
    // Clearing the optional background colour answers transparent black.
    EXPECT_EQ(node->background(), (std::array<double, 4>{0, 0, 0, 0}));

    // A fixed image on the second sampler makes one input enough.
    const auto path = std::filesystem::temp_directory_path() /
                      ("pentimo-sampler-" + std::to_string(::getpid()) + ".png");
    {
        // A solid green image, encoded as PNG, for the second sampler to load.
        auto png = gfx::Image::withColor(0, 1, 0)->encodePNG();
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(png.value().data()),
                   std::streamsize(png.value().size()));
    }
    auto blend = GPUImageRenderFilter::create("blend", std::string("waterblack"));
    blend->setSampler("inputImageTexture2", path.string());
    blend->setSampler("inputImageTexture2", "");
    // The empty path set after the real one leaves the loaded image in place on the node's
    // sampler.
    ASSERT_NE(blend->samplerWithName("inputImageTexture2")->framebuffer(), nullptr);
    // The node's sampler holds the image, while the program's own sampler entry stays without one.
    EXPECT_EQ(blend->program()->samplers()[1]->framebuffer(), nullptr);
    const auto blended = run(blend, {solid(2, 2, {0, 0, 0, 255})});
    // With a fixed image on sampler 1, one input is enough to draw; the check reads the first
    // texel's alpha.
    EXPECT_EQ(blended[3], 255);
    // Removes the temp PNG once the node has loaded it.
    std::filesystem::remove(path);
}

} // namespace
