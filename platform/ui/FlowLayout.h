#pragma once

#include "platform/ui/CollectionViewLayout.h"
#include "platform/ui/Screen.h"

#include <vector>

namespace ui {

enum class ScrollDirection { Vertical = 0, Horizontal = 1 };

// Items in lines: across the scroll direction until a line is full, then the
// next line. Each section starts with its header space and inset and ends
// with its inset and footer space. Full lines spread their items over the
// width; the last line keeps the minimum spacing.
class FlowLayout : public CollectionViewLayout {
public:
    [[nodiscard]] gfx::Size itemSize() const { return itemSize_; }
    void setItemSize(gfx::Size size);
    [[nodiscard]] double minimumLineSpacing() const { return lineSpacing_; }
    void setMinimumLineSpacing(double spacing);
    [[nodiscard]] double minimumInteritemSpacing() const { return interitemSpacing_; }
    void setMinimumInteritemSpacing(double spacing);
    [[nodiscard]] const EdgeInsets& sectionInset() const { return sectionInset_; }
    void setSectionInset(const EdgeInsets& inset);
    [[nodiscard]] gfx::Size headerReferenceSize() const { return headerSize_; }
    void setHeaderReferenceSize(gfx::Size size);
    [[nodiscard]] gfx::Size footerReferenceSize() const { return footerSize_; }
    void setFooterReferenceSize(gfx::Size size);
    [[nodiscard]] ScrollDirection scrollDirection() const { return direction_; }
    void setScrollDirection(ScrollDirection direction);

    void prepareLayout() override;
    [[nodiscard]] gfx::Size collectionViewContentSize() const override { return contentSize_; }
    [[nodiscard]] std::vector<LayoutAttributes>
    layoutAttributesForElementsInRect(const gfx::Rect& rect) const override;
    [[nodiscard]] std::optional<LayoutAttributes>
    layoutAttributesForItemAtIndexPath(const IndexPath& indexPath) const override;

private:
    gfx::Size itemSize_{50, 50};
    double lineSpacing_ = 10;
    double interitemSpacing_ = 10;
    EdgeInsets sectionInset_;
    gfx::Size headerSize_;
    gfx::Size footerSize_;
    ScrollDirection direction_ = ScrollDirection::Vertical;

    struct Line {
        double start = 0; // along the scroll direction
        double end = 0;
        size_t first = 0;
        size_t last = 0; // one past
    };
    std::vector<std::vector<gfx::Rect>> frames_;
    std::vector<std::vector<Line>> lines_;
    gfx::Size contentSize_;
};

} // namespace ui
