#pragma once

#include "platform/ui/Control.h"

namespace ui {

class TableView;
class TableViewCell;

// The grip at the right end of a row while its table is editing: a finger
// on it drags the row to another place in its section. It tells the table
// that holds its row of the finger, in window coordinates.
class TableViewReorderControl : public Control {
public:
    static constexpr double kWidth = 44;

    explicit TableViewReorderControl(const gfx::Rect& frame = {});

    bool beginTrackingWithTouch(const Touch& touch, const Event* event) override;
    bool continueTrackingWithTouch(const Touch& touch, const Event* event) override;
    void endTrackingWithTouch(const Touch* touch, const Event* event) override;
    void cancelTrackingWithEvent(const Event* event) override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    // The row and the table it lies in, when it lies in one.
    [[nodiscard]] TableViewCell* row() const;
    [[nodiscard]] TableView* table() const;
};

} // namespace ui
