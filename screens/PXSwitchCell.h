#pragma once

// One option of the option switch: a round radio mark, filled blue inside
// while the option is the chosen one, followed by the option's text.

#include "platform/ui/CollectionViewCell.h"

#include <memory>
#include <string>

namespace ui {
class Label;
}

class PXSwitchCell : public ui::CollectionViewCell {
public:
    // The inner mark's colour while the option is chosen.
    static constexpr ui::Colour kChosenColour{66.0 / 255, 134.0 / 255, 228.0 / 255, 1};

    // The cell with its marks and label in place.
    static std::shared_ptr<PXSwitchCell> create(const gfx::Rect& frame);
    explicit PXSwitchCell(const gfx::Rect& frame);

    // The size of one option cell: the text's one-line size in the system
    // font (the system font size when fontSize ≤ 0) with a square for the
    // radio mark in front, 4 points taller than the text.
    [[nodiscard]] static gfx::Size estimateBoundSizeForCellWithText(const std::string& text,
                                                                    double fontSize);

    [[nodiscard]] bool win() const { return win_; }
    void setWin(bool win);
    [[nodiscard]] const std::string& text() const { return text_; }
    void setText(std::string text);

    [[nodiscard]] const ui::ViewPtr& radioMark() const { return radio_; }
    [[nodiscard]] const ui::ViewPtr& selectedMark() const { return selected_; }
    [[nodiscard]] const std::shared_ptr<ui::Label>& label() const { return label_; }

    void layoutSubviews() override;

private:
    // The mark and the text laid out for a cell of this size.
    void placeParts(gfx::Size size);

    ui::ViewPtr radio_;
    ui::ViewPtr selected_;
    std::shared_ptr<ui::Label> label_;
    std::string text_;
    bool win_ = false;
};
