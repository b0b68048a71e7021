/*
 * Works out, for a slider's track mode and a colour, which value the track shows, whether a colour
 * change needs a new ramp, and the ramp itself, then draws that ramp. componentsOf reads a
 * possibly missing colour into floats once. trackEnds turns those floats into the two RGB ends of
 * a linear ramp. colorTrackShading wraps the two ends, or in mode 6 the colour with a varying
 * alpha, in a function of t. ColorTrackShading::make stores that function with a width and a
 * direction, and draw hands it to the context along a fixed horizontal line.
 */
#include "screens/ColorTrackShading.h"

#include "base/ColorConversion.h"
#include "base/WDColor.h"

namespace {

struct RGB {
    float r = 0, g = 0, b = 0;
};

// hsvToRGB fills the three outputs in place, and this wrapper returns them as one value.
RGB hsv(float hue, float saturation, float brightness) {
    RGB c;
    hsvToRGB(c.r, c.g, c.b, hue, saturation, brightness);
    return c;
}

struct Components {
    float hue = 0, saturation = 0, brightness = 0;
    float red = 0, green = 0, blue = 0;
};

Components componentsOf(const WDColor* color) {
    // A missing colour yields all zeros. Mode 3 then ramps from black to pure red, and mode 1 from
    // black to black, because brightness is 0.
    if (!color) return {};
    return {static_cast<float>(color->hue()),
            static_cast<float>(color->saturation()),
            static_cast<float>(color->brightness()),
            color->red(),
            color->green(),
            color->blue()};
}

// The start and end of the track of a mode with a linear ramp.
std::optional<std::pair<RGB, RGB>> trackEnds(int mode, const Components& c) {
    // Modes 1 and 2 vary saturation or brightness through HSV and hold the other two. Modes 3 to 5
    // run one RGB channel from 0 to 1 and keep the colour's other two. Modes 7 to 9 are fixed
    // ramps from a channel's complement to that channel and ignore the colour. Modes 0 and 6 have
    // no linear ramp and fall through to nullopt.
    switch (mode) {
    case 1:
        return std::pair{hsv(c.hue, 0, c.brightness), hsv(c.hue, 1, c.brightness)};
    case 2:
        return std::pair{hsv(c.hue, c.saturation, 0), hsv(c.hue, c.saturation, 1)};
    case 3:
        return std::pair{RGB{0, c.green, c.blue}, RGB{1, c.green, c.blue}};
    case 4:
        return std::pair{RGB{c.red, 0, c.blue}, RGB{c.red, 1, c.blue}};
    case 5:
        return std::pair{RGB{c.red, c.green, 0}, RGB{c.red, c.green, 1}};
    case 7:
        return std::pair{RGB{0, 1, 1}, RGB{1, 0, 0}};
    case 8:
        return std::pair{RGB{1, 0, 1}, RGB{0, 1, 0}};
    case 9:
        return std::pair{RGB{1, 1, 0}, RGB{0, 0, 1}};
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<float> colorTrackComponent(int mode, const WDColor& color) {
    // Modes 7 to 9 report the same channel as modes 3 to 5; only their drawn ramps differ.
    switch (mode) {
    case 0:
        return static_cast<float>(color.hue());
    case 1:
        return static_cast<float>(color.saturation());
    case 2:
        return static_cast<float>(color.brightness());
    case 3:
    case 7:
        return color.red();
    case 4:
    case 8:
        return color.green();
    case 5:
    case 9:
        return color.blue();
    case 6:
        return static_cast<float>(color.alpha());
    default:
        return std::nullopt;
    }
}

bool colorChangesTrack(int mode, const WDColor* previous, const WDColor& next) {
    // A hue change counts in every mode, including modes 7 to 9, whose ramps do not depend on the
    // colour.
    if (!previous || previous->hue() != next.hue()) return true;
    const bool saturation = previous->saturation() != next.saturation();
    const bool brightness = previous->brightness() != next.brightness();
    // The saturation track holds brightness and runs saturation from 0 to 1, so only a brightness
    // change alters it; the brightness track mirrors this. Every other mode, alpha included,
    // reacts to either change.
    if (mode == 1) return brightness;
    if (mode == 2) return saturation;
    return saturation || brightness;
}

gfx::ShadingFunction colorTrackShading(int mode, const WDColor* color) {
    const Components c = componentsOf(color);
    // The alpha track keeps the colour's RGB and uses t as the alpha, so at t = 0.5 a red colour
    // draws as red at alpha 0.5.
    if (mode == 6) {
        const RGB rgb = hsv(c.hue, c.saturation, c.brightness);
        return [rgb](double t) { return gfx::Color(rgb.r, rgb.g, rgb.b, t); };
    }
    const auto ends = trackEnds(mode, c);
    // Mode 0, and any mode outside 1..9 other than 6, shades as solid black.
    if (!ends) return [](double) { return gfx::Color::black(); };
    return [start = ends->first, end = ends->second](double t) {
        const auto u = static_cast<float>(t);
        // Each channel is mixed linearly; with start 0 and end 1, t = 0.25 gives 0.75 × 0 + 0.25 ×
        // 1 = 0.25.
        auto mix = [u](float a, float b) { return (1 - u) * a + u * b; };
        return gfx::Color(mix(start.r, end.r), mix(start.g, end.g), mix(start.b, end.b), 1);
    };
}

ColorTrackShading ColorTrackShading::make(int mode, const WDColor* color, double width,
                                          bool reversed) {
    return {colorTrackShading(mode, color), width, reversed};
}

void ColorTrackShading::draw(gfx::Context& context) const {
    // Reversing only swaps the two points, so t = 0 lands at x = width instead of x = 0.
    const gfx::Point left{0, 10}, right{width, 10};
    if (reversed)
        context.drawAxialShading(function, right, left);
    else
        context.drawAxialShading(function, left, right);
}
