#include "app/PXMessageShower.h"

#include "platform/gfx/Font.h"
#include "platform/sys/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

struct TipMeasures {
    double width, height, radius, fontSize;
};

TipMeasures tipMeasures() {
    const ui::Screen& screen = ui::Screen::main();
    if (screen.userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad) return {460, 200, 38, 30};
    const gfx::Size size = screen.bounds().size;
    if (std::min(size.width, size.height) < 321) return {260, 120, 26, 20};
    return {300, 160, 30, 24};
}

// The key window when it is at the normal level, else the first window at
// that level.
std::shared_ptr<ui::Window> normalLevelWindow() {
    auto& application = ui::Application::shared();
    std::shared_ptr<ui::Window> window = application.keyWindow();
    if (window && window->windowLevel() == ui::WindowLevelNormal) return window;
    for (const auto& candidate : application.windows())
        if (candidate->windowLevel() == ui::WindowLevelNormal) return candidate;
    return nullptr;
}

} // namespace

PXMessageShower& PXMessageShower::Shower() {
    static PXMessageShower shower;
    return shower;
}

std::shared_ptr<ui::Label> PXMessageShower::makeTipLabel(const gfx::Rect& hostBounds) {
    const TipMeasures m = tipMeasures();
    auto label = std::make_shared<ui::Label>(gfx::Rect{
        hostBounds.midX() - m.width / 2, hostBounds.midY() - m.height / 2, m.width, m.height});
    label->setClipsToBounds(true);
    label->setCornerRadius(m.radius);
    label->setBackgroundColour(ui::Colour::grey(0.2, 0.7));
    label->setTextColour(ui::Colour::white());
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setFont(gfx::Font::systemFont(m.fontSize));
    label->setLineBreakMode(ui::LineBreakMode::WordWrap);
    label->setNumberOfLines(0);
    // Touches pass through to whatever lies beneath.
    label->setUserInteractionEnabled(false);
    return label;
}

gfx::Rect PXMessageShower::frameClearOf(const gfx::Rect& tip, const gfx::Rect& covered,
                                        const gfx::Rect& area) {
    if (!tip.intersects(covered)) return tip;
    constexpr double kGap = 12;
    // The tip centred across the free band on one side, kept inside the area.
    const auto across = [&](double from, double to, bool horizontal) {
        gfx::Rect moved = tip;
        if (horizontal) {
            const double x = (from + to - tip.width()) / 2;
            moved.origin.x =
                std::clamp(x, area.minX(), std::max(area.minX(), area.maxX() - tip.width()));
        } else {
            const double y = (from + to - tip.height()) / 2;
            moved.origin.y =
                std::clamp(y, area.minY(), std::max(area.minY(), area.maxY() - tip.height()));
        }
        return moved;
    };
    const gfx::Rect sides[] = {
        across(covered.maxX() + kGap, area.maxX() - kGap, true),
        across(area.minX() + kGap, covered.minX() - kGap, true),
        across(covered.maxY() + kGap, area.maxY() - kGap, false),
        across(area.minY() + kGap, covered.minY() - kGap, false),
    };
    const auto hidden = [&](const gfx::Rect& r) {
        const gfx::Rect under = r.intersection(covered.insetBy(-kGap, -kGap));
        return under.isNull() ? 0.0 : under.width() * under.height();
    };
    const auto moved = [&](const gfx::Rect& r) {
        return std::hypot(r.midX() - tip.midX(), r.midY() - tip.midY());
    };
    return *std::min_element(std::begin(sides), std::end(sides),
                             [&](const gfx::Rect& a, const gfx::Rect& b) {
                                 if (hidden(a) != hidden(b)) return hidden(a) < hidden(b);
                                 return moved(a) < moved(b);
                             });
}

void PXMessageShower::showTextOnLabel(ui::Label& label, const std::string& text,
                                      std::function<void(bool)> completion) {
    label.setText(text);
    label.removeAllAnimations();
    label.setAlpha(1);
    // Until it has faded, the tip shows over views the screen puts up
    // meanwhile (a panel, a picture being placed).
    label.setStaysInFront(true);
    std::weak_ptr<ui::View> weak = label.shared_from_this();
    ui::View::animate(
        kFadeDuration, 0, ui::AnimationCurve::EaseInOut, [&label] { label.setAlpha(0); },
        [weak, completion = std::move(completion)](bool finished) {
            if (auto shown = weak.lock(); shown && finished) shown->setStaysInFront(false);
            if (completion) completion(finished);
        });
}

std::shared_ptr<ui::View> PXMessageShower::currentView() const {
    const auto window = normalLevelWindow();
    if (!window || window->subviews().empty()) return nullptr;
    return window->subviews().back();
}

void PXMessageShower::showTip(const std::string& text) {
    // Over the current view (the window's topmost), but held by the window
    // itself: the view on top may be a passing one (the catcher of a menu
    // that closes as its row is chosen) that would take the tip with it long
    // before it was read.
    const auto window = normalLevelWindow();
    if (!window || window->subviews().empty()) {
        sys::log("---error: current view is nil, show message failed!");
        return;
    }
    auto label = tipLabel_.lock();
    if (!label || label->superview() != window) {
        if (label) label->removeFromSuperview();
        label = makeTipLabel(window->bounds());
        window->addSubview(label);
        tipLabel_ = label;
    }
    // Over whatever the window gained since the label was made.
    window->bringSubviewToFront(label);
    // The label stays alive only while it is on screen.
    std::weak_ptr<ui::Label> weak = label;
    showTextOnLabel(*label, text, [weak](bool finished) {
        if (!finished) return;
        if (auto shown = weak.lock()) shown->removeFromSuperview();
    });
}
