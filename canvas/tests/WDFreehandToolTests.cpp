#include "brushlib/tests/DefinedBrush.h"
#include "canvas/tests/CanvasTestSupport.h"

#include "base/WDColor.h"
#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "brush/generators/WDRoundGenerator.h"
#include "canvas/PaintingStrokeCalls.h"
#include "canvas/WDEraserTool.h"
#include "canvas/WDFreehandTool.h"
#include "document/ChangeDocument.h"
#include "document/ChangeRecorders.h"
#include "document/WDDocument.h"
#include "document/WDDocumentChange.h"
#include "engine/WDLayerGL.h"
#include "engine/WDTexture.h"
#include "geometry/WDPath.h"

#include "platform/sys/FileIO.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/sys/Paths.h"

#include <chrono>
#include <filesystem>
#include <string_view>
#include <thread>

#include <cmath>
#include <cstdlib>

namespace canvastest {
namespace {

// An opaque hard round brush whose size and strength do not follow
// pressure.
std::shared_ptr<WDBrush> plainBrush(float weight) {
    auto generator = WDStampGenerator::create<WDRoundGenerator>();
    generator->setSeed(3);
    if (auto hardness = generator->propertyForKey("hardness")) hardness->setValue(1);
    auto brush = WDBrush::brushWithGenerator(generator);
    brush->weight()->setValue(weight);
    brush->intensity()->setValue(1);
    brush->spacing()->setValue(0.1f);
    brush->weightDynamics()->setValue(0);
    brush->intensityDynamics()->setValue(0);
    return brush;
}

class WDFreehandToolTest : public BrushToolHostTest {
protected:
    void SetUp() override {
        BrushToolHostTest::SetUp();
        auto& state = WDActiveState::sharedInstance();
        state.selectBrush(plainBrush(10));
        state.setPaintColor(WDColor::colorWithRed(1, 0, 0, 1));
        setStrokeRecorder([this](const RecordedStroke& stroke) { recorded.push_back(stroke); });
    }
    void TearDown() override {
        registerChangeRecorders();
        BrushToolHostTest::TearDown();
    }

    // One finger from `from` to `to` along its row, a move every 8 points
    // and a frame apart.
    void dragAlongRow(gfx::Point from, gfx::Point to) {
        touch(1, ui::TouchPhase::Began, from);
        for (double x = from.x + 8; x <= to.x; x += 8) {
            host->advance(1.0 / 60);
            touch(1, ui::TouchPhase::Moved, {x, from.y});
        }
        host->advance(1.0 / 60);
        touch(1, ui::TouchPhase::Ended, to);
    }
    std::shared_ptr<const sys::Data> layerPixels() {
        return painting->layers().front()->imageData();
    }
    static int paintedInRows(const sys::Data& bytes, int width, int from, int to) {
        int count = 0;
        for (int y = from; y < to; ++y) {
            for (int x = 0; x < width; ++x)
                count += bytes[(size_t(y) * width + x) * 4 + 3] > 0;
        }
        return count;
    }

    std::vector<RecordedStroke> recorded;
};

// The freehand tool with the pieces it paints written down.
class SpyFreehandTool : public WDFreehandTool {
public:
    std::vector<std::shared_ptr<WDPath>> pieces;
    void paintPath(const std::shared_ptr<WDPath>& path, WDCanvas& canvas) override {
        pieces.push_back(path);
        WDFreehandTool::paintPath(path, canvas);
    }
};

TEST_F(WDFreehandToolTest, ATapPaintsOneFullPressureNodeStartingAndEnding) {
    auto spy = std::make_shared<SpyFreehandTool>();
    WDActiveState::sharedInstance().setActiveTool(spy);
    host->tap({512, 384});
    ASSERT_EQ(spy->pieces.size(), 1u);
    const auto& piece = spy->pieces.front();
    ASSERT_EQ(piece->nodes()->size(), 1u);
    EXPECT_TRUE(piece->starting());
    EXPECT_TRUE(piece->ending());
    const auto& anchor = *piece->nodes()->front()->anchorPoint();
    const gfx::Point expected = canvas->convertPointToDocument({512, 384});
    EXPECT_FLOAT_EQ(anchor.x(), float(expected.x));
    EXPECT_FLOAT_EQ(anchor.y(), float(expected.y));
    EXPECT_EQ(anchor.z(), 1.0f);
    EXPECT_EQ(spy->nodes().accumulatedPoints().size(), 1u);
    // Whatever the piece laid is recorded as that one node.
    for (const auto& stroke : recorded)
        EXPECT_EQ(stroke.path->nodes()->size(), 1u);
    EXPECT_FALSE(painting->activePath());
}

// A person taps with a plain round brush (no tap stamps) and expects a dot
// of about the brush's size under the finger, which undo takes away.
TEST_F(WDFreehandToolTest, ATapWithARoundBrushLeavesADotInTheLayer) {
    ASSERT_TRUE(WDActiveState::sharedInstance().brush()->tapStamps().empty());
    const gfx::Point where{512, 384};
    host->tap(where);
    const gfx::Point at = canvas->convertPointToDocument(where);
    const int x = int(at.x), y = int(at.y);
    const auto pixels = layerPixels();
    ASSERT_TRUE(pixels);
    const uint8_t* centre = pixels->data() + (size_t(y) * 512 + x) * 4;
    EXPECT_GT(centre[0], 200) << "red under the finger";
    EXPECT_EQ(centre[3], 255);
    // A dot, not a line: nothing 20 pixels away, nothing outside its rows.
    const uint8_t* away = pixels->data() + (size_t(y) * 512 + x + 20) * 4;
    EXPECT_EQ(away[3], 0);
    EXPECT_EQ(paintedInRows(*pixels, 512, 0, y - 10), 0);
    EXPECT_EQ(paintedInRows(*pixels, 512, y + 10, 512), 0);
    EXPECT_GT(paintedInRows(*pixels, 512, y - 3, y + 3), 0);
    ASSERT_EQ(recorded.size(), 1u);

    sys::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(painting->canUndo());
    painting->undo();
    EXPECT_EQ(paintedInRows(*layerPixels(), 512, 0, 512), 0);
}

TEST_F(WDFreehandToolTest, FourMovesPaintTheFirstPieceOnTheFourth) {
    auto spy = std::make_shared<SpyFreehandTool>();
    WDActiveState::sharedInstance().setActiveTool(spy);
    touch(1, ui::TouchPhase::Began, {300, 300});
    for (int i = 1; i <= 4; ++i) {
        EXPECT_TRUE(spy->pieces.empty()) << i;
        touch(1, ui::TouchPhase::Moved, {300 + i * 20.0, 300});
    }
    ASSERT_EQ(spy->pieces.size(), 1u);
    EXPECT_EQ(spy->pieces[0]->nodes()->size(), 3u);
    EXPECT_TRUE(spy->pieces[0]->starting());
    touch(1, ui::TouchPhase::Ended, {380, 300});
    ASSERT_EQ(spy->pieces.size(), 2u);
    EXPECT_FALSE(spy->pieces[1]->starting());
    EXPECT_TRUE(spy->pieces[1]->ending());
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].path->nodes()->size(), 5u);
}

TEST_F(WDFreehandToolTest, NSamplesRecordNNodes) {
    host->drag({300, 300}, {700, 420}, 9);
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].path->nodes()->size(), 10u);
}

TEST_F(WDFreehandToolTest, AStrokeOffTheSheetRecordsAndCommitsNothing) {
    host->drag({10, 300}, {60, 400}, 4);
    EXPECT_TRUE(recorded.empty());
    EXPECT_EQ(paintedInRows(*layerPixels(), 512, 0, 512), 0);
}

TEST_F(WDFreehandToolTest, ALockedLayerRefusesTheStroke) {
    painting->activeLayer()->setLocked(true);
    host->drag({300, 300}, {700, 300}, 4);
    EXPECT_TRUE(recorded.empty());
    ASSERT_FALSE(controller->tips.empty());
    EXPECT_EQ(controller->tips.front(), "Layer was locked!");
    painting->activeLayer()->setLocked(false);
}

TEST_F(WDFreehandToolTest, TheEraserRecordsAndCommitsErasing) {
    host->drag({300, 300}, {700, 300}, 8);
    sys::RunLoop::main().runUntilIdle();
    const int before = paintedInRows(*layerPixels(), 512, 0, 512);
    ASSERT_GT(before, 0);
    auto& state = WDActiveState::sharedInstance();
    state.setActiveTool(state.eraserTool());
    state.selectBrush(plainBrush(30));
    state.setActiveTool(state.eraserTool());
    host->drag({300, 300}, {700, 300}, 8);
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_TRUE(recorded[1].erase);
    EXPECT_LT(paintedInRows(*layerPixels(), 512, 0, 512), before / 4);
}

// Input that arrives all at once (a window host reads every queued event in
// one turn) paints as solidly as input spread over many turns, and no
// drawing leaves the canvas's storage bound for the window's frame.
TEST_F(WDFreehandToolTest, MovesOfOneTurnPaintLikeMovesOfManyTurns) {
    auto coverage = [&] {
        const auto pixels = layerPixels();
        return paintedInRows(*pixels, 512, 0, 512);
    };
    host->drag({300, 200}, {700, 200}, 40, ui::TouchType::Pencil);
    sys::RunLoop::main().runUntilIdle();
    const int spread = coverage();
    painting->undo();
    ASSERT_EQ(coverage(), 0);

    // The compositor's own state is what the stroke meets first.
    ASSERT_TRUE(host->renderFrame());
    const double t = host->clock().now();
    std::vector<ui::RawTouch> changes{
        {77, ui::TouchPhase::Began, {300, 200}, t, ui::TouchType::Pencil, 1}};
    for (int i = 1; i <= 40; ++i) {
        changes.push_back(
            {77, ui::TouchPhase::Moved, {300 + i * 10.0, 200}, t, ui::TouchType::Pencil, 1});
    }
    changes.push_back({77, ui::TouchPhase::Ended, {700, 200}, t, ui::TouchType::Pencil, 1});
    for (const auto& change : changes)
        ui::Application::shared().dispatchTouches({change});
    sys::RunLoop::main().runUntilIdle();
    EXPECT_NEAR(coverage(), spread, spread * 0.1);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_NE(GLuint(bound), canvas->framebuffer());
}

// A person paints: a pencil drag of 200 moves near the top of a fitted
// sheet with an opaque red brush, and the frame, the layer, the record and
// undo all agree.
TEST_F(WDFreehandToolTest, ARealStrokeShowsLandsRecordsAndUndoes) {
    const gfx::Point from{300, 30}, to{700, 30};
    host->drag(from, to, 200, ui::TouchType::Pencil);
    auto frame = host->renderFrame();
    ASSERT_TRUE(frame) << frame.error().description();
    if (const char* keep = std::getenv("PENTIMO_KEEP_FRAMES")) {
        auto png = (*frame)->encodePNG();
        if (png) {
            const std::string_view bytes(reinterpret_cast<const char*>(png->data()), png->size());
            (void)sys::FileIO::writeAtomically(std::string(keep) + "/real-stroke.png", bytes);
        }
    }
    const auto& bitmap = (*frame)->bitmap();
    const uint8_t* under = bitmap.pixel(500, 30);
    EXPECT_GT(under[0], 200);
    EXPECT_LT(under[1], 60);
    EXPECT_LT(under[2], 60);
    // 20 document pixels below the line, at 1.5 points a pixel.
    const uint8_t* away = bitmap.pixel(500, 60);
    EXPECT_EQ(away[0], 255);
    EXPECT_EQ(away[1], 255);
    EXPECT_EQ(away[2], 255);
    const uint8_t* edge = bitmap.pixel(1, 384);
    EXPECT_NEAR(edge[0], 242, 1);
    EXPECT_NEAR(edge[2], 242, 1);

    const auto pixels = layerPixels();
    EXPECT_GT(paintedInRows(*pixels, 512, 10, 30), 0);
    EXPECT_EQ(paintedInRows(*pixels, 512, 40, 512), 0);

    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].path->nodes()->size(), 201u);

    sys::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(painting->canUndo());
    painting->undo();
    EXPECT_EQ(paintedInRows(*layerPixels(), 512, 0, 512), 0);
}

// Scratch textures of the painting, filled and read back on the shared
// context.
class StrokeScratchTest : public WDFreehandToolTest {
protected:
    void fill(GLuint texture, int side) {
        painting->makeContextCurrent();
        glBindFramebuffer(GL_FRAMEBUFFER, painting->reusableFramebuffer());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glViewport(0, 0, side, side);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    int covered(GLuint texture, int side) {
        painting->makeContextCurrent();
        const auto bytes = wdgl::readTexture(painting->reusableFramebuffer(), texture, side, side,
                                             {0, 0, side, side});
        return bytes ? paintedInRows(*bytes, side, 0, side) : -1;
    }
};

// A cancelled stroke (a second finger comes down near the start) leaves
// neither live coverage nor a mask behind, and lands nothing in the layer.
TEST_F(StrokeScratchTest, ACancelledStrokeClearsTheActiveAndMaskTextures) {
    touch(1, ui::TouchPhase::Began, {400, 300});
    touch(1, ui::TouchPhase::Moved, {410, 300});
    for (GLuint texture : {painting->activePaintTexture(), painting->maskPaintTexture()})
        fill(texture, 512);
    touch(2, ui::TouchPhase::Began, {600, 300});
    ASSERT_TRUE(canvas->isZooming());
    EXPECT_EQ(covered(painting->activePaintTexture(), 512), 0);
    EXPECT_EQ(covered(painting->maskPaintTexture(), 512), 0);
    EXPECT_FALSE(painting->activePath());
    touch(1, ui::TouchPhase::Ended, {410, 300});
    touch(2, ui::TouchPhase::Ended, {600, 300});
    EXPECT_TRUE(recorded.empty());
    EXPECT_EQ(paintedInRows(*layerPixels(), 512, 0, 512), 0);
}

// The end of every stroke empties the smudge buffer, also when nothing was
// committed (a stroke off the sheet).
TEST_F(StrokeScratchTest, EveryStrokeEndEmptiesTheSmudgeBuffer) {
    const struct {
        const char* what;
        gfx::Point from, to;
    } cases[] = {{"on the sheet", {300, 300}, {700, 300}}, {"off the sheet", {10, 300}, {60, 400}}};
    const int side = int(painting->smudgeSize());
    for (const auto& c : cases) {
        const GLuint buffer = painting->smudgeMergeTexture()->textureName();
        fill(buffer, side);
        painting->setIsSmudging(true);
        host->drag(c.from, c.to, 6, ui::TouchType::Pencil);
        EXPECT_FALSE(painting->isSmudging()) << c.what;
        EXPECT_EQ(covered(buffer, side), 0) << c.what;
    }
}

// The real recorders, on a painting that belongs to a document.
class StrokeJournalTest : public WDFreehandToolTest {
protected:
    void SetUp() override {
        WDFreehandToolTest::SetUp();
        registerChangeRecorders();
        folder = sys::Paths::temporary() / "stroke-journal";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        document = WDDocument::create(folder / "S.pentimo_unpacked");
        document->setPainting(painting);
        changes = sys::NotificationCenter::defaultCenter().observe(
            WDDocumentChangedNotification, painting.get(), [this](const sys::Notification& n) {
                if (auto change = n.userInfo().get("change").objectAs<WDDocumentChange>())
                    posted.push_back(change->className());
                // The document journals before this observer hears the
                // change; read the journal now, before an autosave that the
                // first record starts can cover it and empty it.
                journal = document->changeQueue();
            });
    }
    void TearDown() override {
        changes.reset();
        // The first record starts an autosave whose write runs on the
        // document's file-access queue and holds the document alive:
        // closing waits for every queued file access, so nothing writes
        // into the folder while it is removed.
        EXPECT_TRUE(closeDocument());
        document.reset();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        EXPECT_FALSE(error) << error.message();
        WDFreehandToolTest::TearDown();
    }

    // Turns the main loop until the document reports closed (false after
    // 20 s of real time: a hung queue fails the test instead of hanging it).
    bool closeDocument() {
        bool closed = false;
        document->closeWithCompletionHandler([&closed](bool) { closed = true; });
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!closed && std::chrono::steady_clock::now() < limit) {
            if (!sys::RunLoop::main().runOnce()) std::this_thread::yield();
        }
        sys::RunLoop::main().runUntilIdle();
        return closed;
    }

    std::filesystem::path folder;
    std::shared_ptr<WDDocument> document;
    sys::NotificationCenter::Observation changes;
    std::vector<std::string> posted;
    std::vector<sys::Data> journal;
};

TEST_F(StrokeJournalTest, AStrokeThroughTheCanvasJournalsOneAddedPath) {
    const int32_t before = painting->changeCount();
    host->drag({300, 200}, {600, 220}, 20, ui::TouchType::Pencil);
    ASSERT_EQ(posted, std::vector<std::string>{"WDAddPath"});
    EXPECT_EQ(painting->changeCount(), before + 1);
    ASSERT_EQ(journal.size(), 1u);
    const std::string_view text(reinterpret_cast<const char*>(journal[0].data()),
                                journal[0].size());
    EXPECT_NE(text.find("\"type\":\"WDAddPath\""), std::string_view::npos) << text;
    // The canvas committed the pixels once; the live record adds none.
    EXPECT_GT(paintedInRows(*layerPixels(), 512, 0, 512), 0);
}

TEST_F(StrokeJournalTest, AnyOtherCanvasEditJournalsOneAnyChange) {
    recordAnyChange(painting);
    ASSERT_EQ(posted, std::vector<std::string>{"WDAnyChange"});
    ASSERT_EQ(journal.size(), 1u);
    const std::string_view text(reinterpret_cast<const char*>(journal[0].data()),
                                journal[0].size());
    EXPECT_NE(text.find("\"type\":\"WDAnyChange\""), std::string_view::npos) << text;
}

// A person drags the dip brush, loaded with blue, across red paint: the
// brush picks the red up stamp by stamp, so the stroke turns from blue
// towards purple, and the colour it carries fades once the finger lifts.
TEST_F(WDFreehandToolTest, ADipStrokeOverRedPaintPicksUpRedAndFades) {
    auto& state = WDActiveState::sharedInstance();
    painting->layers().front()->fill(WDColor::colorWithRed(1, 0, 0, 1));
    auto dip = plainBrush(10);
    dip->setBrushType(51);
    state.selectBrush(dip);
    state.setPaintColor(WDColor::colorWithRed(0, 0, 1, 1));

    // Heard after the canvas, which answers each notice first.
    std::vector<WDColor> carried;
    auto listening = sys::NotificationCenter::defaultCenter().observe(
        "qvOilPointNotice", nullptr, [&](const sys::Notification&) {
            if (const auto& oil = state.oilColor()) carried.push_back(*oil);
        });
    const gfx::Point from{300, 384}, to{700, 384};
    dragAlongRow(from, to);
    listening.reset();

    ASSERT_GT(carried.size(), 40u) << "a notice before every stamp";
    EXPECT_LT(carried.front().red(), 0.1f) << "the first stamp carries the paint colour";
    EXPECT_GT(carried.back().red(), 0.9f) << "red picked up along the way";
    EXPECT_LT(carried.back().blue(), 0.1f);
    for (size_t i = 1; i < carried.size(); ++i)
        ASSERT_GE(carried[i].red(), carried[i - 1].red()) << i;

    // The lift picks up nothing once: the carried colour fades by 3 %.
    const auto& faded = state.oilColor();
    ASSERT_TRUE(faded);
    EXPECT_FLOAT_EQ(float(faded->alpha()), float(carried.back().alpha()) * 0.97f);
    EXPECT_FLOAT_EQ(faded->red(), carried.back().red());

    // What landed is what showed while painting: blue where the stroke
    // began, a third red where it ended.
    const auto pixels = layerPixels();
    ASSERT_TRUE(pixels);
    const auto pixel = [&](gfx::Point view) {
        const gfx::Point d = canvas->convertPointToDocument(view);
        return pixels->data() + (size_t(d.y) * 512 + size_t(d.x)) * 4;
    };
    const uint8_t* start = pixel({from.x + 4, from.y});
    const uint8_t* end = pixel({to.x - 4, to.y});
    EXPECT_LT(start[0], 40) << "blue at the start, covering the red";
    EXPECT_GT(start[2], 200);
    EXPECT_GT(end[0], 60) << "red mixed in at the end";
    EXPECT_LT(end[0], 110);
    EXPECT_GT(end[2], 140);
    state.setOilColor(nullptr);
}

// The catalogue's dip brush carries paint: dragged across a clear layer,
// where it picks nothing up, it lays its paint colour along the whole
// stroke, as solid as its opacity makes it.
TEST_F(WDFreehandToolTest, TheCatalogueDipBrushLaysItsPaintOverAClearLayer) {
    auto& state = WDActiveState::sharedInstance();
    state.setOilColor(nullptr);
    auto dip = brushtest::definedBrush("PXDip");
    ASSERT_TRUE(dip);
    ASSERT_EQ(dip->brushType(), 51);
    dip->weight()->setValue(20);
    state.selectBrush(dip);
    state.setPaintColor(WDColor::colorWithRed(0, 0, 1, 1));

    const gfx::Point from{300, 384}, to{700, 384};
    dragAlongRow(from, to);

    const auto pixels = layerPixels();
    ASSERT_TRUE(pixels);
    // Along the stroke's middle line, from a little after its start to a
    // little before its end: blue, and mostly opaque.
    const gfx::Point a = canvas->convertPointToDocument({from.x + 20, from.y});
    const gfx::Point b = canvas->convertPointToDocument({to.x - 20, to.y});
    int along = 0, solid = 0, strongest = 0;
    for (int x = int(std::min(a.x, b.x)); x <= int(std::max(a.x, b.x)); ++x) {
        const uint8_t* p = pixels->data() + (size_t(a.y) * 512 + size_t(x)) * 4;
        ++along;
        strongest = std::max(strongest, int(p[3]));
        if (p[3] > 128 && p[2] > 200 && p[0] < 40) ++solid;
    }
    EXPECT_GT(solid, along * 3 / 4) << "strongest alpha " << strongest << " of " << along;
    state.setOilColor(nullptr);
}

} // namespace
} // namespace canvastest
