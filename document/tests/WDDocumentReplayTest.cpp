/*
 * Exercises WDDocumentReplay, which decodes a journal of coded change records and plays them one
 * run-loop tick at a time against a fresh painting, reporting to a delegate. When undos are
 * excluded, WDReplayUndoAnalyzer first removes undone changes and the undo and redo records
 * themselves. ReplayProbe is a record class registered under its own name that logs each begin,
 * step and end to a shared list, so tests can read the order of phases and the tick each one fell
 * in. SetUp swaps in a TestClock, resets and launches the application and resets user defaults,
 * and TearDown restores them, so idle-timer and foreground checks start fresh. Real layer, path
 * and transform records check the painting itself, with pixel hashes pinning the output of each
 * brush medium.
 */
#include "document/tests/ChangeTestSupport.h"

#include "base/UnseededRandom.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "document/WDAddLayer.h"
#include "document/WDAddPath.h"
#include "document/WDCoder.h"
#include "document/WDDecoder.h"
#include "document/WDDocumentReplay.h"
#include "document/WDRedoChange.h"
#include "document/WDSimpleDocumentChange.h"
#include "document/WDTransformLayer.h"
#include "document/WDUndoChange.h"
#include "engine/tests/StrokeTestSupport.h"
#include "platform/sys/ClassRegistry.h"
#include "platform/sys/TestClock.h"
#include "platform/sys/UserDefaults.h"
#include "platform/ui/Application.h"

#include <functional>

using namespace changetest;

namespace {

// A record of a chosen number of steps that logs its phases.
class ReplayProbe : public WDSimpleDocumentChange {
public:
    // The log is a single static list shared by every probe in every test, so SetUp clears it
    // before each test.
    static std::vector<std::string>& log() {
        static std::vector<std::string> entries;
        return entries;
    }
    [[nodiscard]] std::string className() const override { return "ReplayProbe"; }
    // The base fields are written first, then the probe's own fields. A probe decoded through the
    // class registry therefore has the same name, step count and failure flag.
    void encodeWithWDCoder(WDCoder& coder, bool deep) const override {
        WDSimpleDocumentChange::encodeWithWDCoder(coder, deep);
        coder.encodeString(name, "name");
        coder.encodeInteger(steps, "steps");
        coder.encodeBoolean(fails, "fails");
    }
    void updateWithWDDecoder(WDDecoder& decoder, bool deep) override {
        WDSimpleDocumentChange::updateWithWDDecoder(decoder, deep);
        // An entry without a name decodes to an empty name.
        name = decoder.decodeStringForKeyDefaultTo("name", "");
        steps = decoder.decodeIntegerForKey("steps");
        fails = decoder.decodeBooleanForKey("fails");
    }
    // Zero steps is allowed: the Z probe below begins and ends without any step being logged.
    int32_t animationSteps(WDPainting&) override { return steps; }
    void beginAnimation(WDPainting&) override { log().push_back(name + " begin"); }
    // Each step logs "name step/of", plus " undoable" when the replay applies it as undoable.
    // Returning false marks the step as failed, and the replay counts that as an error.
    bool applyToPaintingAnimated(WDPainting&, int32_t step, int32_t of, bool undoable) override {
        log().push_back(name + " " + std::to_string(step) + "/" + std::to_string(of) +
                        (undoable ? " undoable" : ""));
        return !fails;
    }
    void endAnimation(WDPainting&) override { log().push_back(name + " end"); }

    std::string name;
    int32_t steps = 1;
    bool fails = false;
};

sys::Data bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The record is coded with no change index set, so the same arguments always give equal bytes.
// This lets tests compare a history against probe("A") built a second time.
sys::Data probe(const std::string& name, int32_t steps = 1, bool fails = false) {
    auto record = std::make_shared<ReplayProbe>();
    record->name = name;
    record->steps = steps;
    record->fails = fails;
    return bytes(coded(record));
}

// The index is set before coding, so undo and redo entries carry the position they held in the
// journal.
sys::Data entry(const std::shared_ptr<WDDocumentChange>& record, int32_t index) {
    record->setChangeIndex(index);
    return bytes(coded(record));
}

// The delegate only counts its calls, so tests can check how many finishes and errors were
// reported.
class Delegate : public WDDocumentReplayDelegate {
public:
    void replayFinished(WDDocumentReplay&) override { ++finished; }
    void replayError(WDDocumentReplay&) override { ++errors; }
    int finished = 0, errors = 0;
};

class WDDocumentReplayTest : public ChangeTest {
protected:
    void SetUp() override {
        ChangeTest::SetUp();
        // Without this registration, decoding "ReplayProbe" would find no class, and every probe
        // entry would be a broken entry.
        sys::ClassRegistry::shared().registerClass("ReplayProbe",
                                                   [] { return std::make_shared<ReplayProbe>(); });
        ReplayProbe::log().clear();
        // The previous clock is kept so TearDown can put it back.
        previousClock_ = sys::RunLoop::main().clock();
        clock_ = std::make_shared<sys::TestClock>(100);
        sys::RunLoop::main().setClock(clock_);
        // Resetting and then launching gives each test an active application with the idle timer
        // enabled.
        ui::Application::shared().reset();
        ui::Application::shared().launch();
        sys::UserDefaults::resetStandardForTesting();
    }
    void TearDown() override {
        ui::Application::shared().reset();
        sys::RunLoop::main().setClock(previousClock_);
        sys::UserDefaults::resetStandardForTesting();
        ChangeTest::TearDown();
    }

    // create may return null (a scale of 0 does), so the delegate is set only on a replay that was
    // made. includeUndos decides whether undo and redo entries are played or analyzed away.
    std::shared_ptr<WDDocumentReplay> replay(std::vector<sys::Data> history, bool includeUndos,
                                             gfx::Size size = {16, 12}, float scale = 1) {
        auto made = WDDocumentReplay::create({std::move(history), size, {}, "Replayed"},
                                             includeUndos, scale);
        if (made) made->setReplayDelegate(delegate);
        return made;
    }
    // One run-loop turn: one tick of a playing replay.
    static void tick() { sys::RunLoop::main().runOnce(); }

    std::shared_ptr<Delegate> delegate = std::make_shared<Delegate>();
    std::shared_ptr<sys::Clock> previousClock_;
    std::shared_ptr<sys::TestClock> clock_;
};

TEST_F(WDDocumentReplayTest, TheAnalyzerKeepsTheChangesThatSurvive) {
    const auto A = probe("A"), B = probe("B"), D = probe("D");
    const auto undo = entry(WDUndoChange::undoChange(), 3);
    const auto redo = entry(WDRedoChange::redoChange(), 4);
    {
        WDReplayUndoAnalyzer analyzer;
        // Trace: A and B are kept. The undo removes the last kept change, B, and both B and the
        // undo entry go into the undone set. D is then kept, which leaves A and D.
        analyzer.visitOther(A);
        analyzer.visitOther(B);
        analyzer.visitUndo(undo);
        analyzer.visitOther(D);
        EXPECT_EQ(analyzer.changesWithoutUndos(), (std::vector<sys::Data>{A, D}));
        EXPECT_EQ(analyzer.undone(), (std::set<sys::Data>{B, undo}));
    }
    {
        WDReplayUndoAnalyzer analyzer;
        // The undo takes A away and the redo brings it back into the kept changes. A still stays
        // in the undone set, together with both the undo and the redo entries.
        analyzer.visitOther(A);
        analyzer.visitUndo(undo);
        analyzer.visitRedo(redo);
        EXPECT_EQ(analyzer.changesWithoutUndos(), (std::vector<sys::Data>{A}));
        EXPECT_EQ(analyzer.undone(), (std::set<sys::Data>{A, undo, redo}));
    }
    {
        WDReplayUndoAnalyzer analyzer;
        // An undo with nothing before it, or a redo with nothing undone, leaves the position at 0
        // instead of moving it.
        analyzer.visitUndo(undo);
        EXPECT_EQ(analyzer.position(), 0);
        analyzer.visitRedo(redo);
        EXPECT_EQ(analyzer.position(), 0);
        analyzer.visitOther(A);
        EXPECT_EQ(analyzer.changesWithoutUndos(), (std::vector<sys::Data>{A}));
    }
}

TEST_F(WDDocumentReplayTest, WithoutUndosOnlyTheSurvivingChangesPlay) {
    const auto undo = entry(WDUndoChange::undoChange(), 3);
    const auto redo = entry(WDRedoChange::redoChange(), 3);
    // With undos excluded, B and the undo entry are dropped, and the history holds only A and D.
    auto first = replay({probe("A"), probe("B"), undo, probe("D")}, false);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->history(), (std::vector<sys::Data>{probe("A"), probe("D")}));
    auto second = replay({probe("A"), undo, redo}, false);
    EXPECT_EQ(second->history(), (std::vector<sys::Data>{probe("A")}));
    // A long entry is a change whatever it contains.
    const auto longEntry = probe(std::string(120, 'x') + "WDUndoChange");
    auto third = replay({probe("A"), longEntry}, false);
    EXPECT_EQ(third->history().size(), 2u);
}

TEST_F(WDDocumentReplayTest, EachTickRunsAtMostOneBeginStepAndEnd) {
    // Trace per tick: first "A begin" and A's first step; then A's second step and "A end"; then
    // Z's begin and end; then B's begin, single step and end. A fifth tick is needed to report the
    // finish.
    auto played = replay({probe("A", 2), probe("Z", 0), probe("B", 1)}, false);
    played->play();
    EXPECT_TRUE(played->isPlaying());
    tick();
    EXPECT_EQ(ReplayProbe::log(), (std::vector<std::string>{"A begin", "A 1/2"}));
    tick();
    EXPECT_EQ(ReplayProbe::log().size(), 4u);
    EXPECT_EQ(ReplayProbe::log()[3], "A end");
    tick(); // a record of no steps: begin and end in one tick
    EXPECT_EQ(std::vector(ReplayProbe::log().begin() + 4, ReplayProbe::log().end()),
              (std::vector<std::string>{"Z begin", "Z end"}));
    tick();
    EXPECT_EQ(ReplayProbe::log().back(), "B end");
    // The last record has ended, but the finish is not reported until the next tick.
    EXPECT_EQ(delegate->finished, 0);
    tick();
    EXPECT_EQ(delegate->finished, 1);
    EXPECT_TRUE(played->isFinished());
    EXPECT_FALSE(played->isPlaying());
    // A finished replay stops playing and shows as paused.
    EXPECT_TRUE(played->paused());
}

TEST_F(WDDocumentReplayTest, FailedStepsAreCountedAndTheReplayGoesOn) {
    // Both of A's steps fail. Each failure is counted and also reported to the delegate, and B
    // still plays.
    auto played = replay({probe("A", 2, true), probe("B")}, false);
    played->play();
    sys::RunLoop::main().runUntilIdle();
    EXPECT_EQ(played->errorCount(), 2);
    EXPECT_EQ(delegate->errors, 2);
    EXPECT_EQ(ReplayProbe::log().back(), "B end");
    EXPECT_EQ(delegate->finished, 1);
}

TEST_F(WDDocumentReplayTest, ABrokenEntryEndsTheReplayCleanly) {
    // There are four kinds of broken entry: text that is not JSON, an unknown record type, a known
    // class that is not a change, and a JSON array. Each one stops the replay after A, so B never
    // begins.
    for (const auto& broken :
         {bytes("{not json"), bytes(R"({"type":"WDNoSuchRecord","change-index":2})"),
          bytes(R"({"type":"WDColor","red":1})"), bytes("[1,2]")}) {
        ReplayProbe::log().clear();
        delegate->finished = 0;
        auto played = replay({probe("A"), broken, probe("B")}, false);
        played->play();
        EXPECT_NO_THROW(sys::RunLoop::main().runUntilIdle());
        EXPECT_EQ(ReplayProbe::log(), (std::vector<std::string>{"A begin", "A 1/1", "A end"}));
        EXPECT_TRUE(played->isFinished());
        EXPECT_EQ(delegate->finished, 1);
    }
}

TEST_F(WDDocumentReplayTest, WithUndosTheUndoneChangeAloneIsUndoable) {
    const auto undo = entry(WDUndoChange::undoChange(), 3);
    // With undos included, all three entries stay in the history.
    auto played = replay({probe("A"), probe("B"), undo}, true);
    EXPECT_EQ(played->history().size(), 3u);
    played->play();
    sys::RunLoop::main().runUntilIdle();
    // Only B is applied as undoable, since it is the change the later undo entry reverses. A is
    // applied plainly.
    EXPECT_EQ(ReplayProbe::log(), (std::vector<std::string>{"A begin", "A 1/1", "A end", "B begin",
                                                            "B 1/1 undoable", "B end"}));
    // The probes register nothing, so the journal's undo finds nothing to undo.
    EXPECT_EQ(played->errorCount(), 1);
    EXPECT_TRUE(played->painting()->undoManager()->isUndoRegistrationEnabled());
}

TEST_F(WDDocumentReplayTest, RealRecordsRebuildThePainting) {
    // a goes in at 0, then b and d each at 1.
    auto a = WDAddLayer::addLayerAtIndex(0), b = WDAddLayer::addLayerAtIndex(1),
         d = WDAddLayer::addLayerAtIndex(1);
    const auto undo = entry(WDUndoChange::undoChange(), 3);
    {
        // Without undos the analyzer drops b and the undo entry, so d lands at index 1 next to a.
        // Nothing is left to undo.
        auto played = replay({entry(a, 1), entry(b, 2), undo, entry(d, 4)}, false);
        played->play();
        sys::RunLoop::main().runUntilIdle();
        const auto& layers = played->painting()->layers();
        ASSERT_EQ(layers.size(), 2u);
        EXPECT_EQ(layers[0]->uuid(), a->layerUUID());
        EXPECT_EQ(layers[1]->uuid(), d->layerUUID());
        EXPECT_FALSE(played->painting()->canUndo());
    }
    {
        // With undos the journal's own undo takes the second layer away again.
        auto played = replay({entry(a, 1), entry(b, 2), undo, entry(d, 4)}, true);
        played->play();
        sys::RunLoop::main().runUntilIdle();
        const auto& layers = played->painting()->layers();
        ASSERT_EQ(layers.size(), 2u);
        EXPECT_EQ(layers[1]->uuid(), d->layerUUID());
        EXPECT_EQ(played->errorCount(), 0);
    }
    {
        // The redo restores a, so a alone survives the analysis and one layer is built.
        auto played = replay({entry(a, 1), undo, entry(WDRedoChange::redoChange(), 3)}, false);
        played->play();
        sys::RunLoop::main().runUntilIdle();
        EXPECT_EQ(played->painting()->layers().size(), 1u);
    }
}

// FNV-1a over the bytes.
uint64_t hashOf(const sys::Data* pixels) {
    uint64_t h = 14695981039346656037ull;
    if (pixels)
        for (const uint8_t b : *pixels)
            h = (h ^ b) * 1099511628211ull;
    return h;
}

// Journals of several strokes of each medium, each crossing the strokes
// before it, replayed to the end: the layers they leave are pinned byte for
// byte, so that a faster replay paints exactly what it painted before.
TEST_F(WDDocumentReplayTest, JournalsOfEachMediumRebuildThePinnedPixels) {
    using stroketest::BrushSetup;
    using stroketest::makeBrush;
    // Each case names a medium and pins the hash of the painted layer and the hash of the wet
    // layer after replay. Four cases share one wet hash, and only the wet case differs.
    struct Case {
        const char* label;
        // Makes the strokes' brush; the chosen brush is the same one.
        std::function<std::shared_ptr<WDBrush>()> brush;
        bool erase;
        uint64_t layerHash, wetHash;
    };
    // Plain paint, used by the plain and eraser cases and as groundwork for the other media.
    const auto plain = [] {
        return makeBrush({.weight = 12, .intensity = 0.7f, .hardness = 0.8f});
    };
    const std::vector<Case> cases = {
        {"plain", plain, false, 13036964815515276579ull, 4599560349377422117ull},
        {"eraser", plain, true, 15045068963305921545ull, 4599560349377422117ull},
        {"smudge",
         [] {
             auto b = makeBrush({.weight = 14, .spacing = 0.2f, .hardness = 0.8f});
             b->setSmudge(true);
             return b;
         },
         false, 14528269379546551978ull, 4599560349377422117ull},
        {"wet",
         [] {
             auto b = makeBrush({.weight = 12, .intensity = 0.8f, .hardness = 0.8f});
             b->setIsWetBrush(true);
             b->setWet(0.6f);
             b->generator()->setImageNames({"acrylic_alpha", "playdoh_alpha"});
             return b;
         },
         false, 2583554996824487005ull, 16993691419523724069ull},
        {"dip",
         [] {
             auto b = makeBrush({.weight = 12, .hardness = 0.8f});
             b->setBrushType(51);
             return b;
         },
         false, 14074307813762386705ull, 4599560349377422117ull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The random source advances next by a multiply and an add, wrapping at 32 bits, from
        // 12345. Every run of a case therefore draws the same sequence.
        uint32_t next = 12345;
        setUnseededRandomSource([&next] { return next = next * 1664525u + 1013904223u; });
        // Each case starts from a fresh shared state with fixed paint and oil colours, with both
        // brushes added and the case's brush selected.
        WDActiveState::resetSharedForTesting();
        auto& state = WDActiveState::sharedInstance();
        state.setPaintColor(WDColor::colorWithRed(0.9f, 0.3f, 0.1f, 1));
        state.setOilColor(WDColor::colorWithRed(0, 0.8f, 0.2f, 1));
        const auto paint = plain();
        const auto brush = c.brush();
        state.addTemporaryBrush(paint);
        state.addTemporaryBrush(brush);
        state.selectBrush(brush);

        auto add = WDAddLayer::addLayerAtIndex(0);
        std::vector<sys::Data> history{entry(add, 1)};
        // The layer carries the UUID of the add record's layer, so the path records name the layer
        // that replaying that record creates.
        auto layer = WDLayer::createWithUUID(add->layerUUID());
        const auto record = [&](const std::shared_ptr<WDBrush>& with, bool erase, float y0,
                                float dy) {
            // 20 nodes: two pieces, so each stroke is painted in steps.
            auto nodes = std::make_shared<WDNodeList>();
            // x runs from 6 to 6 + 19 × 5.5 = 110.5. y moves by dy each node, plus a wobble of (n
            // × 7) mod 5, from 0 to 4. Pressure cycles 0.5, 0.75, 1.0.
            for (int n = 0; n < 20; ++n)
                nodes->push_back(WDBezierNode::bezierNodeWithAnchorPoint(
                    WD3DPoint(6 + float(n) * 5.5f, y0 + dy * float(n) + float((n * 7) % 5),
                              0.5f + 0.5f * float(n % 3) / 2)));
            auto path = WDPath::pathWithNodes(nodes);
            path->setBrush(with);
            path->setColor(WDColor::colorWithRed(0.1f, 0.4f, 0.9f, 1));
            // The index is set before the push, so the first path gets 2, after the add record's
            // 1.
            history.push_back(entry(WDAddPath::addPath(path, erase, layer, nullptr),
                                    int32_t(history.size()) + 1));
        };
        // Paint to work on where the medium needs some, then the medium's
        // own strokes across it and across each other. The dip brush lays
        // its own paint: plain strokes replayed while it is chosen would
        // take its way of landing.
        const bool dip = brush->brushType() == 51;
        // The first stroke runs down from y 20 to about 96 and the second up from 90 to about 33,
        // so they cross. The three strokes after them cross both.
        record(dip ? brush : paint, false, 20, 4);
        record(dip ? brush : paint, false, 90, -3);
        record(brush, c.erase, 10, 5);
        record(brush, c.erase, 100, -4);
        record(brush, c.erase, 55, 0);

        // The 128 × 120 painting holds every node: x reaches at most 110.5, and y stays between 24
        // and 109.
        auto played = replay(history, false, {128, 120});
        ASSERT_TRUE(played);
        played->play();
        sys::RunLoop::main().runUntilIdle();
        ASSERT_TRUE(played->isFinished());
        EXPECT_EQ(played->errorCount(), 0);
        const auto& painting = played->painting();
        ASSERT_EQ(painting->layers().size(), 1u);
        const auto pixels = painting->layers()[0]->imageData();
        ASSERT_TRUE(pixels);
        std::size_t covered = 0;
        // Only alpha bytes are read, starting at index 3 and stepping by 4. At least 500 pixels
        // must carry paint.
        for (std::size_t i = 3; i < pixels->size(); i += 4)
            covered += (*pixels)[i] > 0;
        EXPECT_GT(covered, 500u);
        EXPECT_EQ(hashOf(pixels.get()), c.layerHash);
        const auto wet = painting->wetLayer()->imageData();
        EXPECT_EQ(hashOf(wet.get()), c.wetHash);
        // The turn is ended and the random source cleared, so the next case does not pick up this
        // case's sequence or its changes.
        endTurn();
        setUnseededRandomSource({});
    }
    WDActiveState::resetSharedForTesting();
}

TEST_F(WDDocumentReplayTest, ScaledReplaysRebuildASmallerPaintingAndScaleTheRecords) {
    const auto move = entry(WDTransformLayer::transformLayer(
                                WDLayer::layer(), gfx::AffineTransform::translation(10, 20)),
                            1);
    // A scale of 0.5 halves the painting from 2048 × 1536 to 1024 × 768. The decoded transform
    // record is scaled too: the translation of 10, 20 becomes 5, 10.
    auto played = replay({move}, false, {2048, 1536}, 0.5f);
    ASSERT_TRUE(played);
    EXPECT_EQ(played->painting()->dimensions(), (gfx::Size{1024, 768}));
    const auto record = std::dynamic_pointer_cast<WDTransformLayer>(played->nextChange());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->transform(), gfx::AffineTransform::translation(5, 10));
    // A scale of 0 makes no replay.
    EXPECT_FALSE(replay({}, false, {16, 12}, 0.0f));
}

TEST_F(WDDocumentReplayTest, TheScreenStaysAwakeWhilePlayingOnly) {
    auto& app = ui::Application::shared();
    auto played = replay({probe("A", 3), probe("B")}, false);
    EXPECT_FALSE(app.isIdleTimerDisabled());
    // The idle timer is disabled only while the replay plays. Pausing enables it again.
    played->play();
    EXPECT_TRUE(app.isIdleTimerDisabled());
    tick();
    played->pause();
    EXPECT_FALSE(app.isIdleTimerDisabled());
    tick();
    // The paused tick plays nothing, so only "A begin" and A's first step were logged.
    EXPECT_EQ(ReplayProbe::log().size(), 2u);
    played->play();
    sys::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(played->isFinished());
    EXPECT_FALSE(app.isIdleTimerDisabled());
}

TEST_F(WDDocumentReplayTest, AReplayReleasedMidPlayLetsGo) {
    auto& app = ui::Application::shared();
    auto played = replay({probe("A", 3)}, false);
    played->play();
    tick();
    // Dropping the last reference mid-play enables the idle timer again. The one item left on the
    // run loop runs without logging any further step.
    played.reset();
    EXPECT_FALSE(app.isIdleTimerDisabled());
    EXPECT_EQ(sys::RunLoop::main().runUntilIdle(), 1);
    EXPECT_EQ(ReplayProbe::log().size(), 2u);
}

TEST_F(WDDocumentReplayTest, LeavingTheForegroundPausesWithoutLosingThePlace) {
    auto& app = ui::Application::shared();
    auto played = replay({probe("A", 2), probe("B")}, false);
    played->play();
    tick();
    // After the application leaves the foreground, the next tick pauses the replay instead of
    // stepping. Coming back does not resume it by itself, so play is called again, and A continues
    // at its second step.
    app.resignActive();
    tick();
    EXPECT_TRUE(played->paused());
    EXPECT_EQ(ReplayProbe::log(), (std::vector<std::string>{"A begin", "A 1/2"}));
    app.becomeActive();
    played->play();
    sys::RunLoop::main().runUntilIdle();
    EXPECT_EQ(ReplayProbe::log(), (std::vector<std::string>{"A begin", "A 1/2", "A 2/2", "A end",
                                                            "B begin", "B 1/1", "B end"}));
}

TEST_F(WDDocumentReplayTest, AutoconvertByPresenceHandsTheRecordsOn) {
    for (bool stored : {false, true}) {
        auto played = replay({probe("A"), probe("B")}, false, {16, 12}, 0.5f);
        std::vector<std::shared_ptr<WDDocumentChange>> handed;
        int calls = 0;
        played->setConversion([&](const std::shared_ptr<WDPainting>& painting,
                                  const std::vector<std::shared_ptr<WDDocumentChange>>& records) {
            ++calls;
            EXPECT_EQ(painting, played->painting());
            handed = records;
        });
        // The conversion is handed the painting and both decoded records only when an
        // "autoconvert" value is stored, even though the value stored here is false. When no value
        // is stored, the conversion is never called.
        if (stored) sys::UserDefaults::standard().setObject(sys::Value(false), "autoconvert");
        played->play();
        sys::RunLoop::main().runUntilIdle();
        EXPECT_EQ(calls, stored ? 1 : 0);
        EXPECT_EQ(handed.size(), stored ? 2u : 0u);
    }
}

// With no records, the first tick reports the finish.
TEST_F(WDDocumentReplayTest, AnEmptyJournalFinishesOnTheFirstTick) {
    auto played = replay({}, false);
    played->play();
    tick();
    EXPECT_TRUE(played->isFinished());
    EXPECT_EQ(delegate->finished, 1);
}

} // namespace
