#pragma once

// A pop-up list of the keyboard bar: a rounded panel of rows (font family
// names, colours or plain texts) that stands wherever it is shown, even
// outside the view's own bounds, and keeps every touch on it from what lies
// behind. A choice highlights its row, is reported with the list's tag and
// hides the list.

#include "platform/ui/CollectionView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class QvSelectViewDelegate {
public:
    virtual ~QvSelectViewDelegate() = default;
    virtual void didSelectAtIndex(int64_t index, int64_t tag) = 0;
};

class QvSelectView : public ui::View,
                     public ui::CollectionViewDataSource,
                     public ui::CollectionViewDelegate {
public:
    enum Type : int { FontFamilies = 1, Colours = 2 };
    using Item = std::variant<std::string, ui::Colour>;
    static constexpr double kRowHeight = 30;

    QvSelectView(const gfx::Rect& frame, gfx::Size panelSize, int type);
    // The list, hidden, with its panel in place.
    static std::shared_ptr<QvSelectView> create(const gfx::Rect& frame, gfx::Size panelSize,
                                                int type);

    [[nodiscard]] int type() const { return type_; }
    void setType(int type) { type_ = type; }
    [[nodiscard]] const std::vector<Item>& array() const { return array_; }
    void setArray(std::vector<Item> items);
    [[nodiscard]] int64_t selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int64_t index);
    [[nodiscard]] int64_t sourceTag() const { return sourceTag_; }
    void setSourceTag(int64_t tag) { sourceTag_ = tag; }
    // 0 left, 1 centred, 2 right.
    [[nodiscard]] int textAlignment() const { return alignment_; }
    void setTextAlignment(int alignment);
    [[nodiscard]] std::shared_ptr<QvSelectViewDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<QvSelectViewDelegate> d) { delegate_ = std::move(d); }
    [[nodiscard]] const ui::ViewPtr& selectView() const { return panel_; }
    [[nodiscard]] const std::shared_ptr<ui::CollectionView>& collectionView() const {
        return list_;
    }

    // Puts the panel just above a frame given in this view's coordinates,
    // then shows it.
    void showFromFrame(const gfx::Rect& frame);
    void show();

    int64_t collectionViewNumberOfItemsInSection(ui::CollectionView&, int64_t section) override;
    std::shared_ptr<ui::CollectionViewCell>
    collectionViewCellForItemAtIndexPath(ui::CollectionView& list,
                                         const ui::IndexPath& indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(ui::CollectionView& list,
                                                const ui::IndexPath& indexPath) override;

    [[nodiscard]] bool pointInside(gfx::Point point, const ui::Event* event) const override;
    ui::ViewPtr hitTest(gfx::Point point, const ui::Event* event) override;

private:
    void reload();

    int type_;
    std::vector<Item> array_;
    int64_t selectedIndex_ = 0;
    int64_t sourceTag_ = 0;
    int alignment_ = 0;
    std::weak_ptr<QvSelectViewDelegate> delegate_;
    ui::ViewPtr panel_;
    std::shared_ptr<ui::CollectionView> list_;
};
