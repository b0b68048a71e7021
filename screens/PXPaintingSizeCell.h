#pragma once

// A row of the new-painting size list: "1920 X 1080  [1080p]" centred and,
// while the row is the chosen one, a blue ground with a check mark at the
// right end.

#include "platform/sys/Value.h"
#include "platform/ui/CollectionViewCell.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
} // namespace ui

class PXPaintingSizeCell : public ui::CollectionViewCell {
public:
    static constexpr ui::Colour kChosenBackground{134.0 / 255, 172.0 / 255, 243.0 / 255, 1};
    static constexpr const char* kCustomName = "Custom";

    static std::shared_ptr<PXPaintingSizeCell> create(const gfx::Rect& frame);
    explicit PXPaintingSizeCell(const gfx::Rect& frame);

    // The size a size dictionary ("width", "height", "name") shows as: a
    // preset turned so that its longer side lies along the longer side of
    // the interface's present orientation; a custom size as stored.
    [[nodiscard]] static gfx::Size shownSize(const sys::Dictionary& size);
    // "%d X %d  [%@]".
    [[nodiscard]] static std::string labelText(gfx::Size size, const std::string& name);

    void setWithDictionary(const sys::Dictionary& size, bool choosen);
    void setPaintingSize(gfx::Size size, const std::string& name, bool choosen);
    void setPaintingSize(gfx::Size size);
    void setName(std::string name);
    void setChoosen(bool choosen);

    [[nodiscard]] gfx::Size paintingSize() const { return paintingSize_; }
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] bool choosen() const { return choosen_; }
    [[nodiscard]] const std::shared_ptr<ui::Label>& dimensionLabel() const {
        return dimensionLabel_;
    }
    // Present only while chosen.
    [[nodiscard]] const std::shared_ptr<ui::ImageView>& selectedIconView() const {
        return selectedIconView_;
    }

private:
    void updateLabel();

    gfx::Size paintingSize_;
    std::string name_;
    bool choosen_ = false;
    std::shared_ptr<ui::Label> dimensionLabel_;
    std::shared_ptr<ui::ImageView> selectedIconView_;
};
