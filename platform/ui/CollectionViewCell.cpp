/*
 * Makes a cell's content view on first use, keeps it filling the cell, and clears the selection
 * and highlight before reuse.
 */
#include "platform/ui/CollectionViewCell.h"

namespace ui {

CollectionViewCell::CollectionViewCell(const gfx::Rect& frame) : View(frame) {}

const ViewPtr& CollectionViewCell::contentView() {
    if (!contentView_) {
        contentView_ = View::create(bounds());
        contentView_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        // Index 0 keeps it below subviews added to the cell earlier.
        insertSubviewAtIndex(contentView_, 0);
    }
    return contentView_;
}

void CollectionViewCell::prepareForReuse() {
    setSelected(false);
    setHighlighted(false);
}

void CollectionViewCell::layoutSubviews() {
    if (contentView_) contentView_->setFrame(bounds());
}

} // namespace ui
