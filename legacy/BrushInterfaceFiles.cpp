#include "legacy/BrushInterfaceFiles.h"

#include "base/DeviceTests.h"
#include "legacy/InterfaceFile.h"
#include "legacy/WDBrushCell.h"
#include "legacy/WDBrushController.h"
#include "legacy/WDBrushesController.h"
#include "legacy/WDPropertyCell.h"
#include "legacy/widgets/WDBarItem.h"
#include "legacy/widgets/WDCellSelectionView.h"
#include "legacy/widgets/WDStampPicker.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TableView.h"

#include <initializer_list>
#include <mutex>

namespace {

constexpr unsigned kFlexibleSize = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;
// Cells are laid out at this width; their views follow the table's.
constexpr double kCellWidth = 320;

// A popover's size on a tablet, the whole screen on a phone.
gfx::Size panelSize(gfx::Size pad) {
    return isPhoneIdiom() ? ui::Screen::main().bounds().size : pad;
}

ui::ViewPtr rootView(gfx::Size size) {
    auto root = ui::View::create({{0, 0}, size});
    root->setAutoresizingMask(kFlexibleSize);
    return root;
}

// The table's data source and delegate are the file's owner.
template <class Owner> void connectTable(ui::TableView& table, Owner& owner) {
    const auto self = std::static_pointer_cast<Owner>(owner.shared_from_this());
    table.setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    table.setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
}

ui::ViewPtr brushesFile(WDBrushesController& owner) {
    const gfx::Size size = panelSize(WDBrushesController::kSize);
    auto root = rootView(size);
    owner.brushTable =
        std::make_shared<ui::TableView>(gfx::Rect{{0, 0}, size}, ui::TableViewStyle::Plain);
    owner.brushTable->setAutoresizingMask(kFlexibleSize);
    connectTable(*owner.brushTable, owner);
    root->addSubview(owner.brushTable);
    return root;
}

// The stroke preview at the left, the size beside it, and the edit button,
// which the row places at its right edge and shows while it is selected.
ui::ViewPtr brushCellFile(WDBrushesController& owner) {
    constexpr double h = WDBrushesController::kRowHeight;
    auto cell = std::make_shared<WDBrushCell>();
    cell->setFrame({0, 0, kCellWidth, h});
    // The size ("512 px" at the widest) ends before the edit button, which
    // the row places 86 points from its right edge (clear of the grip).
    cell->preview = std::make_shared<ui::ImageView>(gfx::Rect{10, 5, 156, h - 10});
    cell->preview->setContentMode(ui::ContentMode::Center);
    cell->size = std::make_shared<ui::Label>(gfx::Rect{170, (h - 22) / 2, 60, 22});
    cell->size->setFont(gfx::Font::systemFont(15));
    cell->editButton = std::make_shared<ui::Button>(gfx::Rect{0, (h - 32) / 2, 32, 32});
    cell->editButton->setTitle("i", ui::ControlStateNormal);
    cell->editButton->setHidden(true);
    for (const ui::ViewPtr& v :
         std::initializer_list<ui::ViewPtr>{cell->preview, cell->size, cell->editButton})
        cell->contentView()->addSubview(v);
    InterfaceFile::connect(*cell->editButton, cell, "disclose", &WDBrushCell::disclose,
                           ui::ControlEventTouchUpInside);
    cell->setSelectedBackgroundView(std::make_shared<WDCellSelectionView>());
    owner.brushCell = cell;
    return cell;
}

// The stamp picker over the table, the preview on the picker's white panel,
// whose notch points down at the chosen stamp in the strip below it; on a
// phone all of it below the top bar.
ui::ViewPtr brushFile(WDBrushController& owner) {
    const gfx::Size size = panelSize(WDBrushController::kSize);
    const double top = isPhoneIdiom() ? WDBarItem::kPortraitHeight : 0;
    auto root = rootView(size);
    owner.preview =
        std::make_shared<ui::ImageView>(gfx::Rect{0, top, size.width, WDStampPicker::kPanelHeight});
    owner.preview->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    owner.picker = WDStampPicker::create({0, top, size.width, WDStampPicker::kHeight});
    owner.picker->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    const double below = top + WDStampPicker::kHeight;
    owner.propertyTable = std::make_shared<ui::TableView>(
        gfx::Rect{0, below, size.width, size.height - below}, ui::TableViewStyle::Grouped);
    owner.propertyTable->setAutoresizingMask(kFlexibleSize);
    connectTable(*owner.propertyTable, owner);
    root->addSubview(owner.propertyTable);
    root->addSubview(owner.picker);
    root->addSubview(owner.preview);
    return root;
}

// A step beside the slider's track, in the slider's tint; a button's own
// white title would vanish on the white row and leave an unseen button
// right past the track's end.
std::shared_ptr<ui::Button> stepButton(const gfx::Rect& frame, const char* title) {
    auto button = std::make_shared<ui::Button>(frame);
    button->setTitle(title, ui::ControlStateNormal);
    button->titleLabel()->setFont(gfx::Font::systemFont(22));
    button->setTitleColour(ui::Colour{0, 0.478, 1, 1}, ui::ControlStateNormal);
    button->setTitleColour(ui::Colour{0, 0.478, 1, 0.3}, ui::ControlStateHighlighted);
    button->setTitleColour(ui::Colour::grey(0.8), ui::ControlStateDisabled);
    return button;
}

// The title and the value on top; below them the slider between the steps
// down and up, stretching with the row.
ui::ViewPtr propertyCellFile(WDBrushController& owner) {
    constexpr double w = kCellWidth, h = 64;
    auto cell = std::make_shared<WDPropertyCell>();
    cell->setFrame({0, 0, w, h});
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->title = std::make_shared<ui::Label>(gfx::Rect{15, 4, w - 110, 22});
    cell->title->setFont(gfx::Font::boldSystemFont(15));
    cell->title->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    // Long names ("Ending Weight Dynamics") shrink in a narrow table
    // rather than lose their end.
    cell->title->setAdjustsFontSizeToFitWidth(true);
    cell->title->setMinimumScaleFactor(0.6);
    cell->value = std::make_shared<ui::Label>(gfx::Rect{w - 95, 4, 80, 22});
    cell->value->setTextAlignment(gfx::TextAlignment::Right);
    cell->value->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
    cell->decrementButton = stepButton({6, h - 34, 30, 30}, "\u2212");
    cell->incrementButton = stepButton({w - 36, h - 34, 30, 30}, "+");
    cell->incrementButton->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
    cell->slider = std::make_shared<ui::Slider>(gfx::Rect{42, h - 34, w - 84, 30});
    cell->slider->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    for (const ui::ViewPtr& v : std::initializer_list<ui::ViewPtr>{
             cell->title, cell->value, cell->decrementButton, cell->incrementButton, cell->slider})
        cell->contentView()->addSubview(v);
    const std::weak_ptr<WDPropertyCell> weak = cell;
    cell->slider->addTarget(
        "takeValueFrom",
        [weak](ui::Control& sender, const ui::Event*) {
            if (auto self = weak.lock()) self->takeValueFrom(static_cast<ui::Slider&>(sender));
        },
        ui::ControlEventValueChanged);
    InterfaceFile::connect(*cell->decrementButton, cell, "decrement", &WDPropertyCell::decrement,
                           ui::ControlEventTouchUpInside);
    InterfaceFile::connect(*cell->incrementButton, cell, "increment", &WDPropertyCell::increment,
                           ui::ControlEventTouchUpInside);
    owner.propertyCell = cell;
    return cell;
}

} // namespace

void registerBrushInterfaceFiles() {
    static std::once_flag once;
    std::call_once(once, [] {
        InterfaceFile::registerBuilder<WDBrushesController>("Brushes", brushesFile);
        InterfaceFile::registerBuilder<WDBrushesController>("BrushCell", brushCellFile);
        InterfaceFile::registerBuilder<WDBrushController>("Brush", brushFile);
        // The newer system style keeps the same row.
        for (const char* name : {"PropertyCell", "PropertyCell~iOS7"})
            InterfaceFile::registerBuilder<WDBrushController>(name, propertyCellFile);
    });
}
