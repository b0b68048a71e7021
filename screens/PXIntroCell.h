#pragma once

// One page of the help pager: a white rounded card with the page's picture,
// title, text and a close button, and the page dots below the card. The
// card's measurements depend on the device class.

#include "platform/ui/CollectionViewCell.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class PXIntroControl;
namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui

class PXIntroDelegate {
public:
    virtual ~PXIntroDelegate() = default;
    virtual void closeIntro() = 0;
};

class PXIntroCell : public ui::CollectionViewCell {
public:
    // The card's measurements for one device class.
    struct Metrics {
        double horizontalInset, verticalInset, cornerRadius, closeSide, titleHeight, titleFontSize,
            textFontSize;
    };
    // Pad; small phone (shorter screen side under 321); phone whose screen
    // height is under 569; other phones.
    [[nodiscard]] static Metrics metricsForScreen();

    // The cell with its card in place.
    static std::shared_ptr<PXIntroCell> create(const gfx::Rect& frame);
    explicit PXIntroCell(const gfx::Rect& frame);

    void setTitle(std::optional<std::string> title);
    void setIntro(std::optional<std::string> intro);
    void setImage(gfx::ImagePtr image);
    [[nodiscard]] int64_t pageCount() const { return pageCount_; }
    // The first call makes the page dots below the card.
    void setPageCount(int64_t count);
    [[nodiscard]] int64_t pageIndex() const { return pageIndex_; }
    void setPageIndex(int64_t index);
    [[nodiscard]] std::shared_ptr<PXIntroDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PXIntroDelegate> d) { delegate_ = std::move(d); }

    // The close button's action.
    void close();

    [[nodiscard]] const ui::ViewPtr& card() const { return card_; }
    [[nodiscard]] const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    [[nodiscard]] const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    [[nodiscard]] const std::shared_ptr<ui::Label>& introLabel() const { return introLabel_; }
    [[nodiscard]] const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }
    // Null until the first page count.
    [[nodiscard]] const std::shared_ptr<PXIntroControl>& dots() const { return dots_; }

private:
    ui::ViewPtr card_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> introLabel_;
    std::shared_ptr<ui::Button> closeButton_;
    std::shared_ptr<PXIntroControl> dots_;
    std::weak_ptr<PXIntroDelegate> delegate_;
    int64_t pageCount_ = 0;
    int64_t pageIndex_ = 0;
};
