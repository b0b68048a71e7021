/*
 * The first call to picture() blocks on the shared future, keeps its result and drops the future,
 * so get runs once; later calls and draws reuse the kept picture.
 */
#include "app/PXPendingImageView.h"

#include "platform/gfx/Context.h"
#include "platform/ui/ContentMode.h"

PXPendingImageView::PXPendingImageView(const gfx::Rect& frame,
                                       std::shared_future<gfx::ImagePtr> picture)
    : ui::ImageView(frame), pending_(std::move(picture)) {}

const gfx::ImagePtr& PXPendingImageView::picture() {
    if (pending_.valid()) {
        picture_ = pending_.get();
        pending_ = {};
    }
    return picture_;
}

void PXPendingImageView::drawRect(gfx::Context& context, const gfx::Rect&) {
    // Placed as the image view places its own image.
    const gfx::ImagePtr& shown = picture();
    if (!shown) return;
    const gfx::Rect r = ui::contentModeRect(contentMode(), shown->size(), bounds());
    // A zero-sized placement draws nothing.
    if (r.isEmpty()) return;
    context.drawImage(*shown, r);
}
