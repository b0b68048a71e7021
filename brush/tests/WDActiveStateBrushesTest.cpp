/*
 * Exercises how WDActiveState chooses, stores and announces brushes: on a first launch, on
 * restarts from edited preferences, on selection directly, by type and by index, across paint and
 * erase mode, and while brushes are added, moved and deleted. The fixture starts every test from a
 * fresh installation. stored() reads the real preferences file, and ActiveStateRecorder shows
 * which notifications are posted and in what order. Small fixture lists replace the catalogue
 * where indexes must be exact. Later tests cover lookups, path brush identifiers, canonical
 * generators and use counts.
 */
#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "brush/tests/ActiveStateTestSupport.h"
#include "brushlib/PXBrushesCenter.h"
#include "brushlib/tests/DefinedBrush.h"
#include "canvas/WDAreaTool.h"
#include "canvas/WDEraserTool.h"
#include "canvas/WDFreehandTool.h"
#include "canvas/WDPenTool.h"
#include "document/CodedClasses.h"
#include "document/WDJSONCoder.h"
#include "geometry/WDPath.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using activetest::ActiveStateRecorder;
using activetest::ActiveStateTest;

// The not-found index as a signed integer, so that it compares with stored int64 values.
constexpr int64_t kNotFound = static_cast<int64_t>(WDActiveState::kNotFound);

// The dictionary form stored under the PX…Key entries, used both to write such keys and to compare
// them.
sys::Dictionary codes(int toolType, int brushType, int subType) {
    return {{"toolType", toolType}, {"brushType", brushType}, {"subType", subType}};
}

// A brush of its own, outside the catalogue.
std::shared_ptr<WDBrush> fixtureBrush(int32_t brushType, int32_t toolType = 0,
                                      int32_t subType = 0) {
    // The same brush type, tool type and sub-type go on the generator and on the brush, so either
    // one reports them.
    auto generator = WDStampGenerator::generator();
    generator->setBrushType(brushType);
    generator->setToolType(toolType);
    generator->setSubType(subType);
    auto brush = WDBrush::brushWithGenerator(generator);
    brush->setBrushType(brushType);
    brush->setToolType(toolType);
    brush->setSubType(subType);
    return brush;
}

// Brushes in the given order, so index i holds the i-th type.
std::shared_ptr<WDBrushList> fixtureList(std::initializer_list<int32_t> types) {
    auto list = std::make_shared<WDBrushList>();
    for (int32_t type : types)
        list->push_back(fixtureBrush(type));
    return list;
}

// A path's JSON text, searched for the brush identifier it carries.
std::string encoded(const std::shared_ptr<WDPath>& path) {
    WDJSONCoder coder;
    coder.encodeObject(path, std::nullopt, true);
    return coder.jsonString();
}

class WDActiveStateBrushesTest : public ActiveStateTest {};

TEST_F(WDActiveStateBrushesTest, FirstLaunch) {
    ActiveStateRecorder recorder;
    auto& active = state();

    // Compared by pointer: on a first launch the state holds the catalogue's own list object, not
    // a copy of it.
    EXPECT_EQ(active.brushes(), PXBrushesCenter::shareInstance().brushes())
        << "the catalogue's own list";
    // The catalogue's 147 brushes; later tests rely on this count and on its indexes, such as 80
    // for the eraser and 147 as one past the end.
    ASSERT_EQ(active.brushesCount(), 147u);
    ASSERT_TRUE(active.paintBrush());
    EXPECT_EQ(active.paintBrush()->brushType(), 1);
    EXPECT_EQ(active.curBrush(), active.paintBrush());
    ASSERT_TRUE(active.eraseBrush());
    EXPECT_EQ(active.eraseBrush()->brushType(), 2000);
    EXPECT_EQ(active.currentBasedBrush()->brushType(), 1);
    EXPECT_EQ(active.currentEraserBrush()->brushType(), 2000);
    EXPECT_EQ(active.currentSmudgeBrush()->brushType(), 61);
    EXPECT_EQ(active.currentAssistTool()->brushType(), 2080);
    EXPECT_TRUE(active.currentBasedBrush()->selected());
    // The tool-button brushes (writing 1, eraser 2000, smudge 61, assist 2080) come from the
    // catalogue, and the writing brush is marked selected.
    EXPECT_EQ(active.availableBrushNum(), 80u);

    // What the preferences file holds.
    EXPECT_EQ(stored("CurrentBrushType").int64Value(), 1);
    // The writing brush is stored as its three codes.
    EXPECT_EQ(stored("PXCurrentBasedBrushKey"), sys::Value(codes(0, 1, 2)));
    EXPECT_EQ(stored("PXCurrentEraserBrushKey").dictionary()->get("brushType").int64Value(), 2000);
    EXPECT_EQ(stored("PXCurrentSmudgeBrushKey").dictionary()->get("brushType").int64Value(), 61);
    EXPECT_EQ(stored("PXCurrentAssistToolKey").dictionary()->get("brushType").int64Value(), 2080);
    // Only the device identifier's length is pinned.
    EXPECT_EQ(stored("WDDeviceIdKey").stringValue()->size(), 22u);
    // Written while neither mode brush exists yet.
    EXPECT_EQ(stored("brush").int64Value(), kNotFound);
    EXPECT_EQ(stored("eraser").int64Value(), kNotFound);
    // The eraser type is not written on a first launch, so its key is absent.
    EXPECT_TRUE(stored("CurrentEraserType").isNull());
    ASSERT_TRUE(stored("brushes").data());
    EXPECT_GT(stored("brushes").data()->size(), 10000u);

    // Only the tool change and the area pen type are announced; choosing the initial brushes posts
    // no brush change.
    ASSERT_EQ(recorder.names(),
              (std::vector<std::string>{WDActiveToolDidChange, WDAreaPenTypeChangedNotification}));
    // The area pen type starts at 9.
    EXPECT_EQ(recorder.received[1].userInfo(), sys::Dictionary({{"areaPenType", uint64_t{9}}}));
}

// A restart scenario: before edits the stored defaults between the two launches, and check runs
// against the restarted state.
struct RestartCase {
    const char* what;
    std::function<void(sys::UserDefaults&)> before;
    std::function<void(WDActiveState&)> check;
};

TEST_F(WDActiveStateBrushesTest, RestartFromStoredStates) {
    const RestartCase cases[] = {
        {"as the first launch left it", [](sys::UserDefaults&) {},
         [](WDActiveState& active) {
             EXPECT_EQ(active.paintBrush()->brushType(), 1);
             EXPECT_TRUE(stored("CurrentEraserType").isNull()) << "absent stays absent";
         }},
        {"a brush type the catalogue does not have",
         [](sys::UserDefaults& d) { d.setInteger(12345, "CurrentBrushType"); },
         [](WDActiveState& active) {
             // An unknown stored type falls back to the pencil, type 1, and the stored value is
             // rewritten to 1.
             EXPECT_EQ(active.paintBrush()->brushType(), 1);
             EXPECT_EQ(stored("CurrentBrushType").int64Value(), 1);
         }},
        {"a stored brush type", [](sys::UserDefaults& d) { d.setInteger(61, "CurrentBrushType"); },
         [](WDActiveState& active) {
             // A stored type becomes both the paint brush and the current brush on restart.
             EXPECT_EQ(active.paintBrush()->brushType(), 61);
             EXPECT_EQ(active.curBrush(), active.paintBrush());
             EXPECT_EQ(active.currentBasedBrush()->brushType(), 1)
                 << "no writing brush was kept: the pencil";
         }},
        {"a writing brush chosen in the last run",
         [](sys::UserDefaults& d) { d.setDictionary(codes(0, 800, 4), "PXCurrentBasedBrushKey"); },
         [](WDActiveState& active) {
             // Found again by its stored codes and marked selected.
             EXPECT_EQ(active.currentBasedBrush()->brushType(), 800);
             EXPECT_TRUE(active.currentBasedBrush()->selected());
             EXPECT_EQ(active.paintBrush()->brushType(), 1) << "its own key holds the paint brush";
         }},
        {"a writing brush the list no longer has",
         [](sys::UserDefaults& d) {
             // The codes match no brush, so the writing brush falls back to the pencil.
             d.setDictionary(codes(0, 12345, 2), "PXCurrentBasedBrushKey");
         },
         [](WDActiveState& active) { EXPECT_EQ(active.currentBasedBrush()->brushType(), 1); }},
        {"a smudge brush the list no longer has",
         [](sys::UserDefaults& d) { d.setDictionary(codes(2, 5, 0), "PXCurrentSmudgeBrushKey"); },
         [](WDActiveState& active) {
             EXPECT_EQ(active.currentSmudgeBrush()->brushType(), 61) << "the fallback";
             EXPECT_EQ(stored("PXCurrentSmudgeBrushKey"), sys::Value(codes(2, 5, 0)))
                 << "the key is left as it was";
         }},
        {"an eraser type past the list",
         [](sys::UserDefaults& d) { d.setInteger(2001, "CurrentEraserType"); },
         [](WDActiveState&) { EXPECT_EQ(stored("CurrentEraserType").int64Value(), 2000); }},
        {"an eraser type within the list",
         [](sys::UserDefaults& d) { d.setInteger(7, "CurrentEraserType"); },
         [](WDActiveState&) { EXPECT_EQ(stored("CurrentEraserType").int64Value(), 7); }},
        {"a negative eraser type",
         [](sys::UserDefaults& d) { d.setInteger(-3, "CurrentEraserType"); },
         [](WDActiveState&) { EXPECT_EQ(stored("CurrentEraserType").int64Value(), 2000); }},
    };
    // Each case starts from its own fresh install, so nothing one case writes reaches the next.
    for (const RestartCase& c : cases) {
        SCOPED_TRACE(c.what);
        freshInstall();
        // Reading the device ID creates the state before the case edits the defaults. Finding the
        // same ID after the restart shows it is read back, not made anew.
        const std::string device = state().deviceID();
        c.before(sys::UserDefaults::standard());
        // Created after the edit and before the restart, so it hears only what the restart posts.
        ActiveStateRecorder recorder;
        auto& active = restart();
        EXPECT_EQ(active.deviceID(), device);
        // Whatever the case, the restart restores eraser 2000, posts no paint colour change and
        // leaves the stored brush index at not found.
        ASSERT_TRUE(active.eraseBrush());
        EXPECT_EQ(active.eraseBrush()->brushType(), 2000);
        EXPECT_EQ(recorder.count(WDActivePaintColorDidChange), 0u);
        EXPECT_EQ(stored("brush").int64Value(), kNotFound);
        c.check(active);
    }
}

TEST_F(WDActiveStateBrushesTest, SelectingABrush) {
    auto& active = state();
    const auto pencil = active.curBrush();
    const auto other = active.brushWithType(61);
    ASSERT_TRUE(other);

    ActiveStateRecorder recorder;
    active.selectBrush(pencil);
    EXPECT_TRUE(recorder.received.empty()) << "already current";

    // One selection sets the current, paint and active brush together and posts a single change.
    active.selectBrush(other);
    EXPECT_EQ(recorder.names(), std::vector<std::string>{WDActiveBrushDidChange});
    EXPECT_EQ(active.curBrush(), other);
    EXPECT_EQ(active.paintBrush(), other);
    EXPECT_EQ(active.brush(), other);

    // Only the brush made current is watched.
    recorder.clear();
    // A seed change is a change to the generator, and it is reported only through the brush that
    // is current now.
    pencil->generator()->setSeed(pencil->generator()->seed() + 1);
    EXPECT_TRUE(recorder.received.empty());
    other->generator()->setSeed(other->generator()->seed() + 1);
    EXPECT_EQ(recorder.names(), std::vector<std::string>{WDActiveBrushDidChange});
    recorder.clear();
    // Setting a generator, even the one already held, also counts as a change.
    other->setGenerator(other->generator());
    EXPECT_EQ(recorder.names(), std::vector<std::string>{WDActiveBrushDidChange}) << "replaced";
}

TEST_F(WDActiveStateBrushesTest, AnEraserBrushActivatesTheEraserToolUnlessDrawingAPathOrArea) {
    auto& active = state();
    const auto eraser = active.brushWithType(2000);
    ASSERT_TRUE(eraser);
    // The catalogue's type 2000 has tool type 1, which is what sends it to the eraser tool below.
    ASSERT_EQ(eraser->toolType(), 1);

    // The tool that was active hears it stopped before the change is announced.
    struct Outgoing : WDTool {
        // Logs its deactivation into the shared order list, so the log shows whether it comes
        // before the tool change notification.
        std::vector<std::string>* order = nullptr;
        void deactivated() override { order->push_back("deactivated"); }
    };
    std::vector<std::string> order;
    auto outgoing = std::make_shared<Outgoing>();
    outgoing->order = &order;
    active.setActiveTool(outgoing);
    // Logs the new tool's class name when the change is announced; the observer stays registered
    // while a is held.
    auto a = sys::NotificationCenter::defaultCenter().observe(
        WDActiveToolDidChange, nullptr,
        [&](const sys::Notification&) { order.push_back(active.activeTool()->className()); });
    active.selectBrush(eraser);
    EXPECT_TRUE(active.isToolEraser());
    EXPECT_TRUE(active.eraseMode());
    EXPECT_EQ(active.eraseBrush(), eraser);
    // The outgoing tool is deactivated before the change is posted, and the eraser tool is already
    // active when it is.
    EXPECT_EQ(order, (std::vector<std::string>{"deactivated", "WDEraserTool"}));

    // The current brush's tool comes back after the pen tool.
    active.setActiveTool(active.penTool());
    // activateBrushTool chooses the tool from the current brush, which is still the eraser.
    active.activateBrushTool();
    EXPECT_TRUE(active.isToolEraser());

    // Back to a painting brush: the freehand tool, and the paint brush.
    active.selectBrushWithType(1);
    // Type 1 is a painting brush, so the freehand tool and paint mode come back.
    EXPECT_TRUE(active.isToolBrush());
    EXPECT_EQ(active.paintBrush()->brushType(), 1);

    // A type no brush has selects the first brush.
    active.selectBrushWithType(99999);
    EXPECT_EQ(active.paintBrush(), active.brushAtIndex(0));
    EXPECT_EQ(active.curBrush(), eraser) << "only selectBrush sets the current brush";

    for (const auto& tool :
         {std::shared_ptr<WDTool>(active.penTool()), std::shared_ptr<WDTool>(active.areaTool())}) {
        active.setActiveTool(tool);
        // Selecting another brush first makes the eraser's selection a real change on each round.
        active.selectBrush(active.brushWithType(61));
        active.selectBrush(eraser);
        EXPECT_EQ(active.activeTool(), tool) << tool->className() << " stays active";
        EXPECT_EQ(active.paintBrush(), eraser) << "not in erase mode";
    }
}

TEST_F(WDActiveStateBrushesTest, SelectingByIndexRecordsTheTypeOfTheMode) {
    auto& active = state();
    const uint64_t eraserIndex = 80;
    ASSERT_EQ(active.brushAtIndex(eraserIndex)->brushType(), 2000);
    // Selecting by index writes the brush's type under the key of the mode it lands in:
    // CurrentEraserType here and CurrentBrushType for the smudge brush below. The other key keeps
    // its value.
    active.selectBrushAtIndex(eraserIndex);
    EXPECT_TRUE(active.eraseMode());
    EXPECT_EQ(stored("CurrentEraserType").int64Value(), 2000);
    EXPECT_EQ(stored("CurrentBrushType").int64Value(), 1);
    EXPECT_EQ(active.indexOfActiveBrush(), eraserIndex);

    const uint64_t smudgeIndex = 63;
    const int32_t smudgeType = active.brushAtIndex(smudgeIndex)->brushType();
    active.selectBrushAtIndex(smudgeIndex);
    EXPECT_FALSE(active.eraseMode());
    EXPECT_EQ(stored("CurrentBrushType").int64Value(), smudgeType);

    ActiveStateRecorder recorder;
    // 147 equals the count, so both it and UINT64_MAX are out of range and are ignored.
    active.selectBrushAtIndex(147);
    active.selectBrushAtIndex(UINT64_MAX);
    EXPECT_TRUE(recorder.received.empty()) << "past the end: nothing";
    EXPECT_EQ(active.indexOfActiveBrush(), smudgeIndex);
}

TEST_F(WDActiveStateBrushesTest, ToolButtonBrushesMoveTheSelectionAndAreStored) {
    auto& active = state();
    const auto& smudges = active.smudgeTools();
    ASSERT_EQ(smudges.size(), 2u);
    // On a first launch the first smudge tool is current and marked selected.
    ASSERT_EQ(active.currentSmudgeBrush(), smudges[0]);
    EXPECT_TRUE(smudges[0]->selected());

    ActiveStateRecorder recorder;
    // The selected flag moves from the old brush to the new one, and the new brush's dictionary is
    // written under its key.
    active.setCurrentSmudgeBrush(smudges[1]);
    EXPECT_FALSE(smudges[0]->selected());
    EXPECT_TRUE(smudges[1]->selected());
    EXPECT_EQ(stored("PXCurrentSmudgeBrushKey"), sys::Value(smudges[1]->dictionary()));
    EXPECT_TRUE(recorder.received.empty()) << "nothing is announced";

    // The same brush again changes nothing, not even a selection set by hand.
    smudges[0]->setSelected(true);
    // Choosing the current brush again returns before any selected flag is touched.
    active.setCurrentSmudgeBrush(smudges[1]);
    EXPECT_TRUE(smudges[0]->selected());

    // Taken before the restart: it ends the state that owns the list.
    const int32_t chosen = smudges[1]->brushType();
    EXPECT_EQ(restart().currentSmudgeBrush()->brushType(), chosen) << "found again by its type";
}

TEST_F(WDActiveStateBrushesTest, DeletingABrushOfBothModesLeavesTheOtherToBeFilled) {
    auto& active = state();
    auto list = fixtureList({2000, 1, 2});
    (*list)[0]->setToolType(1);
    // Index 0 holds eraser 2000 with tool type 1, so one brush can fill both modes.
    active.setBrushes(list);
    const auto shared = (*list)[0];
    // With the eraser tool active, selecting index 0 fills the erase brush; with the pen tool it
    // fills the paint brush. The result is one brush in both slots.
    active.setActiveTool(active.eraserTool());
    active.selectBrushAtIndex(0);
    EXPECT_EQ(active.eraseBrush(), shared);
    active.setActiveTool(active.penTool()); // the pen tool keeps paint mode
    active.selectBrushAtIndex(0);
    ASSERT_EQ(active.paintBrush(), shared);

    ActiveStateRecorder recorder;
    // The removal is posted first with the brush's old index, and then the brush change; the paint
    // brush moves to the new first brush.
    active.deleteActiveBrush();
    EXPECT_EQ(recorder.names(),
              (std::vector<std::string>{WDBrushDeletedNotification, WDActiveBrushDidChange}));
    EXPECT_EQ(recorder.received[0].userInfo(), sys::Dictionary({{"index", uint64_t{0}}}));
    EXPECT_EQ(active.brushesCount(), 2u);
    EXPECT_EQ(active.paintBrush(), active.brushAtIndex(0));
    EXPECT_EQ(active.eraseBrush(), nullptr) << "the other mode's reference went with it";

    recorder.clear();
    // Switching to the eraser tool does not fill the empty slot itself. The first brush() read
    // fills it and posts one change.
    active.setActiveTool(active.eraserTool());
    recorder.clear();
    EXPECT_EQ(active.brush(), active.paintBrush()) << "filled from the paint brush";
    EXPECT_EQ(active.eraseBrush(), active.paintBrush());
    EXPECT_EQ(recorder.names(), std::vector<std::string>{WDActiveBrushDidChange});
    // Later reads find the slot filled and post nothing.
    recorder.clear();
    (void)active.brush();
    EXPECT_TRUE(recorder.received.empty());
}

TEST_F(WDActiveStateBrushesTest, EditingTheList) {
    auto& active = state();
    active.setBrushes(fixtureList({1, 2, 3}));
    // Index 1 is active, so addBrush inserts there.
    active.selectBrushAtIndex(1);

    ActiveStateRecorder recorder;
    const auto added = fixtureBrush(9);
    // The added brush takes the active index, which pushes type 2 to index 2, and becomes the
    // active brush. The first notification carries its index and the brush.
    active.addBrush(added);
    EXPECT_EQ(active.brushAtIndex(1), added) << "at the active brush";
    EXPECT_EQ(active.brush(), added);
    ASSERT_GE(recorder.received.size(), 1u);
    EXPECT_EQ(recorder.received[0].name(), WDBrushAddedNotification);
    EXPECT_EQ(recorder.received[0].userInfo().get("index").uint64Value(), 1u);
    EXPECT_EQ(recorder.received[0].userInfo().get("brush").objectAs<WDBrush>(), added);

    // Moves keep the list length; moving from 1 to 3 puts the brush last in the four-brush list.
    active.moveBrushAtIndex(1, 3);
    EXPECT_EQ(active.brushAtIndex(3), added);
    active.moveBrushAtIndex(4, 0);  // past the end: nothing
    active.moveBrushAtIndex(3, 99); // to past the end: goes last
    EXPECT_EQ(active.brushAtIndex(3), added);
    EXPECT_EQ(active.brushesCount(), 4u);

    // The active brush is the last: deleting it selects the new last one.
    recorder.clear();
    active.deleteActiveBrush();
    EXPECT_EQ(active.brushesCount(), 3u);
    // The deletion reports the index the brush had, 3.
    EXPECT_EQ(recorder.received[0].userInfo(), sys::Dictionary({{"index", uint64_t{3}}}));
    EXPECT_EQ(active.brush(), active.brushAtIndex(2));

    // A list of one brush keeps it.
    active.setBrushes(fixtureList({5}));
    active.selectBrushAtIndex(0);
    // A one-brush list reports that it cannot delete, and deleteActiveBrush follows that.
    EXPECT_FALSE(active.canDeleteBrush());
    active.deleteActiveBrush();
    EXPECT_EQ(active.brushesCount(), 1u);
}

// The brush list as the list screen stores it keeps which parameters the
// person set: read back, the brush's set-up leaves them as they were.
TEST_F(WDActiveStateBrushesTest, TheStoredListKeepsWhatThePersonSet) {
    auto& active = state();
    // Registers the classes so that the stored text decodes back into brush objects.
    registerCodedClasses();
    auto brush = brushtest::definedBrush("PXEraser");
    ASSERT_TRUE(brush);
    // The angle is marked before it is set, and runDryPass is expected to leave a marked parameter
    // at its value.
    brush->propertySetByPerson(brush->angle());
    brush->angle()->setValue(242);
    active.setBrushes(std::make_shared<WDBrushList>(WDBrushList{fixtureBrush(1), brush}));
    active.saveBrushes();
    const sys::Value data = stored("brushes");
    ASSERT_TRUE(data.data());
    // The stored value is the JSON text as bytes; it decodes to an array of both brushes in list
    // order.
    const sys::Value read = WDJSONCoder().decodeText(
        std::string_view(reinterpret_cast<const char*>(data.data()->data()), data.data()->size()));
    ASSERT_TRUE(read.array());
    ASSERT_EQ(read.array()->size(), 2u);
    const auto back = read.array()->at(1).objectAs<WDBrush>();
    ASSERT_TRUE(back);
    back->runDryPass();
    EXPECT_EQ(back->angle()->value(), 242.0f);
    EXPECT_TRUE(back->isSetByPerson(*back->angle()));
}

TEST_F(WDActiveStateBrushesTest, TheActiveBrushOutsideTheListMakesAddAppendAndDeleteNothing) {
    auto& active = state();
    // Selected before the list is replaced, so the active brush is not in the new list.
    active.selectBrush(fixtureBrush(77)); // not in the list
    active.setBrushes(fixtureList({1, 2}));
    EXPECT_EQ(active.indexOfActiveBrush(), WDActiveState::kNotFound);

    ActiveStateRecorder recorder;
    // With no active index there is nothing to delete, so the list keeps both brushes.
    active.deleteActiveBrush();
    EXPECT_TRUE(recorder.received.empty()) << "no deletion is reported";
    EXPECT_EQ(active.brushesCount(), 2u);

    // With no active index, addBrush appends at the end, index 2, and still makes the new brush
    // active.
    const auto added = fixtureBrush(9);
    active.addBrush(added);
    EXPECT_EQ(active.brushAtIndex(2), added);
    EXPECT_EQ(recorder.received[0].userInfo().get("index").uint64Value(), 2u);
    EXPECT_EQ(active.brush(), added);
}

TEST_F(WDActiveStateBrushesTest, Lookups) {
    auto& active = state();
    const auto first = active.brushAtIndex(0);
    EXPECT_EQ(active.brushAtIndex(147), nullptr);

    const auto temporary = fixtureBrush(5);
    active.addTemporaryBrush(temporary);
    // A temporary brush is found by identifier without joining the list.
    EXPECT_EQ(active.brushWithID(temporary->uuid()), temporary);
    EXPECT_EQ(active.brushesCount(), 147u) << "not added to the list";
    // An unknown or missing identifier falls back to the first brush.
    EXPECT_EQ(active.brushWithID(std::string("no such brush")), first);
    EXPECT_EQ(active.brushWithID(std::nullopt), first);
    EXPECT_EQ(active.brushWithID(active.brushAtIndex(9)->uuid()), active.brushAtIndex(9));

    // Category counts of the catalogue's 147 brushes; any change to its brushes changes these
    // numbers.
    EXPECT_EQ(active.brushesTools().size(), 135u);
    EXPECT_EQ(active.eraserTools().size(), 2u);
    EXPECT_EQ(active.smudgeTools().size(), 2u);
    EXPECT_EQ(active.rulerTools().size(), 7u);
    EXPECT_EQ(active.writingBrushes().size(), 38u);
    EXPECT_EQ(active.watercolorBrushes().size(), 34u);
    EXPECT_EQ(active.airBrushes().size(), 13u);
    EXPECT_EQ(active.patternBrushes().size(), 48u);
    EXPECT_EQ(active.brushesWithToolType(3).size(), 7u);
    EXPECT_EQ(active.brushesWithSubType(4).size(), 48u);
    EXPECT_EQ(active.eraserBrush()->brushType(), 2000);
    EXPECT_EQ(active.brushWithType(99999), nullptr);

    const auto& masks = active.maskBrushes();
    ASSERT_FALSE(masks.empty());
    // Every mask brush has a mosaic pattern generator.
    for (const auto& mask : masks)
        EXPECT_TRUE(mask->generator()->isMasaicPattern());
    // No mask brush is current until one is selected; selecting a non-mask brush afterwards keeps
    // the last mask brush.
    EXPECT_EQ(active.currentMaskBrush(), nullptr);
    active.selectBrush(masks.back());
    EXPECT_EQ(active.currentMaskBrush(), masks.back()) << "a mask brush becomes the mask brush";
    active.selectBrushWithType(1);
    EXPECT_EQ(active.currentMaskBrush(), masks.back());

    // The group targets exist only in stored paintings.
    for (int32_t type : {41, 151, 140})
        EXPECT_EQ(active.groupBrush(fixtureBrush(type)), nullptr) << type;
    // Sub-type 4 finds no group target either, while a brush of no special type is its own group
    // brush.
    EXPECT_EQ(active.groupBrush(fixtureBrush(5, 0, 4)), nullptr);
    const auto plain = fixtureBrush(5);
    EXPECT_EQ(active.groupBrush(plain), plain);
    // Type 31 counts as wet and type 30 does not.
    EXPECT_TRUE(WDActiveState::isWetBrush(*fixtureBrush(31)));
    EXPECT_FALSE(WDActiveState::isWetBrush(*fixtureBrush(30)));

    // The lists are kept as first built.
    active.setBrushes(fixtureList({40, 41, 2082}));
    // rulerTools keeps its first count of 7. brushesWithToolType(3) reads the new list, where
    // every fixture brush has tool type 0.
    EXPECT_EQ(active.rulerTools().size(), 7u);
    EXPECT_EQ(active.brushesWithToolType(3).size(), 0u);
    // Caches that found nothing look again.
    EXPECT_EQ(active.groupBrush(fixtureBrush(41)), active.brushAtIndex(0));
    EXPECT_EQ(active.groupBrush(fixtureBrush(5, 0, 4)), active.brushAtIndex(2));
}

TEST_F(WDActiveStateBrushesTest, PathsFindTheirBrushesByIdentifier) {
    registerCodedClasses();
    auto early = WDBrush::brushWithGenerator(WDStampGenerator::generator());
    auto stroke = WDPath::create();
    stroke->setBrush(early);
    // Encoded before the test first reads the active state; brush-id is the brush's uuid.
    const std::string before = encoded(stroke);
    EXPECT_NE(before.find("\"brush-id\":\"" + early->uuid() + "\""), std::string::npos) << before;

    auto& active = state();
    EXPECT_EQ(encoded(stroke), before) << "the same identifier once the brush list exists";
    const auto pencil = active.brushWithType(1);
    stroke->setBrush(pencil);
    EXPECT_NE(encoded(stroke).find("\"brush-id\":\"" + pencil->uuid() + "\""), std::string::npos);

    WDJSONCoder reader;
    // Decoding resolves brush-id back to the very brush object in the list.
    auto known = reader.decodeText(encoded(stroke)).objectAs<WDPath>();
    ASSERT_TRUE(known);
    EXPECT_EQ(known->brush(), pencil);
    // An identifier that no brush has resolves to the first brush of the list, as brushWithID
    // does.
    auto unknown = reader.decodeText(R"({"type":"WDPath","brush-id":"nobody","cnodes":[]})")
                       .objectAs<WDPath>();
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->brush(), active.brushAtIndex(0));
}

TEST_F(WDActiveStateBrushesTest, CanonicalGeneratorsAndUseCounts) {
    auto& active = state();
    const auto& generators = active.canonicalGenerators();
    // Five canonical generators in the order of stampClasses. indexForGeneratorClass maps each
    // class back to its position, and a class outside them, such as WDRoundGenerator, gives
    // kNotFound.
    ASSERT_EQ(generators.size(), 5u);
    for (size_t i = 0; i < generators.size(); ++i) {
        EXPECT_EQ(generators[i]->className(), WDActiveState::stampClasses()[i]);
        EXPECT_EQ(WDActiveState::indexForGeneratorClass(generators[i]->className()), i);
    }
    EXPECT_EQ(WDActiveState::indexForGeneratorClass("WDRoundGenerator"), WDActiveState::kNotFound);
    EXPECT_TRUE(WDBrush::randomBrush()) << "random brushes are made on them";

    // A copy with a bumped seed replaces entry 1. The state keeps its own copy, with the same seed
    // but a different object.
    auto replacement = std::static_pointer_cast<WDStampGenerator>(generators[1]->copy());
    replacement->setSeed(replacement->seed() + 1);
    active.setCanonicalGenerator(replacement);
    EXPECT_EQ(active.canonicalGenerators()[1]->seed(), replacement->seed());
    EXPECT_NE(active.canonicalGenerators()[1], replacement) << "a copy is kept";

    // Brushes of one definition share its key; all of them count here.
    std::optional<std::string> key;
    // Takes the first status key that any brush's generator has.
    for (const auto& brush : *active.brushes())
        if (!key && brush->generator()->statusKey()) key = brush->generator()->statusKey();
    ASSERT_TRUE(key);
    // Every generator sharing that key gets use number 17, and saveStatus stores the number under
    // the key itself.
    for (const auto& brush : *active.brushes())
        if (brush->generator()->statusKey() == key) brush->generator()->setUseNumber(17);
    active.saveStatus();
    EXPECT_EQ(stored(*key).int64Value(), 17);
}

} // namespace
