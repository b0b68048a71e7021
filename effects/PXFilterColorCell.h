#pragma once

// A round colour chip of the effect colours.

#include "platform/ui/CollectionViewCell.h"

#include <optional>

class PXFilterColorCell : public ui::CollectionViewCell {
public:
    explicit PXFilterColorCell(const gfx::Rect& frame = {});

    [[nodiscard]] std::optional<ui::Colour> color();
    void setColor(const std::optional<ui::Colour>& colour);
};
