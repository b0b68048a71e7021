#pragma once

// A row of the keyboard bar's pop-up lists: a font family's name shown in
// that family after a Latin and Chinese sample, or a colour swatch.

#include "platform/ui/CollectionViewCell.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Label;
}

class TextCell : public ui::CollectionViewCell {
public:
    static constexpr double kFontSize = 15;

    static std::shared_ptr<TextCell> create(const gfx::Rect& frame);
    explicit TextCell(const gfx::Rect& frame);

    [[nodiscard]] const std::string& text() const { return text_; }
    // Shown as "Font字体:" followed by the text.
    void setText(std::string text);
    [[nodiscard]] const std::optional<std::string>& fontName() const { return fontName_; }
    // The label's font becomes that family at 15 points.
    void setFontName(std::string name);
    // 0 left, 1 centred, 2 right.
    [[nodiscard]] int textAlignment() const { return alignment_; }
    void setTextAlignment(int alignment);
    // Shows the colour in a swatch made on the first call.
    void setTextColor(const ui::Colour& colour);

    [[nodiscard]] const std::shared_ptr<ui::Label>& label() const { return label_; }
    // Null until the first colour.
    [[nodiscard]] const ui::ViewPtr& colorView() const { return colorView_; }

private:
    std::shared_ptr<ui::Label> label_;
    ui::ViewPtr colorView_;
    std::string text_;
    std::optional<std::string> fontName_;
    int alignment_ = 1;
};
