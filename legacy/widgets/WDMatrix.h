#pragma once

// Lays its cell views out in a grid of rows and columns, evenly spaced
// (the outer margins included), all as large as the last cell.

#include "platform/ui/View.h"

#include <vector>

class WDMatrix : public ui::View {
public:
    explicit WDMatrix(const gfx::Rect& frame = {});

    [[nodiscard]] unsigned rows() const { return rows_; }
    void setRows(unsigned rows);
    [[nodiscard]] unsigned columns() const { return columns_; }
    void setColumns(unsigned columns);
    [[nodiscard]] const std::vector<ui::ViewPtr>& cellViews() const { return cellViews_; }
    // The previous cells leave; the new ones become subviews in order.
    void setCellViews(std::vector<ui::ViewPtr> views);

    void layoutSubviews() override;

private:
    unsigned rows_ = 0;
    unsigned columns_ = 0;
    std::vector<ui::ViewPtr> cellViews_;
};
