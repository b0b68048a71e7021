#pragma once

// The colours, the group buttons and the closing step all brush choosers
// share.

#include "platform/gfx/Geometry.h"
#include "platform/ui/Colour.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace ui {
class Button;
class FlowLayout;
class ViewController;
} // namespace ui

namespace BrushChooserLook {

inline constexpr ui::Colour kBackground = ui::Colour::grey(0.8);
inline constexpr ui::Colour kGroupBar = ui::Colour::grey(0.1);
inline constexpr ui::Colour kGroupTitle = ui::Colour::white();
inline constexpr ui::Colour kGroupTitleSelected{0.3, 0.5, 1, 1};
inline constexpr ui::Colour kChosenCell{229.0 / 255, 230.0 / 255, 1, 1};
inline constexpr ui::Colour kCell = ui::Colour::white();
inline constexpr double kRowHeight = 60;
inline constexpr double kNavigationBarHeight = 44;

// The painting-brush groups in bar order; the tag is the group's sub type.
struct Group {
    const char* title;
    int32_t subType;
};
inline constexpr std::array<Group, 4> kGroups{{
    {"Writings", 2},
    {"Watercolors", 1},
    {"Airs", 3},
    {"Textures", 4},
}};

// A group button: the group's localised title in the system font of size
// 14, white, blue while selected; the action runs on touch-up inside.
std::shared_ptr<ui::Button> groupButton(const gfx::Rect& frame, const Group& group,
                                        std::function<void(ui::Button&)> action);

// The "Cancel" button on the right of the navigation bar, which closes the
// chooser.
void installCancelButton(ui::ViewController& chooser);

// Pops the chooser without animation when its navigation controller has a
// controller below it; otherwise dismisses it without animation.
void close(ui::ViewController& chooser);

// Makes the chooser's root view in the chooser background. On a pad, a
// content size sizes the popover and the view (content plus the
// navigation bar); without one, and elsewhere, the view has the screen's
// size.
void loadChooserView(ui::ViewController& chooser, std::optional<gfx::Size> padContentSize);

// The layout of a brush list: rows of the given width and the row height,
// one point apart, scrolling vertically.
std::shared_ptr<ui::FlowLayout> brushListLayout(double rowWidth);

// Whether the device is a pad (choosers then size themselves for a popover).
[[nodiscard]] bool isPad();

} // namespace BrushChooserLook
