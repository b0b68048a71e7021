/*
 * Builds one row of the effect panel and moves values between its controls and its adjustment.
 * setAdjust() picks the control from the adjustment's type: a slider reads its range and value
 * from the adjustment's numbers, a chip line shows one chip per choice. Each change is written
 * into the adjustment at once; tellChanged() then tells the weakly held delegate on a later turn
 * of the main queue, as ongoing or finished. The controls are placed beside the label's frame when
 * created, so the label length must be set before the adjustment.
 */
#include "effects/PXFilterAdjustCell.h"

#include "effects/AdjustCellDelegate.h"
#include "effects/FilterAdjust.h"
#include "effects/PXFilterColorCell.h"
#include "platform/sys/Localized.h"
#include "platform/sys/MainQueue.h"
#include "platform/ui/FlowLayout.h"

namespace {

double numberAt(const sys::Array& values, size_t index) {
    // Missing or non-numeric entries read as 0.
    if (index >= values.size()) return 0;
    return values[index].doubleValue().value_or(0);
}

// A choice of three or four numbers from 0 to 1 reads as a colour (red,
// green, blue, alpha); other choices leave their chip plain.
std::optional<ui::Colour> colourOfChoice(const sys::Value& choice) {
    const sys::Array* parts = choice.array();
    // For example [1, 0.5, 0] gives opaque orange-red (alpha stays 1), while [1, 2, 0] or a
    // two-number choice give no colour.
    if (parts == nullptr || parts->size() < 3 || parts->size() > 4) return std::nullopt;
    double c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < parts->size(); ++i) {
        const auto number = (*parts)[i].doubleValue();
        if (!number || *number < 0 || *number > 1) return std::nullopt;
        c[i] = *number;
    }
    return ui::Colour{c[0], c[1], c[2], c[3]};
}

constexpr const char* kColorCellID = "colorCellID";

} // namespace

PXFilterAdjustCell::PXFilterAdjustCell(const gfx::Rect& frame) : ui::View(frame) {
    adjustLabel_ = std::make_shared<ui::Label>(gfx::Rect{0, 0, 80, frame.size.height});
    adjustLabel_->setTextColour(ui::Colour::black());
    adjustLabel_->setTextAlignment(gfx::TextAlignment::Center);
    adjustLabel_->setFont(gfx::Font::systemFont(12));
    // The label is as wide as the panel's longest text measured at a
    // smaller size than it is drawn: a text wider than that is drawn
    // smaller, whole, rather than cut.
    adjustLabel_->setAdjustsFontSizeToFitWidth(true);
    adjustLabel_->setMinimumScaleFactor(0.5);
    addSubview(adjustLabel_);
}

void PXFilterAdjustCell::setLabelLength(double labelLength) {
    // Skipping an equal length avoids resizing the label on every reuse.
    if (labelLength == labelLength_) return;
    labelLength_ = labelLength;
    adjustLabel_->setFrame({0, 0, labelLength + 10, bounds().size.height});
}

void PXFilterAdjustCell::setAdjust(const std::shared_ptr<FilterAdjust>& adjust) {
    if (adjust == adjust_) return;
    adjust_ = adjust;
    // A null adjustment leaves the label text and the controls as they were.
    if (!adjust) return;
    std::string text;
    if (!adjust->targets().empty() && adjust->targets().front()) {
        const auto& name = adjust->targets().front()->uniformName();
        if (name) text = sys::localized(*name);
    }
    adjustLabel_->setText(text);

    if (adjust->type() == 0) {
        removeSelectionView();
        showSlider();
    } else if (adjust->type() == 1) {
        removeSlider();
        showChoices();
    } else {
        removeSlider();
        removeSelectionView();
    }
}

gfx::Rect PXFilterAdjustCell::besideLabel() const {
    const double left = adjustLabel_->frame().maxX();
    return {left, 0, bounds().size.width - left, bounds().size.height};
}

void PXFilterAdjustCell::showSlider() {
    if (!slider_) {
        slider_ = std::make_shared<ui::Slider>(besideLabel());
        slider_->addTarget(
            "adjustValueChange:",
            [weak = std::weak_ptr<PXFilterAdjustCell>(std::static_pointer_cast<PXFilterAdjustCell>(
                 shared_from_this()))](ui::Control& sender, const ui::Event*) {
                if (const auto row = weak.lock())
                    row->adjustValueChange(static_cast<const ui::Slider&>(sender));
            },
            ui::ControlEventValueChanged);
        addSubview(slider_);
    }
    // The values are read as [minimum, maximum, ..., current]: [0, 100, 30] gives range 0 to 100
    // at 30, and [0, 1] sets the value to 1, the last entry.
    const auto& values = adjust_->values();
    // The range first, so the value is not clamped to the old one.
    slider_->setMinimumValue(numberAt(values, 0));
    slider_->setMaximumValue(numberAt(values, 1));
    slider_->setValue(values.empty() ? 0 : numberAt(values, values.size() - 1));
}

void PXFilterAdjustCell::showChoices() {
    if (!selectionView_) {
        // Chips are 70 per cent of the row height, 28 points in a 40-point row, with 5 points
        // between them along the scroll.
        const double side = 0.7 * bounds().size.height;
        auto layout = std::make_shared<ui::FlowLayout>();
        layout->setScrollDirection(ui::ScrollDirection::Horizontal);
        layout->setItemSize({side, side});
        layout->setMinimumInteritemSpacing(0);
        layout->setMinimumLineSpacing(5);
        selectionView_ = std::make_shared<ui::CollectionView>(besideLabel(), layout);
        selectionView_->setTag(kSelectionViewTag);
        const auto self = std::static_pointer_cast<PXFilterAdjustCell>(shared_from_this());
        selectionView_->setDataSource(std::shared_ptr<ui::CollectionViewDataSource>(self));
        selectionView_->setDelegate(std::shared_ptr<ui::CollectionViewDelegate>(self));
        selectionView_->registerCellClass<PXFilterColorCell>(kColorCellID);
        addSubview(selectionView_);
    }
    // Reloaded on every show, so a reused view lists the current adjustment's choices.
    selectionView_->reloadData();
}

int64_t PXFilterAdjustCell::numberOfSectionsInCollectionView(ui::CollectionView&) {
    // No section at all when there are no choices.
    return adjust_ && !adjust_->values().empty() ? 1 : 0;
}

int64_t PXFilterAdjustCell::collectionViewNumberOfItemsInSection(ui::CollectionView&, int64_t) {
    return adjust_ ? int64_t(adjust_->values().size()) : 0;
}

std::shared_ptr<ui::CollectionViewCell>
PXFilterAdjustCell::collectionViewCellForItemAtIndexPath(ui::CollectionView& view,
                                                         const ui::IndexPath& indexPath) {
    auto cell = view.dequeueReusableCellWithReuseIdentifier(kColorCellID, indexPath);
    auto chip = std::dynamic_pointer_cast<PXFilterColorCell>(cell);
    // Out-of-range items keep whatever colour the reused chip had.
    if (chip && adjust_ && indexPath.item >= 0 && size_t(indexPath.item) < adjust_->values().size())
        chip->setColor(colourOfChoice(adjust_->values()[size_t(indexPath.item)]));
    return cell;
}

void PXFilterAdjustCell::collectionViewDidSelectItemAtIndexPath(ui::CollectionView&,
                                                                const ui::IndexPath& indexPath) {
    if (!adjust_ || indexPath.item < 0 || size_t(indexPath.item) >= adjust_->values().size())
        return;
    // A choice is written whole, as one value, and counts as a finished change.
    adjust_->setAdjustValues(adjust_->values()[size_t(indexPath.item)]);
    tellChanged(true);
}

void PXFilterAdjustCell::writeValue(const ui::Slider& slider) const {
    if (adjust_) adjust_->setAdjustValue(sys::Value(static_cast<float>(slider.value())));
}

void PXFilterAdjustCell::tellChanged(bool finished) const {
    // The adjustment is copied now, so the delegate hears about the one changed even if the row
    // gets another before the queued turn runs.
    const auto adjust = adjust_;
    // Nothing is queued when the delegate is already gone; it is checked again when the task runs.
    if (!delegate_.lock() || !adjust) return;
    sys::Queue::main().async([delegate = delegate_, adjust, finished] {
        const auto target = delegate.lock();
        if (!target) return;
        if (finished)
            target->adjustValueDidChanged(adjust);
        else
            target->adjustValueOnChange(adjust);
    });
}

void PXFilterAdjustCell::adjustValueChange(const ui::Slider& slider) {
    // A slider still moving reports an ongoing change.
    writeValue(slider);
    tellChanged(false);
}

void PXFilterAdjustCell::adjustValueDidChanged(const ui::Slider& slider) {
    // A slider released reports a finished change.
    writeValue(slider);
    tellChanged(true);
}

void PXFilterAdjustCell::removeSlider() {
    if (!slider_) return;
    // Dropped rather than hidden, so the next show builds a fresh control beside the current label
    // frame.
    slider_->removeFromSuperview();
    slider_.reset();
}

void PXFilterAdjustCell::removeSelectionView() {
    if (!selectionView_) return;
    selectionView_->removeFromSuperview();
    selectionView_.reset();
}
