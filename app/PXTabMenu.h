#pragma once

// The tab strip at the foot of the layers panel: one label per title side
// by side over a grey foot. The chosen tab is clear, so the panel's white
// shows through it; the others are grey. A tap marks its tab and tells the
// delegate.

#include "platform/ui/View.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PXTabMenuDelegate;
namespace ui {
class GestureRecognizer;
class Label;
} // namespace ui

class PXTabMenu : public ui::View {
public:
    static constexpr ui::Colour kUnchosenColour = ui::Colour::grey(0.9);
    // The last label is this much wider than the others.
    static constexpr double kLastExtraWidth = 12;

    static std::shared_ptr<PXTabMenu> create(const gfx::Rect& frame,
                                             const std::vector<std::string>& titles);
    explicit PXTabMenu(const gfx::Rect& frame);

    [[nodiscard]] const std::vector<std::shared_ptr<ui::Label>>& menus() const { return menus_; }
    void setMenus(std::vector<std::shared_ptr<ui::Label>> menus) { menus_ = std::move(menus); }
    [[nodiscard]] int64_t menuIndex() const { return menuIndex_; }
    [[nodiscard]] std::shared_ptr<PXTabMenuDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PXTabMenuDelegate> delegate) { delegate_ = std::move(delegate); }
    // The tap on a label.
    void clickTab(ui::GestureRecognizer& recognizer);

private:
    void build(const std::vector<std::string>& titles);

    std::vector<std::shared_ptr<ui::Label>> menus_;
    int64_t menuIndex_ = 0;
    std::weak_ptr<PXTabMenuDelegate> delegate_;
};
