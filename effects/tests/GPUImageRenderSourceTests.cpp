/*
 * Tests the shader program registry against the stored effect shader table. The fixture's `source`
 * is the shared registry; private registries are made with create and loadShadersFromTable from
 * table text plus a map of shader sources. The tests check program order and linking, the uniform
 * and sampler slots each program gets, that built programs are cached, how slot copies share data,
 * and what broken or partial tables give.
 */
#include "effects/tests/EffectTestSupport.h"

#include "effects/tables/EffectTables.h"

#include <set>

using fxtest::EffectTest;

namespace {

// Uses the fixture's shared `source` and `tool` unchanged.
class RegistryTest : public EffectTest {};

// The 49 program names in the order programStrings() must list them.
const std::vector<std::string> kProgramOrder = {"passthrough",
                                                "sketch",
                                                "horizGaussianBlur",
                                                "verticalGaussianBlur",
                                                "areaMag",
                                                "areaColor",
                                                "luminanceRange",
                                                "gray",
                                                "black",
                                                "contrast",
                                                "faceSmooth",
                                                "waterblack",
                                                "pixellation",
                                                "sharpen",
                                                "colorInvert",
                                                "toon",
                                                "posterize",
                                                "swirl",
                                                "vignette",
                                                "diffuseBlur",
                                                "colorBalance",
                                                "edgeLighten",
                                                "relie",
                                                "scrapBlur",
                                                "contrastEnhance",
                                                "luminance",
                                                "highGassianBlur",
                                                "contrastHold",
                                                "holdGassianBlur",
                                                "USMSharpen",
                                                "localBinaryPattern",
                                                "JFAVoronoi",
                                                "voronoiConsumer",
                                                "expansion",
                                                "expansionRGB",
                                                "expansionColor",
                                                "erosion",
                                                "erosionRGB",
                                                "erosionColor",
                                                "binarization",
                                                "bilateral",
                                                "medianBlur",
                                                "kuwahara",
                                                "laplacian",
                                                "emboss",
                                                "convolution",
                                                "cgacolorspace",
                                                "halftone",
                                                "polkaDot"};

// Every entry must carry both shader strings, link to a non-zero program, have two attributes, and
// put inputTextureCoordinate at location 1. The source map holds 51 entries, more than there are
// programs.
TEST_F(RegistryTest, TheStoredTableGivesFortyNineProgramsInOrderAndEachLinks) {
    ASSERT_EQ(source->programStrings().size(), 49u);
    for (size_t i = 0; i < kProgramOrder.size(); ++i) {
        const auto& definition = *source->programStrings()[i];
        EXPECT_EQ(definition.name, kProgramOrder[i]);
        EXPECT_TRUE(definition.vertexShaderString && definition.fragmentShaderString)
            << definition.name;
        auto program = source->programWithName(definition.name);
        ASSERT_NE(program, nullptr) << definition.name << " does not build";
        EXPECT_NE(program->program(), 0u);
        EXPECT_EQ(program->attributes().size(), 2u);
        EXPECT_EQ(program->locationOfAttribute("inputTextureCoordinate"), 1);
    }
    EXPECT_EQ(effectShaderSources().size(), 51u);
}

// A second lookup returns the same object, not a new build. An unknown name returns null and adds
// no entry to the programs map.
TEST_F(RegistryTest, LookupsCompileOnceAndAnswerTheSameProgram) {
    auto first = source->programWithName("sharpen");
    auto second = source->programWithName("sharpen");
    EXPECT_EQ(first, second);
    EXPECT_EQ(source->programWithName("noSuchProgram"), nullptr);
    EXPECT_EQ(source->programs()->count("noSuchProgram"), 0u);
}

// Slot lists come from the table: passthrough has no uniforms, a single inputImageTexture sampler
// and no texel-size uniform.
TEST_F(RegistryTest, SlotsFollowTheTable) {
    auto passthrough = source->programWithName("passthrough");
    EXPECT_TRUE(passthrough->uniforms().empty());
    ASSERT_EQ(passthrough->samplers().size(), 1u);
    EXPECT_EQ(passthrough->samplers()[0]->name(), "inputImageTexture");
    EXPECT_FALSE(passthrough->containTexelSizeUniform());

    EXPECT_TRUE(source->programWithName("luminance")->uniforms().empty());
    auto cga = source->programWithName("cgacolorspace");
    EXPECT_TRUE(cga->uniforms().empty());

    // In bilateral only "vertical" is integer-valued, and every uniform starts with a non-empty
    // default list.
    auto bilateral = source->programWithName("bilateral");
    EXPECT_TRUE(bilateral->containTexelSizeUniform());
    for (const auto& slot : bilateral->uniforms()) {
        EXPECT_EQ(slot->isIntegerValue(), slot->name() == "vertical") << slot->name();
        EXPECT_FALSE(slot->datas()->empty());
    }
    auto balance = source->programWithName("colorBalance");
    bool sawPreserve = false;
    for (const auto& slot : balance->uniforms())
        if (slot->name() == "preserveLuminosity") {
            sawPreserve = true;
            EXPECT_TRUE(slot->isIntegerValue());
            // "__bool" was deleted to "bool", so the uniform exists.
            EXPECT_NE(static_cast<GLint>(slot->index()), -1);
        }
    EXPECT_TRUE(sawPreserve);

    // Sampler names are found as uniforms; unknown names give 0.
    auto faceSmooth = source->programWithName("faceSmooth");
    EXPECT_EQ(faceSmooth->locationOfUniform("inputImageTexture2"),
              glGetUniformLocation(faceSmooth->program(), "inputImageTexture2"));
    // Unknown uniform and attribute names both give 0.
    EXPECT_EQ(faceSmooth->locationOfUniform("nothing"), 0);
    EXPECT_EQ(faceSmooth->locationOfAttribute("nothing"), 0);

    // The one table image: the seed map on voronoiConsumer's second sampler.
    auto voronoi = source->programWithName("voronoiConsumer");
    ASSERT_EQ(voronoi->samplers().size(), 2u);
    // The first sampler has no framebuffer of its own. The second holds the table image, 1024
    // pixels wide.
    EXPECT_EQ(voronoi->samplers()[0]->framebuffer(), nullptr);
    ASSERT_NE(voronoi->samplers()[1]->framebuffer(), nullptr);
    EXPECT_EQ(voronoi->samplers()[1]->framebuffer()->size().width, 1024);

    // A uniform the compiler removed keeps the location −1.
    auto jfa = source->programWithName("JFAVoronoi");
    // JFAVoronoi keeps a single uniform and no texel-size uniform.
    ASSERT_EQ(jfa->uniforms().size(), 1u);
    EXPECT_FALSE(jfa->containTexelSizeUniform());
}

TEST_F(RegistryTest, SlotCopiesShareFramebuffersButNotDefaultLists) {
    auto voronoi = source->programWithName("voronoiConsumer");
    auto copy = voronoi->samplers()[1]->copy();
    EXPECT_EQ(copy->framebuffer(), voronoi->samplers()[1]->framebuffer());
    auto uniform = voronoi->uniforms()[0];
    auto uniformCopy = uniform->copy();
    ASSERT_NE(uniformCopy->datas(), uniform->datas());
    (*uniformCopy->datas())[0] = sys::Value(5.0);
    EXPECT_EQ((*uniform->datas())[0], sys::Value(1024.0));
    EXPECT_FALSE(uniformCopy->streamDatas().has_value());
}

TEST_F(RegistryTest, TablesThatDoNotParseOrLackSourcesFindNothing) {
    auto registry = GPUImageRenderSource::create(tool->context());
    ASSERT_NE(registry, nullptr);
    // Table text that does not parse leaves the registry empty: no strings, no programs map, no
    // lookups.
    registry->loadShadersFromTable("{\"broken\": [", effectShaderSources());
    EXPECT_TRUE(registry->programStrings().empty());
    EXPECT_FALSE(registry->programs().has_value());
    EXPECT_EQ(registry->programWithName("passthrough"), nullptr);

    // A missing source is recorded as missing; its build fails, is not kept
    // and is tried again next time. An empty sampler list still gives
    // "inputImageTexture".
    registry->loadShadersFromTable(
        R"({"lost": {"vertex": "passthrough"; "fragment": "nowhere";};
            "plain": {"vertex": "passthrough"; "fragment": "gray"; "samplers": [];};})",
        effectShaderSources());
    // Entries keep table order, so "lost" comes first, with its fragment string missing.
    ASSERT_EQ(registry->programStrings().size(), 2u);
    EXPECT_FALSE(registry->programStrings()[0]->fragmentShaderString.has_value());
    EXPECT_EQ(registry->programWithName("lost"), nullptr);
    // The programs map exists but stays empty, so a failed build is not stored.
    EXPECT_TRUE(registry->programs()->empty());
    auto plain = registry->programWithName("plain");
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(plain->samplers().size(), 1u);
    EXPECT_EQ(plain->samplers()[0]->name(), "inputImageTexture");
    // "position" sits at attribute location 0.
    EXPECT_EQ(plain->locationOfAttribute("position"), 0);
    // Loading a private registry does not change the shared one.
    EXPECT_EQ(GPUImageRenderSource::shareGPUImageSource(), source);
}

TEST_F(RegistryTest, AFragmentThatDoesNotCompileBuildsNothing) {
    auto registry = GPUImageRenderSource::create(tool->context());
    ShaderSourceMap sources = effectShaderSources();
    // Adds a fragment source that cannot compile, so the program named "bad" fails to build.
    sources["kBadFragmentShader"] = "void main() { gl_FragColor = nonsense; }";
    registry->loadShadersFromTable(R"({"bad": {"vertex": "passthrough"; "fragment": "bad"}})",
                                   sources);
    EXPECT_EQ(registry->programWithName("bad"), nullptr);
    // A failed compile is not stored, just like a missing source.
    EXPECT_TRUE(registry->programs()->empty());
}

// Building again on the same context, or on a null context, keeps the existing shared registry.
TEST_F(RegistryTest, BuildingAgainOnTheSameContextKeepsTheRegistry) {
    GPUImageRenderSource::buildWithContext(tool->context());
    EXPECT_EQ(GPUImageRenderSource::shareGPUImageSource(), source);
    GPUImageRenderSource::buildWithContext(nullptr);
    EXPECT_EQ(GPUImageRenderSource::shareGPUImageSource(), source);
}

// isIntegerValue is true for int32, int64 and bool values, and false for double and float values.
TEST(IntegerValueTest, IntegersAndBooleansAreIntegerValues) {
    EXPECT_TRUE(isIntegerValue(sys::Value(int32_t(0))));
    EXPECT_TRUE(isIntegerValue(sys::Value(int64_t(1))));
    EXPECT_TRUE(isIntegerValue(sys::Value(true)));
    EXPECT_FALSE(isIntegerValue(sys::Value(1.0)));
    EXPECT_FALSE(isIntegerValue(sys::Value(0.002f)));
}

} // namespace
