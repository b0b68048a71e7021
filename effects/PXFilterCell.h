#pragma once

// A cell of a vertical effect list: the effect's name over a light grey
// separator, and, while its effect is adjusted, a slider across the whole
// cell that reports its value when the finger lifts.

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

#include <memory>
#include <string>

class PXFilterCellDelegate;

class PXFilterCell : public ui::CollectionViewCell {
public:
    explicit PXFilterCell(const gfx::Rect& frame = {});

    [[nodiscard]] bool select() const { return select_; }
    // Deselecting takes the slider away; selecting only remembers it.
    void setSelect(bool select);
    [[nodiscard]] const std::string& filterName() const { return filterName_; }
    void setFilterName(const std::string& name);
    [[nodiscard]] std::shared_ptr<PXFilterCellDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(const std::shared_ptr<PXFilterCellDelegate>& delegate) {
        delegate_ = delegate;
    }

    // Shows the slider with the range and value (made on first need), or
    // takes it away.
    void adjust(bool show, double minimum, double maximum, double value);
    // The slider's action: its value goes to the delegate.
    void filterSliderChanged(const ui::Slider& slider);

    [[nodiscard]] const std::shared_ptr<ui::Label>& filterLabel() const { return filterLabel_; }
    [[nodiscard]] const std::shared_ptr<ui::View>& separator() const { return separator_; }
    // nullptr unless shown.
    [[nodiscard]] const std::shared_ptr<ui::Slider>& filterSlider() const { return filterSlider_; }

private:
    void removeSlider();

    bool select_ = false;
    std::string filterName_;
    std::weak_ptr<PXFilterCellDelegate> delegate_;
    std::shared_ptr<ui::Label> filterLabel_;
    std::shared_ptr<ui::View> separator_;
    std::shared_ptr<ui::Slider> filterSlider_;
};
