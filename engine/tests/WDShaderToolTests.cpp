/*
 * Exercises the shared shader tool that the GL fixture provides as `tool`. The tool builds its
 * registry of named GL programs from the built-in program table plus an added table, or from a
 * table file in the resources folder. Programs and their source strings are looked up by name,
 * with attributes bound in list order. The tool also reports build failures on stderr, makes
 * cleared textures and loads the grain and oil images. Tests that change the registry, the
 * resources override, the cached grain or the Documents oil folder hold a guard whose destructor
 * puts that back, so later tests see the built-in state even after a failed assertion.
 */
#include "GLTestSupport.h"

#include "engine/ShaderBuild.h"
#include "engine/shaders/AddedPrograms.h"
#include "engine/shaders/ProgramTable.h"
#include "platform/sys/Log.h"
#include "platform/sys/Paths.h"

#include <filesystem>
#include <fstream>

namespace {

using gltest::GLTest;

using WDShaderToolGL = GLTest;

// The registry's programs: the table's seventy and the one added beyond it.
constexpr size_t kRegistryPrograms = 71;

// Builds the registry anew at the end of a test that changed it.
struct RebuiltRegistry {
    // The tool whose registry is rebuilt; it must outlive the guard.
    WDShaderTool& tool;
    // Reloads the full built-in registry whenever the guard leaves scope, including after a fatal
    // assertion returns early.
    ~RebuiltRegistry() { tool.loadShaders(); }
};

// Puts back, at the end of a test, what the test changed in the shared
// tool's surroundings: the oil images copied into Documents once a run
// (set aside at the start), the resources folder and the cached grain.
class KeptOilFolder {
public:
    // Removes any stale set-aside copy, then renames the folder to the same path plus ".kept".
    // Errors are ignored, so a folder that does not exist yet is no failure.
    explicit KeptOilFolder(std::filesystem::path folder)
        : folder_(std::move(folder)), kept_(folder_.string() + ".kept") {
        std::error_code ignored;
        std::filesystem::remove_all(kept_, ignored);
        std::filesystem::rename(folder_, kept_, ignored);
    }
    // Deletes whatever the test left at the folder's path, then moves the kept copy back if there
    // was one.
    ~KeptOilFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        if (std::filesystem::exists(kept_, ignored))
            std::filesystem::rename(kept_, folder_, ignored);
    }
    KeptOilFolder(const KeptOilFolder&) = delete;
    KeptOilFolder& operator=(const KeptOilFolder&) = delete;

private:
    std::filesystem::path folder_, kept_;
};

class BundledGrain {
public:
    explicit BundledGrain(WDShaderTool& tool) : tool_(tool) {}
    // Drops the resources override and the cached grain texture, so a later grainTex() loads from
    // the bundled resources again.
    ~BundledGrain() {
        sys::Paths::setResourcesOverride(std::nullopt);
        tool_.setGrainTex(nullptr);
    }
    BundledGrain(const BundledGrain&) = delete;
    BundledGrain& operator=(const BundledGrain&) = delete;

private:
    WDShaderTool& tool_;
};

// Every entry of both tables must resolve to a program with a nonzero GL name, and the registry
// holds 71 programs and 71 source-string records.
TEST_F(WDShaderToolGL, EveryProgramOfTheTableCompilesAndLinks) {
    auto table = parseProgramTable(builtInProgramTableText());
    ASSERT_TRUE(table.ok());
    auto added = parseProgramTable(addedProgramTableText());
    ASSERT_TRUE(added.ok());
    EXPECT_EQ(tool->shaders().size(), kRegistryPrograms);
    EXPECT_EQ(tool->shaderStrs().size(), kRegistryPrograms);
    for (const auto* programs : {&table.value(), &added.value()})
        for (const auto& entry : *programs) {
            auto shader = tool->getShader(entry.name);
            ASSERT_NE(shader, nullptr) << entry.name;
            EXPECT_NE(shader->program(), 0u);
        }
}

// The flattening's blend over clear pixels is built with the table's
// programs, when the registry is, and looked up as they are.
TEST_F(WDShaderToolGL, TheFlatteningBlendIsAProgramOfTheRegistry) {
    // The added program is reached by name like the table's, and its fragment source mentions
    // "backdrop".
    const auto program = tool->getShader("flattenOverClear");
    ASSERT_NE(program, nullptr);
    EXPECT_NE(program->program(), 0u);
    ASSERT_NE(tool->getShaderStr("flattenOverClear"), nullptr);
    EXPECT_NE(tool->getShaderStr("flattenOverClear")->fragmentStr().find("backdrop"),
              std::string::npos);
}

// An added program that does not build is logged as a program of the table
// is, and leaves no program of its name; the others stand.
TEST_F(WDShaderToolGL, AnAddedProgramThatDoesNotBuildIsLoggedAsTheTablesAre) {
    // Declared first, so its destructor rebuilds the registry after this test removes a program.
    RebuiltRegistry rebuilt{*tool};
    ShaderSourceMap sources = addedProgramSources();
    // Only the added program's fragment source is made invalid; the vertex source it pairs with is
    // untouched.
    sources["kFlattenOverClearFragmentShader"] = "void main() { this is not GLSL }";
    testing::internal::CaptureStderr();
    // The failure is logged as "Shader error:<fragment>-<vertex>". Only flattenOverClear is lost,
    // so the registry drops from 71 to 70 and "blit" is still found.
    tool->addShadersFromTable(addedProgramTableText(), sources);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "Shader error:kFlattenOverClearFragmentShader-kBlitVertexShader"),
              std::string::npos);
    EXPECT_EQ(tool->getShader("flattenOverClear"), nullptr);
    EXPECT_NE(tool->getShader("blit"), nullptr);
    EXPECT_EQ(tool->shaders().size(), kRegistryPrograms - 1);
}

// "grain-merge" keeps the compilable text of the blit vertex source and its own fragment source.
// Unknown names give null from both lookups. getShaderStrings leaves its output strings unchanged
// for an unknown name.
TEST_F(WDShaderToolGL, LooksProgramsUpByName) {
    auto strings = tool->getShaderStr("grain-merge");
    ASSERT_NE(strings, nullptr);
    const auto& sources = builtInShaderSources();
    EXPECT_EQ(strings->vertexStr(), compilableShaderText(sources.at("kBlitVertexShader")));
    EXPECT_EQ(strings->fragmentStr(),
              compilableShaderText(sources.at("kGrainMergeFragmentShader")));
    EXPECT_NE(tool->getShader("grain-merge"), nullptr);

    EXPECT_EQ(tool->getShader("no-such-program"), nullptr);
    EXPECT_EQ(tool->getShaderStr("no-such-program"), nullptr);
    std::string vertex = "kept", fragment = "kept";
    tool->getShaderStrings("no-such-program", vertex, fragment);
    EXPECT_EQ(vertex, "kept");
    // "blit" shares the blit vertex source with "grain-merge", so the vertex strings are equal.
    tool->getShaderStrings("blit", vertex, fragment);
    EXPECT_EQ(vertex, strings->vertexStr());
}

// The brush program's attributes get GL locations 0, 1, 2 in declaration order. The tool's uniform
// locations equal the ones GL reports.
TEST_F(WDShaderToolGL, AttributesAreBoundInDeclarationOrder) {
    auto brush = tool->getShader("brush");
    ASSERT_NE(brush, nullptr);
    const GLuint program = brush->program();
    EXPECT_EQ(glGetAttribLocation(program, "inPosition"), 0);
    EXPECT_EQ(glGetAttribLocation(program, "inTexcoord"), 1);
    EXPECT_EQ(glGetAttribLocation(program, "alpha"), 2);
    EXPECT_EQ(brush->locationForAttribute("alpha"), 2u);

    auto texture = brush->propertyForName("texture");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->type(), WDShaderProperty::kSamplerType);
    EXPECT_EQ(brush->locationForUniform("texture"),
              uint32_t(glGetUniformLocation(program, "texture")));
    EXPECT_EQ(brush->locationForUniform("modelViewProjectionMatrix"),
              uint32_t(glGetUniformLocation(program, "modelViewProjectionMatrix")));
}

// The context is made once: a second createContext keeps the same one. Blending is on and the
// depth, stencil and dither tests are off.
TEST_F(WDShaderToolGL, ContextHasBlendingOnAndTestsOff) {
    auto context = tool->context();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(tool->context(), context);
    tool->createContext();
    EXPECT_EQ(tool->context(), context);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_FALSE(glIsEnabled(GL_DITHER));
}

TEST_F(WDShaderToolGL, DamagedTablesAndMissingSourcesLeaveOthersIntact) {
    testing::internal::CaptureStderr();
    // Text that does not parse fails at step 0 and leaves the 71-program registry as it was.
    tool->loadShadersFromTable("{not json", builtInShaderSources());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Shader Build Fail! Step 0."),
              std::string::npos);
    EXPECT_EQ(tool->shaders().size(), kRegistryPrograms);

    ShaderSourceMap sources = builtInShaderSources();
    sources["kBrokenFragmentShader"] = "void main() { this is not GLSL }";
    testing::internal::CaptureStderr();
    // Table names map to source keys such as "missing" to kMissingFragmentShader. A missing source
    // drops its program. A failed compile drops the program but keeps its source strings. "blit"
    // is built normally.
    tool->loadShadersFromTable(R"({"blit": {"vertex": "blit"; "fragment": "blit"};
        "lost": {"vertex": "blit"; "fragment": "missing"};
        "broken": {"vertex": "blit"; "fragment": "broken";};})",
                               sources);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Error! kMissingFragmentShader can not found!"), std::string::npos);
    EXPECT_NE(log.find("Shader error:kBrokenFragmentShader-kBlitVertexShader"), std::string::npos);
    EXPECT_NE(tool->getShader("blit"), nullptr);
    EXPECT_EQ(tool->getShader("lost"), nullptr);
    EXPECT_EQ(tool->getShader("broken"), nullptr);
    EXPECT_NE(tool->getShaderStr("broken"), nullptr);

    // Restores the built-in registry for the tests that follow.
    tool->loadShaders();
    EXPECT_EQ(tool->shaders().size(), kRegistryPrograms);
}

TEST_F(WDShaderToolGL, TheShippedTableFileBuildsEveryProgramFromItsSourceFiles) {
    // Restores the built-in registry and the resources folder afterwards.
    struct Restore {
        WDShaderTool& tool;
        ~Restore() {
            sys::Paths::setResourcesOverride(std::nullopt);
            tool.loadShaders();
        }
    } restore{*tool};
    const auto table = parseProgramTable(builtInProgramTableText());
    ASSERT_TRUE(table.ok());
    const auto before = tool->getShader("blit");
    // Builds only the shipped table file's programs, not the added one, so the count equals the
    // table's size. "blit" comes back as a new object.
    tool->loadShadersFromFiles();
    ASSERT_EQ(tool->shaders().size(), table.value().size());
    EXPECT_NE(tool->getShader("blit"), before) << "built anew";
    for (const auto& entry : table.value()) {
        const auto shader = tool->getShader(entry.name);
        ASSERT_NE(shader, nullptr) << entry.name;
        // Bound in the order the table lists them (an attribute the program
        // does not use has no location).
        for (size_t i = 0; i < entry.attributes.size(); ++i) {
            const GLint location =
                glGetAttribLocation(shader->program(), entry.attributes[i].c_str());
            // GL gives -1 for an attribute the program does not use, so that entry is skipped
            // rather than checked against its list position.
            if (location == -1) continue;
            EXPECT_EQ(location, GLint(i)) << entry.name << " " << entry.attributes[i];
        }
    }

    // A damaged file, or none, changes nothing; a name that is not a plain
    // file name is never looked for.
    const auto folder = sys::Paths::temporary() / "shader-files";
    std::filesystem::create_directories(folder);
    // The override points at an empty folder. With no Shaders.json, and then with a damaged one,
    // the registry keeps the same "blit" object.
    sys::Paths::setResourcesOverride(folder);
    const auto kept = tool->getShader("blit");
    tool->loadShadersFromFiles();
    EXPECT_EQ(tool->getShader("blit"), kept);
    std::ofstream(folder / "Shaders.json") << "{not json";
    tool->loadShadersFromFiles();
    EXPECT_EQ(tool->getShader("blit"), kept);
    // The file parses, but "../blit" is not a plain file name. Nothing is built and the registry
    // ends empty; Restore rebuilds it.
    std::ofstream(folder / "Shaders.json")
        << R"({"outside": {"vertex": "../blit", "fragment": "blit"}})";
    tool->loadShadersFromFiles();
    EXPECT_TRUE(tool->shaders().empty());
}

TEST_F(WDShaderToolGL, GeneratedTexturesStartCleared) {
    for (bool deep : {false, true}) {
        // A null pixel pointer makes an 8 by 8 texture at both depths without a GL error.
        auto name = tool->generateTextureSizeDeepColor(nullptr, {8, 8}, deep);
        ASSERT_TRUE(name.has_value());
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        glDeleteTextures(1, &*name);
    }
    // A fresh render target reads back as all zero bytes.
    gltest::Target target(*tool, 8, 8);
    ASSERT_TRUE(target.complete());
    for (uint8_t byte : target.read())
        ASSERT_EQ(byte, 0);

    // Widths of 4097 or -1, or a NaN height, are refused. The log they write is captured only to
    // keep it out of the test output.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(tool->generateTexture(nullptr, {4097, 16}));
    EXPECT_FALSE(tool->generateTexture(nullptr, {16, std::nan("")}));
    EXPECT_FALSE(tool->generateTexture(nullptr, {-1, 16}));
    testing::internal::GetCapturedStderr();
}

// A texture made without pixels is cleared where it lives: transparent
// black even where the renderer's memory held other pixels before, and the
// caller's framebuffer, clear colour, colour mask and scissor are left as
// they were.
TEST_F(WDShaderToolGL, ATextureMadeWithoutPixelsIsClearedAndLeavesTheStateAlone) {
    // The target is filled white, and the framebuffer binding, clear colour, colour mask and
    // scissor get values other than the defaults, so any change generateTexture makes to them
    // shows.
    gltest::Target target(*tool, 16, 16);
    ASSERT_TRUE(target.complete());
    target.clear({1, 1, 1, 1});
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glClearColor(0.25f, 0.5f, 0.75f, 1);
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE);
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 2, 3, 4);
    const std::vector<uint8_t> full(16 * 16 * 4, 0xff);
    // Each round frees a texture full of 0xff bytes before making a blank one of the same size, so
    // the new texture may be given the freed memory.
    for (int round = 0; round < 3; ++round) {
        // Memory of a filled texture let go, then a new one made.
        const auto filled = tool->generateTexture(full.data(), {16, 16});
        ASSERT_TRUE(filled);
        glDeleteTextures(1, &*filled);
        const auto made = tool->generateTexture(nullptr, {16, 16});
        ASSERT_TRUE(made);
        GLint now = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &now);
        EXPECT_EQ(now, bound);
        GLfloat colour[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
        EXPECT_EQ(colour[1], 0.5f);
        GLboolean mask[4];
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        EXPECT_EQ(mask[1], GL_FALSE);
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));

        // Reads the new texture through a temporary framebuffer, then rebinds the caller's
        // framebuffer. The buffer starts at 7, so a read that did not happen cannot pass as zeros.
        GLuint reader = 0;
        glGenFramebuffers(1, &reader);
        glBindFramebuffer(GL_FRAMEBUFFER, reader);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, *made, 0);
        std::vector<uint8_t> pixels(16 * 16 * 4, 7);
        glReadPixels(0, 0, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
        glDeleteFramebuffers(1, &reader);
        glDeleteTextures(1, &*made);
        EXPECT_EQ(pixels, std::vector<uint8_t>(16 * 16 * 4, 0));
    }
    // Puts the colour mask, scissor test and clear colour back to their defaults for later tests
    // on the shared context.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
}

TEST_F(WDShaderToolGL, GrainTextureLoadsOnceTheImageExists) {
    // Restores the resources override and drops the cached grain when the test ends.
    const BundledGrain restore(*tool);
    const auto resources = sys::Paths::home() / "grain-resources";
    std::filesystem::remove_all(resources);
    std::filesystem::create_directories(resources);
    // The override points at an empty folder and the cache is dropped, so grainTex() has no image
    // to load and returns null.
    sys::Paths::setResourcesOverride(resources);
    tool->setGrainTex(nullptr);
    EXPECT_EQ(tool->grainTex(), nullptr);

    gfx::Bitmap grey(4, 4, gfx::PixelFormat::Grey8);
    grey.fill(77);
    auto png = gfx::Image(grey).encodePNG();
    ASSERT_TRUE(png.ok());
    std::ofstream(resources / "grain-small-grey.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
    // Once grain-small-grey.png exists, a grey 8-bit image is loaded as a GL_ALPHA texture and
    // cached: the second call returns the same object.
    auto grain = tool->grainTex();
    ASSERT_NE(grain, nullptr);
    EXPECT_EQ(grain->format(), GLenum(GL_ALPHA));
    EXPECT_EQ(tool->grainTex(), grain);
    sys::Paths::setResourcesOverride(std::nullopt);
}

TEST_F(WDShaderToolGL, OilResourceFolderAndImages) {
    // Sets the real oil folder aside, so the test starts with none and the original returns
    // afterwards.
    const KeptOilFolder restore(tool->dirDoc() / "OilPaintRes");
    std::filesystem::remove_all(tool->dirDoc() / "OilPaintRes");
    // With no name, the check asks whether the folder itself exists.
    EXPECT_FALSE(tool->isOilResExistWithName(std::nullopt));
    EXPECT_EQ(tool->recoverOilImageWithName("acrylic"), nullptr);

    // The success line is a debug line.
    const bool debugBefore = sys::isLogging(sys::LogLevel::Debug);
    sys::setDebugLogging(true);
    testing::internal::CaptureStderr();
    const auto folder = tool->createOilPaintResDir();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("create oil directory success!"),
              std::string::npos);
    sys::setDebugLogging(debugBefore);
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(*folder, tool->dirDoc() / "OilPaintRes");
    EXPECT_TRUE(tool->isOilResExistWithName(std::nullopt));
    EXPECT_FALSE(tool->isOilResExistWithName("acrylic"));

    // A directory named like the image does not count as an image.
    std::filesystem::create_directory(*folder / "playdoh.jpg");
    EXPECT_FALSE(tool->isOilResExistWithName("playdoh"));

    gfx::Bitmap grey(8, 8, gfx::PixelFormat::Grey8);
    grey.fill(128);
    auto jpeg = gfx::Image(grey).encodeJPEG(0.9);
    ASSERT_TRUE(jpeg.ok());
    std::ofstream(*folder / "acrylic.jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg->data()), std::streamsize(jpeg->size()));
    // A written JPEG is found by its name without the extension and loads as a grey 8-bit image.
    EXPECT_TRUE(tool->isOilResExistWithName("acrylic"));
    auto image = tool->recoverOilImageWithName("acrylic");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->format(), gfx::PixelFormat::Grey8);

    // Names that climb out with ".." are refused, even when they would lead back into the same
    // folder.
    EXPECT_FALSE(tool->isOilResExistWithName("../OilPaintRes/acrylic"));
    EXPECT_EQ(tool->recoverOilImageWithName("../Documents/OilPaintRes/acrylic"), nullptr);
    EXPECT_EQ(tool->recoverOilImageWithName("no-such-brush-image"), nullptr);
}

using ShaderBuildGL = GLTest;

// With no source the call returns 0, leaves the shader name at 0 and logs "Failed to load vertex
// shader" even for a fragment shader.
TEST_F(ShaderBuildGL, FailuresAnswerZeroAndLog) {
    GLuint shader = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(compileShaderSource(shader, GL_FRAGMENT_SHADER, std::nullopt), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Failed to load vertex shader"),
              std::string::npos);
    EXPECT_EQ(shader, 0u);

    testing::internal::CaptureStderr();
    // A compile error also returns 0 but leaves a shader object behind, so it must be deleted. The
    // log holds the compiler output and the source text.
    EXPECT_EQ(compileShaderSource(shader, GL_FRAGMENT_SHADER, "void main() { nonsense }"), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Shader compile log:"), std::string::npos);
    EXPECT_NE(log.find("shader:void main() { nonsense }"), std::string::npos);
    EXPECT_NE(shader, 0u);
    deleteShaderObjects(0, shader, 0);

    testing::internal::CaptureStderr();
    // An unreadable file logs the same load-failure line.
    EXPECT_EQ(compileShaderFile(shader, GL_FRAGMENT_SHADER, "/nonexistent/shader.fsh"), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Failed to load vertex shader"),
              std::string::npos);

    // Zero names are skipped without a GL error.
    deleteShaderObjects(0, 0, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The parsing constructor numbers the attributes it read in list order and
// binds them there: position 0, texture coordinate 1, the third 2.
TEST_F(ShaderBuildGL, ParsedAttributesTakeTheirListPositionAsIndex) {
    // The vertex source declares three attributes. The fragment source has one array uniform and
    // one sampler.
    auto shader = WDShader::createWithVertex(
        "attribute vec4 inPosition;\nattribute vec2 inTexcoord;\nattribute float alpha;\n"
        "varying float v;\nvoid main() { gl_Position = inPosition + vec4(inTexcoord, alpha, 0.0); "
        "v = alpha; }\n",
        "precision mediump float;\nuniform vec2 endpoints[2];\nuniform sampler2D texture;\n"
        "varying float v;\nvoid main() { gl_FragColor = texture2D(texture, endpoints[1]) * v; }\n");
    ASSERT_NE(shader, nullptr);
    struct Expect {
        const char* name;
        uint32_t index;
        int32_t role;
        int32_t type;
    };
    const Expect expected[] = {
        {"inPosition", 0, 1, 205}, {"inTexcoord", 1, 2, 203}, {"alpha", 2, 0, 200}};
    // Each attribute's index is its list position, and the program binds it at that same location.
    ASSERT_EQ(shader->attributes().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].name);
        const auto& attribute = shader->attributes()[i];
        EXPECT_EQ(attribute->name(), expected[i].name);
        EXPECT_EQ(attribute->index(), expected[i].index);
        EXPECT_EQ(attribute->specType(), expected[i].role);
        EXPECT_EQ(attribute->type(), expected[i].type);
        EXPECT_EQ(glGetAttribLocation(shader->program(), expected[i].name),
                  GLint(expected[i].index));
    }
    // Samplers are kept apart from uniforms, so "endpoints" is the only uniform. The sampler's
    // index is GL's uniform location for "texture".
    ASSERT_EQ(shader->uniforms().size(), 1u);
    EXPECT_EQ(shader->uniforms()[0]->name(), "endpoints");
    EXPECT_EQ(shader->uniforms()[0]->type(), 3);
    ASSERT_EQ(shader->samplers().size(), 1u);
    EXPECT_EQ(shader->samplers()[0]->name(), "texture");
    EXPECT_EQ(shader->samplers()[0]->index(),
              uint32_t(glGetUniformLocation(shader->program(), "texture")));
}

TEST_F(ShaderBuildGL, ProgramsFromNameLists) {
    const auto& sources = builtInShaderSources();
    // Built from explicit attribute and uniform name lists instead of parsing the sources.
    // Attributes are bound in list order, so "inTexcoord" gets location 1.
    auto shader =
        WDShader::createWithVertexShaderStr(compilableShaderText(sources.at("kBlitVertexShader")),
                                            compilableShaderText(sources.at("kBlitFragmentShader")),
                                            {"inPosition", "inTexcoord"}, {"texture", "opacity"});
    ASSERT_NE(shader, nullptr);
    // Listed uniforms go into a map of GL locations; a name not in the list answers 0.
    ASSERT_TRUE(shader->uniformMap().has_value());
    EXPECT_EQ(shader->uniformMap()->at("opacity"),
              glGetUniformLocation(shader->program(), "opacity"));
    EXPECT_EQ(shader->locationForUniform("not-listed"), 0u);
    EXPECT_EQ(glGetAttribLocation(shader->program(), "inTexcoord"), 1);
    ASSERT_EQ(shader->attributes().size(), 2u);
    EXPECT_EQ(shader->attributes()[0]->specType(), WDShaderProperty::kRolePosition);

    testing::internal::CaptureStderr();
    // A fragment source that does not compile gives no shader.
    EXPECT_EQ(WDShader::createWithVertex("void main() {}", "broken {"), nullptr);
    testing::internal::GetCapturedStderr();

    // Freeing the GL resources sets the program name to 0.
    shader->freeGLResources();
    EXPECT_EQ(shader->program(), 0u);
}

} // namespace
