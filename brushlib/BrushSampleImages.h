#pragma once

// The sample strokes the brush choosers show, one stored image per
// catalogue brush, made at build time by painting each brush with the
// engine itself, so that a chooser row shows what the brush paints.
//
// A brush is painted along one sine period, pressure rising from 0 to 1,
// through a fresh preview painting with the whole stroke road (its own size,
// its set-up passes, its wet, pencil, pattern and noise programs) and
// committed into the layer in its default colour, over a transparent
// background. A brush whose stroke leaves nothing on an empty layer (the
// smudge, oil and outline tools need paint underneath or draw elsewhere) is
// painted again as a plain stamp brush with its own tips; a tool without
// tips of its own (guides, text, fill) marks where it acts with a round tip
// of its size.

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

#include <memory>

class WDBrush;

class BrushSampleImages {
public:
    // The stored images' size in points and their scale.
    static constexpr gfx::Size kSize{300, 60};
    static constexpr double kScale = 2;

    // How a sample was made.
    enum class Road { Painted, PlainStamps, RoundTip, None };

    // The sample stroke of the brush at kSize × kScale pixels, and the road
    // that made it; none without a GL context.
    [[nodiscard]] static gfx::ImagePtr sampleImage(const std::shared_ptr<WDBrush>& brush,
                                                   Road* road = nullptr);

    // Whether an image has at least a few visible pixels.
    [[nodiscard]] static bool showsMarks(const gfx::Image& image);

    // The stroke of the brush through a preview painting of its own.
    [[nodiscard]] static gfx::ImagePtr paintedStroke(const std::shared_ptr<WDBrush>& brush);
};
