// Every catalogue brush a user paints with leaves ink: one stroke through
// the whole engine road (set-up passes, the brush's programs, the commit
// into the layer) on a fresh painting on the headless context, read back
// from the layer.

#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "brushlib/BrushSampleImages.h"
#include "brushlib/PXBrushesCenter.h"
#include "geometry/WDBezierNode.h"
#include "geometry/WDNodeList.h"
#include "geometry/WDPath.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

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
    // Its mask passes the commit threshold only where the brush goes back
    // over its own stroke (tested below).
    BuildsUpByScrubbing,
};

const std::map<std::string, NoInk>& brushesWithoutInk() {
    static const std::map<std::string, NoInk> table = {
        {"PXRulerBrush", NoInk::NotStroked},
        {"PXCompassBrush", NoInk::NotStroked},
        {"PXTextBrush", NoInk::NotStroked},
        {"PXColorFill", NoInk::DrawnElsewhere},
        {"PXBezierColorFill", NoInk::DrawnElsewhere},
        {"PXScissor", NoInk::DrawnElsewhere},
        {"PXShapeBrush", NoInk::DrawnElsewhere},
        {"PXSmudge", NoInk::NeedsPaintUnderneath},
        {"PXWatercolorZii", NoInk::BuildsUpByScrubbing},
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

// Back and forth along one line of the preview painting, `passes` times.
std::shared_ptr<WDPath> scrub(int passes, float pressure) {
    auto nodes = std::make_shared<WDNodeList>();
    for (int k = 0; k <= passes; ++k)
        nodes->push_back(WDBezierNode::bezierNodeWithAnchorPoint(
            WD3DPoint(k % 2 ? 450.0f : 150.0f, 60.0f, pressure)));
    return WDPath::pathWithNodes(nodes);
}

bool inked(const gfx::ImagePtr& image) { return image && BrushSampleImages::showsMarks(*image); }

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

// Its wet pass stamps the mask at 0.9 × (1 − 0.8 q), q the pressure mapped
// into 0.5..0.9, so at most 0.54 per stamp, a stamp every 0.3 of its size:
// one straight pass stacks about three and stays near 0.9, the threshold its
// edge mode sets. Going back over the stroke builds the mask past it.
TEST(CatalogueBrushInk, TheZiiDryColourInksWhereTheBrushGoesBackOverItsStroke) {
    const auto brush = catalogueBrush("PXWatercolorZii");
    ASSERT_TRUE(brush);
    EXPECT_FALSE(inked(BrushSampleImages::paintedStroke(brush, scrub(1, 0.3f))));
    EXPECT_FALSE(inked(BrushSampleImages::paintedStroke(brush, scrub(1, 1))));
    EXPECT_TRUE(inked(BrushSampleImages::paintedStroke(brush, scrub(3, 0.3f))));
    // Harder pressure thins each stamp: it takes more passes.
    EXPECT_FALSE(inked(BrushSampleImages::paintedStroke(brush, scrub(3, 1))));
    EXPECT_TRUE(inked(BrushSampleImages::paintedStroke(brush, scrub(4, 1))));
}
