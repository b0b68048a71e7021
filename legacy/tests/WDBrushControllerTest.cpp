// The older brush editor: its picker never replaces a generator on opening,
// previews coalesce to one per run-loop turn, another stamp replaces the
// generator by a copy at once.

#include "legacy/WDBrushController.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "brush/WDStampGenerator.h"
#include "brush/generators/WDRoundGenerator.h"
#include "legacy/widgets/WDBar.h"
#include "legacy/widgets/WDBarItem.h"
#include "legacy/widgets/WDStampPicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

class WDBrushControllerTest : public ui::testing::WindowFixture {
protected:
    std::shared_ptr<WDBrushController> open(const std::shared_ptr<WDBrush>& brush) {
        auto editor = std::make_shared<WDBrushController>();
        editor->setBrush(brush);
        window->addSubview(editor->view());
        layoutWindows();
        return editor;
    }
    static std::shared_ptr<WDBrush> stampBrush(uint64_t index) {
        const auto& generators = WDActiveState::sharedInstance().canonicalGenerators();
        return WDBrush::brushWithGenerator(generators.at(index)->copyGenerator());
    }
};

TEST_F(WDBrushControllerTest, OpeningSelectsTheStampWithoutReplacingTheGenerator) {
    auto brush = stampBrush(1);
    const auto generator = brush->generator();
    auto editor = open(brush);
    EXPECT_EQ(editor->picker->buttons().size(), WDActiveState::stampClasses().size());
    EXPECT_EQ(editor->picker->selectedIndex(), 1u);
    EXPECT_EQ(brush->generator(), generator);
    advance(0.1);
    EXPECT_EQ(brush->generator(), generator);
}

TEST_F(WDBrushControllerTest, ABrushOnAnotherGeneratorKeepsItAndHasNoPickerItem) {
    // A round generator is none of the picker's stamp classes.
    auto other = WDBrush::brushWithGenerator(WDStampGenerator::create<WDRoundGenerator>());
    ASSERT_EQ(WDActiveState::indexForGeneratorClass(other->generator()->className()),
              WDActiveState::kNotFound);
    const auto generator = other->generator();
    auto editor = open(other);
    advance(0.1);
    EXPECT_EQ(editor->picker->selectedIndex(), WDSnappingStrip::kNone);
    EXPECT_EQ(other->generator(), generator);
}

TEST_F(WDBrushControllerTest, ABurstOfChangesCostsOnePreviewAtTheNextTurn) {
    auto brush = stampBrush(0);
    auto editor = open(brush);
    const int before = editor->previewsRendered();
    const auto& weight = brush->weight();
    for (int i = 0; i < 100; ++i)
        weight->setValue(float(10 + i % 50));
    EXPECT_EQ(editor->previewsRendered(), before);
    advance(0.01);
    EXPECT_EQ(editor->previewsRendered(), before + 1);
    advance(0.01);
    EXPECT_EQ(editor->previewsRendered(), before + 1);
}

TEST_F(WDBrushControllerTest, AnotherStampReplacesTheGeneratorByACopyAtOnce) {
    auto brush = stampBrush(0);
    auto editor = open(brush);
    const int before = editor->previewsRendered();
    editor->picker->chooseItemAtIndex(2);
    const auto& canonical = WDActiveState::sharedInstance().canonicalGenerators()[2];
    ASSERT_TRUE(brush->generator());
    EXPECT_NE(brush->generator(), canonical);
    EXPECT_EQ(brush->generator()->className(), canonical->className());
    EXPECT_EQ(editor->previewsRendered(), before + 1);
    const auto params = brush->propertiesForGroupAtIndex(0);
    EXPECT_EQ(editor->propertyTable->numberOfRowsInSection(0),
              params ? int64_t(params->size()) : 0);
}

} // namespace

namespace {

// The editor as a phone shows it: back and randomize in the top bar,
// dismiss in the bottom one.
class WDBrushControllerPhoneTest : public WDBrushControllerTest {
protected:
    ui::DeviceProfile profile() const override { return ui::DeviceProfile::phone(); }
};

TEST_F(WDBrushControllerPhoneTest, BarsGoBackRandomizeAndDismiss) {
    auto list = std::make_shared<ui::ViewController>();
    auto nav = ui::NavigationController::create(list);
    auto root = std::make_shared<ui::ViewController>();
    window->setRootViewController(root);
    layoutWindows();
    root->presentViewController(nav, false);
    auto editor = std::make_shared<WDBrushController>();
    const auto brush = stampBrush(0);
    editor->setBrush(brush);
    nav->pushViewController(editor, false);
    layoutWindows();
    ASSERT_TRUE(editor->topBar() && editor->bottomBar() && editor->randomizeItem());
    EXPECT_EQ(editor->topBar()->items().size(), 4u);
    EXPECT_EQ(editor->bottomBar()->items().size(), 2u);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_EQ(editor->preview->frame().minY(), editor->topBar()->frame().maxY());
    EXPECT_EQ(editor->randomizeItem()->isEnabled(), editor->brush()->generator()->canRandomize());

    editor->goBack();
    advance(1);
    EXPECT_EQ(nav->topViewController(), list);
    nav->pushViewController(editor, false);
    editor->done();
    advance(1);
    EXPECT_FALSE(root->presentedViewController());
}

} // namespace
