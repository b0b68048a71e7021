/*
 * Grid layout. Each setter only marks layout as needed. layoutSubviews then centres the cells in
 * row-major order, sizing every slot like the last cell.
 */
#include "legacy/widgets/WDMatrix.h"

#include "base/ViewAdditions.h"

WDMatrix::WDMatrix(const gfx::Rect& frame) : ui::View(frame) {}

void WDMatrix::setRows(unsigned rows) {
    rows_ = rows;
    setNeedsLayout();
}

void WDMatrix::setColumns(unsigned columns) {
    columns_ = columns;
    setNeedsLayout();
}

void WDMatrix::setCellViews(std::vector<ui::ViewPtr> views) {
    for (const ui::ViewPtr& old : cellViews_)
        if (old) old->removeFromSuperview();
    cellViews_ = std::move(views);
    for (const ui::ViewPtr& cell : cellViews_)
        if (cell) addSubview(cell);
    setNeedsLayout();
}

void WDMatrix::layoutSubviews() {
    // The last cell must exist, because its size sets every slot.
    if (cellViews_.empty() || rows_ == 0 || columns_ == 0 || !cellViews_.back()) return;
    const gfx::Size cell = cellViews_.back()->frame().size;
    const float w = float(cell.width), h = float(cell.height);
    // The free width is split into columns + 1 equal gaps: width 300 with 3 cells of 60 gives gaps
    // of 30 and centres at 60, 150 and 240. Cells too wide for the view give negative gaps and
    // overlap.
    const float gx = (float(bounds().width()) - float(columns_) * w) / float(columns_ + 1);
    const float gy = (float(bounds().height()) - float(rows_) * h) / float(rows_ + 1);
    size_t index = 0;
    for (unsigned r = 0; r < rows_; ++r)
        for (unsigned c = 0; c < columns_; ++c, ++index) {
            // Fewer cells than slots ends the layout early; cells beyond rows × columns are never
            // moved.
            if (index >= cellViews_.size()) return;
            // An empty entry still takes up its slot.
            if (!cellViews_[index]) continue;
            setSharpCenter(*cellViews_[index],
                           {w / 2 + gx + float(c) * (w + gx), h / 2 + gy + float(r) * (h + gy)});
        }
}
