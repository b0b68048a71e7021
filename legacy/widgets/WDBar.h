#pragma once

// The tool bar of the older screens: a transparent strip across the top or
// the bottom that lays its items out from left to right, with an optional
// title centred between them. 44 points high; 32 on a phone in landscape.
// Touches on its empty parts reach the views behind it, and touches near an
// item (within 20 points) reach the item.

#include "legacy/widgets/WDBarItem.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Label;
}

class WDBar : public ui::View {
public:
    enum BarType : int32_t { Bottom = 0, Top = 1 };
    using Items = std::vector<std::shared_ptr<WDBarItem>>;
    static constexpr double kTouchMargin = 20;

    explicit WDBar(const gfx::Rect& frame = {});
    static std::shared_ptr<WDBar> bottomBar();
    static std::shared_ptr<WDBar> topBar();

    [[nodiscard]] const Items& items() const { return items_; }
    void setItems(const Items& items);
    // An array of the same items in the same order changes nothing.
    void setItemsAnimated(const Items& items, bool animated);
    // Nil removes the title.
    void setTitle(const std::optional<std::string>& title);
    [[nodiscard]] const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

    [[nodiscard]] BarType barType() const { return barType_; }
    void setBarType(BarType type);
    [[nodiscard]] float defaultFlexibleSpacing() const { return defaultFlexibleSpacing_; }
    void setDefaultFlexibleSpacing(float spacing) { defaultFlexibleSpacing_ = spacing; }
    [[nodiscard]] bool ignoreTouches() const { return ignoreTouches_; }
    void setIgnoreTouches(bool ignore) { ignoreTouches_ = ignore; }
    [[nodiscard]] bool tightHitTest() const { return tightHitTest_; }
    void setTightHitTest(bool tight) { tightHitTest_ = tight; }
    [[nodiscard]] bool animateAfterLayout() const { return animateAfterLayout_; }
    void setAnimateAfterLayout(bool animate) { animateAfterLayout_ = animate; }
    [[nodiscard]] bool phoneLandscapeMode() const { return phoneLandscapeMode_; }
    void setPhoneLandscapeMode(bool landscape) { phoneLandscapeMode_ = landscape; }

    // On a phone: landscape makes the bar 32 high (a bottom bar keeps its
    // bottom edge) and shows the items' landscape views. Nothing on a
    // tablet.
    void setOrientation(ui::InterfaceOrientation orientation);

    // A light background with a dark line along the edge that faces the
    // screen.
    void addEdge();
    void addEdgeOffset(const ui::Colour& colour, float offset);

    [[nodiscard]] static gfx::Font portraitFont();
    [[nodiscard]] static gfx::Font landscapeFont();

    void layoutSubviews() override;
    ui::ViewPtr hitTest(gfx::Point point, const ui::Event* event) override;

private:
    Items items_;
    std::shared_ptr<ui::Label> titleLabel_;
    BarType barType_ = Bottom;
    float defaultFlexibleSpacing_ = 10;
    bool ignoreTouches_ = true;
    bool tightHitTest_ = false;
    bool animateAfterLayout_ = false;
    bool phoneLandscapeMode_ = false;
};
