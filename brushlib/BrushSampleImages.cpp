#include "brushlib/BrushSampleImages.h"

#include "base/WDColor.h"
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
#include <cmath>
#include <numbers>

namespace {

constexpr int kNodes = 100;
// Points: the stroke keeps clear of the ends and swings about the middle.
constexpr double kMargin = 30;
constexpr double kAmplitude = 10;
// The fewest clearly visible pixels that make an image show marks.
constexpr int kFewestMarks = 20;
constexpr int kVisibleAlpha = 16;

gfx::Size pixelSize() {
    return {BrushSampleImages::kSize.width * BrushSampleImages::kScale,
            BrushSampleImages::kSize.height * BrushSampleImages::kScale};
}

// One sine period across the painting, pressure rising from 0 to 1, in
// painting pixels.
std::shared_ptr<WDPath> samplePath(gfx::Size pixels) {
    const double s = BrushSampleImages::kScale;
    auto nodes = std::make_shared<WDNodeList>();
    nodes->reserve(kNodes);
    for (int i = 0; i < kNodes; ++i) {
        const double t = static_cast<double>(i) / (kNodes - 1);
        const double x = (pixels.width - 2 * kMargin * s) * t + kMargin * s;
        const double y = pixels.height / 2 + kAmplitude * s * std::sin(2 * std::numbers::pi * t);
        nodes->push_back(WDBezierNode::bezierNodeWithAnchorPoint(
            WD3DPoint(static_cast<float>(x), static_cast<float>(y), static_cast<float>(t))));
    }
    return WDPath::pathWithNodes(nodes);
}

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
    if (auto image = paintedStroke(brush); marks(image)) {
        if (road) *road = Road::Painted;
        return image;
    }
    if (auto plain = plainCopy(*brush))
        if (auto image = paintedStroke(plain); marks(image)) {
            if (road) *road = Road::PlainStamps;
            return image;
        }
    auto image = paintedStroke(roundTipLike(*brush));
    if (road && image) *road = Road::RoundTip;
    return image;
}

gfx::ImagePtr BrushSampleImages::paintedStroke(const std::shared_ptr<WDBrush>& brush) {
    if (!brush) return nullptr;
    // A painting of its own for each stroke: a stroke leaves wet, smudge and
    // texture state behind that would change the next brush's picture.
    const auto painting = WDPainting::createPreview(pixelSize());
    if (!painting || !painting->activeLayer()) return nullptr;
    auto path = samplePath(pixelSize());
    path->setBrush(brush);
    const auto color = brush->defaultColor() ? brush->defaultColor() : WDColor::blackColor();
    path->setColor(color);
    path->setRemainder(0);
    auto randomizer = path->newRandomizer();
    if (!randomizer) return nullptr;
    painting->makeContextCurrent();
    const gfx::Rect rect = painting->paintStroke(path, *randomizer, true);
    // The stroke may have moved the painting onto its wet layer.
    const auto layer = painting->activeLayer();
    if (!layer) return nullptr;
    const int32_t type = brush->brushType();
    if (type == 50 || type == 51 || brush->trueBlit())
        layer->commitStroke(rect, false, false);
    else
        layer->commitStrokeColorEraseUndoable(rect, *color, false, false);
    painting->setActivePath(nullptr);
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
