#pragma once

// The swatch grid of the older colour picker: the active state's swatches
// by index in 45-point cells. A tap picks a colour or stores the paint colour
// in an empty cell; a swatch drags out as a colour chip, and colours dragged
// in from any colour source land in the cell under the finger. The inset
// shadows are drawn once per grid size into one overlay; the cells are kept
// as one picture, and a change paints only the cells concerned into it.

#include "screens/WDColorDragging.h"
#include "screens/WDColorSourceView.h"

#include <cstdint>
#include <memory>
#include <optional>

class WDColor;
class WDSwatchesDelegate;
namespace ui {
class ImageView;
}

class WDSwatches : public WDColorSourceView, public WDColorDragging {
public:
    static constexpr double kCellSize = 45;

    explicit WDSwatches(const gfx::Rect& frame);

    [[nodiscard]] std::shared_ptr<WDSwatchesDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<WDSwatchesDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    [[nodiscard]] int64_t swatchesPerRow() const;
    [[nodiscard]] int64_t numRows() const;
    [[nodiscard]] gfx::Rect rectForSwatchIndex(int64_t index) const;
    // The cell under the point, −1 where no whole cell lies (the strip past
    // the last whole column or row, or anywhere on a grid under a cell wide).
    [[nodiscard]] int64_t indexAtPoint(gfx::Point point) const;

    [[nodiscard]] int64_t highlightIndex() const { return highlightIndex_; }
    void setHighlightIndex(int64_t index);
    [[nodiscard]] int64_t initialIndex() const { return initialIndex_; }
    [[nodiscard]] const std::shared_ptr<ui::ImageView>& shadowOverlay() const {
        return shadowOverlay_;
    }

    // The colour a drag out of the grid carries.
    [[nodiscard]] std::shared_ptr<WDColor> color() const override { return tappedColor_; }

    // Every cell is painted again at the next drawing (after the swatches
    // changed behind the grid's back).
    void reloadSwatches();

    void setFrame(const gfx::Rect& frame) override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

    bool dragMoved(const ui::Touch& touch, WDDragChip& chip, WDColorSourceView& source) override;
    void dragExited() override;
    std::optional<bool> dragEnded(const ui::Touch& touch, WDDragChip& chip,
                                  WDColorSourceView& source, gfx::Point& destination) override;

protected:
    void dragEnded() override;
    // Paints one cell into the grid's kept picture.
    virtual void drawCell(gfx::Context& context, int64_t index, const gfx::Rect& cell);

private:
    void redrawCell(int64_t index);
    void buildShadowOverlay();

    std::weak_ptr<WDSwatchesDelegate> delegate_;
    int64_t highlightIndex_ = -1;
    int64_t initialIndex_ = -1;
    std::shared_ptr<WDColor> highlightColor_;
    std::shared_ptr<WDColor> tappedColor_;
    std::shared_ptr<ui::ImageView> shadowOverlay_;
    gfx::Size overlaySize_;
    // The cells as last painted, and the part to paint again; none repaints
    // them all.
    gfx::ImagePtr cells_;
    std::optional<gfx::Rect> dirty_;
    gfx::ImagePtr plusImage_;
};
