// The brush editor's parameter row.

#include "legacy/WDPropertyCell.h"
#include "brush/WDProperty.h"
#include "legacy/InterfaceFile.h"
#include "legacy/WDBrushController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

#include <gtest/gtest.h>

namespace {

// Builds a property titled Spacing; the value is set last, once its range and conversion factor
// are in place.
std::shared_ptr<WDProperty> makeProperty(float minimum, float maximum, float value, float factor,
                                         bool percentage) {
    auto property = WDProperty::property();
    property->setTitle("Spacing");
    property->setMinimumValue(minimum);
    property->setMaximumValue(maximum);
    property->setConversionFactor(factor);
    property->setPercentage(percentage);
    property->setValue(value);
    return property;
}

TEST(WDPropertyCellTest, TheValueReadsAsAWholeNumberOrPercentage) {
    struct Case {
        float value, factor;
        bool percentage;
        const char* text;
    };
    // The text is the value times the factor rounded to a whole number, with a percent sign for
    // percentages: 0.375 × 100 = 37.5 reads 38%, and 0.125 × 100 = 12.5 reads 13%.
    const Case cases[] = {
        {0.375f, 100, true, "38%"}, {0.125f, 100, true, "13%"}, {90, 1, false, "90"},
        {0, 100, true, "0%"},       {1, 100, true, "100%"},
    };
    for (const Case& c : cases) {
        auto property = makeProperty(0, 100, c.value, c.factor, c.percentage);
        EXPECT_EQ(WDPropertyCell::valueText(*property), c.text) << c.value;
    }
}

TEST(WDPropertyCellTest, TheRowFollowsItsPropertyAndItsControlsChangeIt) {
    auto editor = std::make_shared<WDBrushController>();
    // The row is loaded from an interface file with the brush editor as its owner, bound through
    // the editor's propertyCell member.
    auto cell =
        InterfaceFile::loadCell("PropertyCell~iOS7", *editor, &WDBrushController::propertyCell);
    ASSERT_TRUE(cell);
    auto property = makeProperty(0, 1, 0.5f, 100, true);
    cell->setProperty(property);
    EXPECT_EQ(cell->title->text(), "Spacing");
    EXPECT_EQ(cell->value->text(), "50%");
    EXPECT_EQ(cell->slider->maximumValue(), 1);
    EXPECT_DOUBLE_EQ(cell->slider->value(), 0.5);

    // A change made anywhere reaches the row at once.
    property->setValue(1);
    EXPECT_EQ(cell->value->text(), "100%");
    // At the maximum of 1 the increment button is disabled; decrementing steps down one displayed
    // unit, 100% to 99%, and enables it again.
    EXPECT_FALSE(cell->incrementButton->isEnabled());
    EXPECT_TRUE(cell->decrementButton->isEnabled());
    cell->decrement();
    EXPECT_EQ(cell->value->text(), "99%");
    EXPECT_TRUE(cell->incrementButton->isEnabled());

    property->setValue(0);
    EXPECT_FALSE(cell->decrementButton->isEnabled());
    cell->slider->setValue(0.25);
    // Reading the slider writes its 0.25 into the property, and the row's text follows.
    cell->takeValueFrom(*cell->slider);
    EXPECT_FLOAT_EQ(property->value(), 0.25f);
    EXPECT_EQ(cell->value->text(), "25%");

    // A reused row follows only its new property.
    auto other = makeProperty(0, 100, 90, 1, false);
    cell->setProperty(other);
    // After the row is reused, changes to the old property no longer reach it, so it still reads
    // 90.
    property->setValue(0.75f);
    EXPECT_EQ(cell->value->text(), "90");
}

} // namespace
