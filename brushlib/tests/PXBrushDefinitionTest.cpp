/*
 * Checks the brush definitions built from the row table, one class per row. Each definition is
 * made by class name, either through `PXBrushDefinition::generatorWithClassName` or through the
 * class registry once `registerCodedClasses` has run. A brush comes from `definedBrush`, which has
 * its generator configure it once. The tests then call the set-up passes (`configureBrush`,
 * `configureWetBrush`, `configureWetScreenBrush`, `configureNoiseBrush`) directly, in a set order,
 * and read back weight, spacing, angle, colour and type. Some tests read shared state that
 * persists between them: the catalogue singleton and the standard user defaults.
 */
#include "brushlib/PXBrushDefinition.h"

#include "base/WDColor.h"
#include "brush/WDBrush.h"
#include "brushlib/BrushRows.h"
#include "brushlib/PXBrushesCenter.h"
#include "brushlib/tests/DefinedBrush.h"
#include "document/CodedClasses.h"
#include "platform/sys/ClassRegistry.h"
#include "platform/sys/Exception.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/sys/UserDefaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace {

using brushtest::definedBrush;

// Only the size property changes here; the weight follows it only when a configure pass runs
// afterwards, which is why the tests below call one after each `setSize`.
void setSize(WDBrush& brush, float size) { brush.sizeProperty()->setValue(size); }

} // namespace

// All 208 rows must have distinct class names, since the set's size must match the vector's. Each
// name must create a `PXBrushDefinition` whose class name and brush type echo its row.
TEST(PXBrushDefinitionTest, EveryRowIsADistinctRegisteredClass) {
    // Registers the classes the registry creates from, so `create` can find each row's name.
    registerCodedClasses();
    const auto& rows = BrushRows::all();
    ASSERT_EQ(rows.size(), 208u);
    std::set<std::string> names;
    int blank = 0;
    for (const auto& row : rows) {
        names.insert(row.className);
        auto made = sys::ClassRegistry::shared().create(row.className);
        // The cast gives null when the made object is not a `PXBrushDefinition`, and the assertion
        // below then reports the row's name.
        auto generator = std::dynamic_pointer_cast<PXBrushDefinition>(made);
        ASSERT_TRUE(generator) << row.className;
        EXPECT_EQ(generator->className(), row.className);
        EXPECT_EQ(generator->brushType(), row.brushType);
        if (!row.keepsBaseStamp) ++blank;
    }
    EXPECT_EQ(names.size(), 208u);
    // With 203 rows not keeping the base stamp, 208 − 203 = 5 rows keep it.
    EXPECT_EQ(blank, 203);
}

// Names from rows that keep the base drawing produce a stamp. The blank ones throw
// `sys::Exception` from `generateStamp`. Each stamp is given a 32×32 size first.
TEST(PXBrushDefinitionTest, StampsAreBlankExceptWhereTheBaseDrawingIsKept) {
    for (const char* name : {"PXMarker", "PXGrainPencil", "PXPattern3"}) {
        auto generator = PXBrushDefinition::generatorWithClassName(name);
        generator->setSize({32, 32});
        EXPECT_NO_THROW((void)generator->generateStamp()) << name;
    }
    for (const char* name :
         {"PXRulerBrush", "PXCompassBrush", "PXTextBrush", "PXGangbiAll", "PXWatercolor"}) {
        auto generator = PXBrushDefinition::generatorWithClassName(name);
        generator->setSize({32, 32});
        EXPECT_THROW((void)generator->generateStamp(), sys::Exception) << name;
    }
}

// The previews show the tip the strokes lay, not the blank drawn stamp: the
// black figure at most 64 points wide (the stamp picker's items), the white
// one at the picture's size (the size bubble). Without any picture that
// loads, the drawn stamp's previews stay.
TEST(PXBrushDefinitionTest, PreviewsShowTheTipPicture) {
    // Gives the share of pixels that are over half opaque and whose un-premultiplied grey lies
    // within 40 of `level`, using integer division. For example, p[0] = 20 and p[3] = 255 gives
    // 20, which counts as black. The alpha test also keeps the division away from zero.
    const auto coverage = [](const gfx::ImagePtr& image, int level) {
        int covered = 0;
        const gfx::Bitmap& pixels = image->bitmap();
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x) {
                const uint8_t* p = pixels.pixel(x, y);
                // Premultiplied: the grey level is p[0] ÷ p[3].
                covered += p[3] > 128 && std::abs(p[0] * 255 / p[3] - level) < 40 ? 1 : 0;
            }
        return double(covered) / (pixels.width() * pixels.height());
    };
    // For each name, the small preview's longer side must stay within 64, and both previews must
    // be more than 5% covered by their figure.
    for (const char* name : {"PXWritingPii", "PXMaobi", "PXShuixing", "PXPengqiang", "PXEraser"}) {
        SCOPED_TRACE(name);
        auto generator = PXBrushDefinition::generatorWithClassName(name);
        const auto small = generator->preview();
        ASSERT_TRUE(small);
        EXPECT_LE(std::max(small->size().width, small->size().height), 64);
        EXPECT_GT(coverage(small, 0), 0.05) << "a black figure";
        const auto big = generator->bigPreview();
        ASSERT_TRUE(big);
        EXPECT_GT(coverage(big, 255), 0.05) << "a white figure";
    }
    // Once the picture names cannot load, the preview takes the 32×32 set size and has no
    // near-black opaque pixel.
    auto without = PXBrushDefinition::generatorWithClassName("PXMaobi");
    without->setImageNames({"no such picture"});
    without->setSize({32, 32});
    EXPECT_EQ(without->preview()->size(), (gfx::Size{32, 32}));
    EXPECT_EQ(coverage(without->preview(), 0), 0);
}

// A brush given another tip stays the person's brush: its name, codes,
// colours, opacity and parameters. It takes from the tip only what painting
// with it needs: the tip's size range (the size kept where the range holds
// it, else held to it, and the weight with it), its spacing, and the kind
// and medium its set-up gives, which every stroke set-up, copy and preview
// of the brush takes from the tip again. Listeners hear of it once, when it
// is whole.
TEST(PXBrushDefinitionTest, ABrushGivenAnotherTipTakesOnlyWhatPaintingWithItNeeds) {
    // `size` is handed to `takeTip`. `keptSize` is the size expected afterwards, and the last
    // three values come from the tip. Worked example: an eraser at 100 given the 6..60 range is
    // held to 60, while given 10..340 it keeps 100.
    struct Case {
        const char* brush;
        const char* tip;
        float size, keptSize, spacing, minimum, maximum;
    };
    // The eraser's soft tip, 100 px, given the air brush's (10..340) and
    // the writing brush's (6..60); a wet powder given the dry colour's.
    const Case cases[] = {
        {"PXEraser", "PXPengqiang", 100, 100, 0.3f, 10, 340},
        {"PXEraser", "PXMaobi", 100, 60, 0, 6, 60},
        {"PXPowderWiiii", "PXWritingPii", 3, 3, 0.7f, 1, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.brush) + " given " + c.tip);
        auto brush = brushtest::definedBrush(c.brush);
        const auto made = brushtest::definedBrush(c.tip);
        // `before` is copied ahead of the edits, so the default colour and the opacity floor are
        // compared against the untouched brush. `edited`, copied after the edits, supplies the
        // parameter values.
        const auto before = std::static_pointer_cast<WDBrush>(brush->copy());
        const int32_t type = brush->brushType(), toolType = brush->toolType(),
                      subType = brush->subType();
        brush->setName("Mine");
        brush->intensity()->setValue(0.45f);
        brush->angle()->setValue(30);
        brush->positionalScatter()->setValue(0.25f);
        brush->weightDynamics()->setValue(-1.5f);
        brush->alphaProperty()->setValue(0.6f);
        const auto edited = std::static_pointer_cast<WDBrush>(brush->copy());
        const auto selected = brush->selectedColor();
        const auto weight = brush->weight();
        // The observers listen only to this brush. The recorded list must come out as exactly one
        // replaced-generator notice, with no property-change notices.
        std::vector<std::string> heard;
        std::vector<sys::NotificationCenter::Observation> listening;
        for (const char* name :
             {WDBrushPropertyChanged, WDBrushGeneratorChanged, WDBrushGeneratorReplaced})
            listening.push_back(sys::NotificationCenter::defaultCenter().observe(
                name, brush.get(), [&](const sys::Notification& n) { heard.push_back(n.name()); }));

        // This is a fresh definition rather than the generator of `made`, so the identity check
        // compares the very object passed to `takeTip`.
        auto tip = PXBrushDefinition::generatorWithClassName(c.tip);
        brush->takeTip(tip, c.size);
        EXPECT_EQ(heard, (std::vector<std::string>{WDBrushGeneratorReplaced}));
        EXPECT_EQ(brush->generator(), tip);
        // The pointers compare equal, so the same parameter object is kept; only its value is
        // expected to change, as checked below.
        EXPECT_EQ(brush->weight(), weight) << "the same parameter objects";
        // From the tip: its size range, the size held in it, its spacing,
        // its kind and medium.
        EXPECT_EQ(brush->sizeProperty()->minimumValue(), c.minimum);
        EXPECT_EQ(brush->sizeProperty()->maximumValue(), c.maximum);
        EXPECT_EQ(brush->sizeProperty()->value(), c.keptSize);
        EXPECT_EQ(brush->weight()->value(), c.keptSize);
        EXPECT_FLOAT_EQ(brush->spacing()->value(), c.spacing);
        // `made` is the tip set up by its own generator, and it supplies the kind flags, alpha and
        // scale the brush must now report.
        EXPECT_EQ(brush->isWetBrush(), made->isWetBrush());
        EXPECT_EQ(brush->isShuiCaiBrush(), made->isShuiCaiBrush());
        EXPECT_EQ(brush->isTapStamps(), made->isTapStamps());
        EXPECT_EQ(brush->alpha(), made->alpha());
        EXPECT_EQ(brush->weightScale2(), made->weightScale2());
        // The rest is the person's brush as it was.
        EXPECT_EQ(brush->name(), std::optional<std::string>("Mine"));
        EXPECT_EQ(brush->brushType(), type);
        EXPECT_EQ(brush->toolType(), toolType);
        EXPECT_EQ(brush->subType(), subType);
        EXPECT_EQ(brush->selectedColor(), selected);
        EXPECT_TRUE(brush->defaultColor()->isEqual(*before->defaultColor()));
        EXPECT_EQ(brush->alphaProperty()->minimumValue(), before->alphaProperty()->minimumValue());
        EXPECT_FLOAT_EQ(brush->alphaProperty()->value(), 0.6f);
        const auto mine = brush->allProperties();
        const auto theirs = edited->allProperties();
        // The properties are matched by index, which relies on the copy listing them in the same
        // order. Weight and spacing are skipped because they now come from the tip.
        for (size_t i = 0; i < mine.size(); ++i) {
            if (mine[i] == brush->weight() || mine[i] == brush->spacing()) continue;
            EXPECT_EQ(mine[i]->value(), theirs[i]->value()) << *mine[i]->title();
        }
    }
}

// Equal seeds are not enough: `isEqual` also distinguishes the class, so the two PXWritingPi
// definitions match and PXWritingPii does not.
TEST(PXBrushDefinitionTest, DefinitionsWithEqualSeedsAreEqualOnlyWhenTheClassIsTheSame) {
    auto a = PXBrushDefinition::generatorWithClassName("PXWritingPi");
    auto b = PXBrushDefinition::generatorWithClassName("PXWritingPii");
    auto c = PXBrushDefinition::generatorWithClassName("PXWritingPi");
    b->setSeed(a->seed());
    c->setSeed(a->seed());
    EXPECT_FALSE(a->isEqual(*b));
    EXPECT_TRUE(a->isEqual(*c));
}

// The copy keeps the definition's class, and with it the row's brush type, 1302.
TEST(PXBrushDefinitionTest, ACopyOfABrushKeepsItsDefinition) {
    registerCodedClasses();
    auto brush = definedBrush("PXWatercolorSiii");
    auto copy = brush->copyBrush();
    EXPECT_EQ(copy->generator()->className(), "PXWatercolorSiii");
    EXPECT_EQ(copy->generator()->brushType(), 1302);
}

// Worked values: the dry brush's wet pass makes weight equal to the size, 150, and its screen pass
// gives 225, that is 1.5 × 150. PXMakerTwo's configure turns 50 into 65, that is 1.3 × 50.
TEST(PXBrushDefinitionTest, WeightsFollowTheSizeAndTheScales) {
    auto dry = definedBrush("PXWatercolorDry");
    setSize(*dry, 150);
    dry->generator()->configureWetBrush(*dry);
    EXPECT_FLOAT_EQ(dry->weight()->value(), 150);
    dry->generator()->configureWetScreenBrush(*dry);
    EXPECT_FLOAT_EQ(dry->weight()->value(), 225);

    auto maker = definedBrush("PXMakerTwo");
    setSize(*maker, 50);
    maker->generator()->configureBrush(*maker);
    EXPECT_FLOAT_EQ(maker->weight()->value(), 65);
    // Each pass is called through a member pointer on the maker's generator. The weight is set to
    // 7 first, so a pass that left the weight alone would show 7, not 50.
    for (auto pass :
         {&WDStampGenerator::configureWetBrush, &WDStampGenerator::configureWetScreenBrush,
          &WDStampGenerator::configureNoiseBrush}) {
        maker->weight()->setValue(7);
        ((*maker->generator()).*pass)(*maker);
        EXPECT_FLOAT_EQ(maker->weight()->value(), 50);
    }

    // The smear's configure and noise passes together leave the weight at 42, whatever the size
    // is.
    for (float size : {5.0f, 60.0f, 100.0f}) {
        auto smear = definedBrush("PXSmear");
        setSize(*smear, size);
        smear->generator()->configureBrush(*smear);
        smear->generator()->configureNoiseBrush(*smear);
        EXPECT_FLOAT_EQ(smear->weight()->value(), 42);
    }

    auto marker = definedBrush("PXMakerOne");
    setSize(*marker, 150);
    marker->generator()->configureBrush(*marker);
    // The marker's configure sets the weight to 50 while `configureWeight` still reports the size,
    // 150, and the wet pass afterwards brings the weight up to 150.
    EXPECT_FLOAT_EQ(marker->weight()->value(), 50);
    EXPECT_FLOAT_EQ(marker->configureWeight(), 150);
    marker->generator()->configureWetBrush(*marker);
    EXPECT_FLOAT_EQ(marker->weight()->value(), 150);
}

// The opacity, 0.03, becomes the spacing, within a range of 0 to 0.1. The brush type set to 0 is
// replaced by 61, and a spacing of 0.5 is clamped to the maximum, 0.1.
TEST(PXBrushDefinitionTest, TheSmudgeTakesItsSpacingFromTheOpacity) {
    auto smudge = definedBrush("PXSmudge");
    smudge->alphaProperty()->setValue(0.03f);
    smudge->setBrushType(0);
    smudge->generator()->configureBrush(*smudge);
    EXPECT_FLOAT_EQ(smudge->spacing()->value(), 0.03f);
    EXPECT_FLOAT_EQ(smudge->spacing()->minimumValue(), 0);
    EXPECT_FLOAT_EQ(smudge->spacing()->maximumValue(), 0.1f);
    EXPECT_EQ(smudge->brushType(), 61);
    smudge->spacing()->setValue(0.5f);
    EXPECT_FLOAT_EQ(smudge->spacing()->value(), 0.1f);
}

// Configuring changes the generator's own default colour to orange (1, 0.6, 0), while the brush
// made before keeps black. The generator's selected colour stays null.
TEST(PXBrushDefinitionTest, TheChalkTurnsOrangeAfterItsFirstDryPass) {
    auto chalk = PXBrushDefinition::generatorWithClassName("PXFenbi");
    auto brush = WDBrush::brushWithGenerator(chalk);
    EXPECT_FLOAT_EQ(brush->defaultColor()->red(), 0);
    EXPECT_FLOAT_EQ(chalk->defaultColor()->red(), 0);
    chalk->configureBrush(*brush);
    EXPECT_FLOAT_EQ(chalk->defaultColor()->red(), 1);
    EXPECT_NEAR(chalk->defaultColor()->green(), 0.6, 1e-6);
    EXPECT_FLOAT_EQ(chalk->defaultColor()->blue(), 0);
    EXPECT_EQ(chalk->selectedColor(), nullptr);
    EXPECT_FLOAT_EQ(brush->defaultColor()->red(), 0);
}

TEST(PXBrushDefinitionTest, TheCatalogueChalkBrushStartsBlack) {
    const auto& brushes = *PXBrushesCenter::shareInstance().brushes();
    // This relies on the catalogue's order putting the chalk at index 62.
    const auto& chalk = brushes[62];
    ASSERT_EQ(chalk->generator()->className(), "PXFenbi");
    EXPECT_FLOAT_EQ(chalk->defaultColor()->red(), 0);
    EXPECT_FLOAT_EQ(chalk->defaultColor()->green(), 0);
}

// Pattern numbers are shown one-based, so PXPattern9 becomes "Pattern 10". Some rows have no name
// at all.
TEST(PXBrushDefinitionTest, NamesFollowTheirKind) {
    auto name = [](const char* className) {
        return PXBrushDefinition::generatorWithClassName(className)->name();
    };
    EXPECT_EQ(name("PXPattern0"), "Pattern 1");
    EXPECT_EQ(name("PXPattern9"), "Pattern 10");
    EXPECT_EQ(name("PXPattern47"), "Pattern 48");
    EXPECT_EQ(name("PXPatternBrush"), "Pattern");
    EXPECT_EQ(name("PXMakerTwo"), "Maker Two");
    EXPECT_EQ(name("PXGrainPencil"), "Pencil");
    EXPECT_EQ(name("PXShapeBrush"), std::nullopt);
    EXPECT_EQ(name("PXSmear"), std::nullopt);
    EXPECT_EQ(name("PXText"), std::nullopt);
}

// `allShapes` holds two arrays in order: 136 stickers, from sticker0 to sticker135, then 12
// shapes. The icon is the first sticker.
TEST(PXBrushDefinitionTest, TheShapeBrushListsStickersThenShapes) {
    auto shape = PXBrushDefinition::generatorWithClassName("PXShapeBrush");
    const auto& all = shape->allShapes();
    ASSERT_EQ(all.size(), 2u);
    const auto& stickers = *all[0].array();
    const auto& shapes = *all[1].array();
    ASSERT_EQ(stickers.size(), 136u);
    EXPECT_EQ(stickers.front().stringValue(), "sticker0");
    EXPECT_EQ(stickers.back().stringValue(), "sticker135");
    ASSERT_EQ(shapes.size(), 12u);
    EXPECT_EQ(shapes.front().stringValue(), "shape_love");
    EXPECT_EQ(shapes[6].stringValue(), "shape_square");
    EXPECT_EQ(shapes.back().stringValue(), "shape_starFill");
    ASSERT_EQ(shape->shapeTypes().size(), 2u);
    EXPECT_EQ(shape->shapeTypes()[0].stringValue(), "Stickers");
    EXPECT_EQ(shape->shapeTypes()[1].stringValue(), "Shapes");
    EXPECT_EQ(shape->iconImageName(), "sticker0");
}

TEST(PXBrushDefinitionTest, UseNumbersAreReadUnderTheStatusKey) {
    // This write stays in the shared standard defaults for later tests. The chalk and the bezier
    // fill both read it under the same key, while the eraser has no status key and so reads 0.
    sys::UserDefaults::standard().setInteger(7, "Chalk_UseNumber");
    EXPECT_EQ(PXBrushDefinition::generatorWithClassName("PXFenbi")->useNumber(), 7);
    EXPECT_EQ(PXBrushDefinition::generatorWithClassName("PXBezierColorFill")->useNumber(), 7);
    EXPECT_EQ(PXBrushDefinition::generatorWithClassName("PXEraser")->useNumber(), 0);
    EXPECT_EQ(PXBrushDefinition::generatorWithClassName("PXEraser")->statusKey(), std::nullopt);
}

TEST(PXBrushDefinitionTest, HeldAndOddValues) {
    EXPECT_FLOAT_EQ(definedBrush("PXGangbi")->angle()->value(), 0);
    EXPECT_FLOAT_EQ(definedBrush("PXScissor")->spacing()->value(), 1);
    // Whatever angle is set beforehand, the wet pass resets it to 0.
    auto ri = definedBrush("PXWatercolorRi");
    ri->angle()->setValue(100);
    ri->generator()->configureWetBrush(*ri);
    EXPECT_FLOAT_EQ(ri->angle()->value(), 0);
    // Sizes below the weight's range are held at 1.
    auto fill = definedBrush("PXColorFill");
    EXPECT_FLOAT_EQ(fill->sizeProperty()->value(), 0.01f);
    EXPECT_FLOAT_EQ(fill->sizeProperty()->minimumValue(), 0.001f);
    // The size is 0.01, yet the weight is held at 1.
    EXPECT_FLOAT_EQ(fill->weight()->value(), 1);
    EXPECT_FLOAT_EQ(fill->alphaProperty()->value(), 0);
    EXPECT_FLOAT_EQ(definedBrush("PXClearEraser")->weight()->value(), 1);
    // A pass a row lacks changes nothing.
    auto pencil = definedBrush("PXGrainPencil");
    // The spacing is read before the wet and noise passes, so any change they made would show
    // against it.
    const float spacing = pencil->spacing()->value();
    pencil->generator()->configureWetBrush(*pencil);
    pencil->generator()->configureNoiseBrush(*pencil);
    EXPECT_FLOAT_EQ(pencil->spacing()->value(), spacing);
    EXPECT_FALSE(pencil->isWetBrush());
}
