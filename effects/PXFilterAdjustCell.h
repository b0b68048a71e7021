#pragma once

// One row of the effect panel: the adjustment's label, and for a slider
// adjustment (type 0) a slider beside it. A row writes each new value
// through its adjustment at once and then tells its delegate on a later
// turn of the main queue. Other types show the label only (the choice list
// of type 1 waits for its chips).

#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/View.h"

#include <memory>

class AdjustCellDelegate;
class FilterAdjust;

class PXFilterAdjustCell : public ui::View {
public:
    explicit PXFilterAdjustCell(const gfx::Rect& frame = {});

    [[nodiscard]] double labelLength() const { return labelLength_; }
    // The label becomes the width plus 10 points of margin.
    void setLabelLength(double labelLength);
    [[nodiscard]] const std::shared_ptr<FilterAdjust>& adjust() const { return adjust_; }
    void setAdjust(const std::shared_ptr<FilterAdjust>& adjust);
    [[nodiscard]] std::shared_ptr<AdjustCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<AdjustCellDelegate>& delegate) { delegate_ = delegate; }

    [[nodiscard]] const std::shared_ptr<ui::Label>& adjustLabel() const { return adjustLabel_; }
    // nullptr unless the adjustment is a slider.
    [[nodiscard]] const std::shared_ptr<ui::Slider>& slider() const { return slider_; }

    // Slider actions: the value is written, then the delegate is told.
    void adjustValueChange(const ui::Slider& slider);
    void adjustValueDidChanged(const ui::Slider& slider);

private:
    void writeValue(const ui::Slider& slider) const;
    void removeSlider();

    double labelLength_ = 0;
    std::shared_ptr<FilterAdjust> adjust_;
    std::weak_ptr<AdjustCellDelegate> delegate_;
    std::shared_ptr<ui::Label> adjustLabel_;
    std::shared_ptr<ui::Slider> slider_;
};
