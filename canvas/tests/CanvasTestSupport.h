#pragma once

// A canvas on a headless host, in a window of its own, bound to a one-layer
// painting and to a stand-in main screen that records what it is told.

#include "brush/WDActiveState.h"
#include "canvas/ApplePencilManager.h"
#include "canvas/PXCompasses.h"
#include "canvas/PXRulerView.h"
#include "canvas/WDCanvas.h"
#include "canvas/WDCanvasStandInController.h"
#include "canvas/WDFreehandTool.h"
#include "canvas/WDTool.h"
#include "document/CodedClasses.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/host/HeadlessHost.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace canvastest {

// The main screen as the canvas sees it: editing, the interface shown
// (mode 3), every call written down.
class StandInController : public WDCanvasStandInController {
public:
    bool editing = true;
    bool filtering = false;
    bool phone = false;
    // Interface mode: 0 counts as hidden; the hide calls set it to 0 and the show calls set it to
    // 3.
    int mode = 3;
    bool layersShow = false;
    std::vector<std::string> calls;
    std::vector<std::string> tips;
    // The last colour passed to didSelectColor; null until the canvas picks one.
    std::shared_ptr<WDColor> pickedColor;

    // How many entries in calls equal this name, for asserting how often the canvas asked for an
    // action.
    [[nodiscard]] int count(const std::string& call) const {
        return int(std::count(calls.begin(), calls.end(), call));
    }

    bool isEditing() const override { return editing; }
    bool inFiltering() const override { return filtering; }
    bool runningOnPhone() const override { return phone; }
    int interfaceMode() const override { return mode; }
    bool interfaceHidden() const override { return mode == 0; }
    bool isInterfaceShow() const override { return mode == 3; }
    // Hide and show calls go through note, so each one is recorded and also moves mode, and later
    // interfaceHidden and isInterfaceShow answers follow it.
    void hideInterface() override { note("hideInterface", 0); }
    void showInterface() override { note("showInterface", 3); }
    void hideInterfaceAnim() override { note("hideInterfaceAnim", 0); }
    // The animation flag is ignored; the call is recorded the same either way.
    void showInterfaceAnim(bool) override { note("showInterfaceAnim", 3); }
    bool isLayersShow() const override { return layersShow; }
    // Records openLayers or closeLayers from the new value, not from whether it changed, so
    // repeated calls each add an entry.
    void setIsLayersShow(bool show) override {
        layersShow = show;
        calls.push_back(show ? "openLayers" : "closeLayers");
    }
    void checkUndoManager() override { calls.push_back("checkUndoManager"); }
    void didSelectColor(const std::shared_ptr<WDColor>& color) override { pickedColor = color; }
    // Plain and shared tips land in the same list, so a test cannot tell them apart.
    void showTip(const std::string& text) override { tips.push_back(text); }
    void showSharedTip(const std::string& text) override { tips.push_back(text); }
    void undo() override { calls.push_back("undo"); }
    void redo() override { calls.push_back("redo"); }
    // Opening the scissor view also sets scissorTool, so showScissorTool reports true afterwards;
    // setShowScissorTool changes the flag without recording a call.
    void showScissorView() override {
        scissorTool = true;
        calls.push_back("showScissorView");
    }
    bool showScissorTool() const override { return scissorTool; }
    void setShowScissorTool(bool show) override { scissorTool = show; }
    void scissorEnableUndo() override { calls.push_back("scissorEnableUndo"); }
    bool scissorTool = false;
    // The ruler and compasses views are whatever the test assigns to ruler and compasses; both are
    // null unless set.
    std::shared_ptr<PXRulerView> rulerView() const override { return ruler; }
    std::shared_ptr<PXCompasses> compassesView() const override { return compasses; }
    std::shared_ptr<PXRulerView> ruler;
    std::shared_ptr<PXCompasses> compasses;

private:
    void note(const char* call, int newMode) {
        calls.push_back(call);
        mode = newMode;
    }
};

// A tool that writes down every hook it hears, with the document point.
class RecordingTool : public WDTool {
public:
    struct Call {
        std::string hook;
        gfx::Point location;
    };
    std::vector<Call> calls;

    // How many recorded calls carry this hook name: began, moved, end or cancel.
    [[nodiscard]] int count(const std::string& hook) const {
        return int(std::count_if(calls.begin(), calls.end(),
                                 [&](const Call& c) { return c.hook == hook; }));
    }
    // Began and moved run the base tool's handling first and then record; end and cancel only
    // record and skip the base handlers.
    void touchBegan(WDCanvas& canvas, gfx::Point p) override {
        WDTool::touchBegan(canvas, p);
        calls.push_back({"began", p});
    }
    void touchMoved(WDCanvas& canvas, gfx::Point p) override {
        WDTool::touchMoved(canvas, p);
        calls.push_back({"moved", p});
    }
    void touchEnd(WDCanvas&, gfx::Point p) override { calls.push_back({"end", p}); }
    void touchCancel(WDCanvas&, gfx::Point p) override { calls.push_back({"cancel", p}); }
};

// Application delegate whose launch callback creates the window, adds a canvas sized to its bounds
// and makes the window key; the fixture reads window and canvas from it after launch.
class CanvasApp : public ui::ApplicationDelegate {
public:
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<WDCanvas> canvas;
    bool didFinishLaunching(ui::Application&) override {
        window = ui::Window::create();
        canvas = WDCanvas::create(window->bounds());
        window->addSubview(canvas);
        window->makeKeyAndVisible();
        return true;
    }
};

class CanvasHostTest : public ::testing::Test {
protected:
    // Default fixture: pad device profile and a 512 × 512 painting; a test can call setUpWith for
    // another profile or size.
    void SetUp() override { setUpWith(ui::DeviceProfile::pad(), {512, 512}); }

    void setUpWith(const ui::DeviceProfile& profile, gfx::Size paintingSize) {
        // The pencil manager is reset here and again in TearDown, so pencil state from an earlier
        // test does not carry over.
        ApplePencilManager::manager().reset();
        registerCodedClasses();
        host = std::make_unique<host::HeadlessHost>(profile);
        app = std::make_shared<CanvasApp>();
        // Launch runs didFinishLaunching, which fills app->canvas before the next line reads it.
        host->launch(app);
        canvas = app->canvas;
        controller = std::make_shared<StandInController>();
        controller->root = app->window;
        canvas->setController(controller);
        painting = WDPainting::create(paintingSize);
        auto layer = WDLayer::layer();
        layer->setPainting(painting);
        // A single layer at index 0 is made active, then the undo stack is cleared, so setup
        // leaves nothing for a test to undo.
        painting->insertLayer(layer, 0);
        painting->activateLayerAtIndex(0);
        painting->undoManager()->removeAllActions();
        canvas->setPainting(painting);
        // Fit the document to the canvas, then run the host until idle so pending work finishes
        // before the test starts.
        canvas->scaleDocumentToFit(false);
        host->runUntilIdle();
        // Saved after setup so TearDown can restore it; useRecordingTool and BrushToolHostTest
        // replace the active tool.
        previousTool = WDActiveState::sharedInstance().activeTool();
    }

    void TearDown() override {
        WDActiveState::sharedInstance().setActiveTool(previousTool);
        ApplePencilManager::manager().reset();
        // The painting is detached from the canvas before the fixture drops its references; the
        // host is released last.
        canvas->setPainting(nullptr);
        canvas.reset();
        painting.reset();
        app.reset();
        host.reset();
    }

    // Installs a fresh RecordingTool as the shared active tool and returns it so the test can read
    // its calls.
    std::shared_ptr<RecordingTool> useRecordingTool() {
        auto tool = std::make_shared<RecordingTool>();
        WDActiveState::sharedInstance().setActiveTool(tool);
        return tool;
    }

    // One raw touch change at the host's present time.
    void touch(uint64_t id, ui::TouchPhase phase, gfx::Point p,
               ui::TouchType type = ui::TouchType::Direct, double radius = 5) {
        // The defaults give a direct touch of radius 5; pass another TouchType for other kinds of
        // input.
        host->touches({{id, phase, p, host->clock().now(), type, radius}});
    }

    std::unique_ptr<host::HeadlessHost> host;
    std::shared_ptr<CanvasApp> app;
    std::shared_ptr<WDCanvas> canvas;
    std::shared_ptr<StandInController> controller;
    std::shared_ptr<WDPainting> painting;
    std::shared_ptr<WDTool> previousTool;
};

// A host test that paints with the brush tool. The active state outlives
// the test, so its brush and paint colour are put back afterwards.
class BrushToolHostTest : public CanvasHostTest {
protected:
    // Base setup runs first, so the brush and colour saved are those the shared state already
    // held, then the brush tool becomes active.
    void SetUp() override {
        CanvasHostTest::SetUp();
        auto& state = WDActiveState::sharedInstance();
        previousBrush_ = state.brush();
        previousColor_ = state.paintColor();
        state.setActiveTool(state.brushTool());
    }
    void TearDown() override {
        auto& state = WDActiveState::sharedInstance();
        // Each value is put back only when non-null, since nothing may have been set before the
        // test.
        if (previousBrush_) state.selectBrush(previousBrush_);
        if (previousColor_) state.setPaintColor(previousColor_);
        CanvasHostTest::TearDown();
    }

private:
    std::shared_ptr<WDBrush> previousBrush_;
    std::shared_ptr<WDColor> previousColor_;
};

} // namespace canvastest
