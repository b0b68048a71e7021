/*
 * Tests the tool side of the shared active state. It checks which four tools the state builds and
 * in what order, and that switching the active tool calls deactivated on the old tool before
 * activated on the new one and posts a single WDActiveToolDidChange. It also checks how the
 * identity questions and erase mode are answered, how a brush's tool type selects a tool, and that
 * the mode setters post and store only real changes. The fixture supplies state(), stored() and
 * restart(), and ActiveStateRecorder collects the notifications posted while it exists.
 */
#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "brush/tests/ActiveStateTestSupport.h"
#include "canvas/WDAreaTool.h"
#include "canvas/WDEraserTool.h"
#include "canvas/WDFreehandTool.h"
#include "canvas/WDPenTool.h"

#include <gtest/gtest.h>

namespace {

using activetest::ActiveStateRecorder;
using activetest::ActiveStateTest;

// A tool that writes down when it is told it became or stopped being active.
class SpyTool : public WDTool {
public:
    // The log is held by reference, so the vector must outlive every SpyTool; each entry is the
    // tool's name plus the event, which lets a test compare the exact order of the hook calls.
    SpyTool(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void activated() override { log_.push_back(name_ + " activated"); }
    void deactivated() override { log_.push_back(name_ + " deactivated"); }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

// Builds the brush on a plain base generator and then overrides its tool type, so toolForBrush can
// be probed with types 0 to 3 without a generator subclass for each.
std::shared_ptr<WDBrush> brushOfToolType(int32_t toolType) {
    auto brush = WDBrush::brushWithGenerator(WDStampGenerator::generator());
    brush->setToolType(toolType);
    return brush;
}

class WDActiveStateToolsTest : public ActiveStateTest {};

TEST_F(WDActiveStateToolsTest, TheFourToolsInOrderAndTheFreehandToolActive) {
    auto& active = state();
    const auto& tools = active.tools();
    ASSERT_EQ(tools.size(), 4u);
    EXPECT_EQ(tools[0]->className(), "WDFreehandTool");
    EXPECT_EQ(tools[1]->className(), "WDEraserTool");
    EXPECT_EQ(tools[2]->className(), "WDPenTool");
    EXPECT_EQ(tools[3]->className(), "WDAreaTool");
    EXPECT_EQ(active.activeTool(), tools[0]);
    EXPECT_TRUE(active.isToolBrush());
    EXPECT_TRUE(active.isToolPainting());
    EXPECT_FALSE(active.eraseMode());
    EXPECT_EQ(active.areaPenType(), 9);
    EXPECT_EQ(active.areaTool()->penType(), 9);
    EXPECT_EQ(active.pathPenType(), 0);
    EXPECT_EQ(active.penTool()->penType(), 0);
    // Freshly made pen and area tools both start at pen type 0, so the 9 on the state's own area
    // tool above was written by the state, not by the tool itself.
    EXPECT_EQ(WDPenTool::tool()->penType(), 0);
    EXPECT_EQ(WDAreaTool::tool()->penType(), 0);
}

TEST_F(WDActiveStateToolsTest, SwitchingToolsDeactivatesTheOldFirstAndAnnouncesOnce) {
    auto& active = state();
    std::vector<std::string> log;
    auto first = std::make_shared<SpyTool>("first", log);
    auto second = std::make_shared<SpyTool>("second", log);
    // Making first active and then clearing the log gives a known starting point, so the next call
    // can show that setting the same tool again neither calls a hook nor posts.
    active.setActiveTool(first);
    log.clear();

    ActiveStateRecorder recorder;
    active.setActiveTool(first);
    EXPECT_TRUE(log.empty()) << "the same tool changes nothing";
    EXPECT_TRUE(recorder.received.empty());

    active.setActiveTool(second);
    // The old tool hears deactivated before the new one hears activated, and exactly one
    // notification follows, with no sender and an empty userInfo.
    EXPECT_EQ(log, (std::vector<std::string>{"first deactivated", "second activated"}));
    EXPECT_EQ(recorder.names(), std::vector<std::string>{WDActiveToolDidChange});
    EXPECT_TRUE(recorder.received[0].userInfo().empty());
    EXPECT_EQ(recorder.received[0].sender(), nullptr);

    // resetActiveTool returns to the brush tool, which is the freehand tool at index 0.
    active.resetActiveTool();
    EXPECT_EQ(active.activeTool(), active.brushTool());
}

TEST_F(WDActiveStateToolsTest, ToolQuestionsGoByIdentityAndEraseModeByKind) {
    auto& active = state();
    active.setActiveTool(active.eraserTool());
    EXPECT_TRUE(active.isToolEraser());
    EXPECT_TRUE(active.isToolPainting());
    EXPECT_TRUE(active.eraseMode());
    EXPECT_TRUE(std::dynamic_pointer_cast<WDFreehandTool>(active.eraserTool()))
        << "an eraser is a kind of freehand tool";

    // A new eraser from WDEraserTool::tool() is of the eraser's kind but is not the state's own
    // instance, so isToolEraser and isToolPainting (which compare identity) fail, while eraseMode
    // (which checks the kind) still holds.
    auto stray = WDEraserTool::tool();
    active.setActiveTool(stray);
    EXPECT_FALSE(active.isToolEraser()) << "not the state's own eraser";
    EXPECT_FALSE(active.isToolPainting());
    EXPECT_TRUE(active.eraseMode());

    active.setActiveTool(active.penTool());
    EXPECT_TRUE(active.isToolPen());
    EXPECT_FALSE(active.eraseMode());
    active.setActiveTool(active.areaTool());
    EXPECT_TRUE(active.isToolArea());
    EXPECT_FALSE(active.isToolPainting());
}

TEST_F(WDActiveStateToolsTest, ToolForBrushByToolType) {
    auto& active = state();
    // Only tool type 1 maps to the eraser; types 0, 2 and 3 all get the brush tool.
    EXPECT_EQ(active.toolForBrush(brushOfToolType(0)), active.brushTool());
    EXPECT_EQ(active.toolForBrush(brushOfToolType(1)), active.eraserTool());
    EXPECT_EQ(active.toolForBrush(brushOfToolType(2)), active.brushTool()) << "smudge";
    EXPECT_EQ(active.toolForBrush(brushOfToolType(3)), active.brushTool()) << "assist";
}

TEST_F(WDActiveStateToolsTest, ModesAnnounceOnlyChanges) {
    auto& active = state();
    ActiveStateRecorder recorder;

    // 0 is the value already held, so there is no post, and the null from stored() shows that
    // storage was not written either.
    active.setColorFillType(0);
    EXPECT_TRUE(recorder.received.empty());
    EXPECT_TRUE(stored("colorFillType").isNull()) << "the same value writes nothing";
    active.setColorFillType(2);
    // The type is carried as an unsigned 64-bit number, so a listener reading it must not expect a
    // signed number kind.
    ASSERT_EQ(recorder.names(), std::vector<std::string>{WDColorFillTypeChangedNotification});
    EXPECT_EQ(recorder.received[0].userInfo().get("type").numberKind(),
              sys::Value::NumberKind::UInt64);
    EXPECT_EQ(recorder.received[0].userInfo().get("type").int64Value(), 2);
    EXPECT_EQ(stored("colorFillType").int64Value(), 2);

    recorder.clear();
    // Each setter receives the value already held, so none of them posts; the next block changes
    // all four and expects one post each, in call order.
    active.setAreaMode(0);
    active.setAreaIsReversed(false);
    active.setAreaPenType(9);
    active.setPathPenType(0);
    EXPECT_TRUE(recorder.received.empty());
    EXPECT_EQ(active.areaPenType(), 9);

    active.setAreaMode(3);
    active.setAreaIsReversed(true);
    active.setAreaPenType(4);
    active.setPathPenType(5);
    ASSERT_EQ(recorder.names(),
              (std::vector<std::string>{WDAreaModeChangedNotification, WDAreaIsReversedNotification,
                                        WDAreaPenTypeChangedNotification,
                                        WDPathPenTypeChangedNotification}));
    EXPECT_EQ(recorder.received[0].userInfo().get("areaMode").uint64Value(), 3u);
    EXPECT_EQ(recorder.received[1].userInfo().get("isReversed").type(), sys::Value::Type::Bool);
    EXPECT_EQ(recorder.received[1].userInfo().get("isReversed").boolValue(), true);
    EXPECT_EQ(recorder.received[2].userInfo().get("areaPenType").uint64Value(), 4u);
    EXPECT_EQ(recorder.received[3].userInfo().get("pathPenType").uint64Value(), 5u);
    // The new area and path pen types are passed on to the state's own area tool and pen tool.
    EXPECT_EQ(active.areaTool()->penType(), 4);
    EXPECT_EQ(active.penTool()->penType(), 5);

    // The pen types are stored even when the tool already has the value.
    recorder.clear();
    // Because the area tool already holds 7 when the state's setter runs, nothing is posted, even
    // though the state's own value moves from 4 to 7.
    active.areaTool()->setPenType(7);
    active.setAreaPenType(7);
    EXPECT_EQ(active.areaPenType(), 7);
    EXPECT_TRUE(recorder.received.empty());

    // restart() rebuilds the state from storage, and the stored fill type 2 comes back.
    EXPECT_EQ(restart().colorFillType(), 2) << "restored";
}

TEST_F(WDActiveStateToolsTest, OpenPaintingSizeIgnoresAnEmptySize) {
    auto& active = state();
    // A fresh state reports a zero size; only exactly (0, 0) is ignored, so (0, 5) is accepted
    // even though its width is zero.
    EXPECT_EQ(active.openPaintingSize(), gfx::Size(0, 0));
    active.setOpenPaintingSize({0, 5});
    EXPECT_EQ(active.openPaintingSize(), gfx::Size(0, 5));
    active.setOpenPaintingSize({0, 0});
    EXPECT_EQ(active.openPaintingSize(), gfx::Size(0, 5));
    active.setOpenPaintingSize({800, 600});
    EXPECT_EQ(active.openPaintingSize(), gfx::Size(800, 600));
}

// The observer is registered before state() first builds the instance, so it fires during start-up
// when the freehand tool becomes active; sharedInstance() must then return the object under
// construction rather than build a second one.
TEST_F(WDActiveStateToolsTest, AListenerDuringStartUpGetsTheInstanceBeingBuilt) {
    std::vector<WDActiveState*> seen;
    auto observation = sys::NotificationCenter::defaultCenter().observe(
        WDActiveToolDidChange, nullptr,
        [&](const sys::Notification&) { seen.push_back(&WDActiveState::sharedInstance()); });
    WDActiveState& built = state();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], &built);
    EXPECT_EQ(&state(), &built);
}

} // namespace
