#pragma once

// One tile of the in-screen gallery. Tag 0 is the new-painting tile (a
// small centred picture in a thin frame); every other tag shows one
// painting: its thumbnail filling the tile, its size and editing direction,
// when it was created and last modified, and delete and share buttons.

#include "platform/ui/AlertView.h"
#include "platform/ui/CollectionViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

class PXGalleryCellDelegate;
namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui

class PXGalleryCell : public ui::CollectionViewCell, public ui::AlertViewDelegate {
public:
    static constexpr int64_t kDeleteAlertTag = 20001;
    static constexpr double kNewPaintingImageSide = 60;

    static std::shared_ptr<PXGalleryCell> create(const gfx::Rect& frame);
    explicit PXGalleryCell(const gfx::Rect& frame);
    ~PXGalleryCell() override;

    // The age of a time as words: "Just now", "3 minutes ago"…; whole units
    // by integer division of the whole seconds.
    [[nodiscard]] static std::string ageText(double ageSeconds);
    // "Created At: 2023-11-14 22:13:20 (1 days ago)" in local time; a time
    // of 0 (no time stored) reads "Created At: Unknown".
    [[nodiscard]] static std::string timeText(const std::string& labelKey, double time, double now);
    // "Portrait", "Landscape" or "Device" for an interface orientation.
    [[nodiscard]] static std::string directionWord(int32_t direction);
    // Seconds since 1970 now, as the time labels read it.
    [[nodiscard]] static double secondsSince1970();
    // A bundle icon the tiles show, read once: every tile of a grid shows
    // the same few, and a grid builds its tiles anew each time it opens.
    [[nodiscard]] static gfx::ImagePtr icon(const std::string& name);
    // The side of the delete and share buttons on this device.
    [[nodiscard]] static double buttonSide();

    [[nodiscard]] std::shared_ptr<PXGalleryCellDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<PXGalleryCellDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    // The row; tag 0 turns the tile into the new-painting tile.
    void setTag(int64_t tag);
    [[nodiscard]] const gfx::ImagePtr& image() const { return image_; }
    void setImage(gfx::ImagePtr image);
    [[nodiscard]] int32_t status() const { return status_; }
    // 1: marked for deletion (delete button selected, the picture dimmed).
    void setStatus(int32_t status);
    [[nodiscard]] bool showDelete() const { return showDelete_; }
    void setShowDelete(bool show);
    [[nodiscard]] gfx::Size dimension() const { return dimension_; }
    void setDimension(gfx::Size dimension);
    [[nodiscard]] int32_t paintingDirection() const { return paintingDirection_; }
    void setPaintingDirection(int32_t direction);
    [[nodiscard]] double createdTime() const { return createdTime_; }
    void setCreatedTime(double time);
    [[nodiscard]] double modifiedTime() const { return modifiedTime_; }
    void setModifiedTime(double time);
    // Shows the delete button (painting tiles) and wobbles it.
    void animateDeletion();
    void finishDeletion();

    // The buttons' actions: share at once, delete after a confirmation.
    void clickShare();
    void clickDelete();
    void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int64_t button) override;
    // The confirmation while it is shown (tests).
    [[nodiscard]] std::shared_ptr<ui::AlertView> deleteAlert() const { return deleteAlert_.lock(); }

    [[nodiscard]] const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    [[nodiscard]] const ui::ViewPtr& maskView() const { return maskView_; }
    [[nodiscard]] const std::shared_ptr<ui::Label>& dimensionLabel() const {
        return dimensionLabel_;
    }
    [[nodiscard]] const std::shared_ptr<ui::Label>& createLabel() const { return createLabel_; }
    [[nodiscard]] const std::shared_ptr<ui::Label>& modifyLabel() const { return modifyLabel_; }
    [[nodiscard]] const std::shared_ptr<ui::Button>& deleteButton() const { return deleteBtn_; }
    [[nodiscard]] const std::shared_ptr<ui::Button>& shareButton() const { return shareBtn_; }

private:
    void updateDimensionLabel();

    std::weak_ptr<PXGalleryCellDelegate> delegate_;
    gfx::ImagePtr image_;
    int32_t status_ = 0;
    bool showDelete_ = false;
    gfx::Size dimension_;
    int32_t paintingDirection_ = 0;
    double createdTime_ = 0;
    double modifiedTime_ = 0;
    std::shared_ptr<ui::ImageView> imageView_;
    ui::ViewPtr maskView_;
    std::shared_ptr<ui::Label> dimensionLabel_, createLabel_, modifyLabel_;
    std::shared_ptr<ui::Button> deleteBtn_, shareBtn_;
    std::weak_ptr<ui::AlertView> deleteAlert_;
};
