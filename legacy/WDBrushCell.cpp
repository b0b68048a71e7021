/*
 * Shows one brush as a table row. setBrush draws the preview at once and subscribes to the brush's
 * three change notifications. Each notification only marks the preview dirty and asks for layout,
 * so layoutSubviews redraws it once however many notifications arrived. The size label is
 * refreshed only when the tip is replaced or when the changed property is the brush's weight or
 * size property. disclose passes an edit-button tap to the table's delegate.
 */
#include "legacy/WDBrushCell.h"

#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "legacy/BrushSize.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

#include <algorithm>
#include <cstdio>

WDBrushCell::WDBrushCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

void WDBrushCell::updateSizeLabel() {
    // When the brush has no chosen size property, the label keeps whatever text it had.
    if (!size || !brush_ || !chosenSizeProperty(*brush_)) return;
    char text[32];
    // The size is truncated, not rounded: 12.7 shows as "12 px".
    std::snprintf(text, sizeof text, "%d px", int(chosenBrushSize(*brush_)));
    size->setText(text);
}

void WDBrushCell::renderPreview() {
    if (!preview || !brush_) return;
    preview->setImage(brush_->previewImageWithSize(preview->bounds().size));
    ++previewsRendered_;
}

void WDBrushCell::setBrush(const std::shared_ptr<WDBrush>& brush) {
    // Setting the same brush again keeps the current subscriptions and skips the redraw.
    if (brush == brush_) return;
    brush_ = brush;
    renderPreview();
    previewDirty_ = false;
    // Cleared before subscribing, so the list holds only the current brush's observations.
    observations_.clear();
    if (brush_) {
        // A weak capture keeps the observations from holding the cell alive. shared_from_this
        // requires the cell to be owned by a shared_ptr.
        const std::weak_ptr<WDBrushCell> weak =
            std::static_pointer_cast<WDBrushCell>(shared_from_this());
        for (const char* name :
             {WDBrushPropertyChanged, WDBrushGeneratorChanged, WDBrushGeneratorReplaced})
            observations_.push_back(sys::NotificationCenter::defaultCenter().observe(
                name, brush_.get(), [weak](const sys::Notification& n) {
                    if (auto self = weak.lock()) self->brushChanged(&n);
                }));
    }
    updateSizeLabel();
}

void WDBrushCell::brushChanged(const sys::Notification* notification) {
    setNeedsLayout();
    previewDirty_ = true;
    // A null notification only marks the preview; the label is left alone.
    if (!notification || !brush_) return;
    // A new tip brings a size of its own.
    if (notification->name() == WDBrushGeneratorReplaced) {
        updateSizeLabel();
        return;
    }
    const auto property = notification->userInfo().get("property").objectAs<WDProperty>();
    if (property && (property == brush_->weight() || property == brush_->sizeProperty()))
        updateSizeLabel();
}

void WDBrushCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    if (const auto parent = superview()) {
        gfx::Rect content = contentView()->frame();
        content.size.width = parent->bounds().size.width;
        contentView()->setFrame(content);
    }
    if (editButton) {
        gfx::Rect f = editButton->frame();
        // Keeps the button 54 points plus its own width in from the right edge, never left of 0.
        // With a width of 320 and a 30-point button, x = 236.
        f.origin.x = std::max(0.0, contentView()->bounds().size.width - 44 - f.size.width - 10);
        editButton->setFrame(f);
        // The size never runs under the button.
        if (size) {
            gfx::Rect label = size->frame();
            // Ends the label 4 points short of the button. With the label at x 10 and the button
            // at 236, its width is capped at 222.
            label.size.width = std::max(0.0, std::min(label.width(), f.minX() - 4 - label.minX()));
            size->setFrame(label);
        }
    }
    // This is the single redraw that all the changes since the last layout share.
    if (previewDirty_) {
        renderPreview();
        previewDirty_ = false;
    }
}

void WDBrushCell::setSelected(bool selected) {
    ui::TableViewCell::setSelected(selected);
    if (editButton) editButton->setHidden(!selected);
}

void WDBrushCell::disclose() {
    const auto t = table();
    if (!t) return;
    const auto path = t->indexPathForCell(*this);
    if (!path) return;
    // If the delegate does not implement WDAccessoryButtonDelegate, the tap does nothing.
    if (auto* owner = dynamic_cast<WDAccessoryButtonDelegate*>(t->delegate().get()))
        owner->tableViewAccessoryButtonTappedForRowWithIndexPath(*t, *path);
}
