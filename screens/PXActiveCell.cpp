/*
 * Holds the parts that every layers-panel row shares: the number label, the bordered box and the
 * image view inside the box. Static helpers size the box from the cell and a painting's aspect,
 * and build corner buttons. A subclass constructs the cell, calls attachCommonViews once the cell
 * is owned, then calls placeCommonViews with a box height. setActive goes through restyleBox so
 * the border follows the active state.
 */
#include "screens/PXActiveCell.h"

#include "base/BundleImage.h"
#include "base/DeviceTests.h"
#include "platform/gfx/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "screens/PXButton.h"

#include <cstdio>

namespace {

constexpr double kNumberFontSize = 16;
constexpr double kNumberHeight = 24;
constexpr double kButtonImageInset = 2;
// Buttons place their image by the image edge insets.
constexpr int kImageByInsets = 4;

} // namespace

PXActiveCell::PXActiveCell(const gfx::Rect& frame) : ui::CollectionViewCell(frame) {
    numLabel_ = std::make_shared<ui::Label>();
    numLabel_->setFont(gfx::Font::systemFont(kNumberFontSize));
    numLabel_->setTextColour(ui::Colour::grey(0.2));
    numLabel_->setTextAlignment(gfx::TextAlignment::Center);
    bgView_ = ui::View::create();
    bgView_->setBorderWidth(kBorderWidth);
    bgView_->setBorderColour(kBorderColour);
    layerImageView_ = std::make_shared<ui::ImageView>();
    layerImageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
}

double PXActiveCell::buttonSide() { return byDeviceClass(45.0, 30.0, 40.0); }

gfx::Rect PXActiveCell::boxFrame(double cellWidth, double cellHeight, double boxHeight) {
    // For a 300-wide, 100-tall cell with boxHeight 90: tw = 180, so the box sits at x = (300 −
    // 180) / 2 + 8 = 68 and y = 5.
    const float tw = float(0.6 * cellWidth);
    const float th = float(boxHeight);
    return {(cellWidth - tw) / 2 + 8, (cellHeight - th) / 2, tw, th};
}

std::optional<double> PXActiveCell::aspectBoxHeight(double cellWidth, gfx::Size aspect) {
    // The negated comparisons reject NaN sides as well as zero and negative ones.
    if (!(aspect.width > 0) || !(aspect.height > 0)) return std::nullopt;
    const float tw = float(0.6 * cellWidth);
    // A 300-wide cell with an aspect of 4 wide by 3 high gives tw = 180 and a height of 3 × 180 /
    // 4 = 135.
    return double(float(aspect.height * tw / aspect.width));
}

void PXActiveCell::attachCommonViews() {
    const auto& content = contentView();
    content->addSubview(numLabel_);
    content->addSubview(bgView_);
    bgView_->addSubview(layerImageView_);
}

void PXActiveCell::placeCommonViews(double boxHeight, bool addRow) {
    const gfx::Rect box = boxFrame(bounds().width(), bounds().height(), boxHeight);
    // The label fills the strip from x = 2 to the box's left edge and starts 2 points below the
    // box top.
    numLabel_->setFrame({2, box.minY() + 2, box.minX() - 2, kNumberHeight});
    bgView_->setFrame(box);
    const double tw = box.width(), th = box.height();
    if (addRow) {
        const double side = 0.4 * tw;
        // With tw = 180 the square is 72 on a side at x = 54, leaving equal 0.3 margins on both
        // sides.
        layerImageView_->setFrame({0.3 * tw, (th - side) / 2, side, side});
    } else {
        // This reads bgView_'s bounds after the setFrame above, so the 1-point inset matches the
        // new box.
        layerImageView_->setFrame(bgView_->bounds().insetBy(1, 1));
    }
}

void PXActiveCell::showNumber(int64_t index) {
    // A negative index marks the add row and leaves the label empty. Other indices show 1-based,
    // so index 0 reads "1".
    if (index < 0) {
        numLabel_->setText({});
        return;
    }
    char text[24];
    // Twenty-four bytes hold any long long in decimal, with its sign and the terminator.
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(index + 1));
    numLabel_->setText(text);
}

std::shared_ptr<PXButton> PXActiveCell::makeRowButton(const std::string& image,
                                                      const std::string& selectedImage,
                                                      std::function<void()> tapped) {
    const double b = buttonSide();
    auto button = PXButton::create({0, 0, b, b}, kImageByInsets);
    button->setImageEdgeInsets(
        {kButtonImageInset, kButtonImageInset, kButtonImageInset, kButtonImageInset});
    button->setImage(bundleImageNamed(image), ui::ControlStateNormal);
    if (!selectedImage.empty())
        button->setImage(bundleImageNamed(selectedImage), ui::ControlStateSelected);
    // Only a touch lifted inside the button calls tapped. The image name is passed as addTarget's
    // first argument.
    button->addTarget(
        image, [tapped = std::move(tapped)](ui::Control&, const ui::Event*) { tapped(); },
        ui::ControlEventTouchUpInside);
    return button;
}

void PXActiveCell::setActive(bool active) {
    // The base state is set first so that restyleBox reads the new isActive().
    ui::CollectionViewCell::setActive(active);
    restyleBox();
}

void PXActiveCell::restyleBox() {
    const bool active = isActive();
    bgView_->setBorderWidth(active ? kActiveBorderWidth : kBorderWidth);
    bgView_->setBorderColour(active ? kActiveBorderColour : kBorderColour);
}
