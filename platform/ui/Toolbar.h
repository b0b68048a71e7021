#pragma once

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/View.h"

#include <vector>

namespace ui {

// A bar of items from left to right; flexible spaces share whatever width
// the other items leave. Items that do not fit together are all narrowed by
// the same factor.
class Toolbar : public View {
public:
    static constexpr double kHeight = 44;
    static constexpr double kEdge = 8;

    explicit Toolbar(const gfx::Rect& frame = {});
    [[nodiscard]] const std::vector<BarButtonItem::Ptr>& items() const { return items_; }
    void setItems(std::vector<BarButtonItem::Ptr> items, bool animated = false);
    [[nodiscard]] bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent);

    void layoutSubviews() override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

private:
    std::vector<BarButtonItem::Ptr> items_;
    std::vector<ViewPtr> views_;
    bool translucent_ = true;
};

} // namespace ui
