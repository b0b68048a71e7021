#pragma once

// A view whose colour can be dragged out with a finger: from the first move
// a chip of the colour floats 62.5 points above the finger over the key
// window, the view under the finger is asked whether it takes the colour
// (WDColorDragging), and at the end the chip flies into the view that
// accepts it and shrinks away, or flies back to where the drag began, fading.
// A cancelled touch removes the chip at once.
//
// Subclasses offer their colour through color() and handle a touch that
// ends without moving themselves, passing the end on only after a move.

#include "platform/ui/View.h"

#include <memory>

class WDColor;
class WDDragChip;

class WDColorSourceView : public ui::View {
public:
    // How far above the finger the chip floats.
    static constexpr double kChipLift = 62.5;
    // The chip's flight at the end of a drag.
    static constexpr double kChipFlightDuration = 0.2;

    explicit WDColorSourceView(const gfx::Rect& frame);

    // The colour offered; none in the base class.
    [[nodiscard]] virtual std::shared_ptr<WDColor> color() const { return nullptr; }
    [[nodiscard]] bool moved() const { return moved_; }
    [[nodiscard]] const std::shared_ptr<WDDragChip>& dragChip() const { return dragChip_; }
    [[nodiscard]] ui::ViewPtr lastTarget() const { return lastTarget_.lock(); }
    [[nodiscard]] gfx::Point initialTap() const { return initialTap_; }

    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;

protected:
    // Called at the end of every drag that ends normally.
    virtual void dragEnded() {}

private:
    void chipAnimationDidStop(const WDDragChip& chip);
    void removeChip();

    gfx::Point initialTap_;
    bool moved_ = false;
    std::shared_ptr<WDDragChip> dragChip_;
    // Weak: the view dragged over may be this view itself (a swatch moved
    // from cell to cell), which a strong reference would keep alive forever.
    std::weak_ptr<ui::View> lastTarget_;
};
