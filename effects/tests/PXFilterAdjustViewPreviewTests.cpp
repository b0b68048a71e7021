// The panel for real: a blur process over a layer of known pixels, on the
// shared headless context, driven by touches through the headless host.

#include "effects/PXFilterAdjustView.h"

#include "effects/FilterAdjust.h"
#include "effects/FilterAdjustDelegate.h"
#include "effects/GPUImageRenderProcess.h"
#include "effects/GPUImageRenderProject.h"
#include "effects/PXFilterAdjustCell.h"
#include "effects/PXFilterTask.h"
#include "effects/tests/EffectTestSupport.h"
#include "engine/WDLayer.h"
#include "engine/WDLayerGL.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingNotifications.h"
#include "platform/host/HeadlessHost.h"
#include "platform/sys/NotificationCenter.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Side of the square test painting in pixels; every readback and reference blur covers kSide by
// kSide RGBA.
constexpr int kSide = 48;

// Application delegate for the headless host: builds a grey window holding a hidden panel at (40,
// 120), 260 wide and zero high. Later, setFilter gives the panel its height and shows it.
class PanelApp : public ui::ApplicationDelegate {
public:
    bool didFinishLaunching(ui::Application&) override {
        window = ui::Window::create();
        window->setBackgroundColour(ui::Colour::grey(0.3));
        panel = std::make_shared<PXFilterAdjustView>(gfx::Rect{40, 120, 260, 0});
        panel->setHidden(true);
        window->addSubview(panel);
        window->makeKeyAndVisible();
        return true;
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<PXFilterAdjustView> panel;
};

// Records the begin and finished callbacks with their process, so a test can check their order and
// that the same process is reported each time; observers may append other entries to calls.
class Steps : public FilterAdjustDelegate {
public:
    void filterProcessWillBegin(const std::shared_ptr<GPUImageRenderProcess>& process) override {
        calls.push_back("begin");
        processes.push_back(process);
    }
    void filterProcessDidFinished(const std::shared_ptr<GPUImageRenderProcess>& process) override {
        calls.push_back("finished");
        processes.push_back(process);
    }
    std::vector<std::string> calls;
    // Kept in arrival order, one entry per callback, matching calls.
    std::vector<std::shared_ptr<GPUImageRenderProcess>> processes;
};

// Reads the first element of the blurRadius uniform on the named node. A missing number reads as
// -1, which no slider value (minimum 4) can equal, so it always counts as a mismatch.
float blurRadius(const GPUImageRenderProcess& process, const std::string& node) {
    const auto slot = process.filterNamed(node)->uniformWithName("blurRadius");
    return float((*slot->datas())[0].doubleValue().value_or(-1));
}

class PXFilterAdjustViewPreviewTest : public fxtest::EffectTest {
protected:
    // The order matters: the host launches the app so the panel exists, and tool is made current
    // before any painting or GL work. The layer gets distinct pixels with alpha forced to 255, the
    // undo stack is emptied after the insert, and the blur process is handed to the panel, which
    // must build exactly one row.
    void SetUp() override {
        EffectTest::SetUp();
        host = std::make_unique<host::HeadlessHost>();
        app = std::make_shared<PanelApp>();
        host->launch(app);
        tool->makeCurrent();

        painting = WDPainting::create({kSide, kSide});
        saved = fxtest::distinctPixels(kSide, kSide, 7);
        for (size_t i = 3; i < saved.size(); i += 4)
            saved[i] = 255; // opaque, so straight and premultiplied agree
        layer = WDLayer::layer();
        layer->setPainting(painting);
        layer->setImageData(std::make_shared<const sys::Data>(saved.begin(), saved.end()));
        painting->insertLayer(layer, 0);
        painting->activateLayerAtIndex(0);
        // Lets queued work from inserting and activating the layer finish before undo is cleared,
        // so undoCount later measures only what previews add.
        endTurn();
        painting->undoManager()->removeAllActions();

        // Built by name through the project's factory, so the row's range and uniforms come from
        // that definition, not from the test.
        process =
            GPUImageRenderProject::createAdjustProcessWithName(std::string("gaussianblur_effect"));
        ASSERT_TRUE(process);
        app->panel->setWdlayer(layer);
        app->panel->setFilter(process);
        ASSERT_EQ(app->panel->adjustCells().size(), 1u);
    }
    // Waits for the shared filter task and drains the run loop before cancelling any filter still
    // on the layer, then destroys the host last.
    void TearDown() override {
        PXFilterTask::sharedFilterTask()->wait();
        endTurn();
        if (layer) layer->filterCancel();
        host.reset();
    }
    static void endTurn() { sys::RunLoop::main().runUntilIdle(); }

    // The blur of the saved pixels at the radius, through a process of its own.
    std::vector<uint8_t> expectedBlur(float radius) {
        auto reference =
            GPUImageRenderProject::createAdjustProcessWithName(std::string("gaussianblur_effect"));
        // A separate process leaves the panel's own process untouched; its first adjustment is set
        // to the radius, and it filters the saved bytes into a fresh output framebuffer.
        reference->filterAdjusts()[0]->setAdjustValue(sys::Value(radius));
        auto input = GPUImageRenderFramebuffer::framebufferWithData(saved, {kSide, kSide});
        auto output = GPUImageRenderFramebuffer::framebufferWithSize({kSide, kSide});
        GPUImageRenderProcess::Inputs inputs{input};
        reference->processFramebuffers(inputs, {}, {}, {}, output);
        return fxtest::readPixels(*output);
    }
    // Reads the full kSide square from the texture through the painting's reusable framebuffer. A
    // failed read gives an empty vector, which largestDifference then reports as 256.
    std::vector<uint8_t> texturePixels(GLuint texture) {
        const auto bytes = wdgl::readTexture(painting->reusableFramebuffer(), texture, kSide, kSide,
                                             {0, 0, kSide, kSide});
        return bytes ? std::vector<uint8_t>(bytes->begin(), bytes->end()) : std::vector<uint8_t>{};
    }
    // Read from the texture itself: while an effect runs, the layer's byte
    // accessors answer the pixels saved before it.
    std::vector<uint8_t> layerPixels() { return texturePixels(layer->textureName()); }
    std::vector<uint8_t> activePaintPixels() {
        return texturePixels(painting->activePaintTexture());
    }
    // The slider's thumb centre in window points.
    gfx::Point thumbCentre() {
        // The slider of the single row, which SetUp guarantees exists.
        const auto& slider = app->panel->adjustCells()[0]->slider();
        const gfx::Rect thumb = slider->thumbRect();
        return slider->convertPointToView({thumb.midX(), thumb.midY()}, nullptr);
    }

    std::unique_ptr<host::HeadlessHost> host;
    std::shared_ptr<PanelApp> app;
    std::shared_ptr<WDPainting> painting;
    std::shared_ptr<WDLayer> layer;
    std::vector<uint8_t> saved;
    GPUImageRenderProcessPtr process;
};

// Largest difference between the two images at any byte. A size mismatch returns 256, above any
// real byte difference, so an empty readback fails every bound.
int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return 256;
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

// With one 40-point row placed 10 down, the panel grows to 60 high: 10 above, 40 for the row and
// 10 below. setFilter also unhides it.
TEST_F(PXFilterAdjustViewPreviewTest, BlurRowRunsFromFourToTwentyFourAtFifteen) {
    const auto& row = app->panel->adjustCells()[0];
    EXPECT_EQ(row->adjustLabel()->text(), "Blur Radius");
    ASSERT_TRUE(row->slider());
    EXPECT_EQ(row->slider()->minimumValue(), 4);
    EXPECT_EQ(row->slider()->maximumValue(), 24);
    EXPECT_EQ(row->slider()->value(), 15);
    EXPECT_FALSE(app->panel->isHidden());
    EXPECT_EQ(app->panel->frame(), (gfx::Rect{40, 120, 260, 60}));
}

// Dragging 60 points left in 12 steps must bring the value below 15 but not under the minimum of
// 4. When the watcher runs, each value must already be in the uniforms of both blur passes.
TEST_F(PXFilterAdjustViewPreviewTest, DraggingTheSliderPreviewsTheLastValueIntoTheLayer) {
    const auto& slider = app->panel->adjustCells()[0]->slider();
    std::vector<float> values;
    int mismatches = 0;
    // Added after the row's own action, so it sees what the row wrote.
    slider->addTarget(
        "watch",
        [&](ui::Control&, const ui::Event*) {
            const float value = float(slider->value());
            values.push_back(value);
            if (blurRadius(*process, "filter_horizblur") != value ||
                blurRadius(*process, "filter_verticalblur") != value)
                ++mismatches;
        },
        ui::ControlEventValueChanged);
    // Undo count before dragging; previews must leave it unchanged.
    const size_t undoSteps = painting->undoManager()->undoCount();

    // Something left in the mask paint texture by an earlier stroke goes
    // with the preview too: the live textures are cleared together.
    painting->makeContextCurrent();
    // Attaches the mask texture to the reusable framebuffer and fills it with half-alpha red, then
    // restores framebuffer 0 before the drag.
    glBindFramebuffer(GL_FRAMEBUFFER, painting->reusableFramebuffer());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           painting->maskPaintTexture(), 0);
    glClearColor(0.5f, 0, 0, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    const gfx::Point from = thumbCentre();
    // Twelve steps are expected to fire at least two value changes, so values has a last entry to
    // check.
    host->drag(from, {from.x - 60, from.y}, 12);
    ASSERT_GE(values.size(), 2u);
    EXPECT_EQ(mismatches, 0);
    const float last = values.back();
    EXPECT_LT(last, 15.0f);
    EXPECT_GE(last, 4.0f);

    // Previews run on the shared filter task: waiting for it and then draining the run loop lets
    // the last result reach the layer before its pixels are read.
    PXFilterTask::sharedFilterTask()->wait();
    endTurn();
    EXPECT_TRUE(layer->isFiltering());
    EXPECT_LE(largestDifference(layerPixels(), expectedBlur(last)), 1);
    // More than 16 away from the saved bytes, so a layer that was never filtered cannot pass the
    // first check by chance.
    EXPECT_GT(largestDifference(layerPixels(), saved), 16); // it did change
    // The active paint texture must read all zero, so no preview leaves marks there.
    for (const uint8_t byte : activePaintPixels())
        ASSERT_EQ(byte, 0);
    for (const uint8_t byte : texturePixels(painting->maskPaintTexture()))
        ASSERT_EQ(byte, 0);
    EXPECT_EQ(painting->undoManager()->undoCount(), undoSteps);

    // A second drag still starts from the saved pixels, not the preview.
    const gfx::Point again = thumbCentre();
    // Dragging 120 points right takes the value above where it was. The result is compared with a
    // blur of the saved pixels, so a blur stacked on the earlier preview would fail.
    host->drag(again, {again.x + 120, again.y}, 6);
    PXFilterTask::sharedFilterTask()->wait();
    endTurn();
    EXPECT_LE(largestDifference(layerPixels(), expectedBlur(values.back())), 1);
    EXPECT_EQ(painting->undoManager()->undoCount(), undoSteps);
}

// adjustValueDidChanged reports begin at once; the layer's contents-changed notification and then
// the finished callback follow only after the task and the run loop finish.
TEST_F(PXFilterAdjustViewPreviewTest, FinalUpdateRunsBetweenBeginAndFinished) {
    auto steps = std::make_shared<Steps>();
    app->panel->setDelegate(steps);
    auto observation = sys::NotificationCenter::defaultCenter().observe(
        "WDLayerContentsChangedNotification", painting.get(),
        [&](const sys::Notification&) { steps->calls.push_back("update"); });
    const auto& adjust = process->filterAdjusts()[0];
    // Radius 6 is set on the adjustment itself before the panel is told, so the panel reads the
    // value from the adjustment.
    adjust->setAdjustValue(sys::Value(6.0f));

    app->panel->adjustValueDidChanged(adjust);
    EXPECT_EQ(steps->calls, (std::vector<std::string>{"begin"}));
    PXFilterTask::sharedFilterTask()->wait();
    endTurn();
    EXPECT_EQ(steps->calls, (std::vector<std::string>{"begin", "update", "finished"}));
    EXPECT_EQ(steps->processes, (std::vector<GPUImageRenderProcessPtr>{process, process}));
    EXPECT_LE(largestDifference(layerPixels(), expectedBlur(6)), 1);
}

TEST_F(PXFilterAdjustViewPreviewTest, APreviewWhoseProcessOrLayerIsGoneDoesNothing) {
    // After the test's own reference is dropped, the queued preview is expected to leave the
    // layer's pixels exactly as saved and not put the layer into filtering.
    app->panel->adjustValueOnChange(process->filterAdjusts()[0]);
    process.reset(); // the main screen drops it before the request runs
    PXFilterTask::sharedFilterTask()->wait();
    endTurn();
    EXPECT_EQ(layerPixels(), saved);
    EXPECT_FALSE(layer->isFiltering());
}

TEST_F(PXFilterAdjustViewPreviewTest, AGonePanelLeavesTheLayerAlone) {
    // Removing the panel from the window and dropping the app's pointer must destroy it before the
    // queued preview runs; the weak pointer checks that it is gone, and the layer must stay
    // untouched.
    std::weak_ptr<PXFilterAdjustView> weak = app->panel;
    app->panel->adjustValueOnChange(process->filterAdjusts()[0]);
    app->panel->removeFromSuperview();
    app->panel.reset();
    ASSERT_TRUE(weak.expired());
    PXFilterTask::sharedFilterTask()->wait();
    endTurn();
    EXPECT_EQ(layerPixels(), saved);
    EXPECT_FALSE(layer->isFiltering());
}

TEST_F(PXFilterAdjustViewPreviewTest, AVisibleSelectionLimitsThePreviewToIt) {
    // An area over the left half of the canvas.
    std::vector<uint8_t> mask(size_t(kSide) * kSide * 4, 0);
    // Full white over columns 0 to 23 and transparent elsewhere; the painting must report those
    // bounds, {0, 0, 24, 48}, for its active area.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide / 2; ++x)
            for (int c = 0; c < 4; ++c)
                mask[(size_t(y) * kSide + x) * 4 + c] = 255;
    auto area = WDLayer::area();
    painting->addArea(area);
    area->setImageData(std::make_shared<const sys::Data>(mask.begin(), mask.end()));
    ASSERT_EQ(painting->activeArea(), area);
    ASSERT_EQ(painting->stateMaskBounds(), (gfx::Rect{0, 0, kSide / 2, kSide}));

    const auto& adjust = process->filterAdjusts()[0];
    adjust->setAdjustValue(sys::Value(10.0f));
    app->panel->adjustValueDidChanged(adjust);
    PXFilterTask::sharedFilterTask()->wait();
    endTurn();
    const auto blurred = expectedBlur(10);
    const auto pixels = layerPixels();
    // Inside the area every byte must be within 1 of a full-canvas blur at radius 10; outside it,
    // every byte must equal the saved one exactly.
    int insideOff = 0, outsideOff = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            for (int c = 0; c < 4; ++c) {
                const size_t i = (size_t(y) * kSide + x) * 4 + c;
                if (x < kSide / 2)
                    insideOff += std::abs(int(pixels[i]) - int(blurred[i])) > 1;
                else
                    outsideOff += pixels[i] != saved[i];
            }
    EXPECT_EQ(insideOff, 0);
    EXPECT_EQ(outsideOff, 0);
}

TEST_F(PXFilterAdjustViewPreviewTest, RendersThePanelOverTheWindow) {
    auto frame = host->renderFrame();
    ASSERT_TRUE(frame) << frame.error().description();
    const gfx::Image& image = **frame;
    // Bitmap pixels per screen point, so point coordinates can index the bitmap on a scaled
    // screen.
    const double scale = image.bitmap().width() / ui::Screen::main().bounds().size.width;
    auto at = [&](double x, double y) {
        const uint8_t* p = image.bitmap().pixel(int(x * scale), int(y * scale));
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // Outside: the window's grey; inside the panel, away from the row: grey
    // lightened by the white at 0.4.
    const auto outside = at(20, 100);
    const auto inside = at(45, 124);
    // Grey 0.3 is about 77 of 255; the panel's white at alpha 0.4 blends to 77 + 0.4 × (255 − 77)
    // ≈ 148. Point (45, 124) lies inside the panel and above the row, which starts 10 points down.
    EXPECT_NEAR(outside[0], 77, 2);
    EXPECT_NEAR(inside[0], 77 + 0.4 * (255 - 77), 3);
    // The thumb is white.
    const gfx::Point thumb = thumbCentre();
    EXPECT_GE(at(thumb.x, thumb.y)[0], 240);
    // Written for a person to look at when asked for.
    if (const char* folder = std::getenv("PENTIMO_PICTURES")) {
        const auto png = image.encodePNG();
        ASSERT_TRUE(png);
        // Written into the folder named by the environment variable, replacing any earlier file of
        // that name.
        std::ofstream out(std::filesystem::path(folder) / "FilterPanel.png", std::ios::binary);
        out.write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
    }
}

} // namespace
