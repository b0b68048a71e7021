/*
 * Lays out collection items in lines. Each setter stores its value and invalidates the layout.
 * prepareLayout then rebuilds, section by section, each item's frame, each line's extent along the
 * scroll axis and the content size, and the two queries only read these caches. "cross" measures
 * across the scroll direction and "along"/main along it, so one code path serves both directions.
 */
#include "platform/ui/FlowLayout.h"

#include "platform/ui/CollectionView.h"

#include <algorithm>

namespace ui {

void FlowLayout::setItemSize(gfx::Size size) {
    itemSize_ = size;
    invalidateLayout();
}

void FlowLayout::setMinimumLineSpacing(double spacing) {
    lineSpacing_ = spacing;
    invalidateLayout();
}

void FlowLayout::setMinimumInteritemSpacing(double spacing) {
    interitemSpacing_ = spacing;
    invalidateLayout();
}

void FlowLayout::setSectionInset(const EdgeInsets& inset) {
    sectionInset_ = inset;
    invalidateLayout();
}

void FlowLayout::setHeaderReferenceSize(gfx::Size size) {
    headerSize_ = size;
    invalidateLayout();
}

void FlowLayout::setFooterReferenceSize(gfx::Size size) {
    footerSize_ = size;
    invalidateLayout();
}

void FlowLayout::setScrollDirection(ScrollDirection direction) {
    direction_ = direction;
    invalidateLayout();
}

void FlowLayout::prepareLayout() {
    frames_.clear();
    lines_.clear();
    contentSize_ = {};
    CollectionView* cv = collectionView();
    // With no collection view the caches stay empty and both queries answer nothing.
    if (!cv) return;
    const bool vertical = direction_ == ScrollDirection::Vertical;
    auto cross = [vertical](gfx::Size s) { return vertical ? s.width : s.height; };
    auto along = [vertical](gfx::Size s) { return vertical ? s.height : s.width; };
    const double crossExtent = cross(cv->bounds().size);
    const double crossStart = vertical ? sectionInset_.left : sectionInset_.top;
    const double crossEnd = vertical ? sectionInset_.right : sectionInset_.bottom;
    // Example: bounds 320 wide with left and right insets of 10 leaves 300.
    const double available = crossExtent - crossStart - crossEnd;
    auto delegate = cv->delegate();

    double main = 0;
    const int64_t sections = cv->numberOfSections();
    frames_.resize(size_t(sections));
    lines_.resize(size_t(sections));
    for (int64_t s = 0; s < sections; ++s) {
        main += along(headerSize_);
        main += vertical ? sectionInset_.top : sectionInset_.left;
        // A negative item count counts as none.
        const size_t n = size_t(std::max<int64_t>(0, cv->numberOfItemsInSection(s)));
        std::vector<gfx::Size> sizes(n, itemSize_);
        // The delegate's size replaces itemSize_ only when it answers one.
        if (delegate)
            for (size_t i = 0; i < n; ++i)
                if (auto size = delegate->collectionViewLayoutSizeForItemAtIndexPath(
                        *cv, *this, IndexPath::forItem(int64_t(i), s)))
                    sizes[i] = *size;
        auto& frames = frames_[size_t(s)];
        frames.resize(n);
        // Greedy fill. The first item always takes the line, even when wider than available, so
        // each line holds at least one item and i always advances. Example: 50-wide items, spacing
        // 10, available 300: five fit (290), and a sixth would need 350.
        for (size_t i = 0; i < n;) {
            size_t j = i + 1;
            double used = cross(sizes[i]);
            // The small tolerance lets an exact fit survive rounding.
            while (j < n && used + interitemSpacing_ + cross(sizes[j]) <= available + 1e-9) {
                used += interitemSpacing_ + cross(sizes[j]);
                ++j;
            }
            const size_t count = j - i;
            // A line with items after it is full and is spread; the last line is not.
            const bool full = j < n;
            double spacing = interitemSpacing_;
            if (full && count > 1) {
                double widths = 0;
                for (size_t k = i; k < j; ++k)
                    widths += cross(sizes[k]);
                // Example: five 50-wide items in 300 give (300 - 250) / 4 = 12.5 between them.
                spacing = (available - widths) / double(count - 1);
            }
            double lineLength = 0;
            for (size_t k = i; k < j; ++k)
                lineLength = std::max(lineLength, along(sizes[k]));
            double position = crossStart;
            for (size_t k = i; k < j; ++k) {
                // Items shorter than the line are centred along the scroll axis.
                const double offset = main + (lineLength - along(sizes[k])) / 2;
                frames[k] = vertical ? gfx::Rect{position, offset, sizes[k].width, sizes[k].height}
                                     : gfx::Rect{offset, position, sizes[k].width, sizes[k].height};
                position += cross(sizes[k]) + spacing;
            }
            // Lines are stored in increasing order of start, which the rect query's binary search
            // relies on.
            lines_[size_t(s)].push_back({main, main + lineLength, i, j});
            main += lineLength;
            // Line spacing goes only between lines of a section.
            if (j < n) main += lineSpacing_;
            i = j;
        }
        main += vertical ? sectionInset_.bottom : sectionInset_.right;
        main += along(footerSize_);
    }
    contentSize_ = vertical ? gfx::Size{crossExtent, main} : gfx::Size{main, crossExtent};
}

// Per section, partition_point finds by binary search the first line ending after the rect's
// start. The walk stops at the first line starting at or past its end, and each item in those
// lines is still tested against the rect.
std::vector<LayoutAttributes>
FlowLayout::layoutAttributesForElementsInRect(const gfx::Rect& rect) const {
    std::vector<LayoutAttributes> out;
    const bool vertical = direction_ == ScrollDirection::Vertical;
    const double lo = vertical ? rect.minY() : rect.minX();
    const double hi = vertical ? rect.maxY() : rect.maxX();
    for (size_t s = 0; s < lines_.size(); ++s) {
        const auto& lines = lines_[s];
        auto it = std::partition_point(lines.begin(), lines.end(),
                                       [lo](const Line& l) { return l.end <= lo; });
        for (; it != lines.end() && it->start < hi; ++it)
            for (size_t k = it->first; k < it->last; ++k)
                if (frames_[s][k].intersects(rect))
                    out.push_back({IndexPath::forItem(int64_t(k), int64_t(s)), frames_[s][k]});
    }
    return out;
}

std::optional<LayoutAttributes>
FlowLayout::layoutAttributesForItemAtIndexPath(const IndexPath& indexPath) const {
    // Out-of-range sections or items answer nothing rather than indexing past the caches.
    if (indexPath.section < 0 || size_t(indexPath.section) >= frames_.size()) return std::nullopt;
    const auto& frames = frames_[size_t(indexPath.section)];
    if (indexPath.item < 0 || size_t(indexPath.item) >= frames.size()) return std::nullopt;
    return LayoutAttributes{indexPath, frames[size_t(indexPath.item)]};
}

} // namespace ui
