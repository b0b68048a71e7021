/*
 * Checks the brush centre's catalogue. The shared instance and the list of stamp class names stay
 * the same objects across calls. Each of the 147 catalogue brushes sits on the canonical generator
 * of its index, and the sub type and tool type filters pick fixed runs of indices. Separate
 * centres check the stored count of brushes before the first eraser and the rebuild after the list
 * is cleared. Listeners of WDBrushGeneratorReplaced, which is posted during the build, get the
 * list being built and the shared instance being built, not a second one.
 */
#include "brushlib/PXBrushesCenter.h"

#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "brushlib/PXBrushDefinition.h"
#include "platform/sys/NotificationCenter.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Returns the positions the predicate keeps, in ascending order; an empty brush list gives an
// empty result.
std::vector<int> indicesWhere(const std::vector<std::shared_ptr<WDBrush>>& brushes,
                              const std::function<bool(const WDBrush&)>& keep) {
    std::vector<int> indices;
    for (size_t i = 0; i < brushes.size(); ++i)
        if (keep(*brushes[i])) indices.push_back(static_cast<int>(i));
    return indices;
}

// Inclusive at both ends: range(48, 54) gives the seven values 48 to 54, and first greater than
// last gives an empty vector.
std::vector<int> range(int first, int last) {
    std::vector<int> out;
    for (int i = first; i <= last; ++i)
        out.push_back(i);
    return out;
}

// Concatenates the parts in the order given, so join({{57}, range(59, 61)}) is {57, 59, 60, 61}.
std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

} // namespace

TEST(PXBrushesCenterTest, BrushesFollowTheCatalogueOnTheVeryGenerators) {
    auto& center = PXBrushesCenter::shareInstance();
    EXPECT_EQ(&center, &PXBrushesCenter::shareInstance());
    const auto& classes = PXBrushesCenter::stampClasses();
    EXPECT_EQ(&classes, &PXBrushesCenter::stampClasses());
    ASSERT_EQ(classes.size(), 147u);
    EXPECT_EQ(std::set<std::string>(classes.begin(), classes.end()).size(), 147u);
    const auto brushes = center.brushes();
    // Repeated calls hand back the same list pointer, so a centre builds its list once until it is
    // replaced.
    EXPECT_EQ(brushes, center.brushes());
    ASSERT_EQ(brushes->size(), 147u);
    auto& generators = center.canonicalGenerators();
    ASSERT_EQ(generators.size(), 147u);
    std::set<int32_t> types;
    for (size_t i = 0; i < 147; ++i) {
        const auto& brush = (*brushes)[i];
        // Pointer equality: the brush holds the very canonical generator object at its index.
        EXPECT_EQ(brush->generator(), generators[i]) << i;
        EXPECT_EQ(generators[i]->className(), classes[i]);
        EXPECT_EQ(brush->brushType(), generators[i]->brushType());
        types.insert(brush->brushType());
        // A fresh catalogue brush carries the weight its dry pass sets: mostly
        // the definition's default size, held inside the weight's range.
        const auto& dry = std::dynamic_pointer_cast<PXBrushDefinition>(generators[i])->row().dry;
        float expected = 0;
        // If the dry pass assigns Weight more than once, the loop keeps the last assignment. With
        // none, the expected weight stays 0 and the clamp raises it to 1.
        for (const auto& assignment : dry)
            if (assignment.field == BrushField::Weight)
                expected = assignment.source == BrushSource::Size
                               ? brush->sizeProperty()->value()
                               : static_cast<float>(assignment.value);
        EXPECT_FLOAT_EQ(brush->weight()->value(), std::clamp(expected, 1.0f, 512.0f)) << classes[i];
    }
    // No two catalogue brushes share a brush type.
    EXPECT_EQ(types.size(), 147u);
    EXPECT_EQ(classes[0], "PXPattern0");
    EXPECT_EQ(classes[47], "PXPattern47");
    EXPECT_EQ(classes[48], "PXGrainPencil");
    EXPECT_EQ(classes[80], "PXEraser");
    EXPECT_EQ(classes[82], "PXShapeBrush");
    EXPECT_EQ(classes[110], "PXWatercolorZii");
    EXPECT_EQ(classes[136], "PXWatercolorZi");
    EXPECT_EQ(classes[146], "PXPowderWv");
    EXPECT_EQ(center.extBrushNum(), 6);
}

TEST(PXBrushesCenterTest, FiltersGiveTheChooserLists) {
    const auto& brushes = *PXBrushesCenter::shareInstance().brushes();
    auto bySubType = [&](int type) {
        return indicesWhere(brushes,
                            [type](const WDBrush& b) { return b.generator()->subType() == type; });
    };
    auto byToolType = [&](int type) {
        return indicesWhere(brushes, [type](const WDBrush& b) { return b.toolType() == type; });
    };
    // The runs interleave in catalogue order. Indices 55, 56, 63, 64 and 73 to 82 carry none of
    // sub types 1 to 4.
    EXPECT_EQ(bySubType(2), join({range(48, 54), {62, 65, 66, 69}, range(83, 109)}));
    EXPECT_EQ(bySubType(1), join({{57}, range(59, 61), {67, 68, 70}, range(110, 136)}));
    EXPECT_EQ(bySubType(3), join({{58, 71, 72}, range(137, 146)}));
    EXPECT_EQ(bySubType(4), range(0, 47));
    // Tool types 0 to 4 together cover all 147 indices: 135 + 2 + 2 + 7 + 1.
    EXPECT_EQ(byToolType(0), join({range(0, 62), range(65, 72), range(83, 146)}));
    EXPECT_EQ(byToolType(1), (std::vector<int>{80, 81}));
    EXPECT_EQ(byToolType(2), (std::vector<int>{63, 64}));
    EXPECT_EQ(byToolType(3), range(73, 79));
    EXPECT_EQ(byToolType(4), (std::vector<int>{82}));
    // 38 + 34 + 13 + 48 = 133, which is 147 less the 14 indices outside every sub type, so the
    // four groups do not overlap.
    EXPECT_EQ(bySubType(2).size() + bySubType(1).size() + bySubType(3).size() + bySubType(4).size(),
              133u);
}

TEST(PXBrushesCenterTest, AvailableBrushNumCountsUpToTheFirstEraser) {
    PXBrushesCenter center;
    // The first call builds the list itself and counts the 80 brushes before index 80, the first
    // with tool type 1.
    EXPECT_EQ(center.availableBrushNum(), 80);
    const auto built = center.brushes();
    // Kept once counted: a new list does not change the stored count.
    center.setBrushes(std::make_shared<std::vector<std::shared_ptr<WDBrush>>>());
    EXPECT_EQ(center.availableBrushNum(), 80);

    PXBrushesCenter eraserFirst;
    auto list = std::make_shared<std::vector<std::shared_ptr<WDBrush>>>(
        std::vector{(*built)[80], (*built)[0], (*built)[1]});
    eraserFirst.setBrushes(list);
    EXPECT_EQ(eraserFirst.availableBrushNum(), 0);
    // 0 counts as not counted yet: the walk runs again and sees the new list.
    list->erase(list->begin());
    EXPECT_EQ(eraserFirst.availableBrushNum(), 2);

    PXBrushesCenter noEraser;
    noEraser.setBrushes(std::make_shared<std::vector<std::shared_ptr<WDBrush>>>(
        std::vector{(*built)[0], (*built)[1], (*built)[2]}));
    // With no eraser in the list, the count is the whole list length.
    EXPECT_EQ(noEraser.availableBrushNum(), 3);
}

TEST(PXBrushesCenterTest, ReplacingByNothingRebuildsOnTheSameGenerators) {
    PXBrushesCenter center;
    const auto first = center.brushes();
    center.setBrushes(nullptr);
    const auto second = center.brushes();
    ASSERT_EQ(second->size(), 147u);
    // The rebuilt list holds new brush objects, but they wrap the same generators, so the
    // generators outlive the list they were built for.
    EXPECT_NE((*first)[5], (*second)[5]);
    EXPECT_EQ((*first)[5]->generator(), (*second)[5]->generator());
}

TEST(PXBrushesCenterTest, ListenersDuringTheBuildSeeTheListBeingBuilt) {
    PXBrushesCenter center;
    size_t seen = 0;
    int calls = 0;
    PXBrushesCenter::BrushList during;
    // The observation handle stays alive for the whole test. Calling brushes() inside the listener
    // must not start a second build.
    auto observation = sys::NotificationCenter::defaultCenter().observe(
        WDBrushGeneratorReplaced, nullptr, [&](const sys::Notification&) {
            ++calls;
            during = center.brushes();
            seen = during->size();
        });
    const auto list = center.brushes();
    // One notice per catalogue brush.
    EXPECT_EQ(calls, 147);
    EXPECT_EQ(during, list);
    // seen keeps the last notice's value. At the 147th notice the list holds 146 brushes, so the
    // brush of that notice is not in it yet.
    EXPECT_EQ(seen, 146u);
}

TEST(PXBrushesCenterTest, ShareInstanceFromAListenerIsTheCatalogueBeingBuilt) {
    // In a fresh process, so that this is the first request for the catalogue.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int calls = 0;
            bool same = true;
            PXBrushesCenter* fromListener = nullptr;
            auto observation = sys::NotificationCenter::defaultCenter().observe(
                WDBrushGeneratorReplaced, nullptr, [&](const sys::Notification&) {
                    ++calls;
                    // Asked from inside a listener while the outer shareInstance call is still
                    // building.
                    auto* center = &PXBrushesCenter::shareInstance();
                    if (fromListener && fromListener != center) same = false;
                    fromListener = center;
                });
            auto& center = PXBrushesCenter::shareInstance();
            std::exit(calls == 147 && same && fromListener == &center ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
