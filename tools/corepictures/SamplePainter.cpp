// Painting, saving and checking the sample paintings (SamplePaintings.h):
// a canvas in a window of the headless host, fed touches as a person's pen
// would feed it, over a painting its own document holds.

#include "tools/corepictures/SamplePaintings.h"

#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "canvas/WDCanvas.h"
#include "canvas/WDCanvasStandInController.h"
#include "canvas/WDFreehandTool.h"
#include "document/ChangeDocument.h"
#include "document/CodedClasses.h"
#include "document/WDAddLayer.h"
#include "document/WDClearUndoStack.h"
#include "document/WDDocument.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/host/HeadlessHost.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/Window.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

namespace corepictures {

namespace fs = std::filesystem;

namespace {

// The window: one canvas over all of it.
class CanvasWindow : public ui::ApplicationDelegate {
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

// Turns the main loop until done() holds; false after a minute of real
// time, so that a hung save fails the step instead of hanging the build.
bool turnUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (!sys::RunLoop::main().runOnce()) std::this_thread::yield();
        if (std::chrono::steady_clock::now() > limit) return false;
    }
    sys::RunLoop::main().runUntilIdle();
    return true;
}

bool opened(DocumentContainer& document) {
    std::optional<bool> result;
    document.openWithCompletionHandler([&](bool ok) { result = ok; });
    return turnUntil([&] { return result.has_value(); }) && *result;
}

bool saved(DocumentContainer& document) {
    std::optional<bool> result;
    document.saveToURL(document.fileURL(), DocumentContainer::SaveOperation::ForCreating,
                       [&](bool ok) { result = ok; });
    return turnUntil([&] { return result.has_value(); }) && *result;
}

bool closed(DocumentContainer& document) {
    std::optional<bool> result;
    document.closeWithCompletionHandler([&](bool ok) { result = ok; });
    return turnUntil([&] { return result.has_value(); }) && *result;
}

// The largest difference of any channel between two images of one size;
// none when their sizes differ.
std::optional<int> largestDifference(const gfx::Image& a, const gfx::Image& b) {
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight() ||
        a.format() != b.format())
        return std::nullopt;
    int largest = 0;
    const size_t rowBytes = size_t(a.pixelWidth()) * a.bitmap().bytesPerPixel();
    for (int y = 0; y < a.pixelHeight(); ++y) {
        const uint8_t* p = a.bitmap().row(y);
        const uint8_t* q = b.bitmap().row(y);
        for (size_t i = 0; i < rowBytes; ++i)
            largest = std::max(largest, std::abs(int(p[i]) - int(q[i])));
    }
    return largest;
}

class SamplePainter {
public:
    SamplePainter() : host_(ui::DeviceProfile::pad()) {
        registerCodedClasses();
        app_ = std::make_shared<CanvasWindow>();
        host_.launch(app_);
        controller_ = std::make_shared<WDCanvasStandInController>();
        controller_->root = app_->window;
        app_->canvas->setController(controller_);
        // The buckets fill what the active layer holds, as in the layer
        // fill mode.
        WDActiveState::sharedInstance().setColorFillType(2);
    }

    // Paints the artwork as a new painting saved at `url`; the error, if any.
    std::optional<std::string> paint(const SampleArtwork& artwork, const fs::path& url) {
        auto painting = WDPainting::create({double(kSampleWidth), double(kSampleHeight)});
        if (!painting) return "the painting could not be made";
        painting->setPath(url.string());
        auto document = WDDocument::create(url, painting);
        if (!opened(*document) || !document->painting()) return "the new document did not open";
        painting = document->painting();
        for (size_t i = 0; i < artwork.layers.size(); ++i)
            changeDocument(*painting, WDAddLayer::addLayerAtIndex(i));
        if (painting->layers().size() != artwork.layers.size()) return "the layers were not added";
        const auto& canvas = app_->canvas;
        canvas->setPainting(painting);
        // Drawn a little smaller than the window, so that a stroke may run
        // past the painting's edges as a hand's does.
        canvas->scaleDocumentToFit(false);
        canvas->scaleBy(0.85);
        host_.runUntilIdle();
        for (size_t i = 0; i < artwork.layers.size(); ++i) {
            painting->activateLayerAtIndex(i);
            for (const SampleStroke& stroke : artwork.layers[i])
                if (auto error = touch(stroke)) return error;
        }
        changeDocument(*painting, WDClearUndoStack::clearUndoStack());
        host_.runUntilIdle();
        if (!saved(*document)) return "the document was not saved";
        expected_ = painting->imageWithSize(painting->dimensions(), painting->bgColor());
        canvas->setPainting(nullptr);
        if (!closed(*document)) return "the document did not close";
        return std::nullopt;
    }

    // Opens the saved painting again: every layer must come back, and the
    // layers flattened must give the picture that was saved.
    std::optional<std::string> check(const fs::path& url, size_t layers) {
        auto document = WDDocument::create(url);
        document->setLoadOnlyThumbnail(false);
        if (!opened(*document) || !document->painting()) return "it does not open again";
        const auto painting = document->painting();
        std::optional<std::string> error;
        if (painting->layers().size() != layers) {
            error = "it opens with " + std::to_string(painting->layers().size()) + " layers";
        } else {
            const auto flat = painting->imageWithSize(painting->dimensions(), painting->bgColor());
            const auto file = gfx::Image::decodeFile(url / "image.png");
            if (!flat || !file || !expected_) {
                error = "its flattened picture is missing";
            } else if (const auto drift = largestDifference(*flat, **file); !drift || *drift > 1) {
                error = "its layers do not flatten to its saved picture";
            } else if (const auto moved = largestDifference(*flat, *expected_);
                       !moved || *moved > 1) {
                error = "it opens other than it was painted";
            }
        }
        if (!closed(*document) && !error) error = "it does not close again";
        return error;
    }

private:
    // One touch of the pen along the stroke's points, the brush and colour
    // chosen first as a person would.
    std::optional<std::string> touch(const SampleStroke& stroke) {
        if (stroke.points.empty()) return "a stroke without points";
        auto& state = WDActiveState::sharedInstance();
        state.selectBrushWithType(stroke.brushType);
        const auto brush = state.brush();
        if (!brush || brush->brushType() != stroke.brushType)
            return "no brush of type " + std::to_string(stroke.brushType);
        if (stroke.size > 0) {
            const auto& size = brush->sizeProperty() ? brush->sizeProperty() : brush->weight();
            size->setValue(float(stroke.size));
        }
        state.setPaintColor(WDColor::colorWithRed(
            float(stroke.colour.red), float(stroke.colour.green), float(stroke.colour.blue), 1));
        state.setActiveTool(state.brushTool());
        const auto& canvas = app_->canvas;
        const uint64_t id = nextTouch_++;
        auto at = [&](gfx::Point p) { return canvas->convertPointFromDocument(p); };
        host_.touches({{id, ui::TouchPhase::Began, at(stroke.points.front()), host_.clock().now(),
                        ui::TouchType::Pencil, 1}});
        for (size_t i = 1; i < stroke.points.size(); ++i) {
            host_.clock().advance(host::HeadlessHost::kStep);
            host_.touches({{id, ui::TouchPhase::Moved, at(stroke.points[i]), host_.clock().now(),
                            ui::TouchType::Pencil, 1}});
        }
        host_.clock().advance(host::HeadlessHost::kStep);
        host_.touches({{id, ui::TouchPhase::Ended, at(stroke.points.back()), host_.clock().now(),
                        ui::TouchType::Pencil, 1}});
        host_.runUntilIdle();
        return std::nullopt;
    }

    host::HeadlessHost host_;
    std::shared_ptr<CanvasWindow> app_;
    std::shared_ptr<WDCanvasStandInController> controller_;
    uint64_t nextTouch_ = 1;
    gfx::ImagePtr expected_;
};

} // namespace

std::vector<std::string> makeSamples(const fs::path& samples) {
    std::vector<std::string> errors;
    const fs::path staging =
        samples.parent_path() / ("." + samples.filename().string() + ".partial");
    std::error_code code;
    fs::remove_all(staging, code);
    fs::create_directories(staging, code);
    if (code) return {staging.string() + ": " + code.message()};
    SamplePainter painter;
    for (const SampleArtwork& artwork : sampleArtworks()) {
        const fs::path url = staging / (artwork.name + ".pentimo_unpacked");
        auto error = painter.paint(artwork, url);
        if (!error) error = painter.check(url, artwork.layers.size());
        if (error) errors.push_back("sample " + artwork.name + ": " + *error);
    }
    if (!errors.empty()) {
        fs::remove_all(staging, code);
        return errors;
    }
    // Only now does the new set take the old one's place.
    fs::remove_all(samples, code);
    fs::rename(staging, samples, code);
    if (code) errors.push_back(samples.string() + ": " + code.message());
    return errors;
}

} // namespace corepictures
