// Every effect program, run by a graph node on small inputs whose texels
// all differ, against the CPU reference written from the formulas.

#include "effects/GPUImageRenderFilter.h"
#include "effects/tests/EffectReference.h"
#include "effects/tests/EffectTestSupport.h"

#include <sstream>

using fxtest::EffectTest;

namespace {

// One parameterised run: the node and the CPU reference get the same program, overrides and
// generated inputs, and are compared texel by texel. Cases are aggregate-initialised, so this
// field order is the order pixelCases() fills positionally.
struct PixelCase {
    std::string program;
    fxref::Uniforms overrides; // set on the node and in the reference
    // The default 24×20 gives 480 texels; the same size goes to the input framebuffers and to the
    // reference images.
    int width = 24;
    int height = 20;
    // Number of generated input images; input i is made with seed i + 1, so the inputs of a two-
    // or three-input program differ.
    int inputs = 1;
    std::string label;
    // A smooth ramp for stages that sample between texels, where the
    // filter's subtexel precision would otherwise decide the result. Up to
    // 171 × 191 texels every texel is its own colour.
    bool gradient = false;
    // Passed to the reference run; the final check treats every texel outside the stride as
    // ambiguous, so with stride 97 only about one texel in 97 is compared.
    int stride = 1;
    // Largest allowed difference, in 8-bit levels, on any one channel of a decided texel.
    int tolerance = 1;
};

// Integer ramps: red 40..210 across x, green 30..220 down y, blue from 20 × seed along the
// diagonal. For width 24, x = 12 gives red 40 + 2040 / 23 = 128. The std::max guards keep a
// one-texel side from dividing by zero.
std::vector<uint8_t> rampPixels(int width, int height, unsigned seed) {
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = pixels.data() + (size_t(y) * width + x) * 4;
            p[0] = uint8_t(40 + 170 * x / std::max(1, width - 1));
            p[1] = uint8_t(30 + 190 * y / std::max(1, height - 1));
            // The seed only offsets blue, so the ramps of a multi-input case differ by 20 levels
            // of blue per seed step while red and green match.
            p[2] = uint8_t(20 * int(seed) + 150 * (x + y) / std::max(1, width + height - 2));
            p[3] = 255;
        }
    return pixels;
}

// Lets gtest print a failing case as its program plus its label in parentheses.
std::ostream& operator<<(std::ostream& out, const PixelCase& c) {
    return out << c.program << (c.label.empty() ? "" : " (" + c.label + ")");
}

// Wraps the override values as the node's number list; integer slots get an int32_t conversion,
// which truncates toward zero (2.5 becomes 2), others keep the value as a double.
EffectNumbers numbersOf(const std::vector<float>& values, bool integer) {
    auto list = std::make_shared<EffectNumberList>();
    for (float value : values)
        list->push_back(integer ? sys::Value(int32_t(value)) : sys::Value(double(value)));
    return list;
}

class ProgramPixelTest : public EffectTest, public ::testing::WithParamInterface<PixelCase> {
protected:
    // Runs the node; answers the GPU bytes.
    std::vector<uint8_t> runNode(const PixelCase& c,
                                 const std::vector<std::vector<uint8_t>>& bytes) {
        // A fresh node per run; the expectation below checks that the program name resolved to the
        // program asked for.
        auto node = GPUImageRenderFilter::create("test", c.program);
        EXPECT_EQ(node->program()->name(), c.program);
        for (const auto& [name, values] : c.overrides) {
            // The slot decides the number type; a name with no slot is sent as doubles.
            auto slot = node->uniformWithName(name);
            node->setUniform(name, numbersOf(values, slot && slot->isIntegerValue()));
        }
        node->setOutput(GPUImageRenderOutput::kPixels, 0);
        std::vector<GPUImageRenderFramebufferPtr> framebuffers;
        for (const auto& input : bytes)
            framebuffers.push_back(GPUImageRenderFramebuffer::framebufferWithData(
                input, {double(c.width), double(c.height)}));
        node->processInputs(framebuffers, 0);
        auto output = node->getOutput();
        // A missing output yields an empty vector, which the size assertion in the test then
        // reports as a failure.
        if (!output) return {};
        return output->getPixels();
    }
};

TEST_P(ProgramPixelTest, MatchesTheReference) {
    const PixelCase& c = GetParam();
    std::vector<std::vector<uint8_t>> bytes;
    std::vector<fxref::Image> images;
    for (int i = 0; i < c.inputs; ++i) {
        // Gradient cases get the ramp, the rest texels that all differ; each input's bytes feed
        // both the node and the reference.
        bytes.push_back(c.gradient ? rampPixels(c.width, c.height, unsigned(i + 1))
                                   : fxtest::distinctPixels(c.width, c.height, unsigned(i + 1)));
        images.push_back(fxref::Image::fromBytes(bytes.back(), c.width, c.height));
    }
    // The consumer's second sampler already holds a seed framebuffer that the node reads itself,
    // so only the reference needs it appended as a further image, at the map's own size.
    if (c.program == "voronoiConsumer") {
        auto seeds = source->programWithName("voronoiConsumer")->samplers()[1]->framebuffer();
        ASSERT_NE(seeds, nullptr);
        images.push_back(fxref::Image::fromBytes(fxtest::readPixels(*seeds), seeds->pixelWidth(),
                                                 seeds->pixelHeight()));
    }
    const auto gpu = runNode(c, bytes);
    // Four RGBA bytes per texel; any other size means the node drew at another size or not at all.
    ASSERT_EQ(gpu.size(), size_t(c.width) * c.height * 4);

    // Defaults are derived from the first image, then the case's overrides replace them by name,
    // mirroring what runNode set on the node.
    auto uniforms = fxref::defaultUniforms(c.program, images.front());
    for (const auto& [name, values] : c.overrides)
        uniforms[name] = values;
    const auto reference = fxref::run(c.program, images, uniforms, c.stride);
    const auto expected = reference.image.toBytes();
    ASSERT_EQ(expected.size(), gpu.size());

    int mismatches = 0, ambiguous = 0;
    std::ostringstream report;
    for (size_t i = 0; i < gpu.size() / 4; ++i) {
        // Texels the reference marks as near-ties, or leaves out by stride, are counted here and
        // never compared.
        if (reference.ambiguous[i]) {
            ++ambiguous;
            continue;
        }
        // The break counts a texel once however many channels miss; only the first five failing
        // texels are written to the report.
        for (size_t k = 0; k < 4; ++k)
            if (std::abs(int(gpu[i * 4 + k]) - int(expected[i * 4 + k])) > c.tolerance) {
                if (mismatches++ < 5)
                    report << " texel " << i << " channel " << k << ": GPU " << int(gpu[i * 4 + k])
                           << ", reference " << int(expected[i * 4 + k]) << ";";
                break;
            }
    }
    EXPECT_EQ(mismatches, 0) << report.str();
    // Texels the stride leaves out are taken off the ambiguous count before requiring fewer than a
    // quarter of the compared ones to be ambiguous. For kuwahara at 768×1024 with stride 97:
    // 786432 texels, 8107 compared, so fewer than 2026 may be ambiguous; at 24×20, fewer than 120
    // of 480.
    const int compared = int(gpu.size() / 4) / c.stride;
    EXPECT_LT(ambiguous - (int(gpu.size() / 4) - compared), compared / 4)
        << "too few texels decide the case";
}

// One case per program at its default uniforms, then the override cases; the list order fixes each
// case's index in its test name.
std::vector<PixelCase> pixelCases() {
    std::vector<PixelCase> cases;
    const std::vector<std::pair<std::string, int>> programs = {{"passthrough", 1},
                                                               {"sketch", 1},
                                                               {"horizGaussianBlur", 1},
                                                               {"verticalGaussianBlur", 1},
                                                               {"areaMag", 1},
                                                               {"areaColor", 1},
                                                               {"luminanceRange", 1},
                                                               {"gray", 1},
                                                               {"black", 1},
                                                               {"contrast", 1},
                                                               {"faceSmooth", 2},
                                                               {"waterblack", 2},
                                                               {"pixellation", 1},
                                                               {"sharpen", 1},
                                                               {"colorInvert", 1},
                                                               {"toon", 1},
                                                               {"posterize", 1},
                                                               {"swirl", 1},
                                                               {"vignette", 1},
                                                               {"colorBalance", 1},
                                                               {"edgeLighten", 1},
                                                               {"relie", 1},
                                                               {"scrapBlur", 1},
                                                               {"contrastEnhance", 3},
                                                               {"luminance", 1},
                                                               {"highGassianBlur", 1},
                                                               {"contrastHold", 2},
                                                               {"holdGassianBlur", 2},
                                                               {"USMSharpen", 2},
                                                               {"localBinaryPattern", 1},
                                                               {"JFAVoronoi", 1},
                                                               {"voronoiConsumer", 1},
                                                               {"expansion", 1},
                                                               {"expansionRGB", 1},
                                                               {"expansionColor", 1},
                                                               {"erosion", 1},
                                                               {"erosionRGB", 1},
                                                               {"erosionColor", 1},
                                                               {"binarization", 1},
                                                               {"bilateral", 1},
                                                               {"medianBlur", 1},
                                                               {"kuwahara", 1},
                                                               {"laplacian", 1},
                                                               {"emboss", 1},
                                                               {"convolution", 1},
                                                               {"cgacolorspace", 1},
                                                               {"halftone", 1},
                                                               {"polkaDot", 1}};
    for (const auto& [program, inputs] : programs) {
        // Fields after the label keep their defaults: ramp off, stride 1, tolerance 1.
        PixelCase c{program, {}, 24, 20, inputs, ""};
        if (program == "swirl") c.gradient = true;
        if (program == "cgacolorspace") c.width = 23, c.height = 19;
        if (program == "voronoiConsumer")
            c.width = c.height = 1024, c.gradient = true, c.stride = 7;
        if (program == "kuwahara") c.width = 768, c.height = 1024, c.stride = 97;
        cases.push_back(c);
    }
    // Values the effects and sliders set, and the edges of the formulas.
    cases.push_back({"horizGaussianBlur", {{"blurRadius", {15}}}, 40, 12, 1, "slider"});
    cases.push_back({"verticalGaussianBlur", {{"blurRadius", {24}}}, 12, 40, 1, "slider maximum"});
    cases.push_back({"sharpen", {{"sharpness", {0}}}, 24, 20, 1, "sharpness 0"});
    cases.push_back({"pixellation", {{"numPixel", {4}}}, 24, 20, 1, "small cells"});
    cases.push_back({"toon", {{"quantizationLevels", {4}}}, 24, 20, 1, "four levels"});
    // The trailing true sets the ramp, as for the default swirl case.
    cases.push_back({"swirl", {{"angle", {0.3f}}, {"radius", {0.8f}}}, 24, 20, 1, "mild", true});
    // The trailing positional fields are ramp off, stride 1 and tolerance 2, so this case accepts
    // channels two levels off.
    cases.push_back({"colorBalance",
                     {{"shadowsShift", {0.3f, -0.2f, 0.1f}},
                      {"midtonesShift", {-0.1f, 0.4f, 0}},
                      {"highlightsShift", {0.2f, 0, -0.3f}}},
                     24,
                     20,
                     1,
                     "shifted",
                     false,
                     1,
                     2});
    // (Medium precision: the colour round trip through HSL may differ by 2.)
    cases.push_back({"colorBalance",
                     {{"midtonesShift", {0.5f, 0, -0.5f}}, {"preserveLuminosity", {0}}},
                     24,
                     20,
                     1,
                     "without luminosity"});
    cases.push_back(
        {"expansionColor", {{"radius", {3}}, {"vertical", {1}}}, 24, 20, 1, "vertical"});
    cases.push_back(
        {"erosion", {{"radius", {10}}, {"vertical", {1}}}, 24, 30, 1, "slider maximum"});
    cases.push_back({"expansionRGB", {{"radius", {2.5f}}}, 24, 20, 1, "fractional radius"});
    cases.push_back({"bilateral", {{"radius", {15}}, {"vertical", {1}}}, 24, 20, 1, "vertical"});
    // Radius 0 at the kuwahara size, compared at stride 101 through the positional stride field.
    cases.push_back({"kuwahara", {{"radius", {0}}}, 768, 1024, 1, "radius 0", false, 101});
    cases.push_back({"emboss", {{"intensity", {3}}}, 24, 20, 1, "slider default"});
    cases.push_back({"binarization", {{"threshold", {0.3f}}}, 24, 20, 1, "low threshold"});
    cases.push_back({"halftone", {{"fractionalWidthOfPixel", {0.2f}}}, 40, 30, 1, "large cells"});
    cases.push_back({"polkaDot", {{"fractionalWidthOfPixel", {0.25f}}}, 40, 30, 1, "large cells"});
    cases.push_back({"highGassianBlur", {{"blurRadius", {8}}}, 24, 20, 1, "radius 8"});
    return cases;
}

// Labels contain spaces, which gtest rejects in parameter names, so names use the program and the
// case index; the index also tells apart repeated programs such as colorBalance.
std::string caseName(const ::testing::TestParamInfo<PixelCase>& info) {
    std::string name = info.param.program + "_" + std::to_string(info.index);
    return name;
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramPixelTest, ::testing::ValuesIn(pixelCases()), caseName);

} // namespace
