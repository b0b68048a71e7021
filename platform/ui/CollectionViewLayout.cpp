/*
 * Passes a layout's invalidation to its collection view; an unattached layout ignores it.
 */
#include "platform/ui/CollectionViewLayout.h"

#include "platform/ui/CollectionView.h"

namespace ui {

void CollectionViewLayout::invalidateLayout() {
    if (collectionView_) collectionView_->layoutInvalidated();
}

} // namespace ui
