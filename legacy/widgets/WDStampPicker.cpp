/*
 * Sets up the snapping strip as the stamp picker: its style values are fixed here, and its buttons
 * are built from images, each button 20 points wider than its image.
 */
#include "legacy/widgets/WDStampPicker.h"

#include "platform/ui/Button.h"

namespace {

const WDSnappingStrip::Style kStyle{
    .stripHeight = WDStampPicker::kStripHeight,
    .markerHeight = 125,
    .panelHeight = WDStampPicker::kPanelHeight,
    .panelWhite = 1.0f,
    .panelTopOffset = 1,
    .markerOverStrip = true,
    .backgroundWhite = 0.9764f,
    .separatorLine = true,
    .singlePrecision = false,
};

} // namespace

WDStampPicker::WDStampPicker(const gfx::Rect& frame) : WDSnappingStrip(frame, kStyle) {}

std::shared_ptr<WDStampPicker> WDStampPicker::create(const gfx::Rect& frame) {
    auto picker = std::make_shared<WDStampPicker>(frame);
    // setUp needs the picker to be owned already, so it runs after make_shared.
    picker->setUp();
    return picker;
}

void WDStampPicker::setImages(std::vector<gfx::ImagePtr> images) {
    images_ = std::move(images);
    std::vector<double> widths;
    for (const auto& image : images_)
        widths.push_back((image ? image->size().width : 0) + 20);
    buildButtons(widths, [this](ui::Button& button, size_t i) {
        button.setImage(images_[i], ui::ControlStateNormal);
    });
}

void WDStampPicker::setImageForIndex(gfx::ImagePtr image, uint64_t index) {
    // The index is checked against the buttons, and images_ changes only where it has that slot.
    // The button keeps its width even if the new image's width differs.
    if (index >= buttons().size()) return;
    if (index < images_.size()) images_[index] = image;
    buttons()[index]->setImage(std::move(image), ui::ControlStateNormal);
}
