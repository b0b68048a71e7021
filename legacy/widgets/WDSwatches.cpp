/*
 * Shows the shared active state's swatches in a grid of square cells, maps points and indices
 * between them, and paints the cells. Drawing keeps the last full picture in cells_, and
 * redrawCell merges cell rects into dirty_. The next drawRect copies the kept picture, erases only
 * the dirty part and repaints the cells that meet it. A non-interactive image view on top carries
 * one prebuilt shadow tile per whole cell and is rebuilt when the bounds size changes. Touches
 * record the starting cell and its colour for a drag out, while chips dragged in highlight the
 * cell under the finger and, when dropped, store their colour there.
 */
#include "legacy/widgets/WDSwatches.h"

#include "base/BundleImage.h"
#include "base/TransparencyDrawing.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "legacy/widgets/FadedImage.h"
#include "legacy/widgets/WDSwatchesDelegate.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"
#include "screens/WDDragChip.h"

#include <cmath>

namespace {

constexpr double kCell = WDSwatches::kCellSize;

gfx::Path roundedRect(const gfx::Rect& rect, double radius) {
    gfx::Path path;
    path.addRoundedRect(rect, radius);
    return path;
}

// A negative index (the −1 "no cell" value) gives no colour, so callers treat it like an empty
// cell without asking the state.
std::shared_ptr<WDColor> swatchAt(int64_t index) {
    if (index < 0) return nullptr;
    return WDActiveState::sharedInstance().swatchAtIndex(uint64_t(index));
}

// One cell's inset shadow and white ring.
gfx::ImagePtr shadowTile(double scale) {
    auto context = gfx::Context::imageContext({kCell, kCell}, scale);
    if (!context) return nullptr;
    const gfx::Rect tile{0, 0, kCell, kCell};
    context->save();
    // The clip is the cell inset by 3, and the even-odd frame is a rect 8 points past the tile
    // minus a rounded rect 1 point out. So only the frame's shadow, offset 2 down, falls inside
    // the clip, which gives an inner shadow.
    context->clipToPath(roundedRect(tile.insetBy(3, 3), 5));
    context->setShadow({0, 2}, 8);
    gfx::Path frame = gfx::Path::rect(tile.insetBy(-8, -8));
    frame.addPath(roundedRect(tile.insetBy(-1, -1), 5));
    context->fillPath(frame, gfx::FillRule::EvenOdd);
    // Restoring here drops the clip and shadow, so the ring is neither shadowed nor clipped.
    context->restore();
    context->setStrokeColor({1, 1, 1, 1});
    context->setLineWidth(1);
    // A 1-point stroke at a 2.5 inset covers the band from 2 to 3 points, just outside the 3-point
    // inset of the colour fill.
    context->strokePath(roundedRect(tile.insetBy(2.5, 2.5), 5));
    return context->makeImage();
}

} // namespace

WDSwatches::WDSwatches(const gfx::Rect& frame) : WDColorSourceView(frame) {
    setOpaque(false);
    setBackgroundColour(std::nullopt);
    // The overlay is built at once, so shadowOverlay_ exists before any setFrame.
    buildShadowOverlay();
}

int64_t WDSwatches::swatchesPerRow() const {
    // Partial columns are dropped: a width of 100 gives trunc(100 / 45) = 2.
    return int64_t(std::trunc(bounds().size.width / kCell));
}

int64_t WDSwatches::numRows() const { return int64_t(std::trunc(bounds().size.height / kCell)); }

gfx::Rect WDSwatches::rectForSwatchIndex(int64_t index) const {
    const int64_t perRow = swatchesPerRow();
    // A grid narrower than one cell has no columns and gives an empty rect. For example, with 4
    // per row, index 6 is column 2, row 1, at origin (90, 45).
    if (perRow <= 0 || index < 0) return {};
    return {double(index % perRow) * kCell, double(index / perRow) * kCell, kCell, kCell};
}

int64_t WDSwatches::indexAtPoint(gfx::Point point) const {
    // NaN, infinite or negative coordinates return −1 before any conversion to an integer.
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || point.x < 0 || point.y < 0) return -1;
    // The coordinate is truncated before the integer division, so x = 89.9 becomes 89, and 89 / 45
    // gives column 1.
    const int64_t column = int64_t(std::trunc(point.x)) / int64_t(kCell);
    const int64_t row = int64_t(std::trunc(point.y)) / int64_t(kCell);
    const int64_t perRow = swatchesPerRow();
    // With zero columns every column fails this test, so a grid under a cell wide always returns
    // −1.
    if (column >= perRow || row >= numRows()) return -1;
    return column + row * perRow;
}

void WDSwatches::redrawCell(int64_t index) {
    if (index < 0) return;
    const gfx::Rect cell = rectForSwatchIndex(index);
    // The rect is collected only while a kept picture exists. Without one, drawRect repaints
    // everything anyway.
    if (cells_) dirty_ = dirty_ ? dirty_->unionWith(cell) : cell;
    setNeedsDisplay();
}

void WDSwatches::setHighlightIndex(int64_t index) {
    // An unchanged index causes no redraw. Otherwise both the old cell (losing its highlight) and
    // the new one are marked.
    if (index == highlightIndex_) return;
    redrawCell(highlightIndex_);
    highlightIndex_ = index;
    redrawCell(highlightIndex_);
}

void WDSwatches::setFrame(const gfx::Rect& frame) {
    WDColorSourceView::setFrame(frame);
    // The overlay is rebuilt only when it is missing or the bounds size changed.
    if (!shadowOverlay_ || overlaySize_ != bounds().size) buildShadowOverlay();
}

void WDSwatches::buildShadowOverlay() {
    // The old overlay is removed first, so only one overlay is ever stacked on the grid.
    if (shadowOverlay_) shadowOverlay_->removeFromSuperview();
    overlaySize_ = bounds().size;
    const double scale = ui::Screen::main().scale();
    gfx::ImagePtr grid;
    // Zero-sized bounds still get an overlay view, just with no image.
    if (overlaySize_.width > 0 && overlaySize_.height > 0) {
        auto context = gfx::Context::imageContext(overlaySize_, scale);
        const auto tile = shadowTile(scale);
        if (context && tile) {
            // Each whole cell gets one copy of the tile. The strip past the last whole column or
            // row stays transparent.
            for (int64_t row = 0; row < numRows(); ++row)
                for (int64_t column = 0; column < swatchesPerRow(); ++column)
                    context->drawImage(*tile,
                                       {double(column) * kCell, double(row) * kCell, kCell, kCell});
            grid = context->makeImage();
        }
    }
    shadowOverlay_ = std::make_shared<ui::ImageView>(gfx::Rect{{0, 0}, overlaySize_});
    shadowOverlay_->setImage(grid);
    // Touches pass through the overlay to the grid beneath.
    shadowOverlay_->setUserInteractionEnabled(false);
    addSubview(shadowOverlay_);
}

void WDSwatches::reloadSwatches() {
    // Dropping the picture makes the next drawRect repaint every cell.
    cells_ = nullptr;
    dirty_.reset();
    setNeedsDisplay();
}

void WDSwatches::drawRect(gfx::Context& context, const gfx::Rect&) {
    const gfx::Rect b = bounds();
    const double scale = ui::Screen::main().scale();
    // The kept picture is reused only if it exists, something is marked dirty, and its size and
    // scale still match. Otherwise the whole bounds are repainted.
    const bool keep = cells_ && dirty_ && cells_->size() == b.size && cells_->scale() == scale;
    const gfx::Rect part = keep ? *dirty_ : b;
    dirty_.reset();
    auto picture = gfx::Context::imageContext(b.size, scale);
    if (!picture) return;
    if (keep) {
        // Copy mode brings back the kept pixels as they are, transparent parts included.
        picture->setBlendMode(gfx::BlendMode::Copy);
        picture->drawImage(*cells_, {{0, 0}, b.size});
        picture->setBlendMode(gfx::BlendMode::Normal);
        // The dirty part is erased with Clear inside the clip, so a cell that turned transparent
        // doesn't show its old colour. The clip stays in force for the cells drawn below.
        picture->clipToRect(part);
        picture->setBlendMode(gfx::BlendMode::Clear);
        picture->fillRect(part);
        picture->setBlendMode(gfx::BlendMode::Normal);
    }
    const int64_t perRow = swatchesPerRow();
    for (int64_t row = 0; row < numRows(); ++row) {
        for (int64_t column = 0; column < perRow; ++column) {
            const gfx::Rect cell{double(column) * kCell, double(row) * kCell, kCell, kCell};
            // Only cells meeting the repaint area are drawn: all whole cells on a full repaint, or
            // just the dirty ones.
            if (cell.intersects(part)) drawCell(*picture, row * perRow + column, cell);
        }
    }
    // The new picture becomes the kept one for the next partial repaint.
    cells_ = picture->makeImage();
    if (cells_) context.drawImage(*cells_, b);
}

void WDSwatches::drawCell(gfx::Context& context, int64_t index, const gfx::Rect& cell) {
    // The cell where a touch began draws as empty while it is held. The drag target shows the
    // highlight colour instead, and a null highlight colour shows the plus sign.
    std::shared_ptr<WDColor> colour = index == initialIndex_ ? nullptr : swatchAt(index);
    if (index == highlightIndex_) colour = highlightColor_;
    if (colour) {
        const gfx::Path inner = roundedRect(cell.insetBy(3, 3), 5);
        context.save();
        // For a translucent colour, the transparency triangle is drawn inside the rounded shape
        // first so that it shows through the fill.
        if (colour->alpha() < 1) {
            context.clipToPath(inner);
            drawTransparencyTriangle(context, cell);
        }
        context.setFillColor(colour->UIColor());
        context.fillPath(inner);
        context.restore();
        return;
    }
    // The plus image is loaded on first use. If it can't be found, empty cells draw nothing.
    if (!plusImage_) plusImage_ = bundleImageNamed("swatch_add.png");
    const gfx::ImagePtr& plus = plusImage_;
    if (!plus) return;
    const gfx::Size size = plus->size();
    // The plus image is centred with rounding up: a 20-point image in a 45-point cell sits
    // ceil(12.5) = 13 points in.
    const gfx::Point at{cell.origin.x + std::ceil((kCell - size.width) / 2),
                        cell.origin.y + std::ceil((kCell - size.height) / 2)};
    drawImageAtAlpha(context, *plus, {at, size}, 0.2);
}

void WDSwatches::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
    if (touches.empty()) return;
    // A touch off the grid stores −1 and a null colour. The stored colour is what color() hands to
    // a drag out.
    initialIndex_ = indexAtPoint(touches.front()->locationInView(this));
    tappedColor_ = swatchAt(initialIndex_);
    WDColorSourceView::touchesBegan(touches, event);
}

void WDSwatches::touchesMoved(const ui::TouchSet& touches, const ui::Event& event) {
    // The start cell is repainted on each move because it draws as empty while initialIndex_ holds
    // it.
    redrawCell(initialIndex_);
    WDColorSourceView::touchesMoved(touches, event);
}

void WDSwatches::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
    if (touches.empty()) return;
    // A touch that moved from a filled cell is a drag and goes to the base class. Anything else is
    // handled as a tap.
    if (moved() && tappedColor_) {
        WDColorSourceView::touchesEnded(touches, event);
        return;
    }
    const ui::Touch& touch = *touches.front();
    const gfx::Point p = touch.locationInView(this);
    if (bounds().contains(p)) {
        const int64_t index = indexAtPoint(p);
        const auto colour = swatchAt(index);
        const auto owner = delegate();
        // A double tap goes to the delegate whatever the cell holds. A single tap picks a filled
        // cell's colour, or stores the current paint colour into an empty whole cell.
        if (touch.tapCount() == 2) {
            if (owner) owner->doubleTapped(*this);
        } else if (colour) {
            if (owner) owner->setColor(colour);
        } else if (index >= 0) {
            auto& state = WDActiveState::sharedInstance();
            state.setSwatch(state.paintColor(), uint64_t(index));
            redrawCell(index);
        }
    }
    // Resetting lets the start cell draw its colour again.
    initialIndex_ = -1;
}

void WDSwatches::dragEnded() {
    // This is the base drag hook for a drag out: it repaints the start cell and clears it.
    redrawCell(initialIndex_);
    initialIndex_ = -1;
}

bool WDSwatches::dragMoved(const ui::Touch& touch, WDDragChip& chip, WDColorSourceView&) {
    const gfx::Point p = touch.locationInView(this);
    if (bounds().contains(p)) {
        // The chip's colour is set before the index changes, so the cells that get repainted use
        // the current chip.
        highlightColor_ = chip.color();
        // The colour changes with a new chip even over the same cell.
        if (indexAtPoint(p) == highlightIndex_) redrawCell(highlightIndex_);
        setHighlightIndex(indexAtPoint(p));
    } else {
        setHighlightIndex(-1);
        highlightColor_ = nullptr;
    }
    return true;
}

void WDSwatches::dragExited() {
    setHighlightIndex(-1);
    highlightColor_ = nullptr;
}

std::optional<bool> WDSwatches::dragEnded(const ui::Touch& touch, WDDragChip& chip,
                                          WDColorSourceView&, gfx::Point& destination) {
    // The highlight is cleared first, whatever the outcome of the drop.
    setHighlightIndex(-1);
    highlightColor_ = nullptr;
    const gfx::Point p = touch.locationInView(this);
    // A drop outside the bounds, or on the strip past the whole cells, is refused.
    if (!bounds().contains(p)) return false;
    const int64_t index = indexAtPoint(p);
    if (index < 0) return false;
    auto& state = WDActiveState::sharedInstance();
    // A drag that started in this grid empties its source cell, which makes the drop a move.
    // Dropping on the same cell empties it and then refills it below.
    if (initialIndex_ >= 0) {
        state.setSwatch(nullptr, uint64_t(initialIndex_));
        redrawCell(initialIndex_);
    }
    const gfx::Rect cell = rectForSwatchIndex(index);
    const gfx::Point centre{cell.origin.x + kCell / 2, cell.origin.y + kCell / 2};
    // The destination becomes the target cell's centre in the chip's superview coordinates. It is
    // left untouched when the chip has no superview.
    if (const auto chipParent = chip.superview())
        destination = convertPointToView(centre, chipParent.get());
    state.setSwatch(chip.color(), uint64_t(index));
    redrawCell(index);
    return true;
}
