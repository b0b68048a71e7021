#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/ui/Forward.h"
#include "platform/ui/IndexPath.h"

#include <optional>
#include <vector>

namespace ui {

struct LayoutAttributes {
    IndexPath indexPath;
    gfx::Rect frame;
};

// Places a collection view's items. The collection view owns its layout and
// asks it again after invalidateLayout.
class CollectionViewLayout {
public:
    virtual ~CollectionViewLayout() = default;

    [[nodiscard]] CollectionView* collectionView() const { return collectionView_; }
    // Computes what the next questions need; called before them after an
    // invalidation.
    virtual void prepareLayout() {}
    [[nodiscard]] virtual gfx::Size collectionViewContentSize() const = 0;
    [[nodiscard]] virtual std::vector<LayoutAttributes>
    layoutAttributesForElementsInRect(const gfx::Rect& rect) const = 0;
    [[nodiscard]] virtual std::optional<LayoutAttributes>
    layoutAttributesForItemAtIndexPath(const IndexPath& indexPath) const = 0;
    void invalidateLayout();
    // Called once the layout belongs to a collection view in a view tree.
    virtual void didAttach() {}

private:
    friend class CollectionView;
    CollectionView* collectionView_ = nullptr;
};

} // namespace ui
