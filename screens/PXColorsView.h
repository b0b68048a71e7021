#pragma once

// The palette's list: the saved colours in their order, then an add cell
// and a remove cell. In remove mode a tap removes a colour past the
// protected first ones; the add or remove cell leaves the mode.
//
// Made with create(), which builds the collection view.

#include "platform/ui/CollectionView.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <vector>

class PXColorsViewDelegate;
class WDColor;

class PXColorsView : public ui::View,
                     public ui::CollectionViewDataSource,
                     public ui::CollectionViewDelegate {
public:
    using Colors = std::vector<std::shared_ptr<WDColor>>;

    // Item sides on a pad, on a phone whose shorter side is under 321
    // points, and on other phones.
    static constexpr double kPadItem = 60;
    static constexpr double kSmallPhoneItem = 40;
    static constexpr double kPhoneItem = 48;
    static constexpr double kSectionInset = 20;
    static constexpr double kLineSpacing = 5;
    static constexpr double kItemSpacing = 2.5;
    static constexpr double kHeaderHeight = 44;
    static constexpr double kFooterHeight = 20;

    explicit PXColorsView(const gfx::Rect& frame);
    static std::shared_ptr<PXColorsView> create(const gfx::Rect& frame);

    [[nodiscard]] const Colors& colors() const { return colors_; }
    void setColors(Colors colors);
    [[nodiscard]] bool isInEdit() const { return isInEdit_; }
    // Stores the mode and shows the list again.
    void setIsInEdit(bool inEdit);
    [[nodiscard]] int64_t colorType() const { return colorType_; }
    void setColorType(int64_t type) { colorType_ = type; }
    [[nodiscard]] std::shared_ptr<PXColorsViewDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<PXColorsViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    [[nodiscard]] const std::shared_ptr<ui::CollectionView>& myCV() const { return myCV_; }

    // Appends the colour (saving it for the paint colour's list) and shows
    // it just before the add cell.
    void addColor(const std::shared_ptr<WDColor>& color);

    int64_t collectionViewNumberOfItemsInSection(ui::CollectionView&, int64_t section) override;
    std::shared_ptr<ui::CollectionViewCell>
    collectionViewCellForItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&) override;
    void collectionViewDidSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&) override;

private:
    void widgetsInit();
    void removeColorAt(int64_t index);

    Colors colors_;
    bool isInEdit_ = false;
    int64_t colorType_ = 0;
    std::weak_ptr<PXColorsViewDelegate> delegate_;
    std::shared_ptr<ui::CollectionView> myCV_;
};
