// Every project of the catalogue, run as a process from the table, against
// the reference chain built from the catalogue's description: the CPU
// reference of each node's program, with 8-bit rounding between nodes.

#include "effects/GPUImageRenderProject.h"
#include "effects/tests/EffectReference.h"
#include "effects/tests/EffectTestSupport.h"

#include <functional>
#include <sstream>

using fxtest::EffectTest;

namespace {

// Sizes on which no texel centre falls on a cell edge of the cell-based
// stages.
constexpr int kWidth = 41;
constexpr int kHeight = 33;
// "voronoiConsumer" reads its seed map texel for texel at the map's size.
constexpr int kSeedMapSize = 1024;

// One stage's 8-bit result and the texels a near-tie decides.
struct Stage {
    fxref::Image image;
    std::vector<bool> unsure;
};

Stage stage(const std::string& program, const std::vector<Stage>& inputs,
            const fxref::Uniforms& overrides = {}) {
    std::vector<fxref::Image> images;
    for (const auto& input : inputs)
        images.push_back(input.image);
    auto uniforms = fxref::defaultUniforms(program, images.front());
    for (const auto& [name, values] : overrides)
        uniforms[name] = values;
    auto result = fxref::run(program, images, uniforms);
    Stage out{fxref::Image::fromBytes(result.image.toBytes(), images.front().width,
                                      images.front().height),
              result.ambiguous};
    // An upstream near-tie may move any texel downstream.
    for (const auto& input : inputs)
        for (size_t i = 0; i < out.unsure.size(); ++i)
            if (input.unsure[i]) out.unsure[i] = true;
    return out;
}

Stage blurPair(const Stage& in, float radius) {
    return stage("verticalGaussianBlur",
                 {stage("horizGaussianBlur", {in}, {{"blurRadius", {radius}}})},
                 {{"blurRadius", {radius}}});
}

fxref::Uniforms along(float radius, bool vertical) {
    return {{"radius", {radius}}, {"vertical", {vertical ? 1.0f : 0.0f}}};
}

// What the destination and the callback receive.
struct Expected {
    std::optional<Stage> destination; // nothing: left untouched
    std::optional<Stage> delivered;   // nothing: an empty record
};

Expected same(const Stage& result) { return {result, result}; }

using Chain = std::function<Expected(const Stage&)>;

Chain single(const std::string& program, fxref::Uniforms overrides = {}) {
    return [program, overrides](const Stage& in) { return same(stage(program, {in}, overrides)); };
}

// The six projects whose every node is fed: nodes in table order, fed from
// the last, so the output node first draws the raw input alone (into the
// destination), and last the whole chain (delivered).
Chain fedTwice(std::vector<std::string> programs) {
    return [programs](const Stage& in) {
        const fxref::Uniforms none;
        Stage destination = stage(programs.back(), {in}, along(3, true));
        Stage chain = in;
        for (size_t i = 0; i < programs.size(); ++i)
            chain = stage(programs[i], {chain}, along(3, i % 2 == 1));
        return Expected{destination, chain};
    };
}

const std::map<std::string, Chain>& chains() {
    static const std::map<std::string, Chain> table = {
        {"passthrough_effect", single("passthrough")},
        {"gaussianblur_effect", [](const Stage& in) { return same(blurPair(in, 15)); }},
        {"sharpen_effect", single("sharpen", {{"sharpness", {3}}})},
        {"contrast_effect", single("contrast", {{"contrast", {3}}})},
        {"binarization", single("binarization", {{"threshold", {0.5f}}})},
        {"sketch_effect", single("sketch")},
        {"waterblack_effect",
         [](const Stage& in) {
             const Stage contrast = stage("contrast", {stage("gray", {in})});
             const Stage smooth = stage("faceSmooth", {contrast, blurPair(contrast, 8)});
             const Stage sketch = blurPair(stage("sketch", {contrast}), 8);
             return same(stage("waterblack", {smooth, sketch}));
         }},
        {"pixellation_effect", single("pixellation", {{"numPixel", {16}}})},
        {"gray_effect", single("gray")},
        {"colorInvert_effect", single("colorInvert")},
        {"smoothtoon", [](const Stage& in) { return same(stage("toon", {blurPair(in, 20)})); }},
        {"vignette_effect", single("vignette")},
        {"relie_effect", single("relie")},
        {"scrap_blur", single("scrapBlur")},
        {"bilateral",
         [](const Stage& in) {
             const Stage first = stage("bilateral", {in}, {{"radius", {15}}, {"vertical", {0}}});
             return same(stage("bilateral", {first}, {{"radius", {15}}, {"vertical", {1}}}));
         }},
        {"kuwahara", single("kuwahara", {{"radius", {15}}})},
        {"laplacian", single("laplacian")},
        {"emboss", single("emboss", {{"intensity", {3}}})},
        {"convolution", single("convolution")},
        {"cgacolorspace", single("cgacolorspace")},
        {"halftone", single("halftone")},
        {"polkadot", single("polkaDot")},
        {"colorSketch_effect",
         [](const Stage& in) {
             return same(stage("areaColor", {blurPair(stage("areaMag", {in}), 3)}));
         }},
        {"toon_effect", single("toon")},
        {"posterize_effect", single("posterize")},
        {"swirl_effect", single("swirl")},
        {"color_balance", single("colorBalance")},
        {"edge_lighten", single("edgeLighten")},
        {"contrast_enhance", [](const Stage&) { return Expected{}; }},
        {"high_contrast_hold", [](const Stage&) { return Expected{}; }},
        {"hold_gassian_blur", [](const Stage&) { return Expected{}; }},
        {"USM_Sharpen", [](const Stage&) { return Expected{}; }},
        {"local_binary_pattern", single("localBinaryPattern")},
        {"voronoiConsumer", {}}, // needs the seed image; built in the test
        {"erosion",
         [](const Stage& in) {
             return same(
                 stage("erosion", {stage("erosion", {in}, along(1, false))}, along(1, true)));
         }},
        {"expansion", fedTwice({"expansion", "expansion"})},
        {"expansionRGB", fedTwice({"expansionRGB", "expansionRGB"})},
        {"expansionColor", fedTwice({"expansionColor", "expansionColor"})},
        {"erosionColor", fedTwice({"erosionColor", "erosionColor"})},
        {"closing", fedTwice({"expansion", "expansion", "erosion", "erosion"})},
        {"opening", fedTwice({"erosion", "erosion", "expansion", "expansion"})},
        {"medianBlur",
         [](const Stage& in) {
             const Stage once = stage("medianBlur", {in});
             return Expected{once, stage("medianBlur", {stage("medianBlur", {once})})};
         }},
    };
    return table;
}

// Stages that sample far between texels get a smooth ramp (see the
// program tests); the rest get texels that all differ.
bool wantsRamp(const std::string& project) {
    return project == "swirl_effect" || project == "voronoiConsumer";
}

std::vector<uint8_t> ramp(int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = pixels.data() + (size_t(y) * width + x) * 4;
            p[0] = uint8_t(40 + 170 * x / (width - 1));
            p[1] = uint8_t(30 + 190 * y / (height - 1));
            p[2] = uint8_t(20 + 150 * (x + y) / (width + height - 2));
            p[3] = 255;
        }
    return pixels;
}

// Every decided texel within 2/255, and at most 1% of them beyond 1/255:
// the filter's 1/256 subtexel precision, multiplied by the gain of a
// sharpening stage or carried through a chain, moves a few texels by two.
// `unpremultiplies`: the last node divides its colour by the alpha it
// makes, which magnifies the inputs' rounding by 255 / alpha; the allowance
// grows with it.
std::string compare(const std::vector<uint8_t>& gpu, const Stage& expected, int& decided,
                    bool unpremultiplies = false) {
    const auto bytes = expected.image.toBytes();
    if (gpu.size() != bytes.size()) return "sizes differ";
    std::ostringstream report;
    int beyondOne = 0, beyondTwo = 0;
    decided = 0;
    for (size_t i = 0; i < gpu.size() / 4; ++i) {
        if (expected.unsure[i]) continue;
        ++decided;
        int worst = 0;
        for (size_t k = 0; k < 4; ++k)
            worst = std::max(worst, std::abs(int(gpu[i * 4 + k]) - int(bytes[i * 4 + k])));
        const int alpha = bytes[i * 4 + 3];
        if (unpremultiplies && alpha > 0 && alpha < 255) worst = worst * alpha / 255;
        if (worst > 1) ++beyondOne;
        if (worst > 2 && beyondTwo++ < 4) {
            report << " texel " << i << ":";
            for (size_t k = 0; k < 4; ++k)
                report << " " << int(gpu[i * 4 + k]) << "/" << int(bytes[i * 4 + k]);
            report << ";";
        }
    }
    const int share = unpremultiplies ? 2 : 1; // per cent of texels a level off
    if (beyondTwo == 0 && beyondOne * 100 <= decided * share) return {};
    return std::to_string(beyondTwo) + " texels beyond 2, " + std::to_string(beyondOne) +
           " beyond 1:" + report.str();
}

class CatalogueTest : public EffectTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(CatalogueTest, MatchesTheReferenceChain) {
    const std::string& project = GetParam();
    const int width = project == "voronoiConsumer" ? kSeedMapSize : kWidth;
    const int height = project == "voronoiConsumer" ? kSeedMapSize : kHeight;
    const auto bytes =
        wantsRamp(project) ? ramp(width, height) : fxtest::distinctPixels(width, height, 7);
    const Stage input{fxref::Image::fromBytes(bytes, width, height),
                      std::vector<bool>(size_t(width) * height, false)};

    Expected expected;
    if (project == "diffuse_blur") {
    } else if (project == "voronoiConsumer") {
        auto seeds = source->programWithName("voronoiConsumer")->samplers()[1]->framebuffer();
        const Stage seedStage{fxref::Image::fromBytes(fxtest::readPixels(*seeds),
                                                      seeds->pixelWidth(), seeds->pixelHeight()),
                              std::vector<bool>(size_t(width) * height, false)};
        expected = same(stage("voronoiConsumer", {stage("JFAVoronoi", {input}), seedStage}));
    } else {
        expected = chains().at(project)(input);
    }

    auto process = GPUImageRenderProject::createAdjustProcessWithName(project);
    ASSERT_NE(process, nullptr);
    const std::vector<uint8_t> marker(bytes.size(), 77);
    const gfx::Size size(width, height);
    auto destination = GPUImageRenderFramebuffer::framebufferWithData(marker, size);
    GPUImageRenderProcess::Inputs inputs{
        GPUImageRenderFramebuffer::framebufferWithData(bytes, size)};
    std::vector<uint8_t> delivered;
    bool called = false;
    process->processFramebuffers(
        inputs,
        [&](std::vector<uint8_t> pixels) {
            delivered = std::move(pixels);
            called = true;
        },
        nullptr, nullptr, destination);
    ASSERT_TRUE(called);

    const auto drawn = fxtest::readPixels(*destination);
    if (project == "diffuse_blur") {
        // Random displacements: checked by their properties in the node
        // tests; here the graph delivers what it drew, and it moved.
        EXPECT_EQ(drawn, delivered);
        EXPECT_NE(drawn, bytes);
        return;
    }
    const bool unpremultiplies = project == "waterblack_effect";
    int decided = 0;
    if (expected.destination) {
        EXPECT_EQ(compare(drawn, *expected.destination, decided, unpremultiplies), "")
            << "destination";
        EXPECT_GT(decided, width * height / 2) << "too few texels decide the destination";
    } else {
        EXPECT_EQ(drawn, marker) << "the destination was drawn into";
    }
    if (expected.delivered) {
        EXPECT_EQ(compare(delivered, *expected.delivered, decided, unpremultiplies), "")
            << "delivered";
        EXPECT_GT(decided, width * height / 2) << "too few texels decide the result";
    } else {
        EXPECT_TRUE(delivered.empty());
    }
}

std::vector<std::string> catalogueProjects() {
    std::vector<std::string> names;
    for (const auto& [name, chain] : chains())
        names.push_back(name);
    names.push_back("diffuse_blur");
    return names;
}

TEST(CatalogueListTest, EveryProjectHasAChain) { EXPECT_EQ(catalogueProjects().size(), 43u); }

INSTANTIATE_TEST_SUITE_P(Projects, CatalogueTest, ::testing::ValuesIn(catalogueProjects()),
                         [](const auto& info) { return info.param; });

} // namespace
