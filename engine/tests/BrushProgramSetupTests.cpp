// The painting's brush set-ups: which program and blend a brush gets, which
// textures sit on its units, and how the wet state ends when another brush
// comes.

#include "PaintingTestSupport.h"
#include "StrokeTestSupport.h"

#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "document/CodedClasses.h"

namespace {

using namespace painttest;
using namespace stroketest;

// The value starts at 0, so a query the driver rejects reads as 0.
GLint currentInteger(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Switches the active unit only for the query, then sets unit 0 active again, so later GL calls in
// the test do not land on the queried unit.
GLuint boundOnUnit(int unit) {
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    const auto name = GLuint(currentInteger(GL_TEXTURE_BINDING_2D));
    glActiveTexture(GL_TEXTURE0);
    return name;
}

// Each test gets a 16×16 painting with one clear layer, which is active. The shared active state
// is reset and given a half-transparent blue paint colour (0, 0, 1, 0.5), which the colour-uniform
// checks read back.
class BrushProgramSetup : public gltest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        registerCodedClasses();
        // The reset comes before the colour is set, so a brush selected by an earlier test is not
        // still current.
        WDActiveState::resetSharedForTesting();
        WDActiveState::sharedInstance().setPaintColor(WDColor::colorWithRed(0, 0, 1, 0.5));
        painting = WDPainting::create({16, 16});
        layer = layerWith(painting, solid(16, 16, {0, 0, 0, 0}));
        painting->insertLayer(layer, 0);
        painting->activateLayerAtIndex(0);
        endTurn();
    }
    void TearDown() override {
        endTurn();
        // Resets the shared state again, so a brush this test selected does not reach the next
        // test.
        WDActiveState::resetSharedForTesting();
    }
    GLuint program(const char* name) { return painting->getShader(name)->program(); }

    std::shared_ptr<WDPainting> painting;
    std::shared_ptr<WDLayer> layer;
};

TEST_F(BrushProgramSetup, APlainBrushDrawsWithTheBrushProgramAndBlendsOver) {
    auto brush = makeBrush();
    // The blend is set to something else first, so the check below proves configureBrush set the
    // over blend itself.
    glBlendFunc(GL_ONE, GL_ZERO);
    painting->configureBrush(brush);
    EXPECT_EQ(GLuint(currentInteger(GL_CURRENT_PROGRAM)), program("brush"));
    EXPECT_EQ(currentInteger(GL_BLEND_SRC_RGB), GL_ONE);
    EXPECT_EQ(currentInteger(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(painting->currentBrush(), brush);
    EXPECT_EQ(painting->lastBrush(), brush);
    EXPECT_EQ(boundOnUnit(0), painting->brushTexture(brush)->textureName());
    // Configured again: the same stamp texture.
    const auto stamp = painting->brushTexture(brush);
    painting->configureBrush(brush);
    EXPECT_EQ(painting->brushTexture(brush), stamp);
}

TEST_F(BrushProgramSetup, WithTheDipBrushActiveOtherBrushesUseThePlainPaintColour) {
    auto dip = makeBrush();
    // With this brush selected in the shared state, the brush being configured gets the colour
    // program and the paint colour as it stands.
    dip->setBrushType(51);
    WDActiveState::sharedInstance().selectBrush(dip);
    auto brush = makeBrush();
    brush->setAlpha(0.25);
    painting->configureBrush(brush);
    EXPECT_EQ(GLuint(currentInteger(GL_CURRENT_PROGRAM)), program("color"));
    float colour[4];
    glGetUniformfv(program("color"),
                   GLint(painting->getShader("color")->locationForUniform("color")), colour);
    EXPECT_FLOAT_EQ(colour[2], 1);
    // The paint colour's alpha is 0.5 and the brush's 0.25 is not applied.
    EXPECT_FLOAT_EQ(colour[3], 0.5f) << "no brush alpha";
    // One texture only: it sits on both units.
    EXPECT_EQ(boundOnUnit(0), boundOnUnit(1));
}

TEST_F(BrushProgramSetup, AColourBrushTakesTheBrushAlpha) {
    auto wet = makeBrush();
    wet->setIsWetBrush(true);
    wet->setAlpha(0.5);
    painting->configureBrush(wet);
    EXPECT_EQ(GLuint(currentInteger(GL_CURRENT_PROGRAM)), program("color"));
    float colour[4];
    glGetUniformfv(program("color"),
                   GLint(painting->getShader("color")->locationForUniform("color")), colour);
    // The brush's 0.5 alpha times the paint colour's 0.5 alpha gives 0.25.
    EXPECT_FLOAT_EQ(colour[3], 0.25f);
}

// A wet brush of one stamp texture: the wet pass reads the second unit, so
// it must hold the stamp, not what an earlier brush bound there.
TEST_F(BrushProgramSetup, AOneTextureWetBrushSitsOnBothUnits) {
    auto wet = makeBrush();
    wet->setIsWetBrush(true);
    // A texture is bound on unit 1 beforehand, so the test shows that configureBrush rebinds that
    // unit rather than leaving it alone. The texture is deleted at the end.
    GLuint stray = 0;
    glGenTextures(1, &stray);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, stray);
    glActiveTexture(GL_TEXTURE0);
    painting->configureBrush(wet);
    EXPECT_NE(boundOnUnit(1), stray);
    EXPECT_EQ(boundOnUnit(0), boundOnUnit(1));
    glDeleteTextures(1, &stray);
}

TEST_F(BrushProgramSetup, GeneratorProgramsGetTheStoredActiveLayersOpacity) {
    layer->setOpacity(0.4f);
    auto brush = makeBrush();
    brush->generator()->setShaderName(std::string("blit"));
    const auto shader = painting->getShader("blit");
    ASSERT_NE(shader, nullptr);
    // Asserting that the program has an opacity property keeps the test from passing when the
    // uniform does not exist.
    ASSERT_NE(shader->propertyForName("opacity"), nullptr);
    painting->configureBrush(brush);
    float opacity = 0;
    glGetUniformfv(shader->program(), GLint(shader->locationForUniform("opacity")), &opacity);
    EXPECT_FLOAT_EQ(opacity, 0.4f);
}

// One brush change: whether the outgoing wet brush is watercolour, what the incoming brush is, and
// whether the wet rect should survive the change.
struct WetCase {
    const char* label;
    bool fromWatercolour, toWet, toWatercolour;
    bool keepsWetRect;
};

TEST_F(BrushProgramSetup, ANewBrushEndsTheWetState) {
    // The wet rect survives only when the incoming brush is both wet and watercolour. Every case
    // clears the wet and mask pixels.
    const std::vector<WetCase> cases = {
        {"wet to pencil", false, false, false, false},
        {"watercolour to pencil", true, false, false, false},
        {"wet to wet", false, true, false, false},
        {"wet to watercolour", false, true, true, true},
        {"watercolour to watercolour", true, true, true, true},
    };
    for (const auto& c : cases) {
        auto from = makeBrush();
        from->setIsWetBrush(true);
        from->setIsShuiCaiBrush(c.fromWatercolour);
        auto to = makeBrush();
        to->setIsWetBrush(c.toWet);
        to->setIsShuiCaiBrush(c.toWatercolour);
        to->setIsPencil(!c.toWet);
        painting->setCurrentBrush(from);
        // The wet and mask layers are filled with non-zero bytes and given a non-zero wet rect, so
        // the clearing can be seen.
        painting->wetLayer()->setImageData(
            std::make_shared<const sys::Data>(solid(16, 16, {9, 9, 9, 9})));
        painting->maskLayer()->setImageData(
            std::make_shared<const sys::Data>(solid(16, 16, {7, 7, 7, 7})));
        painting->wetLayer()->setWetRect({1, 2, 3, 4});
        painting->clearWetWithBrush(to);
        const auto wet = *painting->wetLayer()->imageData();
        const auto mask = *painting->maskLayer()->imageData();
        EXPECT_TRUE(std::all_of(wet.begin(), wet.end(), [](uint8_t b) { return b == 0; }))
            << c.label;
        EXPECT_TRUE(std::all_of(mask.begin(), mask.end(), [](uint8_t b) { return b == 0; }))
            << c.label;
        EXPECT_EQ(painting->wetLayer()->wetRect().isZero(), !c.keepsWetRect) << c.label;
        // clearWetWithBrush only clears; making the new brush current is left to the caller.
        EXPECT_EQ(painting->currentBrush(), from) << "not changed here";
    }
    // The same brush again: nothing happens.
    auto same = makeBrush();
    // When the incoming brush is the current one, nothing is cleared and the wet rect stays.
    same->setIsWetBrush(true);
    painting->setCurrentBrush(same);
    painting->wetLayer()->setWetRect({1, 2, 3, 4});
    painting->clearWetWithBrush(same);
    EXPECT_FALSE(painting->wetLayer()->wetRect().isZero());
}

} // namespace

namespace {

TEST_F(BrushProgramSetup, TheCrayonAndDissolveSetUpsNothingElseCalls) {
    auto crayon = makeBrush();
    // A brush not marked as a crayon is ignored. Once marked, it gets the crayon program with the
    // layer's own texture on unit 0.
    painting->configureCrayon(crayon);
    EXPECT_NE(painting->currentBrush(), crayon) << "not a crayon: nothing";
    crayon->setIsCrayon(true);
    painting->configureCrayon(crayon);
    EXPECT_EQ(GLuint(currentInteger(GL_CURRENT_PROGRAM)), program("crayon"));
    EXPECT_EQ(boundOnUnit(0), layer->textureName());

    auto sand = makeBrush();
    // The dissolve set-up makes its brush current, as configureBrush does.
    painting->configureDissolveBrushWithColor(sand, *WDColor::redColor());
    EXPECT_EQ(GLuint(currentInteger(GL_CURRENT_PROGRAM)), program("dissolveBlit"));
    EXPECT_EQ(painting->currentBrush(), sand);
}

} // namespace

namespace {

TEST_F(BrushProgramSetup, ReloadBrushRebuildsTheStampTextureForTheCurrentBrush) {
    auto brush = makeBrush();
    // "missing" has no image, so rebuilding leaves the tap stamps empty.
    brush->generator()->setTapImageNames({"missing"});
    WDActiveState::sharedInstance().selectBrush(brush);
    ASSERT_EQ(WDActiveState::sharedInstance().curBrush(), brush);
    painting->configureBrush(brush);
    const auto before = painting->brushTexture(brush);
    // reloadBrush works on the shared state's current brush, which is why that brush is selected
    // above.
    painting->reloadBrush();
    EXPECT_NE(painting->brushTexture(brush), before) << "dropped and made again";
    EXPECT_TRUE(brush->tapStamps().empty()) << "rebuilt from the (missing) tap images";
}

} // namespace
