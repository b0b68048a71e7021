// The interface files of the brush list and the brush editor: each one,
// loaded for its owner, fills the owner's outlets and wires the actions its
// views send.

#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "legacy/InterfaceFile.h"
#include "legacy/WDBrushCell.h"
#include "legacy/WDBrushController.h"
#include "legacy/WDBrushesController.h"
#include "legacy/WDPropertyCell.h"
#include "legacy/widgets/WDCellSelectionView.h"
#include "legacy/widgets/WDStampPicker.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TableView.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Ids = std::vector<std::string>;

class BrushInterfaceFilesTest : public ui::testing::WindowFixture {
protected:
    // SetUp keeps the shared brush list and active index, then installs a copy of that list. The
    // selection that checkBrushCell makes on row 2 therefore lands on the copy.
    void SetUp() override {
        WindowFixture::SetUp();
        auto& state = WDActiveState::sharedInstance();
        saved = state.brushes();
        savedActive = state.indexOfActiveBrush();
        state.setBrushes(std::make_shared<WDBrushList>(*saved));
    }
    // The saved list goes back before the saved index is selected, because the index is read
    // against whichever list is installed at that moment.
    void TearDown() override {
        auto& state = WDActiveState::sharedInstance();
        state.setBrushes(saved);
        state.selectBrushAtIndex(savedActive);
        WindowFixture::TearDown();
    }

    // The table's data source and delegate are the owner.
    template <class Owner> static void expectConnected(ui::TableView& table, Owner& owner) {
        // Raw pointers are compared after casting the owner to each interface. A static_cast to a
        // base adjusts the address when the owner has several bases, so comparing the bare owner
        // address could fail even when the wiring is right.
        EXPECT_EQ(table.dataSource().get(), static_cast<ui::TableViewDataSource*>(&owner));
        EXPECT_EQ(table.delegate().get(), static_cast<ui::TableViewDelegate*>(&owner));
    }
    static void expectIn(const ui::ViewPtr& view, const ui::ViewPtr& parent) {
        // An ASSERT inside this void helper only leaves the helper. The caller goes on with a
        // fatal failure recorded.
        ASSERT_TRUE(view);
        EXPECT_EQ(view->superview(), parent);
    }

    void checkBrushes() {
        auto list = std::make_shared<WDBrushesController>();
        // The list controller is the file's owner, so its outlets are filled while the file loads.
        ui::ViewPtr root = InterfaceFile::load("Brushes", *list);
        ASSERT_TRUE(root);
        EXPECT_EQ(root->frame().size, WDBrushesController::kSize);
        expectIn(list->brushTable, root);
        expectConnected(*list->brushTable, *list);
    }

    void checkBrushCell() {
        auto list = std::make_shared<WDBrushesController>();
        // The member pointer names the owner's outlet that the cell passes through. After loading,
        // the test expects that outlet to be empty again, with the cell held only by the caller.
        auto cell = InterfaceFile::loadCell("BrushCell", *list, &WDBrushesController::brushCell);
        ASSERT_TRUE(cell);
        EXPECT_FALSE(list->brushCell);
        EXPECT_EQ(cell->reuseIdentifier(), WDBrushCell::kReuseIdentifier);
        for (const ui::ViewPtr& view :
             std::initializer_list<ui::ViewPtr>{cell->preview, cell->size, cell->editButton})
            expectIn(view, cell->contentView());
        EXPECT_TRUE(std::dynamic_pointer_cast<WDCellSelectionView>(cell->selectedBackgroundView()));
        // The edit button is expected to send exactly one action on touch-up-inside, named
        // "disclose".
        EXPECT_EQ(cell->editButton->actionsForControlEvents(ui::ControlEventTouchUpInside),
                  Ids{"disclose"});

        // In a list on screen, a row's edit button makes its brush active
        // and opens the editor on it.
        auto nav = ui::NavigationController::create(list);
        // Layout is needed before asking for a row, so that the table has made its visible cells.
        window->addSubview(nav->view());
        layoutWindows();
        auto row = std::dynamic_pointer_cast<WDBrushCell>(
            list->brushTable->cellForRowAtIndexPath(ui::IndexPath::forRow(2, 0)));
        ASSERT_TRUE(row);
        // The control event is sent directly rather than tapped. The test expects the side effects
        // of the action alone: active index 2, and an editor pushed on brushAtIndex(2).
        row->editButton->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        auto& state = WDActiveState::sharedInstance();
        EXPECT_EQ(state.indexOfActiveBrush(), 2u);
        auto editor = std::dynamic_pointer_cast<WDBrushController>(nav->topViewController());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->brush(), state.brushAtIndex(2));
        // All five files are checked inside one test, so the navigation view leaves the window
        // before the next check adds its own.
        nav->view()->removeFromSuperview();
    }

    void checkBrush() {
        auto editor = std::make_shared<WDBrushController>();
        ui::ViewPtr root = InterfaceFile::load("Brush", *editor);
        ASSERT_TRUE(root);
        EXPECT_EQ(root->frame().size, WDBrushController::kSize);
        for (const ui::ViewPtr& view : std::initializer_list<ui::ViewPtr>{
                 editor->preview, editor->picker, editor->propertyTable})
            expectIn(view, root);
        expectConnected(*editor->propertyTable, *editor);
        // The picker comes as a file makes it: its strip is there.
        EXPECT_TRUE(editor->picker->scrollView());
    }

    // The name is a parameter because both property-cell files are held to the same outlets,
    // actions and behaviour.
    void checkPropertyCell(const char* name) {
        auto editor = std::make_shared<WDBrushController>();
        auto cell = InterfaceFile::loadCell(name, *editor, &WDBrushController::propertyCell);
        ASSERT_TRUE(cell);
        EXPECT_FALSE(editor->propertyCell);
        EXPECT_EQ(cell->reuseIdentifier(), WDPropertyCell::kReuseIdentifier);
        for (const ui::ViewPtr& view :
             std::initializer_list<ui::ViewPtr>{cell->slider, cell->title, cell->value,
                                                cell->decrementButton, cell->incrementButton})
            expectIn(view, cell->contentView());
        EXPECT_EQ(cell->slider->actionsForControlEvents(ui::ControlEventValueChanged),
                  Ids{"takeValueFrom"});
        EXPECT_EQ(cell->incrementButton->actionsForControlEvents(ui::ControlEventTouchUpInside),
                  Ids{"increment"});
        EXPECT_EQ(cell->decrementButton->actionsForControlEvents(ui::ControlEventTouchUpInside),
                  Ids{"decrement"});

        // The actions reach the row's property.
        auto property = WDProperty::property();
        // The property covers 0 to 100 with factor 1 and starts at 40. The test expects one step
        // per press, so one press up gives 41 and two presses down give 39.
        property->setMinimumValue(0);
        property->setMaximumValue(100);
        property->setConversionFactor(1);
        property->setValue(40);
        cell->setProperty(property);
        cell->incrementButton->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        EXPECT_FLOAT_EQ(property->value(), 41);
        cell->decrementButton->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        cell->decrementButton->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        EXPECT_FLOAT_EQ(property->value(), 39);
        cell->slider->setValue(75);
        // The action is sent explicitly after setValue, as a touch would send it. Both the
        // property and the value label are expected to follow, reading 75 and "75".
        cell->slider->sendActionsForControlEvents(ui::ControlEventValueChanged);
        EXPECT_FLOAT_EQ(property->value(), 75);
        EXPECT_EQ(cell->value->text(), "75");

        // The longest parameter name reads whole, also in a narrow table.
        property->setTitle("Ending Weight Dynamics");
        // The property is set again so the cell picks up the new title.
        cell->setProperty(property);
        // Each width is laid out in turn, so the title must fit at 320 and still at 260.
        for (const double width : {320.0, 260.0}) {
            cell->setFrame({0, 0, width, cell->frame().height()});
            cell->layoutIfNeeded();
            EXPECT_FALSE(cell->title->isTruncated()) << width;
        }
    }

    std::shared_ptr<WDBrushList> saved;
    uint64_t savedActive = 0;
};

// SCOPED_TRACE names the file in any failure. Each file must also be registered under its name
// once its check has run.
TEST_F(BrushInterfaceFilesTest, EachFileFillsItsOutletsAndWiresItsActions) {
    const std::vector<std::pair<const char*, std::function<void()>>> files = {
        {"Brushes", [this] { checkBrushes(); }},
        {"BrushCell", [this] { checkBrushCell(); }},
        {"Brush", [this] { checkBrush(); }},
        {"PropertyCell", [this] { checkPropertyCell("PropertyCell"); }},
        {"PropertyCell~iOS7", [this] { checkPropertyCell("PropertyCell~iOS7"); }},
    };
    for (const auto& [name, check] : files) {
        SCOPED_TRACE(name);
        check();
        EXPECT_TRUE(InterfaceFile::isRegistered(name));
    }
}

// The row stretches with its table: the value and the step up stay at the
// right edge, the slider between the steps.
TEST_F(BrushInterfaceFilesTest, APropertyRowFollowsTheWidthOfItsTable) {
    auto editor = std::make_shared<WDBrushController>();
    auto cell =
        InterfaceFile::loadCell("PropertyCell~iOS7", *editor, &WDBrushController::propertyCell);
    ASSERT_TRUE(cell);
    // Worked at width 414: the value label starts at 319 and ends at 399, 15 from the edge. The
    // step-up button ends at 408. The slider runs from 42 to 372, leaving 42 points on either
    // side. The title ends at 319, where the value label begins.
    cell->setFrame({0, 0, 414, 64});
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->value->frame(), (gfx::Rect{414 - 95, 4, 80, 22}));
    EXPECT_EQ(cell->incrementButton->frame(), (gfx::Rect{414 - 36, 30, 30, 30}));
    EXPECT_EQ(cell->slider->frame(), (gfx::Rect{42, 30, 414 - 84, 30}));
    EXPECT_EQ(cell->title->frame(), (gfx::Rect{15, 4, 414 - 110, 22}));
}

} // namespace
