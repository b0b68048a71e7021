#pragma once

// One cell of the palette: a rounded swatch of a colour, or the add (plus)
// or remove (minus) control, with the remove badge over a colour that can
// be removed in remove mode.

#include "platform/ui/CollectionViewCell.h"

#include <cstdint>
#include <memory>

class PXColorSwatch;
class WDColor;
namespace ui {
class ImageView;
}

class PXColorCell : public ui::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ColorCell";
    static constexpr const char* kBadgeImageName = "color_dec";

    explicit PXColorCell(const gfx::Rect& frame);
    static std::shared_ptr<PXColorCell> create(const gfx::Rect& frame);

    [[nodiscard]] const std::shared_ptr<WDColor>& color() const { return color_; }
    // None shows white.
    void setColor(std::shared_ptr<WDColor> color);
    // 0 a colour, 1 the plus sign, 2 the minus sign.
    [[nodiscard]] int mode() const { return mode_; }
    void setMode(int mode);
    // Shows the remove badge.
    [[nodiscard]] bool isInEdit() const { return isInEdit_; }
    void setIsInEdit(bool inEdit);
    // 0 normal, 1 the add cell in remove mode, 2 the remove cell in remove
    // mode (outlined in red).
    [[nodiscard]] int64_t ctlInEditIndex() const { return ctlInEditIndex_; }
    void setCtlInEditIndex(int64_t index);

    [[nodiscard]] const std::shared_ptr<PXColorSwatch>& colorSwatch() const { return colorSwatch_; }
    [[nodiscard]] const std::shared_ptr<ui::ImageView>& decIV() const { return decIV_; }

private:
    std::shared_ptr<WDColor> color_;
    int mode_ = 0;
    bool isInEdit_ = false;
    int64_t ctlInEditIndex_ = 0;
    std::shared_ptr<PXColorSwatch> colorSwatch_;
    std::shared_ptr<ui::ImageView> decIV_;
};
