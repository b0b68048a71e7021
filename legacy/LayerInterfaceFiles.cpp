/*
 * Builds the layer panel's views in code for the interface-file registry: a pad panel, a phone
 * panel and a row for each of them. Every builder fills outlets on the WDLayerController that
 * loads it. Both panels share one opacity-bar helper and one table helper, which makes the
 * controller the table's data source and delegate. The row builder wires its own buttons to the
 * row itself. registerLayerInterfaceFiles registers the four builders once, and it must run before
 * the panel loads any of these files.
 */
#include "legacy/LayerInterfaceFiles.h"

#include "legacy/InterfaceFile.h"
#include "legacy/WDLayerCell.h"
#include "legacy/WDLayerController.h"
#include "legacy/widgets/WDBlendModePicker.h"
#include "legacy/widgets/WDImageView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "screens/WDColorSlider.h"

#include <initializer_list>
#include <mutex>

namespace {

// The opacity bar: the slider and its label in one container, the two
// centred in its height.
ui::ViewPtr opacityBar(WDLayerController& owner, const gfx::Rect& frame, bool resizes) {
    // y centres the 34-point bar: a 64-point container gives y = 15. The slider ends at width -
    // 80, and the 65-point label runs from width - 75 to width - 10.
    const double width = frame.width(), y = (frame.height() - 34) / 2;
    auto container = ui::View::create(frame);
    owner.opacitySlider = WDColorSlider::create({10, y, width - 90, 34});
    owner.opacityLabel = std::make_shared<ui::Label>(gfx::Rect{width - 75, y, 65, 34});
    // Only the phone bar resizes. There the slider stretches, while the label keeps its width and
    // stays pinned to the right.
    if (resizes) {
        container->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        owner.opacitySlider->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        owner.opacityLabel->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
    }
    owner.opacityLabel->setTextAlignment(gfx::TextAlignment::Right);
    owner.opacityLabel->setFont(gfx::Font::boldSystemFont(17));
    container->addSubview(owner.opacitySlider);
    container->addSubview(owner.opacityLabel);
    return container;
}

// The table, with the panel as its data source and delegate.
std::shared_ptr<ui::TableView> layerTable(WDLayerController& owner, const gfx::Rect& frame) {
    auto table = std::make_shared<ui::TableView>(frame, ui::TableViewStyle::Plain);
    // The controller comes from its shared_from_this, so it must already be owned by a shared_ptr
    // when its file loads; otherwise the call throws std::bad_weak_ptr.
    const auto self = std::static_pointer_cast<WDLayerController>(owner.shared_from_this());
    table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    return table;
}

// The pad layout: the table over the blend picker, whose light panel
// carries the opacity bar and whose notch points down at the chosen mode in
// the strip below it.
ui::ViewPtr padPanel(WDLayerController& owner) {
    const gfx::Size size = WDLayerController::kSize;
    auto root = ui::View::create({{0, 0}, size});
    // picker is the table's height, and the bottom kHeight points below it go to the blend picker.
    // The opacity bar covers the picker's top kPanelHeight points and is added last, so it is
    // drawn above the picker.
    const double picker = size.height - WDBlendModePicker::kHeight;
    owner.layerTable = layerTable(owner, {0, 0, size.width, picker});
    auto container =
        opacityBar(owner, {0, picker, size.width, WDBlendModePicker::kPanelHeight}, false);
    owner.blendModePicker =
        WDBlendModePicker::create({0, picker, size.width, WDBlendModePicker::kHeight});
    root->addSubview(owner.layerTable);
    root->addSubview(owner.blendModePicker);
    root->addSubview(container);
    return root;
}

// The phone layout, the screen's size: the table over the opacity bar; the
// panel adds its bars and places everything for the orientation.
ui::ViewPtr phonePanel(WDLayerController& owner) {
    // The size is taken from the main screen's bounds at load time. The bottom 64 points go to the
    // opacity bar.
    const gfx::Size size = ui::Screen::main().bounds().size;
    auto root = ui::View::create({{0, 0}, size});
    // The root is flexible in both directions, so it follows its superview's size.
    root->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    owner.layerTable = layerTable(owner, {0, 0, size.width, size.height - 64});
    auto container = opacityBar(owner, {0, size.height - 64, size.width, 64}, true);
    root->addSubview(owner.layerTable);
    root->addSubview(container);
    return root;
}

std::shared_ptr<ui::Button> toggleButton(const gfx::Rect& frame) {
    auto button = std::make_shared<ui::Button>(frame);
    // The background is cleared, so the toggle shows only its own content.
    button->setBackgroundColour(std::nullopt);
    return button;
}

// A row: three toggles over the number, side by side, beside the
// thumbnail; the phone's row adds the blend-mode button. The row places
// them itself as it lays out.
ui::ViewPtr layerRow(WDLayerController& owner, const gfx::Rect& frame, bool phone) {
    auto cell = std::make_shared<WDLayerCell>();
    cell->setFrame(frame);
    // The controls block is 108 points wide: three 36-point toggles at x 0, 36 and 72, with the
    // 22-point number beneath them at y 40.
    cell->controls = ui::View::create({0, 0, 108, 62});
    cell->visibilityButton = toggleButton({0, 0, 36, 36});
    cell->lockButton = toggleButton({36, 0, 36, 36});
    cell->alphaLockButton = toggleButton({72, 0, 36, 36});
    cell->layerIndexLabel = std::make_shared<ui::Label>(gfx::Rect{0, 40, 108, 22});
    cell->layerIndexLabel->setTextAlignment(gfx::TextAlignment::Center);
    cell->layerIndexLabel->setFont(gfx::Font::boldSystemFont(17));
    for (const ui::ViewPtr& v :
         std::initializer_list<ui::ViewPtr>{cell->visibilityButton, cell->lockButton,
                                            cell->alphaLockButton, cell->layerIndexLabel})
        cell->controls->addSubview(v);
    cell->contentView()->addSubview(cell->controls);
    cell->thumbnail = std::make_shared<WDImageView>(gfx::Rect{0, 0, 100, 100});
    cell->contentView()->addSubview(cell->thumbnail);
    // Only the phone row gets a blend-mode button. On the pad row it stays null, and wire below
    // skips it.
    if (phone) {
        cell->blendModeButton = std::make_shared<ui::Button>(gfx::Rect{0, 0, 100, 30});
        cell->contentView()->addSubview(cell->blendModeButton);
    }
    // Each button is connected through a weak reference to the cell, because the buttons live
    // inside it. A null button is skipped.
    auto wire = [&cell](const std::shared_ptr<ui::Button>& button, const char* id,
                        void (WDLayerCell::*action)()) {
        if (button)
            InterfaceFile::connect(*button, cell, id, action, ui::ControlEventTouchUpInside);
    };
    wire(cell->visibilityButton, "toggleVisibility", &WDLayerCell::toggleVisibility);
    wire(cell->lockButton, "toggleLocked", &WDLayerCell::toggleLocked);
    wire(cell->alphaLockButton, "toggleAlphaLocked", &WDLayerCell::toggleAlphaLocked);
    wire(cell->blendModeButton, "editBlendMode", &WDLayerCell::editBlendMode);
    // Fills the owner's cell outlet, which InterfaceFile::loadCell takes and empties after
    // loading.
    owner.layerCell = cell;
    return cell;
}

} // namespace

void registerLayerInterfaceFiles() {
    // call_once makes repeated calls harmless, and concurrent callers still register each builder
    // exactly once.
    static std::once_flag once;
    std::call_once(once, [] {
        InterfaceFile::registerBuilder<WDLayerController>("Layers", padPanel);
        InterfaceFile::registerBuilder<WDLayerController>("Layers~iphone", phonePanel);
        InterfaceFile::registerBuilder<WDLayerController>(
            "LayerCell", [](WDLayerController& owner) {
                // The pad row is the panel's width and 128 points tall. The phone row below is a
                // fixed 320 by 110.
                return layerRow(owner, {0, 0, WDLayerController::kSize.width, 128}, false);
            });
        InterfaceFile::registerBuilder<WDLayerController>(
            "LayerCell~iphone", [](WDLayerController& owner) {
                return layerRow(owner, {0, 0, 320, 110}, true);
            });
    });
}
