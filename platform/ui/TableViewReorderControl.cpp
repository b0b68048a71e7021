/*
 * Turns touches on a row's reorder grip into calls on the table that holds the row: begin, then
 * moves, then one end call on either a lift or a cancel, each passing the finger in root
 * coordinates. The row and table are looked up again on every call through two superviews, so a
 * grip outside a cell inside a table turns the touch down and ignores the rest.
 */
#include "platform/ui/TableViewReorderControl.h"

#include "platform/gfx/Context.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Touch.h"

namespace ui {

TableViewReorderControl::TableViewReorderControl(const gfx::Rect& frame) : Control(frame) {
    setBackgroundColour(std::nullopt);
    setOpaque(false);
}

TableViewCell* TableViewReorderControl::row() const {
    return dynamic_cast<TableViewCell*>(superview().get());
}

TableView* TableViewReorderControl::table() const {
    TableViewCell* cell = row();
    return cell ? dynamic_cast<TableView*>(cell->superview().get()) : nullptr;
}

bool TableViewReorderControl::beginTrackingWithTouch(const Touch& touch, const Event*) {
    TableView* list = table();
    if (!list) return false;
    // row() cannot be null here, since table() is non-null only when row() found a cell; the
    // table's answer is returned unchanged.
    return list->reorderBegan(*row(), touch.locationInView(nullptr));
}

bool TableViewReorderControl::continueTrackingWithTouch(const Touch& touch, const Event*) {
    if (TableView* list = table()) list->reorderMoved(touch.locationInView(nullptr));
    return true;
}

void TableViewReorderControl::endTrackingWithTouch(const Touch*, const Event*) {
    if (TableView* list = table()) list->reorderEnded();
}

void TableViewReorderControl::cancelTrackingWithEvent(const Event*) {
    if (TableView* list = table()) list->reorderEnded();
}

void TableViewReorderControl::drawRect(gfx::Context& context, const gfx::Rect&) {
    // Three short bars, the grip's usual mark.
    const gfx::Rect b = bounds();
    context.setFillColor(Colour::grey(0.6));
    // i of -1, 0 and 1 gives three 18-by-2 bars 5 points apart, centred on the grip: with a midY
    // of 22 their tops lie at 16, 21 and 26.
    for (int i = -1; i <= 1; ++i)
        context.fillRect({b.midX() - 9, b.midY() + i * 5 - 1, 18, 2});
}

} // namespace ui
