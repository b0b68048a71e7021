/*
 * Shows one size preset as a centred label "W X H  [name]" and, while chosen, a tinted ground with
 * a check mark. setWithDictionary reads the dictionary, turns presets to the present orientation
 * through shownSize, and passes the result to setPaintingSize. That call skips the work when
 * nothing has changed, rewrites the label, and then lets setChoosen add or remove the check mark.
 */
#include "screens/PXPaintingSizeCell.h"

#include "base/BundleImage.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cstdio>

namespace {

// A missing key, a value that is not a number, or a number that has no int64 value all read as 0.
int64_t integerOf(const sys::Dictionary& size, const char* key) {
    const sys::Value* value = size.find(key);
    return value && value->isNumber() ? value->int64Value().value_or(0) : 0;
}

} // namespace

std::shared_ptr<PXPaintingSizeCell> PXPaintingSizeCell::create(const gfx::Rect& frame) {
    auto cell = std::make_shared<PXPaintingSizeCell>(frame);
    // Subviews can only be attached once the cell is owned.
    cell->addSubview(cell->dimensionLabel_);
    return cell;
}

PXPaintingSizeCell::PXPaintingSizeCell(const gfx::Rect& frame) : ui::CollectionViewCell(frame) {
    setBackgroundColour(ui::Colour::clear());
    dimensionLabel_ = std::make_shared<ui::Label>(
        gfx::Rect{0.2 * frame.width(), 0, 0.6 * frame.width(), frame.height()});
    dimensionLabel_->setTextAlignment(gfx::TextAlignment::Center);
}

// For example, a 1080×1920 preset shows as 1920×1080 in either landscape orientation and as
// 1080×1920 otherwise. A "Custom" entry keeps its order as stored.
gfx::Size PXPaintingSizeCell::shownSize(const sys::Dictionary& size) {
    const auto width = double(integerOf(size, "width"));
    const auto height = double(integerOf(size, "height"));
    const sys::Value* name = size.find("name");
    if (name && name->isString() && *name->string() == kCustomName) return {width, height};
    const auto orientation = ui::Screen::main().interfaceOrientation();
    const bool landscape = orientation == ui::InterfaceOrientation::LandscapeRight ||
                           orientation == ui::InterfaceOrientation::LandscapeLeft;
    const double longer = std::max(width, height);
    const double shorter = std::min(width, height);
    return landscape ? gfx::Size{longer, shorter} : gfx::Size{shorter, longer};
}

std::string PXPaintingSizeCell::labelText(gfx::Size size, const std::string& name) {
    char numbers[64];
    // The sizes are truncated to int, and 64 bytes hold two ints with the separator. For example,
    // 1920×1080 with the name "1080p" gives "1920 X 1080  [1080p]".
    std::snprintf(numbers, sizeof numbers, "%d X %d  [", int(size.width), int(size.height));
    return numbers + name + "]";
}

void PXPaintingSizeCell::setWithDictionary(const sys::Dictionary& size, bool choosen) {
    const sys::Value* name = size.find("name");
    setPaintingSize(shownSize(size), name && name->isString() ? *name->string() : std::string(),
                    choosen);
}

void PXPaintingSizeCell::setPaintingSize(gfx::Size size, const std::string& name, bool choosen) {
    // The chosen flag is part of the comparison, so a row whose only change is its chosen state
    // still goes on to setChoosen.
    if (size == paintingSize_ && name == name_ && choosen == choosen_) return;
    paintingSize_ = size;
    name_ = name;
    updateLabel();
    setChoosen(choosen);
}

void PXPaintingSizeCell::setPaintingSize(gfx::Size size) {
    paintingSize_ = size;
    updateLabel();
}

void PXPaintingSizeCell::setName(std::string name) {
    name_ = std::move(name);
    updateLabel();
}

void PXPaintingSizeCell::updateLabel() {
    dimensionLabel_->setText(labelText(paintingSize_, name_));
}

// The icon is rebuilt each time the row becomes chosen, because it is released on unchoosing. In a
// 40×300 row the side is 30 and the icon sits at x = 250, y = 5.
void PXPaintingSizeCell::setChoosen(bool choosen) {
    if (choosen == choosen_) return;
    choosen_ = choosen;
    if (choosen) {
        setBackgroundColour(kChosenBackground);
        const double side = bounds().height() - 10;
        selectedIconView_ =
            std::make_shared<ui::ImageView>(gfx::Rect{bounds().width() - side - 20, 5, side, side});
        selectedIconView_->setImage(bundleImageNamed("layer_set_blendmode_selected"));
        addSubview(selectedIconView_);
        return;
    }
    setBackgroundColour(ui::Colour::clear());
    if (selectedIconView_) selectedIconView_->removeFromSuperview();
    selectedIconView_.reset();
}
