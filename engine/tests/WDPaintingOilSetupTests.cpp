// The oil and clay tables installed on the painting, the arc-length walk
// over them, and the smudge brushes' copy of the active layer.

#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDProperty.h"
#include "brush/WDStampGenerator.h"
#include "document/CodedClasses.h"
#include "engine/tests/PaintingTestSupport.h"
#include "engine/tests/StrokeTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace painttest;
using Pixel = std::array<uint8_t, 4>;

// Canvas size shared by the fixture's layer, the texture read-back and the byte offsets below.
constexpr int kWidth = 16, kHeight = 8;

class WDPaintingOilSetup : public gltest::GLTest {
protected:
    // Builds one opaque layer with a single half-transparent pixel at x 5, row 3 (byte offset
    // (3×16+5)×4 = 212). It is added at the top and made active, and then the turn is ended so
    // each test starts from a settled painting.
    void SetUp() override {
        GLTest::SetUp();
        registerCodedClasses();
        painting = WDPainting::create({kWidth, kHeight});
        sys::Data bytes = solid(kWidth, kHeight, {10, 200, 30, 255});
        // A half-transparent pixel keeps its straight colour through the copy.
        bytes[(3 * kWidth + 5) * 4 + 0] = 240;
        bytes[(3 * kWidth + 5) * 4 + 3] = 128;
        layer = layerWith(painting, bytes);
        painting->insertLayer(layer, painting->layers().size());
        painting->activateLayerAtIndex(painting->layers().size() - 1);
        endTurn();
    }
    void TearDown() override {
        // Clears any wet state a test left behind before the final `endTurn`.
        painting->setIsWet(false);
        endTurn();
    }
    // Reads the active paint texture through the painting's reusable framebuffer. If the read
    // fails it returns empty data, so comparisons fail instead of dereferencing nothing.
    sys::Data activePaint() {
        auto bytes =
            wdgl::readTexture(painting->reusableFramebuffer(), painting->activePaintTexture(),
                              kWidth, kHeight, {0, 0, kWidth, kHeight});
        return bytes ? *bytes : sys::Data{};
    }

    std::shared_ptr<WDPainting> painting;
    std::shared_ptr<WDLayer> layer;
};

TEST_F(WDPaintingOilSetup, OilAfterClayInstallsTheOilTableAndNoEndStrokes) {
    // Each expected number is a fixed entry of the table installed for the given brush type.
    painting->installOilTables(2010);
    EXPECT_EQ(painting->pxStrokeLineNum(), 24);
    EXPECT_EQ(painting->oilEndCrop(), 2);
    EXPECT_EQ(painting->oilEndStrokeIDs(),
              (std::vector<int64_t>{19, 10, 12, 2, 17, 20, 9, 11, 15, 22, 5, 16, 3, 23, 18}));
    EXPECT_EQ(painting->pxStrokePointNums()[2], 155);

    // A second install replaces the first one: the line count and point counts change, and the
    // end-stroke ids go away.
    painting->installOilTables(2011);
    EXPECT_EQ(painting->pxStrokeLineNum(), 18);
    EXPECT_EQ(painting->oilEndCrop(), 2);
    EXPECT_FALSE(painting->oilEndStrokeIDs().has_value());
    EXPECT_EQ(painting->pxStrokePointNums()[0], 53);
    EXPECT_FLOAT_EQ(painting->pxOilStrokeDatas()[2], 0.637032f);
}

TEST_F(WDPaintingOilSetup, StrokePointsStayOnTheirExemplar) {
    painting->installOilTables(2011);
    // The raw table is laid out in records of seven floats, as the `r[52 * 7 + …]` indexing shows.
    const float* r = painting->pxOilStrokeDatas();
    // With a last argument of 0 the walk returns floats 2 and 3 of record 0, which are the values
    // checked in the test above. With 1 it returns floats 2 and 3 of record 52.
    const gfx::Point start = painting->getStrokePoint(1, 0, 52, 0);
    EXPECT_FLOAT_EQ(float(start.x), 0.637032f);
    EXPECT_FLOAT_EQ(float(start.y), 0.702164f);
    const gfx::Point end = painting->getStrokePoint(1, 3, 52, 1);
    EXPECT_FLOAT_EQ(float(end.x), r[52 * 7 + 2]);
    EXPECT_FLOAT_EQ(float(end.y), r[52 * 7 + 3]);
    // Past exemplar 0's last record the walk stops at it.
    EXPECT_EQ(painting->getStrokePoint(1, 3, 60, 1), end);
    // One record: its left point, whichever side is asked for.
    const gfx::Point one = painting->getStrokePoint(2, 7, 7, 0.5);
    EXPECT_FLOAT_EQ(float(one.x), r[7 * 7]);
    EXPECT_FLOAT_EQ(float(one.y), r[7 * 7 + 1]);
}

TEST_F(WDPaintingOilSetup, SmudgeScreenCopiesTheActiveLayerForSmudgeBrushesOnly) {
    auto brush = stroketest::makeBrush();
    const sys::Data before = activePaint();
    // A brush without smudge leaves the active paint texture untouched.
    painting->configureSmudgeScreen(brush);
    EXPECT_EQ(activePaint(), before);

    brush->setSmudge(true);
    // Points the active layer at the wet layer first, so the test shows configuring switches back
    // to the real layer.
    painting->setActiveLayer(painting->wetLayer());
    painting->configureSmudgeScreen(brush);
    EXPECT_EQ(painting->activeLayer(), layer);
    // The copy is byte for byte the layer's data, including the half-transparent pixel's straight
    // colour.
    const sys::Data copy = activePaint();
    EXPECT_EQ(pixelAt(copy, kWidth, 0, 0), (Pixel{10, 200, 30, 255}));
    EXPECT_EQ(copy, *layer->imageData());
}

// Reads the vec4 uniform "color" from any program; the program does not need to be current.
std::array<float, 4> uniformColor(GLuint program) {
    std::array<float, 4> value{};
    glGetUniformfv(program, glGetUniformLocation(program, "color"), value.data());
    return value;
}

// `GL_CURRENT_PROGRAM` comes back as a GLint and is converted to a program name.
GLuint currentProgram() {
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return GLuint(program);
}

TEST_F(WDPaintingOilSetup, OilAndClayProgramsTakeTheirTablesImagesAndLabColour) {
    auto& state = WDActiveState::sharedInstance();
    const auto kept = state.paintColor();
    // Half-transparent red paint; the original colour is put back at the end.
    state.setPaintColor(WDColor::colorWithRed(1, 0, 0, 0.5));

    auto clay = stroketest::makeBrush();
    clay->setBrushType(2010);
    clay->generator()->setImageNames({"playdoh", "playdoh_alpha", "playdoh_mask"});
    // Configuring installs the tables for the brush's type, records the brush as current, and
    // makes the playdoh program current.
    painting->configureOilBrush(clay);
    EXPECT_EQ(painting->pxStrokeLineNum(), 24);
    EXPECT_TRUE(painting->oilEndStrokeIDs().has_value());
    EXPECT_EQ(painting->currentBrush(), clay);
    const auto playdoh = painting->getShader("playdohPaint");
    ASSERT_NE(playdoh, nullptr);
    EXPECT_EQ(currentProgram(), playdoh->program());
    // The colour uniform holds sRGB red in CIE L*a*b* (about 53.24, 80.09, 67.20). Alpha is passed
    // through unchanged as 0.5.
    const auto red = uniformColor(playdoh->program());
    EXPECT_NEAR(red[0], 53.237, 0.01);
    EXPECT_NEAR(red[1], 80.093, 0.01);
    EXPECT_NEAR(red[2], 67.201, 0.01);
    EXPECT_FLOAT_EQ(red[3], 0.5f);
    GLint mask = 0;
    // Queries texture unit 2, then restores unit 0 as the active unit so later GL calls are not
    // redirected.
    glActiveTexture(GL_TEXTURE2);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &mask);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_NE(mask, 0);

    auto oil = stroketest::makeBrush();
    oil->setBrushType(2011);
    oil->generator()->setImageNames({"acrylic", "acrylic_alpha"});
    // Configuring a brush of another type swaps the tables and the program.
    painting->configureOilBrush(oil);
    EXPECT_EQ(painting->pxStrokeLineNum(), 18);
    EXPECT_FALSE(painting->oilEndStrokeIDs().has_value());
    const auto acrylic = painting->getShader("oilPaint");
    ASSERT_NE(acrylic, nullptr);
    EXPECT_EQ(currentProgram(), acrylic->program());
    state.setPaintColor(kept);
}

// The active state's brush and colours as a test found them, put back when
// it ends however it ends: a dip brush left selected would mix the oil
// colour into the strokes of every later test.
class KeptBrushAndColours {
public:
    // Captures the brush, paint colour and oil colour at construction.
    KeptBrushAndColours()
        : brush_(state().brush()), paint_(state().paintColor()), oil_(state().oilColor()) {}
    // Restores them on destruction, which also runs when an ASSERT returns early from the test.
    ~KeptBrushAndColours() {
        state().selectBrush(brush_);
        state().setPaintColor(paint_);
        state().setOilColor(oil_);
    }
    // Copying is deleted so only one object restores the state.
    KeptBrushAndColours(const KeptBrushAndColours&) = delete;
    KeptBrushAndColours& operator=(const KeptBrushAndColours&) = delete;

private:
    static WDActiveState& state() { return WDActiveState::sharedInstance(); }
    std::shared_ptr<WDBrush> brush_;
    std::shared_ptr<WDColor> paint_, oil_;
};

TEST_F(WDPaintingOilSetup, PickUpMixesTheOilColourIntoTheDipBrush) {
    const KeptBrushAndColours restore;
    auto& state = WDActiveState::sharedInstance();
    const auto keptPaint = state.paintColor();
    const auto keptOil = state.oilColor();
    auto dip = stroketest::makeBrush();
    // Brush type 51 is selected as the dip brush, and the test stops if selecting it does not
    // take.
    dip->setBrushType(51);
    state.selectBrush(dip);
    ASSERT_EQ(state.brush(), dip) << "the dip brush is chosen";
    state.setPaintColor(WDColor::colorWithRed(1, 0, 0, 1));
    state.setOilColor(nullptr);

    // With red paint and no oil colour, a blue sample becomes the oil colour. The colour uniform
    // mixes them two parts paint to one part oil: red 2/3 and blue 1/3.
    painting->oilConfigureColorBrush(*WDColor::colorWithRed(0, 0, 1, 1));
    ASSERT_NE(state.oilColor(), nullptr);
    EXPECT_FLOAT_EQ(state.oilColor()->blue(), 1);
    const auto colour = painting->getShader("color");
    ASSERT_NE(colour, nullptr);
    const auto mixed = uniformColor(colour->program());
    // Expected alpha is the brush's alpha property when it has one, and 1 otherwise.
    const float alpha = dip->alphaProperty() ? dip->alphaProperty()->value() : 1.0f;
    EXPECT_NEAR(mixed[0], 2 / 3.0, 1e-5);
    EXPECT_NEAR(mixed[2], 1 / 3.0, 1e-5);
    EXPECT_NEAR(mixed[3], alpha, 1e-5);

    // The touches end: a transparent sample fades the oil colour once.
    painting->oilConfigureColorBrush(*WDColor::colorWithRed(0, 0, 0, 0));
    // Starting from an oil alpha of 1, one transparent sample leaves 0.97.
    EXPECT_FLOAT_EQ(float(state.oilColor()->alpha()), 0.97f);

    state.setPaintColor(keptPaint);
    state.setOilColor(keptOil);
}

TEST_F(WDPaintingOilSetup, OilSmudgeAndCopyProgramsTakeTheirUnitsAndValues) {
    auto brush = stroketest::makeBrush();
    brush->setIsOilBrush(true);
    // Painting mode 7 and an oil colour with red 0.1 and green 0.9 are passed in.
    painting->configureSmudgeOilBrush(brush, false, 7, *WDColor::colorWithRed(0.1f, 0.9f, 0, 0));
    const auto shader = painting->getShader("oilBrush");
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(currentProgram(), shader->program());
    EXPECT_EQ(painting->currentBrush(), brush);
    GLint mode = 0;
    glGetUniformiv(shader->program(), glGetUniformLocation(shader->program(), "paintingMode"),
                   &mode);
    // The painting mode reaches the uniform unchanged.
    EXPECT_EQ(mode, 7);
    std::array<float, 4> opacities{};
    glGetUniformfv(shader->program(), glGetUniformLocation(shader->program(), "opacitys"),
                   opacities.data());
    // The first two `opacitys` entries carry the colour's red and green, 0.1 and 0.9.
    EXPECT_NEAR(opacities[0], 0.1, 1e-6);
    EXPECT_NEAR(opacities[1], 0.9, 1e-6);
    GLint bound = 0;
    glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glActiveTexture(GL_TEXTURE0);
    // Texture unit 1 must hold the active paint texture.
    EXPECT_EQ(GLuint(bound), painting->activePaintTexture());

    auto other = stroketest::makeBrush();
    // The copy program becomes current, but the current brush stays the earlier one.
    painting->configureOilCopyBrush(other);
    const auto copy = painting->getShader("oilPaintCopy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(currentProgram(), copy->program());
    EXPECT_EQ(painting->currentBrush(), brush);
}

} // namespace
