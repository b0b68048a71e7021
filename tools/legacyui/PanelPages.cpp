// Pages of the panels the older painting screen opens, over a painting of
// three layers: the layer panel, the colour picker, the brush list and
// editor (in a popover on a tablet, over the whole screen on a phone), and
// the floating hue/saturation and colour balance panels over a canvas.

#include "LegacyPages.h"

#include "base/DeviceTests.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brushlib/BrushLibraryServices.h"
#include "canvas/WDCanvas.h"
#include "canvas/WDCanvasStandInController.h"
#include "document/CodedClasses.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDShaderTool.h"
#include "legacy/WDBrushController.h"
#include "legacy/WDBrushesController.h"
#include "legacy/WDColorBalanceController.h"
#include "legacy/WDColorPickerController.h"
#include "legacy/WDHueSaturationController.h"
#include "legacy/WDLayerController.h"
#include "legacy/widgets/WDHueShifter.h"
#include "platform/sys/UndoManager.h"
#include "platform/sys/Value.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "screens/WDColorSlider.h"

#include <algorithm>
#include <cmath>

namespace legacyui {

namespace {

constexpr gfx::Size kPaintingSize{512, 384};

// A layer of the sample painting: a band of colour over transparency.
std::shared_ptr<WDLayer> bandLayer(const std::shared_ptr<WDPainting>& painting, std::string name,
                                   int top, int bottom, std::array<uint8_t, 3> colour) {
    auto layer = WDLayer::layer();
    layer->setPainting(painting);
    layer->setName(std::move(name));
    const int w = int(kPaintingSize.width), h = int(kPaintingSize.height);
    sys::Data pixels(size_t(w) * size_t(h) * 4, 0);
    for (int y = std::max(0, top); y < std::min(h, bottom); ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = pixels.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
            // A gentle gradient, so that the adjustments show.
            const double shade = 0.6 + 0.4 * double(x) / w;
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t(std::lround(colour[size_t(c)] * shade));
            p[3] = 255;
        }
    layer->setImageData(std::make_shared<const sys::Data>(std::move(pixels)));
    return layer;
}

// Sky, Trees and Birds, the top layer active.
std::shared_ptr<WDPainting> samplePainting() {
    WDShaderTool::sharedShader()->makeCurrent();
    registerCodedClasses();
    auto painting = WDPainting::create(kPaintingSize);
    painting->insertLayer(bandLayer(painting, "Sky", 0, 384, {90, 150, 230}), 0);
    painting->insertLayer(bandLayer(painting, "Trees", 220, 384, {40, 140, 60}), 1);
    painting->insertLayer(bandLayer(painting, "Birds", 60, 110, {60, 40, 40}), 2);
    painting->activateLayerAtIndex(2);
    painting->undoManager()->removeAllActions();
    return painting;
}

// The panel in a navigation controller: a popover from the top of the page
// on a tablet, presented over the page on a phone.
void showPanel(PageController& self, const ui::ViewControllerPtr& panel) {
    if (self.presentedViewController()) return;
    auto nav = ui::NavigationController::create(panel);
    // Shown over the whole page on a phone: nothing of the page shows through.
    nav->view()->setBackgroundColour(ui::Colour::grey(0.95));
    if (isPhoneIdiom()) {
        self.presentViewController(nav, false);
        return;
    }
    auto popover = ui::PopoverController::create(nav);
    self.keep.push_back(popover);
    popover->presentPopoverFromRect({self.view()->bounds().midX() - 22, self.top(), 44, 10},
                                    self.view(), ui::PopoverArrowDirectionUp, false);
}

Page panelPage(std::string name, std::string title,
               std::function<ui::ViewControllerPtr(PageController&)> makePanel) {
    return {name, title, [title, makePanel] {
                auto p = makePage(title);
                p->appeared = [makePanel](PageController& self) {
                    if (self.presentedViewController() || !self.keep.empty()) return;
                    // Stroke previews, as the painting screen has them.
                    installBrushLibraryServices();
                    showPanel(self, makePanel(self));
                };
                return p;
            }};
}

Page layersPage() {
    return panelPage("layers", "Layer panel", [](PageController& self) {
        auto painting = samplePainting();
        self.keep.push_back(painting);
        auto panel = std::make_shared<WDLayerController>();
        panel->setPainting(painting);
        return panel;
    });
}

Page colorPickerPage() {
    return panelPage("color-picker", "Colour picker",
                     [](PageController&) { return std::make_shared<WDColorPickerController>(); });
}

Page brushesPage() {
    return panelPage("brushes", "Brush list",
                     [](PageController&) { return std::make_shared<WDBrushesController>(); });
}

Page brushEditorPage() {
    return panelPage("brush-editor", "Brush editor", [](PageController&) {
        auto editor = std::make_shared<WDBrushController>();
        editor->setBrush(WDActiveState::sharedInstance().brush());
        return editor;
    });
}

// A canvas over the page showing the sample painting, with the panel
// floating over it and one control moved.
template <typename Panel>
Page adjustmentPage(std::string name, std::string title, std::function<void(Panel&)> move) {
    return {
        name, title, [title, move] {
            auto p = makePage(title);
            p->appeared = [move](PageController& self) {
                if (!self.keep.empty()) return;
                auto painting = samplePainting();
                const gfx::Rect b = self.view()->bounds();
                auto canvas = WDCanvas::create({0, self.top(), b.width(), b.height() - self.top()});
                self.view()->addSubview(canvas);
                auto host = std::make_shared<WDCanvasStandInController>();
                host->root = self.view();
                canvas->setController(host);
                canvas->setPainting(painting);
                canvas->scaleDocumentToFit(false);
                auto panel = std::make_shared<Panel>();
                panel->setPainting(painting);
                panel->runModalOverView(canvas);
                move(*panel);
                self.keep = {painting, canvas, host, panel};
            };
            return p;
        }};
}

void slide(ui::Control& control) {
    control.sendActionsForControlEvents(ui::ControlEventTouchDragInside);
    control.sendActionsForControlEvents(ui::ControlEventTouchUpInside);
}

} // namespace

std::vector<Page> panelPages() {
    return {layersPage(),
            colorPickerPage(),
            brushesPage(),
            brushEditorPage(),
            adjustmentPage<WDHueSaturationController>(
                "hue-saturation", "Hue and saturation panel",
                [](WDHueSaturationController& panel) {
                    panel.hueShifter_->setFloatValue(0.4f);
                    slide(*panel.hueShifter_);
                    panel.saturationSlider_->setColor(WDColor::colorWithHue(0.5, 0.8, 1, 1));
                    slide(*panel.saturationSlider_);
                }),
            adjustmentPage<WDColorBalanceController>(
                "color-balance", "Colour balance panel", [](WDColorBalanceController& panel) {
                    panel.redSlider_->setColor(
                        WDColor::cyanColor()->blendedColorWithFraction(0.8f, *WDColor::redColor()));
                    slide(*panel.redSlider_);
                })};
}

} // namespace legacyui
