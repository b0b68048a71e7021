#pragma once

// Short messages that fade out by themselves: a rounded dark label in the
// middle of the screen. The main screen shows them on its own view; code
// without a reference to it (the canvas, the pen tool) uses the shared
// shower, which puts the label over the topmost view of the normal-level
// window. Main thread only.

#include "platform/gfx/Geometry.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Label;
class View;
} // namespace ui

class PXMessageShower {
public:
    // How long a tip takes to fade out.
    static constexpr double kFadeDuration = 2.0;

    // The shared shower, made once.
    static PXMessageShower& Shower();

    // A tip label sized for this device, centred in a host's bounds:
    // 460 × 200 on a pad, 300 × 160 on a phone, 260 × 120 on a small phone
    // (shorter screen side under 321 points).
    [[nodiscard]] static std::shared_ptr<ui::Label> makeTipLabel(const gfx::Rect& hostBounds);
    // Where a tip of that frame goes when `covered` (a popover) lies over
    // it: beside it, in the free part of `area` nearest its place, a gap
    // away; where no side holds the whole tip, the side that hides least of
    // it. A tip nothing covers stays where it is.
    [[nodiscard]] static gfx::Rect frameClearOf(const gfx::Rect& tip, const gfx::Rect& covered,
                                                const gfx::Rect& area);
    // Shows the text at full opacity and fades it out over the fade time,
    // stopping a fade under way.
    static void showTextOnLabel(ui::Label& label, const std::string& text,
                                std::function<void(bool)> completion = {});

    // The topmost subview of the normal-level window (the key window when
    // it is at the normal level); none without such a window or subview.
    [[nodiscard]] std::shared_ptr<ui::View> currentView() const;
    // Shows the text over the current view, on its window, so that the
    // view going (a menu closing) does not take the tip along; the label is
    // removed when its fade ends, and the next tip makes a new one.
    void showTip(const std::string& text);

    [[nodiscard]] std::shared_ptr<ui::Label> tipLabel() const { return tipLabel_.lock(); }

private:
    PXMessageShower() = default;
    std::weak_ptr<ui::Label> tipLabel_;
};
