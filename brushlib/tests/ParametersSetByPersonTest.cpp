// Parameters the person set by hand on a brush of the catalogue: every pass
// of the brush's definition leaves them as they were, while what a pass
// takes from the size or the opacity still follows them; copies, the stored
// form and a new tip keep the record, and restoring the defaults ends it.

#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "brush/WDStampGenerator.h"
#include "brush/tests/BrushTestSupport.h"
#include "brushlib/PXBrushDefinition.h"
#include "brushlib/tests/DefinedBrush.h"
#include "document/CodedClasses.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using brushtest::definedBrush;
using brushtest::NotificationRecorder;

// The person sets the parameter as the editor's rows do.
void setByPerson(WDBrush& brush, const std::shared_ptr<WDProperty>& property, float value) {
    brush.propertySetByPerson(property);
    property->setValue(value);
}

// The soft 100 px eraser with Angle, Jitter and Scatter set by hand, and its
// intensity changed by something else.
std::shared_ptr<WDBrush> editedEraser() {
    auto brush = definedBrush("PXEraser");
    if (!brush) return nullptr;
    setByPerson(*brush, brush->angle(), 242);
    setByPerson(*brush, brush->rotationalScatter(), 0.33f);
    setByPerson(*brush, brush->positionalScatter(), 0.67f);
    brush->intensity()->setValue(0.4f);
    return brush;
}

void expectEdits(const WDBrush& brush) {
    EXPECT_EQ(brush.angle()->value(), 242.0f);
    EXPECT_EQ(brush.rotationalScatter()->value(), 0.33f);
    EXPECT_EQ(brush.positionalScatter()->value(), 0.67f);
}

TEST(ParametersSetByPersonTest, TheDryPassKeepsThemAndStillFollowsTheSize) {
    const auto defaults = definedBrush("PXEraser");
    auto brush = editedEraser();
    ASSERT_TRUE(brush && defaults);
    EXPECT_TRUE(brush->isSetByPerson(*brush->angle()));
    EXPECT_FALSE(brush->isSetByPerson(*brush->intensity()));
    brush->sizeProperty()->setValue(40);
    NotificationRecorder changes(WDBrushPropertyChanged, brush.get());
    brush->runDryPass();
    expectEdits(*brush);
    EXPECT_EQ(brush->intensity()->value(), defaults->intensity()->value()) << "not the person's";
    EXPECT_EQ(brush->weight()->value(), 40.0f) << "the weight follows the size";
    // Reported as the pass's changes only, once each.
    std::vector<WDProperty*> reported;
    for (const auto& n : changes.received)
        reported.push_back(n.userInfo().get("property").objectAs<WDProperty>().get());
    EXPECT_EQ(reported,
              (std::vector<WDProperty*>{brush->weight().get(), brush->intensity().get()}));
    changes.received.clear();
    brush->runDryPass();
    EXPECT_TRUE(changes.received.empty());

    // The double tap on the editor's preview: the definition's values, and
    // the next pass keeps them.
    brush->restoreDefaults();
    EXPECT_FALSE(brush->isSetByPerson(*brush->angle()));
    brush->runDryPass();
    EXPECT_EQ(brush->angle()->value(), defaults->angle()->value());
    EXPECT_EQ(brush->rotationalScatter()->value(), defaults->rotationalScatter()->value());
    EXPECT_EQ(brush->positionalScatter()->value(), defaults->positionalScatter()->value());
}

// A wet medium stamps with its wet passes' values; the person's hold there
// too.
TEST(ParametersSetByPersonTest, TheWetPassesKeepThemToo) {
    auto brush = definedBrush("PXPowderi");
    ASSERT_TRUE(brush && brush->isWetBrush());
    setByPerson(*brush, brush->angle(), 90);
    setByPerson(*brush, brush->intensityDynamics(), 0.5f);
    brush->runWetPass();
    EXPECT_EQ(brush->angle()->value(), 90.0f);
    EXPECT_EQ(brush->intensityDynamics()->value(), 0.5f);
    EXPECT_FLOAT_EQ(brush->spacing()->value(), 0.3f) << "the wet pass's own";
    brush->runWetScreenPass();
    EXPECT_EQ(brush->angle()->value(), 90.0f);
    EXPECT_EQ(brush->intensityDynamics()->value(), 0.5f);
    EXPECT_FLOAT_EQ(brush->spacing()->value(), 0.4f) << "the wet screen pass's own";
}

TEST(ParametersSetByPersonTest, CopiesANewTipAndTheStoredFormKeepThem) {
    registerCodedClasses();
    auto brush = editedEraser();
    ASSERT_TRUE(brush);
    setByPerson(*brush, brush->spacing(), 0.5f);

    const auto copy = brush->copyBrush();
    copy->runDryPass();
    expectEdits(*copy);

    const auto back = brushtest::roundTrip(brush);
    ASSERT_TRUE(back);
    back->runDryPass();
    expectEdits(*back);
    EXPECT_EQ(back->spacing()->value(), 0.5f);

    // The tip brings its own spacing; the rest stays the person's.
    brush->takeTip(PXBrushDefinition::generatorWithClassName("PXShuixing"), 60);
    EXPECT_FALSE(brush->isSetByPerson(*brush->spacing()));
    const float tipSpacing = brush->spacing()->value();
    brush->runDryPass();
    expectEdits(*brush);
    EXPECT_EQ(brush->spacing()->value(), tipSpacing);
}

// A brush nobody edited is stored as before; a stored record with a name
// this reader does not know keeps the names it knows.
TEST(ParametersSetByPersonTest, StoredBrushesWithoutEditsReadAndWriteAsBefore) {
    registerCodedClasses();
    auto plain = definedBrush("PXEraser");
    ASSERT_TRUE(plain);
    WDJSONCoder writer;
    writer.encodeObject(plain, std::nullopt, true);
    const std::string text = writer.jsonString();
    EXPECT_EQ(text.find("setByPerson"), std::string::npos) << text;
    auto read = brushtest::decoded<WDBrush>(text);
    ASSERT_TRUE(read);
    read->angle()->setValue(30);
    read->runDryPass();
    EXPECT_EQ(read->angle()->value(), 0.0f);

    auto edited = editedEraser();
    ASSERT_TRUE(edited);
    WDJSONCoder editedWriter;
    editedWriter.encodeObject(edited, std::nullopt, true);
    std::string stored = editedWriter.jsonString();
    const auto at = stored.find("\"angle\",");
    ASSERT_NE(at, std::string::npos) << stored;
    stored.insert(at, "\"sheen\",");
    auto later = brushtest::decoded<WDBrush>(stored);
    ASSERT_TRUE(later);
    later->runDryPass();
    expectEdits(*later);
}

} // namespace
