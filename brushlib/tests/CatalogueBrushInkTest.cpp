// Every catalogue brush a user paints with leaves ink: one stroke through
// the whole engine road (set-up passes, the brush's programs, the commit
// into the layer, the wet paint dried) on a fresh painting on the headless
// context, read back from the layer. Along the slow scribble each stroke
// also runs the whole length inside its frame, and wet paint that dries
// with an edge dries darker there than in its middle.

#include "base/WDColor.h"
#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "brushlib/BrushSampleImages.h"
#include "brushlib/PXBrushesCenter.h"
#include "geometry/WDBezierNode.h"
#include "geometry/WDNodeList.h"
#include "geometry/WDPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// Why a catalogue brush leaves no ink after one stroke over an empty layer.
enum class NoInk {
    // Choosing it opens a guide or the text box; it is never stroked.
    NotStroked,
    // The renderer lays nothing: the canvas draws the outline or shape, or
    // the fill comes at touch-up.
    DrawnElsewhere,
    // It smears the paint already in the layer.
    NeedsPaintUnderneath,
};

const std::map<std::string, NoInk>& brushesWithoutInk() {
    static const std::map<std::string, NoInk> table = {
        {"PXRulerBrush", NoInk::NotStroked},          {"PXCompassBrush", NoInk::NotStroked},
        {"PXTextBrush", NoInk::NotStroked},           {"PXColorFill", NoInk::DrawnElsewhere},
        {"PXBezierColorFill", NoInk::DrawnElsewhere}, {"PXScissor", NoInk::DrawnElsewhere},
        {"PXShapeBrush", NoInk::DrawnElsewhere},      {"PXSmudge", NoInk::NeedsPaintUnderneath},
    };
    return table;
}

// A brush made as the catalogue makes its own, on the same definition: a
// stroke runs the brush's passes on it, and the catalogue's brushes stay as
// the other tests find them.
std::shared_ptr<WDBrush> freshBrush(const std::shared_ptr<WDBrush>& catalogued) {
    const auto& generator = catalogued->generator();
    auto brush = WDBrush::brushWithGenerator(generator);
    generator->configureBrush(*brush);
    return brush;
}

std::shared_ptr<WDBrush> catalogueBrush(const std::string& className) {
    for (const auto& brush : *PXBrushesCenter::shareInstance().brushes())
        if (brush->generator()->className() == className) return freshBrush(brush);
    return nullptr;
}

// Straight along the middle of the preview painting, at one pressure.
std::shared_ptr<WDPath> straightLine(float pressure) {
    auto nodes = std::make_shared<WDNodeList>();
    for (int k = 0; k <= 8; ++k)
        nodes->push_back(
            WDBezierNode::bezierNodeWithAnchorPoint(WD3DPoint(100.0f + 50 * k, 60.0f, pressure)));
    return WDPath::pathWithNodes(nodes);
}

bool inked(const gfx::ImagePtr& image) { return image && BrushSampleImages::showsMarks(*image); }

// What a stroke along the scribble left in its 600 × 120 frame.
struct Reading {
    bool inked = false;
    // Share of the scribble's columns with ink in them.
    double columns = 0;
    // Ink in the frame's outermost pixels: the stroke was cut off.
    bool clipped = false;
    // Mean alpha of the ink within 3 pixels of the stroke's edge, and of
    // the ink 8 or more pixels inside it, down each column.
    double edge = 0;
    double middle = 0;
};

std::ostream& operator<<(std::ostream& out, const Reading& r) {
    return out << "ink " << r.inked << ", columns " << r.columns << ", clipped " << r.clipped
               << ", edge " << r.edge << ", middle " << r.middle;
}

// A pixel with more alpha than this is ink.
constexpr int kInk = 16;
// The scribble runs between these columns of the frame.
constexpr int kScribbleStart = 60;
constexpr int kScribbleEnd = 540;

Reading readStroke(const gfx::Image& image) {
    Reading reading;
    reading.inked = BrushSampleImages::showsMarks(image);
    const gfx::Bitmap& b = image.bitmap();
    const auto alpha = [&b](int x, int y) { return int(b.row(y)[4 * x + 3]); };
    int columns = 0;
    for (int x = kScribbleStart; x < kScribbleEnd; ++x)
        for (int y = 0; y < b.height(); ++y)
            if (alpha(x, y) > kInk) {
                ++columns;
                break;
            }
    reading.columns = double(columns) / (kScribbleEnd - kScribbleStart);
    for (int x = 0; x < b.width(); ++x)
        reading.clipped |= alpha(x, 0) > kInk || alpha(x, b.height() - 1) > kInk;
    for (int y = 0; y < b.height(); ++y)
        reading.clipped |= alpha(0, y) > kInk || alpha(b.width() - 1, y) > kInk;
    double edge = 0, middle = 0;
    int edges = 0, middles = 0;
    for (int x = 0; x < b.width(); ++x)
        for (int y = 0; y < b.height();) {
            if (alpha(x, y) <= kInk) {
                ++y;
                continue;
            }
            int end = y;
            while (end < b.height() && alpha(x, end) > kInk)
                ++end;
            for (int i = y; i < end; ++i) {
                const int inside = std::min(i - y, end - 1 - i);
                if (inside < 3) {
                    edge += alpha(x, i);
                    ++edges;
                } else if (inside >= 8) {
                    middle += alpha(x, i);
                    ++middles;
                }
            }
            y = end;
        }
    reading.edge = edges ? edge / edges : 0;
    reading.middle = middles ? middle / middles : 0;
    return reading;
}

// The share of the scribble's length a stroke must cover.
constexpr double kWholeLength = 0.9;

// Why a brush's own values keep it from running the scribble's length.
enum class Broken {
    // Its alpha falls as the pressure rises (a negative intensity dynamic,
    // seen through its press limits), and its commit keeps only mask above
    // a threshold: where the scribble presses, the stroke stops.
    FadesUnderPressure,
    // Scattered, hazy stamps at a low alpha: the ends of the stroke stay
    // below what counts as ink here.
    FaintEnds,
};

const std::map<std::string, Broken>& brokenStrokes() {
    static const std::map<std::string, Broken> table = {
        {"PXColorInk", Broken::FaintEnds},
        {"PXQibi", Broken::FaintEnds},
        {"PXWaterColorWet", Broken::FaintEnds},
        {"PXWritingPiii", Broken::FadesUnderPressure},
        {"PXWritingPiiii", Broken::FadesUnderPressure},
        {"PXWritingMi", Broken::FadesUnderPressure},
        {"PXWritingMii", Broken::FadesUnderPressure},
        {"PXWritingMiiii", Broken::FadesUnderPressure},
        {"PXWritingKiii", Broken::FadesUnderPressure},
        {"PXWritingKv", Broken::FadesUnderPressure},
        {"PXWritingHii", Broken::FadesUnderPressure},
        {"PXWritingHiii", Broken::FadesUnderPressure},
        {"PXWatercolorZii", Broken::FadesUnderPressure},
        {"PXWatercolorSi", Broken::FadesUnderPressure},
        // Nothing passes its threshold along the scribble at all.
        {"PXWatercolorSii", Broken::FadesUnderPressure},
        {"PXWatercolorSiii", Broken::FadesUnderPressure},
        {"PXWatercolorDiii", Broken::FadesUnderPressure},
        {"PXWatercolorCi", Broken::FadesUnderPressure},
        {"PXWatercolorCii", Broken::FadesUnderPressure},
        {"PXWatercolorCiii", Broken::FadesUnderPressure},
        {"PXPowderii", Broken::FadesUnderPressure},
        {"PXPowderWiiii", Broken::FadesUnderPressure},
    };
    return table;
}

// Wet brushes whose dried edge cannot be told from the middle along the
// scribble: "Watercolor Wet" is shown there at a fraction of its size, and
// the fold's edge, blurred a few pixels to each side, spreads over the whole
// narrow stroke. Its edge is read on a full-size straight stroke below.
const std::set<std::string>& flatWetEdges() {
    static const std::set<std::string> names = {"PXWaterColorWet"};
    return names;
}

} // namespace

TEST(CatalogueBrushInk, EveryPaintingBrushLeavesInkAlongACurve) {
    const auto brushes = PXBrushesCenter::shareInstance().brushes();
    ASSERT_EQ(brushes->size(), 147u);
    std::set<std::string> listed;
    for (const auto& catalogued : *brushes) {
        const auto brush = freshBrush(catalogued);
        const std::string name = brush->generator()->className();
        const auto exception = brushesWithoutInk().find(name);
        if (exception != brushesWithoutInk().end()) {
            listed.insert(name);
            if (exception->second == NoInk::NotStroked) continue;
            EXPECT_FALSE(inked(BrushSampleImages::paintedStroke(brush))) << name;
            continue;
        }
        // The erasers lay their stamps like any brush: their commit in erase
        // mode is what takes paint away, so here they show as ink.
        EXPECT_TRUE(inked(BrushSampleImages::paintedStroke(brush))) << name;
    }
    EXPECT_EQ(listed.size(), brushesWithoutInk().size());
}

namespace {

// Share of the columns from..to with ink in them: over a transparent layer
// ink is alpha, over a painted one a change from the ground's colour.
double inkedColumns(const gfx::Image& image, int from, int to,
                    const std::array<int, 3>* ground = nullptr) {
    const gfx::Bitmap& b = image.bitmap();
    int columns = 0;
    for (int x = from; x < to; ++x)
        for (int y = 0; y < b.height(); ++y) {
            const uint8_t* p = b.row(y) + 4 * x;
            const bool ink = ground
                                 ? std::abs(p[0] - (*ground)[0]) + std::abs(p[1] - (*ground)[1]) +
                                           std::abs(p[2] - (*ground)[2]) >
                                       kInk
                                 : p[3] > kInk;
            if (ink) {
                ++columns;
                break;
            }
        }
    return double(columns) / (to - from);
}

} // namespace

// Brushes that once left nothing, or specks, along one stroke: each is
// drawn straight across the frame at a light touch, over an empty layer and
// over a painted one, and must run most of the stroke's length there.
TEST(CatalogueBrushInk, DryColoursAndTheChalkPaintAWholeStrokeAtALightTouch) {
    struct Case {
        const char* className;
        float pressure;
    };
    const auto grey = WDColor::colorWithWhite(0.5f, 1);
    const std::array<int, 3> greyPixel{128, 128, 128};
    for (const Case& c : {Case{"PXWatercolorZii", 0.3f}, Case{"PXWatercolorZii", 0.0f},
                          Case{"PXWatercolorSii", 0.3f}, Case{"PXWatercolorSii", 0.0f},
                          Case{"PXFenbi", 0.3f}, Case{"PXFenbi", 1.0f}}) {
        SCOPED_TRACE(std::string(c.className) + " at " + std::to_string(c.pressure));
        const auto brush = catalogueBrush(c.className);
        ASSERT_TRUE(brush);
        const auto blank = BrushSampleImages::paintedStroke(brush, straightLine(c.pressure));
        ASSERT_TRUE(blank);
        EXPECT_GE(inkedColumns(*blank, 120, 480), kWholeLength);
        const auto painted = BrushSampleImages::paintedStroke(catalogueBrush(c.className),
                                                              straightLine(c.pressure), grey);
        ASSERT_TRUE(painted);
        EXPECT_GE(inkedColumns(*painted, 120, 480, &greyPixel), kWholeLength);
    }
}

TEST(CatalogueBrushInk, EveryBrushRunsTheScribblesLengthInsideItsFrame) {
    const auto brushes = PXBrushesCenter::shareInstance().brushes();
    ASSERT_EQ(brushes->size(), 147u);
    for (const auto& catalogued : *brushes) {
        const auto brush = BrushSampleImages::fittedBrush(catalogued);
        ASSERT_TRUE(brush);
        const std::string name = brush->generator()->className();
        const auto path = BrushSampleImages::strokePath(BrushSampleImages::Stroke::Scribble,
                                                        BrushSampleImages::footprint(*brush));
        const auto image = BrushSampleImages::paintedStroke(brush, path);
        ASSERT_TRUE(image) << name;
        const Reading r = readStroke(*image);
        SCOPED_TRACE(name);
        EXPECT_FALSE(r.clipped) << r;
        if (brushesWithoutInk().count(name)) {
            EXPECT_FALSE(r.inked) << r;
            continue;
        }
        if (brokenStrokes().count(name)) {
            // Still short of the whole length: an entry that no longer
            // holds is taken out.
            EXPECT_LT(r.columns, kWholeLength) << r;
        } else {
            EXPECT_TRUE(r.inked) << r;
            EXPECT_GE(r.columns, kWholeLength) << r;
        }
        // Wet paint that is not watercolour dries in the fold, which darkens
        // the edge of what dried.
        if (brush->isWetBrush() && !brush->isShuiCaiBrush() && !flatWetEdges().count(name)) {
            EXPECT_GT(r.edge, r.middle) << r;
        }
    }
}

// "Watercolor Wet" at its own size, straight across the frame: its paint
// waits in the wet layer and dries in the fold, darker in a band along each
// rim of the stroke than in its middle, and in the brush's colour (blue), not
// grey. Read row by row over the stroke's length, as darkness over white.
TEST(CatalogueBrushInk, WatercolorWetDriesWithADarkerRimInItsColour) {
    const auto brush = catalogueBrush("PXWaterColorWet");
    ASSERT_TRUE(brush);
    ASSERT_TRUE(brush->isWetBrush());
    ASSERT_FALSE(brush->isShuiCaiBrush());
    const auto image = BrushSampleImages::paintedStroke(brush, straightLine(0.6f));
    ASSERT_TRUE(image);
    const gfx::Bitmap& b = image->bitmap();
    // Premultiplied pixels: over white a channel shows 255 − alpha + value.
    std::vector<double> darkness(size_t(b.height()), 0);
    double red = 0, green = 0, blue = 0, alpha = 0;
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 150; x < 450; ++x) {
            const uint8_t* p = b.row(y) + 4 * x;
            darkness[size_t(y)] += 3.0 * p[3] - p[0] - p[1] - p[2];
            red += p[0];
            green += p[1];
            blue += p[2];
            alpha += p[3];
        }
        darkness[size_t(y)] /= 300;
    }
    ASSERT_GT(alpha, 0);
    EXPECT_LT((red + green) / alpha, 0.05);
    EXPECT_GT(blue / alpha, 0.9);

    // The stroke's rows, then its two rims and its middle.
    int top = 0, bottom = b.height() - 1;
    while (top < bottom && darkness[size_t(top)] < 8)
        ++top;
    while (bottom > top && darkness[size_t(bottom)] < 8)
        --bottom;
    ASSERT_GT(bottom - top, 40);
    constexpr int kRim = 12;
    const auto darkest = [&](int from, int to) {
        return *std::max_element(darkness.begin() + from, darkness.begin() + to);
    };
    double middle = 0;
    for (int y = top + 2 * kRim; y <= bottom - 2 * kRim; ++y)
        middle += darkness[size_t(y)];
    middle /= bottom - top - 4 * kRim + 1;
    EXPECT_GT(darkest(top, top + kRim), middle * 1.1) << middle;
    EXPECT_GT(darkest(bottom - kRim, bottom + 1), middle * 1.1) << middle;
}

// Every blue watercolour sample shows blue, however faint its paint: the
// picture holds premultiplied colour, so over its inked pixels blue follows
// alpha and red and green stay near nothing. (A picture that premultiplied
// twice showed faint paint as grey.)
TEST(CatalogueBrushInk, BlueWatercoloursPaintBlueSamples) {
    int checked = 0;
    for (const auto& catalogued : *PXBrushesCenter::shareInstance().brushes()) {
        const auto colour = catalogued->defaultColor();
        if (!catalogued->isShuiCaiBrush() && !catalogued->isWetBrush()) continue;
        if (!colour || colour->red() != 0 || colour->green() != 0 || colour->blue() != 1) continue;
        const std::string name = catalogued->generator()->className();
        SCOPED_TRACE(name);
        const auto image =
            BrushSampleImages::paintedStroke(BrushSampleImages::fittedBrush(catalogued));
        ASSERT_TRUE(image);
        const gfx::Bitmap& b = image->bitmap();
        double redGreen = 0, blue = 0, alpha = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) {
                const uint8_t* p = b.row(y) + 4 * x;
                if (p[3] <= kInk) continue;
                redGreen += p[0] + p[1];
                blue += p[2];
                alpha += p[3];
            }
        if (alpha == 0) continue;
        ++checked;
        EXPECT_LT(redGreen / alpha, 0.05);
        // The edge modes may darken the blue, never below half.
        EXPECT_GT(blue / alpha, 0.5);
    }
    EXPECT_GE(checked, 25);
}
