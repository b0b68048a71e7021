// The interface files of the layer panel, its rows and the colour picker,
// on the device each is made for: loading one fills the owner's outlets
// and wires its actions.

#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "document/CodedClasses.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDShaderTool.h"
#include "legacy/ColorPickerInterfaceFiles.h"
#include "legacy/InterfaceFile.h"
#include "legacy/LayerInterfaceFiles.h"
#include "legacy/WDColorPickerController.h"
#include "legacy/WDLayerCell.h"
#include "legacy/WDLayerController.h"
#include "legacy/tests/ChangeJournal.h"
#include "legacy/widgets/WDBlendModePicker.h"
#include "legacy/widgets/WDImageView.h"
#include "legacy/widgets/WDMatrix.h"
#include "legacy/widgets/WDSwatches.h"
#include "platform/sys/UndoManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "screens/WDColorComparator.h"
#include "screens/WDColorSlider.h"
#include "screens/WDColorSquare.h"
#include "screens/WDColorWheel.h"

#include <ostream>
#include <string>

namespace {

// The device profiles a file is loaded on. FourInchPhone is the phone at 320 by 568 with no
// safe-area insets.
enum class Device { Pad, Phone, FourInchPhone };

class OlderPanelFilesTest;

// One parameter of the suite: the name to load, the device, the file that device should resolve it
// to, and the check that then runs against the fixture.
struct FileCase {
    const char* file;     // the name asked for
    Device device;        // the device it is loaded on
    const char* resolved; // the file that device loads
    void (*check)(OlderPanelFilesTest& test, const FileCase& c);
};

// Prints a case by its resolved file, so failure messages name the file that was loaded.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.resolved; }

// Builds test names from the resolved file, turning each '~' into '_' because test names allow
// only letters, digits and underscores. The four-inch phone also gets "_568", so
// "ColorPicker~iphone5" becomes "ColorPicker_iphone5_568".
std::string caseName(const ::testing::TestParamInfo<FileCase>& info) {
    std::string name = info.param.resolved;
    for (char& ch : name)
        if (ch == '~') ch = '_';
    return name + (info.param.device == Device::FourInchPhone ? "_568" : "");
}

// A view's chain of superviews reaches the root.
bool inside(const ui::ViewPtr& view, const ui::ViewPtr& root) {
    // Starts at the view itself, so a view counts as inside itself. A null view is never inside.
    for (ui::ViewPtr v = view; v; v = v->superview())
        if (v == root) return true;
    return false;
}

// Records each layer whose blend mode a row asks to edit, so the phone's blend button can be
// checked.
class RecordingRowDelegate : public WDLayerCellDelegate {
public:
    void editBlendModeForLayer(const std::shared_ptr<WDLayer>& layer) override {
        layers.push_back(layer);
    }
    std::vector<std::shared_ptr<WDLayer>> layers;
};

// The using-declarations make the window fixture's protected members public, so the free check
// functions can tap, lay out and reach the window.
class OlderPanelFilesTest : public ui::testing::WindowFixture,
                            public ::testing::WithParamInterface<FileCase> {
public:
    using WindowFixture::layoutWindows;
    using WindowFixture::tapAt;
    using WindowFixture::window;

    void SetUp() override {
        WindowFixture::SetUp();
        registerLayerInterfaceFiles();
        registerColorPickerInterfaceFiles();
        WDShaderTool::sharedShader()->makeCurrent();
        registerCodedClasses();
        // Builds a 64 by 48 painting with three layers, each appended at the end, then makes the
        // third (index 2) active.
        painting = WDPainting::create({64, 48});
        for (int i = 0; i < 3; ++i) {
            auto layer = WDLayer::layer();
            layer->setPainting(painting);
            painting->insertLayer(layer, painting->layers().size());
        }
        painting->activateLayerAtIndex(2);
        journal = std::make_unique<legacytest::ChangeJournal>(painting);
        advance(0.01);
        // Advances one turn and empties the undo stack, so the row check sees only the action
        // names its own toggles record.
        painting->undoManager()->removeAllActions();
    }
    void TearDown() override {
        // Finishes the last turn before releasing the journal and the painting, in that order.
        advance(0.01);
        journal.reset();
        painting.reset();
        WindowFixture::TearDown();
    }
    ui::DeviceProfile profile() const override {
        ui::DeviceProfile phone = ui::DeviceProfile::phone();
        // Picks the pad, the standard phone, or the phone stretched to 320 by 568 without insets,
        // by the case's device.
        switch (GetParam().device) {
        case Device::Pad:
            return ui::DeviceProfile::pad();
        case Device::Phone:
            return phone;
        case Device::FourInchPhone:
            phone.size = {320, 568};
            phone.safeAreaInsets = {};
            return phone;
        }
        // Reached only for a value outside the three devices.
        return phone;
    }
    [[nodiscard]] bool onPhone() const { return GetParam().device != Device::Pad; }
    // One turn is 0.01 seconds on the test clock.
    void endTurn() { advance(0.01); }

    std::shared_ptr<WDPainting> painting;
    std::unique_ptr<legacytest::ChangeJournal> journal;
};

// The panel: the table with the panel as its source and delegate, the
// opacity slider and its label in one container, the blend picker on a
// tablet only.
void checkLayers(OlderPanelFilesTest& t, const FileCase& c) {
    auto panel = std::make_shared<WDLayerController>();
    // The panel gets the painting before loading, so the table can report the painting's three
    // layers as rows.
    panel->setPainting(t.painting);
    ui::ViewPtr root = InterfaceFile::load(c.file, *panel);
    ASSERT_TRUE(root);
    // On a phone the panel's root fills the main screen; on a pad it has the controller's fixed
    // size.
    EXPECT_EQ(root->frame().size,
              t.onPhone() ? ui::Screen::main().bounds().size : WDLayerController::kSize);
    ASSERT_TRUE(panel->layerTable);
    ASSERT_TRUE(panel->opacitySlider);
    ASSERT_TRUE(panel->opacityLabel);
    EXPECT_TRUE(inside(panel->layerTable, root));
    EXPECT_TRUE(inside(panel->opacitySlider, root));
    // The slider and its label share a container, and that container is not the root.
    EXPECT_EQ(panel->opacitySlider->superview(), panel->opacityLabel->superview());
    EXPECT_NE(panel->opacitySlider->superview(), root);
    // The blend picker exists on the pad only.
    EXPECT_EQ(panel->blendModePicker != nullptr, !t.onPhone());
    if (panel->blendModePicker) {
        EXPECT_TRUE(inside(panel->blendModePicker, root));
    }
    EXPECT_EQ(panel->layerTable->dataSource(),
              std::static_pointer_cast<ui::TableViewDataSource>(panel));
    EXPECT_EQ(panel->layerTable->delegate(),
              std::static_pointer_cast<ui::TableViewDelegate>(panel));
    EXPECT_EQ(panel->layerTable->numberOfRowsInSection(0), 3);
}

// A row: the outlets inside it, taken from the panel's outlet; each toggle
// records its step, and the phone's blend button asks the row's delegate.
void checkLayerCell(OlderPanelFilesTest& t, const FileCase& c) {
    auto panel = std::make_shared<WDLayerController>();
    // loadCell takes the row out of the panel's layerCell outlet and leaves the outlet null.
    auto cell = InterfaceFile::loadCell(c.file, *panel, &WDLayerController::layerCell);
    ASSERT_TRUE(cell);
    EXPECT_EQ(panel->layerCell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), WDLayerCell::kReuseIdentifier);
    ASSERT_TRUE(cell->controls && cell->thumbnail && cell->layerIndexLabel);
    EXPECT_TRUE(inside(cell->controls, cell));
    EXPECT_TRUE(inside(cell->thumbnail, cell));
    EXPECT_TRUE(inside(cell->layerIndexLabel, cell->controls));
    EXPECT_EQ(cell->blendModeButton != nullptr, t.onPhone());

    auto rowDelegate = std::make_shared<RecordingRowDelegate>();
    cell->setDelegate(rowDelegate);
    auto layer = t.painting->layers()[1];
    cell->setPaintingLayer(layer);
    // The middle of the three layers is labelled "2".
    EXPECT_EQ(cell->layerIndexLabel->text(), "2");
    struct Toggle {
        std::shared_ptr<ui::Button> button;
        const char* step;
    };
    // Each toggle, tapped once, must leave an undo action named by its step. A turn ends between
    // toggles, so each step is recorded as its own action.
    for (const Toggle& toggle :
         {Toggle{cell->visibilityButton, "Hide Layer"}, Toggle{cell->lockButton, "Lock Layer"},
          Toggle{cell->alphaLockButton, "Lock Layer Alpha"}}) {
        ASSERT_TRUE(toggle.button);
        EXPECT_TRUE(inside(toggle.button, cell->controls)) << toggle.step;
        toggle.button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        EXPECT_EQ(t.painting->undoManager()->undoActionName(), toggle.step);
        t.endTurn();
    }
    // After one tap each, the layer is hidden, locked and alpha-locked.
    EXPECT_FALSE(layer->visible());
    EXPECT_TRUE(layer->locked());
    EXPECT_TRUE(layer->alphaLocked());
    // Pad rows have no blend button, so the delegate check runs on phones only.
    if (!cell->blendModeButton) return;
    EXPECT_TRUE(inside(cell->blendModeButton, cell));
    cell->blendModeButton->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_EQ(rowDelegate->layers.size(), 1u);
    EXPECT_EQ(rowDelegate->layers[0], layer);
}

// The picker's controls, in the two halves on a phone; once loaded, each
// control makes the paint colour and the swatches tell the picker.
void checkColorPicker(OlderPanelFilesTest& t, const FileCase& c) {
    auto& state = WDActiveState::sharedInstance();
    // Sets a known paint colour before the picker is loaded.
    state.setPaintColor(WDColor::colorWithHue(0.2, 0.5, 0.6, 0.7));
    auto explicitOwner = std::make_shared<WDColorPickerController>();
    // Loading into an explicit owner fills all five control outlets.
    ui::ViewPtr file = InterfaceFile::load(c.file, *explicitOwner);
    ASSERT_TRUE(file);
    EXPECT_TRUE(explicitOwner->colorWheel && explicitOwner->colorSquare &&
                explicitOwner->colorComparator && explicitOwner->alphaSlider &&
                explicitOwner->swatches);

    // The picker loads the file its device calls for.
    auto picker = std::make_shared<WDColorPickerController>();
    // Asking a fresh picker for its view makes it load the file its device resolves to. That root
    // must match the explicit load in size, and the same size becomes the picker's preferred
    // content size.
    ui::ViewPtr root = picker->view();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->frame().size, file->frame().size);
    EXPECT_EQ(picker->preferredContentSize(), file->frame().size);
    // Adds the root to the window and lays it out, so the tap on the comparator below lands on
    // screen.
    t.window->addSubview(root);
    t.layoutWindows();
    const std::vector<ui::ViewPtr> controls = {picker->colorWheel, picker->colorSquare,
                                               picker->colorComparator, picker->alphaSlider,
                                               picker->swatches};
    for (const ui::ViewPtr& control : controls) {
        ASSERT_TRUE(control);
        EXPECT_TRUE(inside(control, root));
    }
    // On a phone the controls are split between two cells: wheel and square in the first,
    // comparator, alpha slider and swatches in the second. A matrix must also exist.
    if (t.onPhone()) {
        ASSERT_TRUE(picker->firstCell && picker->secondCell);
        EXPECT_TRUE(inside(picker->colorWheel, picker->firstCell));
        EXPECT_TRUE(inside(picker->colorSquare, picker->firstCell));
        EXPECT_TRUE(inside(picker->colorComparator, picker->secondCell));
        EXPECT_TRUE(inside(picker->alphaSlider, picker->secondCell));
        EXPECT_TRUE(inside(picker->swatches, picker->secondCell));
        ASSERT_TRUE(picker->matrix());
    } else {
        EXPECT_FALSE(picker->firstCell || picker->secondCell);
        EXPECT_EQ(root->frame().size, WDColorPickerController::kSize);
    }
    EXPECT_EQ(picker->swatches->delegate(), std::static_pointer_cast<WDSwatchesDelegate>(picker));

    // A touch-down on the wheel, the square or the alpha slider must change the paint colour, and
    // the new colour must equal the picker's colour.
    for (ui::Control* control : {static_cast<ui::Control*>(picker->colorWheel.get()),
                                 static_cast<ui::Control*>(picker->colorSquare.get()),
                                 static_cast<ui::Control*>(picker->alphaSlider.get())}) {
        const auto before = state.paintColor();
        control->sendActionsForControlEvents(ui::ControlEventTouchDown);
        EXPECT_NE(state.paintColor(), before);
        EXPECT_EQ(state.paintColor(), picker->color());
    }
    // The comparator's initial circle, tapped.
    state.setPaintColor(WDColor::colorWithHue(0.9, 1, 1, 1));
    const auto& comparator = *picker->colorComparator;
    // Converts the left circle's rectangle to window coordinates and taps its centre.
    t.tapAt(comparator.convertRectToView(comparator.leftCircle(), nullptr).center());
    ASSERT_TRUE(state.paintColor());
    EXPECT_TRUE(state.paintColor()->isEqual(*comparator.initialColor()));
}

TEST_P(OlderPanelFilesTest, LoadingFillsTheOutletsAndWiresTheActions) {
    const FileCase& c = GetParam();
    // Each device must resolve the name to the case's file before the check runs.
    EXPECT_EQ(InterfaceFile::resolvedName(c.file), c.resolved);
    c.check(*this, c);
}

// Seven cases. "ColorPicker~iphone5" is asked for by its full name on the four-inch phone and
// resolves to itself.
INSTANTIATE_TEST_SUITE_P(
    Files, OlderPanelFilesTest,
    ::testing::Values(FileCase{"Layers", Device::Pad, "Layers", checkLayers},
                      FileCase{"Layers", Device::Phone, "Layers~iphone", checkLayers},
                      FileCase{"LayerCell", Device::Pad, "LayerCell", checkLayerCell},
                      FileCase{"LayerCell", Device::Phone, "LayerCell~iphone", checkLayerCell},
                      FileCase{"ColorPicker", Device::Pad, "ColorPicker", checkColorPicker},
                      FileCase{"ColorPicker", Device::Phone, "ColorPicker~iphone",
                               checkColorPicker},
                      FileCase{"ColorPicker~iphone5", Device::FourInchPhone, "ColorPicker~iphone5",
                               checkColorPicker}),
    caseName);

} // namespace
