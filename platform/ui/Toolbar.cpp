/*
 * Lays out bar button items from left to right inside an edge margin on each side: setItems adds
 * the items' views as subviews, and layoutSubviews frames them. Fixed items take their preferred
 * widths, and flexible spaces split whatever is left.
 */
#include "platform/ui/Toolbar.h"

#include "platform/gfx/Context.h"

namespace ui {

Toolbar::Toolbar(const gfx::Rect& frame) : View(frame) { setOpaque(false); }

void Toolbar::setItems(std::vector<BarButtonItem::Ptr> items, bool) {
    // Only views still inside this toolbar are removed, since one may since have moved.
    for (const ViewPtr& v : views_)
        if (v->superview().get() == this) v->removeFromSuperview();
    views_.clear();
    items_ = std::move(items);
    for (const auto& item : items_)
        if (ViewPtr v = item->view()) {
            views_.push_back(v);
            addSubview(v);
        }
    setNeedsLayout();
}

void Toolbar::setTranslucent(bool translucent) {
    translucent_ = translucent;
    setNeedsDisplay();
}

void Toolbar::layoutSubviews() {
    const double h = bounds().height();
    double fixed = 0;
    int flexible = 0;
    for (const auto& item : items_) {
        if (item->isFlexibleSpace())
            ++flexible;
        else
            fixed += item->preferredWidth();
    }
    const double room = std::max(0.0, bounds().width() - 2 * kEdge);
    const double spare = std::max(0.0, room - fixed);
    // A 320-wide bar has 304 of room; with fixed items of 100 and two flexible spaces, each space
    // gets 102.
    const double share = flexible > 0 ? spare / flexible : 0;
    // Items wider together than the bar are narrowed alike, so the last
    // one stays on the bar; their titles shrink to fit.
    const double squeeze = fixed > room ? room / fixed : 1;
    double x = kEdge;
    for (const auto& item : items_) {
        if (item->isFlexibleSpace()) {
            x += share;
            continue;
        }
        const double w = item->preferredWidth() * squeeze;
        if (ViewPtr v = item->view()) {
            double vh = h;
            // A custom view keeps its own height, up to the bar's, and is centred vertically.
            if (item->customView() && v->frame().height() > 0)
                vh = std::min(h, v->frame().height());
            v->setFrame({x, (h - vh) / 2, w, vh});
        }
        x += w;
    }
}

void Toolbar::drawRect(gfx::Context& context, const gfx::Rect&) {
    // Translucent bars are filled at 0.92 alpha.
    context.setFillColor(Colour::grey(0.97, translucent_ ? 0.92 : 1));
    context.fillRect(bounds());
    context.setFillColor(Colour::grey(0.7));
    // A half-point line along the top edge.
    context.fillRect({0, 0, bounds().width(), 0.5});
}

} // namespace ui
