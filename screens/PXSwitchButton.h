#pragma once

// A small radio-button group: a row (or a column) of options, each a round
// mark followed by its text, one of them chosen. It tells nobody when the
// choice changes: the owner reads selectIndex when it needs the choice and
// sets it to preselect an option.

#include "platform/ui/CollectionView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PXSwitchButton : public ui::View,
                       public ui::CollectionViewDataSource,
                       public ui::CollectionViewDelegate {
public:
    explicit PXSwitchButton(const gfx::Rect& frame);
    // The group with its list of options in place.
    static std::shared_ptr<PXSwitchButton> create(const gfx::Rect& frame);

    // The size a group needs for its texts, each option measured at the
    // label font size: side by side, the sum of (option width + 2) by the
    // tallest option; stacked, the widest option by the sum of (option
    // height + 2); both 4 points larger each way.
    [[nodiscard]] static gfx::Size sizeForOptions(const std::vector<std::string>& options,
                                                  bool vertical);

    [[nodiscard]] bool vertical() const { return vertical_; }
    // Stored; the list's next layout uses it.
    void setVertical(bool vertical);
    [[nodiscard]] const std::vector<std::string>& options() const { return options_; }
    void setOptions(std::vector<std::string> options);
    [[nodiscard]] int64_t selectIndex() const { return selectIndex_; }
    // Reloads the list when the index changes.
    void setSelectIndex(int64_t index);
    [[nodiscard]] const std::shared_ptr<ui::CollectionView>& menuCollectionView() const {
        return list_;
    }

    int64_t numberOfSectionsInCollectionView(ui::CollectionView&) override;
    int64_t collectionViewNumberOfItemsInSection(ui::CollectionView&, int64_t section) override;
    std::shared_ptr<ui::CollectionViewCell>
    collectionViewCellForItemAtIndexPath(ui::CollectionView& list,
                                         const ui::IndexPath& indexPath) override;
    std::optional<gfx::Size>
    collectionViewLayoutSizeForItemAtIndexPath(ui::CollectionView& list,
                                               ui::CollectionViewLayout& layout,
                                               const ui::IndexPath& indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(ui::CollectionView& list,
                                                const ui::IndexPath& indexPath) override;

private:
    std::shared_ptr<ui::CollectionView> list_;
    std::vector<std::string> options_;
    int64_t selectIndex_ = 0;
    bool vertical_ = false;
};
