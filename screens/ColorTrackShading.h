#pragma once

// The colour tracks that the colour and brush sliders draw: which component
// of a colour a track mode shows, when a new colour changes what the track
// looks like, and the ramp it is shaded with.
//
// Modes: 0 hue, 1 saturation, 2 brightness, 3 red, 4 green, 5 blue, 6 alpha,
// 7 red (cyan to red), 8 green (magenta to green), 9 blue (yellow to blue).

#include "platform/gfx/Context.h"

#include <optional>

class WDColor;

// The colour's component that a track of the mode stands for; none for a
// mode outside 0..9.
[[nodiscard]] std::optional<float> colorTrackComponent(int mode, const WDColor& color);

// Whether going from `previous` (none: no colour yet) to `next` changes the
// track of the mode. Alpha alone never does.
[[nodiscard]] bool colorChangesTrack(int mode, const WDColor* previous, const WDColor& next);

// The ramp of the mode from the track's start (t = 0) to its end (t = 1). In
// mode 6 it is the colour made opaque with alpha t; in modes 1 to 5 and 7 to 9
// the two ends of the track mixed linearly, opaque. Any other mode is black.
// A missing colour reads as hue, saturation and brightness 0.
[[nodiscard]] gfx::ShadingFunction colorTrackShading(int mode, const WDColor* color);

// A cached ramp: drawn axially along y = 10 from x = 0 to the width it was
// built for, or from that width back to 0 when reversed.
struct ColorTrackShading {
    gfx::ShadingFunction function;
    double width = 0;
    bool reversed = false;

    static ColorTrackShading make(int mode, const WDColor* color, double width, bool reversed);
    void draw(gfx::Context& context) const;
};
