// What the person set on brushes comes back at the next start: sizes,
// opacities and remembered colours, and the eraser when a run ended erasing.

#include "base/WDColor.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "brush/tests/ActiveStateTestSupport.h"

#include <gtest/gtest.h>

namespace {

using activetest::ActiveStateTest;

class WDActiveStateRememberedTest : public ActiveStateTest {
protected:
    // A writing brush other than the pencil, with all three values.
    static std::shared_ptr<WDBrush> writingBrush() {
        for (const auto& brush : state().writingBrushes())
            if (brush->brushType() != 1 && brush->weight() && brush->sizeProperty() &&
                brush->alphaProperty())
                return brush;
        return nullptr;
    }

    // A value inside the property's range, a fraction of the way up.
    static float within(const WDProperty& property, float fraction) {
        return property.minimumValue() +
               fraction * (property.maximumValue() - property.minimumValue());
    }

    // The catalogue outlives a restart in one process: scrambling the values
    // stands for the defaults a new process starts from.
    static void scramble(WDBrush& brush) {
        brush.weight()->setValue(brush.weight()->minimumValue());
        brush.sizeProperty()->setValue(brush.sizeProperty()->minimumValue());
        brush.alphaProperty()->setValue(brush.alphaProperty()->minimumValue());
        brush.setSelectedColor(nullptr);
    }

    static std::string colorText(const std::shared_ptr<WDColor>& color) {
        if (!color) return "none";
        char text[64];
        std::snprintf(text, sizeof text, "%.3f %.3f %.3f %.3f", color->red(), color->green(),
                      color->blue(), color->alpha());
        return text;
    }
};

TEST_F(WDActiveStateRememberedTest, SizeOpacityAndColourSetOnABrushComeBack) {
    auto brush = writingBrush();
    ASSERT_TRUE(brush);
    const int32_t type = brush->brushType();
    const float weight = within(*brush->weight(), 0.7f);
    const float size = within(*brush->sizeProperty(), 0.7f);
    const float alpha = within(*brush->alphaProperty(), 0.4f);
    const auto red = WDColor::colorWithRed(1, 0, 0, 1);
    brush->weight()->setValue(weight);
    brush->sizeProperty()->setValue(size);
    brush->alphaProperty()->setValue(alpha);
    brush->setSelectedColor(red);
    state().rememberBrushSettings(brush);

    // Another brush the person never set keeps what it has.
    auto pencil = state().brushWithType(1);
    ASSERT_TRUE(pencil && pencil != brush);
    const float pencilWeight = pencil->weight()->value();

    scramble(*brush);
    auto& next = restart();
    auto back = next.brushWithType(type);
    ASSERT_EQ(back, brush);
    EXPECT_FLOAT_EQ(back->weight()->value(), weight);
    EXPECT_FLOAT_EQ(back->sizeProperty()->value(), size);
    EXPECT_FLOAT_EQ(back->alphaProperty()->value(), alpha);
    EXPECT_EQ(colorText(back->selectedColor()), colorText(red));
    EXPECT_FLOAT_EQ(pencil->weight()->value(), pencilWeight);
    // Its new identifier finds it, as strokes painted with it will ask.
    EXPECT_EQ(next.brushWithID(back->uuid()), back);
}

TEST_F(WDActiveStateRememberedTest, OnlyTheListsOwnBrushIsKept) {
    auto brush = writingBrush();
    ASSERT_TRUE(brush);
    const float weight = brush->weight()->value();
    // A painting's history holds copies with the same type.
    auto copy = brush->copyBrush();
    copy->weight()->setValue(within(*copy->weight(), 0.9f));
    state().rememberBrushSettings(copy);
    state().rememberBrushSettings(nullptr);
    EXPECT_TRUE(stored("PXBrushSettingsKey").isNull());
    restart();
    EXPECT_FLOAT_EQ(brush->weight()->value(), weight);
}

TEST_F(WDActiveStateRememberedTest, StoredSettingsThatCannotBeUsedAreLeftAlone) {
    auto brush = writingBrush();
    ASSERT_TRUE(brush);
    const std::string type = std::to_string(brush->brushType());
    const float alpha = brush->alphaProperty()->value();
    const auto colour = brush->selectedColor();
    sys::Dictionary settings;
    // Beyond the range: held at the maximum, as a slider holds it.
    settings.set(type, sys::Dictionary{{"weight", 1.0e9},
                                       {"alpha", "opaque"},
                                       {"color", sys::Dictionary{{"hue", 0.5}}}});
    settings.set("12345", sys::Dictionary{{"weight", 3.0}}); // no such brush
    settings.set("writing", sys::Dictionary{{"weight", 3.0}});
    settings.set("7x", sys::Dictionary{{"weight", 3.0}});
    settings.set("1", 42);
    sys::UserDefaults::standard().setDictionary(settings, "PXBrushSettingsKey");

    auto& next = restart();
    EXPECT_FLOAT_EQ(brush->weight()->value(), brush->weight()->maximumValue());
    EXPECT_FLOAT_EQ(brush->alphaProperty()->value(), alpha);
    EXPECT_EQ(colorText(brush->selectedColor()), colorText(colour));
    EXPECT_EQ(next.brushesCount(), 147u);
}

TEST_F(WDActiveStateRememberedTest, ARunThatEndedErasingStartsWithItsEraser) {
    auto& active = state();
    auto writing = writingBrush();
    auto clearEraser = active.brushWithType(2001);
    ASSERT_TRUE(writing && clearEraser);
    struct Case {
        const char* what;
        std::shared_ptr<WDBrush> last;
        int32_t starts;
        bool erasing;
    };
    active.selectBrush(writing);
    active.rememberBrushType();
    const Case cases[] = {
        {"ended erasing", clearEraser, 2001, true},
        {"ended painting after erasing", writing, writing->brushType(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& now = state();
        // As the main screen chooses: the tool first, then the brush.
        now.setActiveTool(now.toolForBrush(c.last));
        now.selectBrush(c.last);
        now.rememberBrushType();
        auto& next = restart();
        ASSERT_TRUE(next.curBrush());
        EXPECT_EQ(next.curBrush()->brushType(), c.starts);
        EXPECT_EQ(next.paintBrush()->brushType(), writing->brushType())
            << "the paint brush stays the one painted with last";
        EXPECT_EQ(next.eraseBrush()->brushType(), c.erasing ? 2001 : 2000);
    }
}

} // namespace
