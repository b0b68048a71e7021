#pragma once

// A horizontal strip of items that scrolls sideways and always comes to rest
// with one item centred under a pointer panel whose notch points down at it.
// Control-style: the action is sent when the centred item changes. The blend
// mode picker (titles) and the stamp picker (images) are its two kinds; they
// differ only in the measures and colours of Style.

#include "legacy/widgets/WDScrollView.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace ui {
class Button;
class ImageView;
} // namespace ui

class WDSnappingStrip : public ui::View, public ui::ScrollViewDelegate {
public:
    static constexpr uint64_t kNone = std::numeric_limits<uint64_t>::max();
    // How far the pointer panel's notch reaches below the panel.
    static constexpr double kNotchDepth = 15;
    using Action = std::function<void(WDSnappingStrip& sender)>;

    struct Style {
        double stripHeight;    // the band along the bottom edge
        double markerHeight;   // the pointer panel's image
        double panelHeight;    // the panel's rectangle inside that image
        float panelWhite;      // the panel's fill
        double panelTopOffset; // how far above the picker's top the outline starts
        bool markerOverStrip;  // the panel above the strip, or below it
        float backgroundWhite;
        bool separatorLine;   // a one-pixel line along the bottom edge
        bool singlePrecision; // centring offsets computed in float
    };

    [[nodiscard]] const std::shared_ptr<WDScrollView>& scrollView() const { return scrollView_; }
    [[nodiscard]] const Action& action() const { return action_; }
    void setAction(Action action) { action_ = std::move(action); }
    [[nodiscard]] uint64_t selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(uint64_t index) { selectedIndex_ = index; }
    [[nodiscard]] const std::vector<gfx::Rect>& buttonBounds() const { return buttonBounds_; }
    [[nodiscard]] const std::vector<std::shared_ptr<ui::Button>>& buttons() const {
        return buttons_;
    }
    [[nodiscard]] const std::shared_ptr<ui::ImageView>& indicatorImageView() const {
        return indicatorImageView_;
    }
    [[nodiscard]] const ui::ViewPtr& separatorLine() const { return separator_; }

    void chooseItemAtIndex(uint64_t index) { chooseItemAtIndexAnimated(index, false); }
    // Scrolls the item (the last one for a larger index) to the middle and,
    // when the requested index differs from the selection, selects it and
    // sends the action.
    void chooseItemAtIndexAnimated(uint64_t index, bool animated);
    // The same move without animation and without the action.
    void chooseItemAtIndexSilent(uint64_t index);
    // No item chosen: the strip rests with its first item past the middle,
    // so that the notch points at none. Sends nothing.
    void clearSelection();
    [[nodiscard]] gfx::Point contentOffsetForIndex(uint64_t index) const;
    // Centres the item under the picker's middle, if any.
    void snapToItem();

    void setFrame(const gfx::Rect& frame) override;

    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

protected:
    WDSnappingStrip(const gfx::Rect& frame, const Style& style);
    // Creates the strip (and the separator line); called by the kinds'
    // factories once the picker is owned.
    void setUp();
    // Replaces the items: one button per item, w wide, in order.
    void buildButtons(const std::vector<double>& widths,
                      const std::function<void(ui::Button&, size_t)>& dress);

private:
    void buildIndicatorImage();
    void updateContentInsets();
    // Where the strip rests for the selection (or for none).
    [[nodiscard]] gfx::Point restingOffset() const;
    [[nodiscard]] std::optional<size_t> clampedIndex(uint64_t index) const;

    Style style_;
    std::shared_ptr<WDScrollView> scrollView_;
    Action action_;
    std::vector<gfx::Rect> buttonBounds_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    uint64_t selectedIndex_ = kNone;
    std::shared_ptr<ui::ImageView> indicatorImageView_;
    ui::ViewPtr separator_;
};
