#pragma once

// A canvas on the headless host for the canvas benchmarks: a scratch home,
// a main screen reduced to what the canvas asks, a round brush, a timed
// pencil stroke and a timed layer blit.

#include "base/WDColor.h"
#include "bench/BenchReport.h"
#include "bench/ScratchHome.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "brush/generators/WDRoundGenerator.h"
#include "canvas/WDCanvas.h"
#include "canvas/WDCanvasStandInController.h"
#include "canvas/WDFreehandTool.h"
#include "engine/GLMatrix.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/host/HeadlessHost.h"
#include "platform/sys/UserDefaults.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace canvasbench {

using Clock = std::chrono::steady_clock;

using bench::ScratchHome;

// The main screen reduced to what the canvas asks while painting.
class Editing : public WDCanvasStandInController {
public:
    int interfaceMode() const override { return 0; }
    bool interfaceHidden() const override { return true; }
    bool isInterfaceShow() const override { return false; }
};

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

// A hard round brush of weight 24 without dynamics: every move lays the
// same dabs.
inline std::shared_ptr<WDBrush> roundBrush() {
    auto generator = WDStampGenerator::create<WDRoundGenerator>();
    generator->setSeed(3);
    if (auto hardness = generator->propertyForKey("hardness")) hardness->setValue(0.8f);
    auto brush = WDBrush::brushWithGenerator(generator);
    brush->weight()->setValue(24);
    brush->intensity()->setValue(1);
    brush->spacing()->setValue(0.1f);
    brush->weightDynamics()->setValue(0);
    brush->intensityDynamics()->setValue(0);
    return brush;
}

// The round brush above, in blue, as the active brush tool's.
inline void selectRoundBrush() {
    auto& active = WDActiveState::sharedInstance();
    active.setActiveTool(active.brushTool());
    active.selectBrush(roundBrush());
    active.setActiveTool(active.brushTool());
    active.setPaintColor(WDColor::colorWithRed(0.1f, 0.3f, 0.8f, 1));
}

// One move of a timed stroke: from its injection to the composited frame
// (milliseconds), and whether that frame drew any pixel again (a move that
// changed nothing to show has no frame to speak of).
struct TimedMove {
    double ms = 0;
    bool madeFrame = false;
    // The pixels its frame drew again (window pixels).
    ui::PixelBox redrawn;
};

// How the stroke's touch-down comes: as input does, after which the loop
// turns until idle; or at once, in the turn the painting opened in, before
// any work that turn posted (what a first touch that beats the warm-up
// meets).
enum class TouchDown { AfterIdleTurns, WithoutTurning };

// One pencil stroke of `count` moves along a gentle wave (so that the
// pieces turn as a hand's do), each move timed from its injection to the
// composited frame; nothing when the first frame could not be drawn.
inline std::vector<TimedMove> timedPencilStrokeMoves(host::HeadlessHost& host, uint64_t id,
                                                     int count,
                                                     TouchDown down = TouchDown::AfterIdleTurns) {
    std::vector<TimedMove> moves;
    const gfx::Point from{200, 150}, to{850, 600};
    const ui::RawTouch began{
        id, ui::TouchPhase::Began, from, host.clock().now(), ui::TouchType::Pencil, 1};
    if (down == TouchDown::WithoutTurning)
        host.application().dispatchTouches({began});
    else
        host.touches({began});
    if (host.compositeFrame()) return {};
    for (int i = 1; i <= count; ++i) {
        host.clock().advance(host::HeadlessHost::kStep);
        const double t = double(i) / count;
        const gfx::Point p{from.x + (to.x - from.x) * t,
                           from.y + (to.y - from.y) * t + 40 * std::sin(t * 12)};
        const auto start = Clock::now();
        host.touches(
            {{id, ui::TouchPhase::Moved, p, host.clock().now(), ui::TouchType::Pencil, 1}});
        (void)host.compositeFrame();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const ui::CompositorStats* frame = host.lastCompositedFrameStats();
        moves.push_back(
            {ms, frame && !frame->redrawn.isEmpty(), frame ? frame->redrawn : ui::PixelBox{}});
    }
    host.touches({{id, ui::TouchPhase::Ended, to, host.clock().now(), ui::TouchType::Pencil, 1}});
    return moves;
}

// The same stroke's times alone, every move counted.
inline std::vector<double> timedPencilStroke(host::HeadlessHost& host, uint64_t id, int count) {
    std::vector<double> times;
    for (const TimedMove& move : timedPencilStrokeMoves(host, id, count))
        times.push_back(move.ms);
    return times;
}

using benchreport::median;

// The display baseline: the layer's texture drawn over a canvas-sized
// target, each draw timed to glFinish (milliseconds); with `areas`, draw i
// only over a rectangle the size of areas[i % count] (an empty box draws
// nothing).
inline std::vector<double> timedLayerBlits(WDPainting& painting, WDLayer& layer, int count,
                                           const std::vector<ui::PixelBox>& areas = {}) {
    const int w = painting.pixelWidth(), h = painting.pixelHeight();
    painting.makeContextCurrent();
    GLuint texture = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glViewport(0, 0, w, h);
    const GLMatrix projection = orthoMatrix(0, float(w), 0, float(h), -1, 1);
    glEnable(GL_BLEND);
    std::vector<double> blits;
    for (int i = 0; i < count; ++i) {
        // Restricted to a rectangle of the size of a changed area, when
        // given: the floor of redrawing just those pixels.
        const bool partial = !areas.empty();
        if (partial) {
            const ui::PixelBox& box = areas[size_t(i) % areas.size()];
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, 0, std::min(box.x1 - box.x0, w), std::min(box.y1 - box.y0, h));
        }
        const auto start = Clock::now();
        layer.blit(projection);
        glFinish();
        blits.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (partial) glDisable(GL_SCISSOR_TEST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    return blits;
}

} // namespace canvasbench
