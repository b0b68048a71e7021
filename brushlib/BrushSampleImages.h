#pragma once

// The sample strokes the brush choosers show, one stored image per
// catalogue brush, made at build time by painting each brush with the
// engine itself, so that a chooser row shows what the brush paints.
//
// A brush is painted along one sine period, pressure rising from 0 to 1,
// at a size that keeps the whole stroke inside the frame with a margin,
// through a fresh preview painting with the whole stroke road (its own size,
// its set-up passes, its wet, pencil, pattern and noise programs) and
// committed into the layer in its default colour, over a transparent
// background. A painting brush is shown by its own stroke only: when that
// leaves nothing, it has no sample. A tool whose stroke leaves nothing on an
// empty layer is shown where it acts: the smudge smearing bands of paint, an
// outline tool (it draws elsewhere) as a plain stamp brush with its own
// tips, a tool without tips of its own (guides, text, fill) with a round tip
// of its size.

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

#include <cstdint>
#include <functional>
#include <memory>

class WDBrush;
class WDColor;
class WDLayer;
class WDPath;

class BrushSampleImages {
public:
    // The stored images' size in points and their scale.
    static constexpr gfx::Size kSize{300, 60};
    static constexpr double kScale = 2;
    // The same in pixels: the frame every sample stroke is painted in.
    static constexpr gfx::Size kPixels{kSize.width * kScale, kSize.height* kScale};

    // How a sample was made.
    enum class Road { Painted, OverPaint, PlainStamps, RoundTip, None };

    // The strokes a brush is shown with: the chooser's sine; a slow
    // hand-like scribble, many close nodes with the pressure rising and
    // falling; a fast zigzag, few far-apart nodes at a firm pressure.
    enum class Stroke { Sine, Scribble, Zigzag };

    // Pixels kept clear between a stroke's widest stamp and the frame.
    static constexpr double kFrameMargin = 8;

    // The sample stroke of the brush at kSize × kScale pixels, and the road
    // that made it; none without a GL context, or for a painting brush whose
    // stroke leaves nothing (road None).
    [[nodiscard]] static gfx::ImagePtr sampleImage(const std::shared_ptr<WDBrush>& brush,
                                                   Road* road = nullptr);

    // The tool type of the brushes that lay paint (not erasers, smudge or
    // assist tools).
    static constexpr int32_t kPaintingTool = 0;
    // Whether the brush is a tool that may be shown by a stand-in stroke
    // when its own leaves nothing on an empty layer.
    [[nodiscard]] static bool standsInForTool(const WDBrush& brush);

    // Whether an image has at least a few visible pixels.
    [[nodiscard]] static bool showsMarks(const gfx::Image& image);

    // The stroke of the brush along the sine, fitted to the frame, through a
    // preview painting of its own.
    [[nodiscard]] static gfx::ImagePtr paintedStroke(const std::shared_ptr<WDBrush>& brush);
    // The same along another path, in the painting's pixels, as one piece,
    // at the brush's own size; over a layer painted in `ground` when given.
    // Wet paint is dried into the layer, as it dries when the painter moves
    // on, so the picture shows its edge.
    [[nodiscard]] static gfx::ImagePtr
    paintedStroke(const std::shared_ptr<WDBrush>& brush, const std::shared_ptr<WDPath>& path,
                  const std::shared_ptr<WDColor>& ground = nullptr);

    // The stroke of a brush that moves paint (a smudge) over bands of paint
    // laid across the frame, as one piece; the picture holds the bands too.
    [[nodiscard]] static gfx::ImagePtr smearedStroke(const std::shared_ptr<WDBrush>& brush,
                                                     const std::shared_ptr<WDPath>& path);

    // A new brush on the brush's generator, set up by its definition, its
    // size brought down (never up) so that its widest pass, scatter
    // included, fits the frame's height with the margin.
    [[nodiscard]] static std::shared_ptr<WDBrush>
    fittedBrush(const std::shared_ptr<WDBrush>& brush);
    // The widest a stamp of the brush reaches across the stroke's line over
    // its dry and wet passes, in pixels, at its current size.
    [[nodiscard]] static double footprint(const WDBrush& brush);
    // The stroke in the frame's pixels for a brush of that footprint: its
    // swing is narrowed so that the footprint stays inside the margin.
    [[nodiscard]] static std::shared_ptr<WDPath> strokePath(Stroke stroke, double footprint);

private:
    // The stroke through a preview painting of its own, after `lay` put
    // down what the layer holds before it.
    [[nodiscard]] static gfx::ImagePtr strokeOver(const std::shared_ptr<WDBrush>& brush,
                                                  const std::shared_ptr<WDPath>& path,
                                                  const std::function<void(WDLayer&)>& lay);
};
