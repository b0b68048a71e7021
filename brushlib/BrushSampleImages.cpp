#include "brushlib/BrushSampleImages.h"

#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "brush/WDRandom.h"
#include "brush/WDStampGenerator.h"
#include "brush/generators/WDRoundGenerator.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "geometry/WDBezierNode.h"
#include "geometry/WDNodeList.h"
#include "geometry/WDPath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr int kNodes = 100;
// Pixels: the sine keeps 60 clear of the ends and swings 20 about the
// middle when the brush leaves room for it.
constexpr double kEnds = 60;
constexpr double kSwing = 20;
// A brush is shown small enough that its line swings at least this much.
constexpr double kLeastSwing = 12;
// The scribble's nodes lie a few pixels apart, as a slow hand lays them;
// the zigzag's corners are the only nodes of the fast stroke.
constexpr int kScribbleNodes = 320;
constexpr int kZigzagCorners = 9;
// The fewest clearly visible pixels that make an image show marks.
constexpr int kFewestMarks = 20;
constexpr int kVisibleAlpha = 16;
// The smudge tool's brush type, committed through its mask.
constexpr int32_t kSmudgeType = 61;
// The bands of paint a smudge sample smears: upright across the stroke, so
// that it drags each colour into the next.
constexpr int kSmearBands = 8;
constexpr std::array<std::array<float, 3>, 3> kSmearColours = {
    {{0.85f, 0.25f, 0.2f}, {0.95f, 0.8f, 0.2f}, {0.2f, 0.4f, 0.85f}}};

gfx::Size pixelSize() { return BrushSampleImages::kPixels; }

// The room between the frame's middle line and the margin, less half the
// footprint: how far the stroke's line may swing.
double swingFor(double footprint) {
    const double room = pixelSize().height / 2 - BrushSampleImages::kFrameMargin - footprint / 2;
    return std::clamp(room, 0.0, kSwing);
}

std::shared_ptr<WDPath> pathThrough(const std::vector<WD3DPoint>& points) {
    auto nodes = std::make_shared<WDNodeList>();
    nodes->reserve(points.size());
    for (const auto& point : points)
        nodes->push_back(WDBezierNode::bezierNodeWithAnchorPoint(point));
    return WDPath::pathWithNodes(nodes);
}

WD3DPoint point(double x, double y, double pressure) {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(pressure)};
}

// One sine period across the painting, pressure rising from 0 to 1.
std::vector<WD3DPoint> sinePoints(gfx::Size pixels, double swing) {
    std::vector<WD3DPoint> points;
    for (int i = 0; i < kNodes; ++i) {
        const double t = static_cast<double>(i) / (kNodes - 1);
        points.push_back(point((pixels.width - 2 * kEnds) * t + kEnds,
                               pixels.height / 2 + swing * std::sin(2 * std::numbers::pi * t), t));
    }
    return points;
}

// Two uneven waves over each other, as a hand wanders; the pressure swells
// in from light, dips twice on the way and lifts off at the end.
std::vector<WD3DPoint> scribblePoints(gfx::Size pixels, double swing) {
    std::vector<WD3DPoint> points;
    const double pi = std::numbers::pi;
    for (int i = 0; i < kScribbleNodes; ++i) {
        const double t = static_cast<double>(i) / (kScribbleNodes - 1);
        const double wave =
            0.65 * std::sin(2 * pi * 2.5 * t) + 0.35 * std::sin(2 * pi * 6.3 * t + 1);
        const double pressure = 0.15 + 0.85 * std::sin(pi * t) * (0.8 + 0.2 * std::cos(6 * pi * t));
        points.push_back(point((pixels.width - 2 * kEnds) * t + kEnds,
                               pixels.height / 2 + swing * wave, pressure));
    }
    return points;
}

std::vector<WD3DPoint> zigzagPoints(gfx::Size pixels, double swing) {
    std::vector<WD3DPoint> points;
    for (int i = 0; i < kZigzagCorners; ++i) {
        const double t = static_cast<double>(i) / (kZigzagCorners - 1);
        const double side = i % 2 ? 1 : -1;
        points.push_back(
            point((pixels.width - 2 * kEnds) * t + kEnds, pixels.height / 2 + side * swing, 0.8));
    }
    return points;
}

// How far a stamp of the brush's current pass reaches across the line: the
// largest stamp, its scatter off the line on both sides.
double passReach(const WDBrush& brush) {
    const auto value = [](const std::shared_ptr<WDProperty>& property) {
        return property ? double(property->value()) : 0.0;
    };
    const double weight = value(brush.weight());
    return weight * (1 + std::fabs(value(brush.sizeScatter()))) +
           weight * std::fabs(value(brush.positionalScatter()));
}

std::shared_ptr<WDBrush> brushOn(const WDBrush& brush) {
    const auto& generator = brush.generator();
    if (!generator) return brush.copyBrush();
    auto fresh = WDBrush::brushWithGenerator(generator);
    generator->configureBrush(*fresh);
    return fresh;
}

// Sets the painter's colour for a while, and puts the one before back.
class PaintColourFor {
public:
    explicit PaintColourFor(const std::shared_ptr<WDColor>& colour)
        : before_(WDActiveState::sharedInstance().paintColor()) {
        if (colour && !(before_ && before_->isEqual(*colour)))
            WDActiveState::sharedInstance().setPaintColor(colour);
        else
            before_ = nullptr;
    }
    ~PaintColourFor() {
        if (before_) WDActiveState::sharedInstance().setPaintColor(before_);
    }
    PaintColourFor(const PaintColourFor&) = delete;
    PaintColourFor& operator=(const PaintColourFor&) = delete;

private:
    std::shared_ptr<WDColor> before_;
};

bool marks(const gfx::ImagePtr& image) { return image && BrushSampleImages::showsMarks(*image); }

// The brush as a plain stamp brush: its tips and values, none of the media
// that need paint underneath or draw elsewhere.
std::shared_ptr<WDBrush> plainCopy(const WDBrush& brush) {
    auto plain = brush.copyBrush();
    if (!plain) return nullptr;
    plain->setIsWetBrush(false);
    plain->setIsShuiCaiBrush(false);
    plain->setIsPencil(false);
    plain->setSmudge(false);
    plain->setIsOilBrush(false);
    plain->setIsColorBrush(false);
    plain->setBrushType(1);
    return plain;
}

// A round tip of the brush's size and colour.
std::shared_ptr<WDBrush> roundTipLike(const WDBrush& brush) {
    auto generator = WDStampGenerator::create<WDRoundGenerator>();
    auto round = WDBrush::brushWithGenerator(generator);
    generator->configureBrush(*round);
    const float size = brush.weight() ? brush.weight()->value() : 10.0f;
    round->weight()->setValue(std::max(size, 6.0f));
    round->setDefaultColor(brush.defaultColor());
    return round;
}

} // namespace

gfx::ImagePtr BrushSampleImages::sampleImage(const std::shared_ptr<WDBrush>& brush, Road* road) {
    if (road) *road = Road::None;
    if (!brush) return nullptr;
    const auto fitted = fittedBrush(brush);
    if (!fitted) return nullptr;
    const auto path = [&] { return strokePath(Stroke::Sine, footprint(*fitted)); };
    if (auto image = paintedStroke(fitted, path()); marks(image)) {
        if (road) *road = Road::Painted;
        return image;
    }
    // A painting brush is shown by its own stroke or not at all: a stand-in
    // would promise paint the brush does not lay.
    if (!standsInForTool(*fitted)) return nullptr;
    // A smudge moves the paint already there: it is shown smearing bands of
    // paint laid across its path, as it does on the canvas.
    if (fitted->smudge()) {
        auto image = smearedStroke(fitted, path());
        if (road && image) *road = Road::OverPaint;
        return image;
    }
    if (auto plain = plainCopy(*fitted))
        if (auto image = paintedStroke(plain, path()); marks(image)) {
            if (road) *road = Road::PlainStamps;
            return image;
        }
    auto round = roundTipLike(*fitted);
    // Of the brush's size, so it takes the same path.
    auto image = paintedStroke(round, path());
    if (road && image) *road = Road::RoundTip;
    return image;
}

gfx::ImagePtr BrushSampleImages::paintedStroke(const std::shared_ptr<WDBrush>& brush) {
    const auto fitted = fittedBrush(brush);
    if (!fitted) return nullptr;
    return paintedStroke(fitted, strokePath(Stroke::Sine, footprint(*fitted)));
}

double BrushSampleImages::footprint(const WDBrush& brush) {
    // Measured on a brush of its own at the same size: the wet passes change
    // the values they set, and the brush keeps its dry set-up.
    const auto& generator = brush.generator();
    if (!generator) return passReach(brush);
    const auto scratch = WDBrush::brushWithGenerator(generator->copyGenerator());
    if (!scratch || !scratch->generator()) return passReach(brush);
    if (const auto& size = brush.sizeProperty(); size && scratch->sizeProperty()) {
        scratch->sizeProperty()->setMinimumValue(size->minimumValue());
        scratch->sizeProperty()->setValue(size->value());
    }
    scratch->generator()->configureBrush(*scratch);
    double reach = passReach(*scratch);
    if (scratch->isWetBrush()) {
        scratch->generator()->configureWetBrush(*scratch);
        reach = std::max(reach, passReach(*scratch));
        scratch->generator()->configureWetScreenBrush(*scratch);
        reach = std::max(reach, passReach(*scratch));
    }
    return reach;
}

bool BrushSampleImages::standsInForTool(const WDBrush& brush) {
    return brush.toolType() != kPaintingTool;
}

std::shared_ptr<WDBrush> BrushSampleImages::fittedBrush(const std::shared_ptr<WDBrush>& brush) {
    if (!brush) return nullptr;
    auto fitted = brushOn(*brush);
    if (!fitted) return nullptr;
    // In the colour the painter gets with the brush: a definition may change
    // its own colour in its set-up after the brush was made (the chalk turns
    // orange), and the brush keeps the one it was made with.
    fitted->setDefaultColor(brush->defaultColor());
    // Room for the widest stamp with the stroke's line still swinging.
    const double room = pixelSize().height - 2 * kFrameMargin - 2 * kLeastSwing;
    const double reach = footprint(*fitted);
    const auto& size = fitted->sizeProperty();
    if (reach <= room || !size || size->value() <= 0) return fitted;
    // Every pass's weight follows the size, so the reach scales with it.
    const float smaller = float(double(size->value()) * room / reach);
    size->setMinimumValue(std::min(size->minimumValue(), smaller));
    size->setValue(smaller);
    if (const auto& generator = fitted->generator()) generator->configureBrush(*fitted);
    return fitted;
}

std::shared_ptr<WDPath> BrushSampleImages::strokePath(Stroke stroke, double footprint) {
    const gfx::Size pixels = pixelSize();
    const double swing = swingFor(footprint);
    switch (stroke) {
    case Stroke::Sine:
        return pathThrough(sinePoints(pixels, swing));
    case Stroke::Scribble:
        return pathThrough(scribblePoints(pixels, swing));
    case Stroke::Zigzag:
        return pathThrough(zigzagPoints(pixels, swing));
    }
    return nullptr;
}

gfx::ImagePtr BrushSampleImages::paintedStroke(const std::shared_ptr<WDBrush>& brush,
                                               const std::shared_ptr<WDPath>& path,
                                               const std::shared_ptr<WDColor>& ground) {
    return strokeOver(brush, path, [&ground](WDLayer& layer) {
        if (ground) layer.fill(ground);
    });
}

gfx::ImagePtr BrushSampleImages::smearedStroke(const std::shared_ptr<WDBrush>& brush,
                                               const std::shared_ptr<WDPath>& path) {
    return strokeOver(brush, path, [](WDLayer& layer) {
        const gfx::Size pixels = pixelSize();
        for (int band = 0; band < kSmearBands; ++band) {
            const auto& c = kSmearColours[size_t(band) % kSmearColours.size()];
            const double width = pixels.width / kSmearBands;
            layer.fillRectWithColor(
                {band * width, kFrameMargin, width, pixels.height - 2 * kFrameMargin},
                WDColor::colorWithRed(c[0], c[1], c[2], 1));
        }
    });
}

gfx::ImagePtr BrushSampleImages::strokeOver(const std::shared_ptr<WDBrush>& brush,
                                            const std::shared_ptr<WDPath>& path,
                                            const std::function<void(WDLayer&)>& lay) {
    if (!brush || !path) return nullptr;
    // A painting of its own for each stroke: a stroke leaves wet, smudge and
    // texture state behind that would change the next brush's picture.
    const auto painting = WDPainting::createPreview(pixelSize());
    if (!painting || !painting->activeLayer()) return nullptr;
    painting->makeContextCurrent();
    lay(*painting->activeLayer());
    path->setBrush(brush);
    const auto color = brush->defaultColor() ? brush->defaultColor() : WDColor::blackColor();
    path->setColor(color);
    path->setRemainder(0);
    auto randomizer = path->newRandomizer();
    if (!randomizer) return nullptr;
    // The media programs and the wet fold paint in the painter's colour:
    // the brush's own colour here, the painter's put back after.
    const PaintColourFor paintColour(color);
    if (brush->smudge()) {
        // Selected as the canvas selects it: the smudge pushes around a copy
        // of the layer, and a piece that both starts and ends a stroke (a
        // tap) does not smudge.
        painting->configureBrush(brush);
        painting->configureSmudgeScreen(brush);
        path->setEnding(false);
    }
    const gfx::Rect rect = painting->paintStroke(path, *randomizer, true);
    // The stroke may have moved the painting onto its wet layer.
    const auto layer = painting->activeLayer();
    if (!layer) return nullptr;
    const int32_t type = brush->brushType();
    if (type == 50 || type == 51 || brush->trueBlit())
        layer->commitStroke(rect, false, false);
    else if (type == kSmudgeType)
        // The smudged paint goes in through the smudge mask, as on the canvas.
        layer->smudgeCommitWithMask(painting->stateMaskTextureName(), rect, false);
    else
        // At the brush's own opacity, not the painter's current brush's.
        layer->commitStrokeColorEraseUndoable(
            rect, *color, false, false,
            brush->alphaProperty() ? std::optional(brush->alphaProperty()->value()) : std::nullopt);
    painting->setActivePath(nullptr);
    if (painting->isWet()) painting->commitWetToDry();
    const auto image = painting->imageWithBackgroundColor(nullptr);
    return image ? gfx::Image::create(image->bitmap(), kScale) : nullptr;
}

bool BrushSampleImages::showsMarks(const gfx::Image& image) {
    const gfx::Bitmap& bitmap = image.bitmap();
    if (bitmap.format() != gfx::PixelFormat::RGBA8) return false;
    int count = 0;
    for (int y = 0; y < bitmap.height(); ++y) {
        const uint8_t* row = bitmap.row(y);
        for (int x = 0; x < bitmap.width(); ++x)
            if (row[4 * x + 3] > kVisibleAlpha && ++count >= kFewestMarks) return true;
    }
    return false;
}
