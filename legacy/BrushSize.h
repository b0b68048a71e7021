#pragma once

// The brush size the older screens show and set: their size sliders, the
// steps beside them and the brush list's "%d px".
//
// Most brushes of the catalogue carry a size besides their weight, and
// their set-up takes the weight from that size (scaled, for some media) at
// every stroke: a weight set alone would be undone by the next stroke. For
// those the chosen size is the brush's size, and setting it sets the weight
// too; for every other brush it is the weight. A stroke then never changes
// what the screens show, and the brush paints at the size they show.

#include <memory>

class WDBarSlider;
class WDBrush;
class WDProperty;

// Whether the brush's set-up takes its weight from its size.
[[nodiscard]] bool weightFollowsSize(const WDBrush& brush);
// The property holding the chosen size.
[[nodiscard]] std::shared_ptr<WDProperty> chosenSizeProperty(const WDBrush& brush);
[[nodiscard]] float chosenBrushSize(const WDBrush& brush);
// Sets the chosen size (and the weight, which the brush announces).
void setChosenBrushSize(WDBrush& brush, float size);
// One pixel down or up, within the chosen size's range.
void stepChosenBrushSize(WDBrush& brush, bool up);
// The slider takes the chosen size's range and value.
void showChosenBrushSize(WDBarSlider& slider, const WDBrush& brush);
