/*
 * A scroll view that lays out square cells from a data source in a grid and reuses them. Cell
 * size, column count and spacing come from the bounds' width and the data source's cell dimension.
 * layoutSubviews finds the rows under the visible area, queues the cells outside them, and asks
 * cellForIndex for each index in range; that returns a visible cell or asks the data source. The
 * data source gets cells through dequeueReusableCellWithReuseIdentifier, which reuses a queued
 * cell or builds one from a registered factory. cellsDeleted empties the visible map and makes the
 * next layout redo everything.
 */
#include "legacy/widgets/WDGridView.h"

#include "base/ViewAdditions.h"

#include <algorithm>
#include <cmath>

WDGridView::WDGridView(const gfx::Rect& frame) : ui::ScrollView(frame) {}

int WDGridView::dimension() const {
    auto source = dataSource();
    // No data source, or a dimension below 1, gives 1, so nothing divides by zero.
    return source ? std::max(1, source->cellDimension()) : 1;
}

size_t WDGridView::itemCount() const {
    auto source = dataSource();
    // Asking for the count changes nothing here; the data source takes the
    // grid as the one asking.
    return source ? source->numberOfItemsInGridView(const_cast<WDGridView&>(*this)) : 0;
}

int WDGridView::cellsPerRow() const {
    const int width = int(std::floor(bounds().width()));
    const int d = dimension();
    const int columns = width / d;
    // Width 320 with d 100 gives 3 columns and a gap of 20/4 = 5, under 6, so 2 columns; width 330
    // gives a gap of 7 and keeps 3.
    const int gap = (width - columns * d) / (columns + 1);
    // One column goes when the gaps would be narrower than 6 points; a grid
    // narrower than that still keeps one, so nothing divides by zero.
    return std::max(1, gap < 6 ? columns - 1 : columns);
}

int WDGridView::rowsThatFit() const {
    // Whole rows that fit the height, less one, never below zero: a height of 480 with d 100 gives
    // 3.
    return std::max(0, int(std::floor(bounds().height())) / dimension() - 1);
}

double WDGridView::centerSpacing() const {
    // The distance between cell centres: 320 wide with d 100 and 2 columns gives 420/3 = 140.
    return float(bounds().width() + dimension()) / float(cellsPerRow() + 1);
}

gfx::Size WDGridView::computeContentSize() const {
    const size_t n = size_t(cellsPerRow());
    // Rows round up, so 5 items at 2 per row make 3; the height is spacing·(rows + 1) = 140·4 =
    // 560.
    const size_t rows = (itemCount() + n - 1) / n;
    return {frame().width(), double(float(centerSpacing()) * float(rows + 1))};
}

gfx::Point WDGridView::cellCenterForIndex(size_t index) const {
    const size_t n = size_t(cellsPerRow());
    const float spacing = float(centerSpacing());
    const float half = float(dimension()) / 2;
    // With n 2 and spacing 140, index 3 is column 2 and row 2, so its centre is (280 − 50, 280 −
    // 50) = (230, 230).
    return {double(float(index % n + 1) * spacing - half),
            double(float(index / n + 1) * spacing - half)};
}

size_t WDGridView::approximateIndexOfCenter() const {
    const gfx::Rect b = bounds();
    const double spacing = centerSpacing();
    // Whole spacings to the bounds' midpoint, never negative; the result is not checked against
    // the column or item count.
    const double row = std::max(0.0, std::trunc(b.midY() / spacing));
    const double column = std::max(0.0, std::trunc(b.midX() / spacing));
    return size_t(cellsPerRow()) * size_t(row) + size_t(column);
}

gfx::Rect WDGridView::centeredFrameForIndex(size_t index) const {
    const size_t n = size_t(cellsPerRow());
    const double spacing = centerSpacing();
    const double d = dimension();
    // The cell's top-left corner, then moved up by half the height left over so the cell sits
    // mid-screen, but never above 0.
    gfx::Rect rect{double(index % n + 1) * spacing - d, double(index / n + 1) * spacing - d, d, d};
    rect.origin.y -= (bounds().height() - d) / 2;
    rect.origin.y = std::max(0.0, rect.origin.y);
    return rect;
}

void WDGridView::centerIndex(size_t index) {
    const size_t count = itemCount();
    // It centres only for a valid index when there are more items than the fitting rows hold;
    // otherwise it scrolls to the bottom.
    if (index < count && count > size_t(cellsPerRow()) * size_t(rowsThatFit()))
        setContentOffset({0, centeredFrameForIndex(index).minY()});
    else
        scrollToBottom();
}

void WDGridView::scrollToBottom() {
    // The content size is refreshed first so the last 10 points are measured against the current
    // height; the scroll is not animated.
    setContentSize(computeContentSize());
    scrollRectToVisible({0, contentSize().height - 10, 1, 10}, false);
    flashScrollIndicators();
}

void WDGridView::registerClass(const std::string& reuseIdentifier, CellFactory factory) {
    // Registering an identifier again replaces its factory.
    cellClassMap_[reuseIdentifier] = std::move(factory);
}

ui::ViewPtr WDGridView::dequeueReusableCellWithReuseIdentifier(const std::string& reuseIdentifier,
                                                               size_t) {
    // A queued cell is returned first, whatever identifier asked; a factory is used only when the
    // queue is empty, and an unknown identifier then gives null. The index is unused.
    if (auto cell = dequeue()) return cell;
    auto found = cellClassMap_.find(reuseIdentifier);
    if (found == cellClassMap_.end()) return nullptr;
    const double d = dimension();
    // New cells are dimension-square at the origin.
    return found->second({0, 0, d, d});
}

ui::ViewPtr WDGridView::cellForIndex(size_t index) {
    // A cell already on screen for the index is reused, so the data source is not asked again.
    if (auto visible = visibleCellForIndex(index)) return visible;
    auto source = dataSource();
    return source ? source->gridViewCellForIndex(*this, index) : nullptr;
}

ui::ViewPtr WDGridView::visibleCellForIndex(size_t index) const {
    auto found = visibleCellMap_.find(index);
    return found == visibleCellMap_.end() ? nullptr : found->second;
}

std::vector<ui::ViewPtr> WDGridView::visibleCells() const {
    std::vector<ui::ViewPtr> cells;
    for (const auto& [index, cell] : visibleCellMap_)
        cells.push_back(cell);
    return cells;
}

void WDGridView::addToQueue(const ui::ViewPtr& cell) {
    if (!cell) return;
    freeCells_.insert(cell);
    // Removed from its superview, so the grid's subviews hold only placed cells.
    cell->removeFromSuperview();
}

ui::ViewPtr WDGridView::dequeue() {
    if (freeCells_.empty()) return nullptr;
    // Takes whichever cell comes first in the container.
    auto cell = *freeCells_.begin();
    freeCells_.erase(freeCells_.begin());
    return cell;
}

void WDGridView::cellsDeleted() {
    for (const auto& [index, cell] : visibleCellMap_)
        addToQueue(cell);
    visibleCellMap_.clear();
    // Since end always lies beyond first, a −1 pair never matches a computed range, and the next
    // layout does not stop early.
    lastLayoutStartIndex_ = -1;
    lastLayoutEndIndex_ = -1;
    setNeedsLayout();
}

void WDGridView::layoutSubviews() {
    ui::ScrollView::layoutSubviews();
    setContentSize(computeContentSize());
    const long n = cellsPerRow();
    const double spacing = centerSpacing();
    const double y = std::trunc(contentOffset().y);
    // first is the first index of the row at the top edge; end is one row past the row at the
    // bottom edge. With y 300, height 480, spacing 140 and n 2: first = 2·2 = 4, end = 2·5 + 2 =
    // 12.
    long first = n * long(std::trunc(float(y) / float(spacing)));
    long end = n * long(std::trunc(float(y + bounds().height()) / float(spacing))) + n;
    // An unchanged range skips the rest, though the content size is already refreshed.
    if (first == lastLayoutStartIndex_ && end == lastLayoutEndIndex_) return;
    first = std::max(0L, first);
    // Clamped to the items that exist, so a short list never asks for indices past its count.
    end = std::min(end, long(itemCount()));
    for (auto it = visibleCellMap_.begin(); it != visibleCellMap_.end();) {
        const long index = long(it->first);
        // Indices from first to end inclusive stay in the map; the others are queued and dropped.
        if (index < first || index > end) {
            addToQueue(it->second);
            it = visibleCellMap_.erase(it);
        } else {
            ++it;
        }
    }
    for (long index = first; index < end; ++index) {
        auto cell = cellForIndex(size_t(index));
        if (!cell) continue;
        // Only cells with no superview are inserted, at the back of the subviews.
        if (!cell->superview()) insertSubviewAtIndex(cell, 0);
        // Centred at whole points.
        setSharpCenter(*cell, cellCenterForIndex(size_t(index)));
        visibleCellMap_[size_t(index)] = cell;
    }
    lastLayoutStartIndex_ = first;
    lastLayoutEndIndex_ = end;
}
