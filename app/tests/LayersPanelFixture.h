#pragma once

// The main screen with its layers panel, driven by injected touches: a
// painting of five layers of known colours, the panel opened by its
// button, rows, alerts and choices found and tapped on the screen.

#include "app/tests/ToolBarScreenFixture.h"

#include "app/PXTabMenu.h"
#include "base/WDColor.h"
#include "canvas/WDCanvas.h"
#include "document/ChangeDocument.h"
#include "document/WDAddLayer.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/sys/UndoManager.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/testing/FindView.h"

#include <cmath>
#include <string>
#include <vector>

namespace apptest {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

inline Rgba pixelOf(const gfx::Image& image, int x, int y) {
    const uint8_t* p = image.bitmap().pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

inline bool near(const Rgba& a, const Rgba& b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

using ui::testing::findView;

class LayersPanelTest : public ToolBarScreenTest {
protected:
    // The five layers' colours, bottom first. The bottom layer is opaque
    // over the whole painting; each other layer i covers the band of the
    // painting's height from (i - 1) / 4 to i / 4.
    static inline const std::vector<Rgba> kColours = {
        {204, 153, 102, 255}, {255, 0, 0, 255}, {0, 0, 255, 255},
        {128, 255, 64, 255},  {0, 255, 0, 255},
    };

    [[nodiscard]] std::shared_ptr<WDPainting> painting() const { return screen->painting(); }
    [[nodiscard]] std::shared_ptr<WDLayer> layer(size_t index) const {
        return painting()->layers().at(index);
    }
    [[nodiscard]] int32_t changes() const { return painting()->changeCount(); }
    [[nodiscard]] size_t undoSteps() const { return painting()->undoManager()->undoCount(); }

    static std::shared_ptr<WDColor> colourOf(const Rgba& c) {
        return WDColor::colorWithRed(float(c.r / 255.0), float(c.g / 255.0), float(c.b / 255.0),
                                     c.a / 255.0);
    }

    // The document rectangle of layer i's band (the bottom layer: all).
    [[nodiscard]] gfx::Rect band(size_t i) const {
        const gfx::Size size = painting()->dimensions();
        if (i == 0) return {{0, 0}, size};
        const double h = size.height / 4;
        return {0, double(i - 1) * h, size.width, h};
    }

    void makeFiveLayers() {
        auto current = painting();
        while (current->layers().size() < 5)
            changeDocument(*current, WDAddLayer::addLayerAtIndex(current->layers().size()));
        for (size_t i = 0; i < 5; ++i) {
            if (i == 0)
                layer(i)->fill(colourOf(kColours[i]));
            else
                layer(i)->fillRectWithColor(band(i), colourOf(kColours[i]));
        }
        host->advance(1);
    }

    // The screen point of a document point, through the canvas.
    [[nodiscard]] gfx::Point onScreen(gfx::Point document) const {
        const auto& canvas = screen->canvas();
        return canvas->convertPointToView(canvas->convertPointFromDocument(document), nullptr);
    }

    // The frame's pixel under a screen point.
    Rgba shownAt(gfx::Point point) {
        auto frame = host->renderFrame();
        EXPECT_TRUE(bool(frame));
        if (!frame) return {};
        const double scale = ui::Screen::main().scale();
        return pixelOf(**frame, int(point.x * scale), int(point.y * scale));
    }

    void tapAt(gfx::Point point) {
        host->tap(point);
        host->advance(0.1);
    }

    void openPanel() {
        tapOn(screen->layerBtn);
        host->advance(0.5);
        screen->view()->layoutIfNeeded();
        ASSERT_TRUE(screen->isLayersShow());
    }

    [[nodiscard]] std::shared_ptr<ui::CollectionViewCell> cellAt(int64_t row) const {
        screen->layerCollectionView->layoutIfNeeded();
        return screen->layerCollectionView->cellForItemAtIndexPath(ui::IndexPath::forItem(row));
    }
    [[nodiscard]] gfx::Point rowCentre(int64_t row) const {
        auto cell = cellAt(row);
        EXPECT_NE(cell, nullptr) << "row " << row;
        if (!cell) return {};
        return cell->convertRectToView(cell->bounds(), nullptr).center();
    }
    static gfx::Point centreOf(const ui::View& view) {
        return view.convertRectToView(view.bounds(), nullptr).center();
    }

    // One finger, by hand.
    void touch(ui::TouchPhase phase, gfx::Point at, uint64_t id = 900) {
        host->touches({{id, phase, at, host->clock().now(), ui::TouchType::Direct, 5}});
    }

    // The alert on the screen, if any.
    [[nodiscard]] static std::shared_ptr<ui::AlertView> shownAlert() {
        for (const auto& window : ui::Application::shared().windows())
            if (auto alert = findView<ui::AlertView>(window); alert && alert->isVisible())
                return alert;
        return nullptr;
    }
    void answerAlert(const std::string& title) {
        auto alert = shownAlert();
        ASSERT_NE(alert, nullptr) << "no alert for " << title;
        for (const auto& button : alert->buttons())
            if (button->currentTitle() == title) {
                tapAt(centreOf(*button));
                host->advance(ui::AlertView::kDismissDuration + 0.2);
                return;
            }
        ADD_FAILURE() << "no button " << title;
    }

    // The choices shown over the screen, if any.
    [[nodiscard]] std::shared_ptr<ui::AlertController> shownChoices() const {
        auto root = app->window->rootViewController();
        return std::dynamic_pointer_cast<ui::AlertController>(root->presentedViewController());
    }
    void choose(const std::string& title) {
        auto choices = shownChoices();
        ASSERT_NE(choices, nullptr) << "no choices for " << title;
        // Let the presentation finish: a choice made during it is refused.
        host->advance(1);
        choices->view()->layoutIfNeeded();
        for (const auto& button : choices->box()->buttons())
            if (button->currentTitle() == title) {
                tapAt(centreOf(*button));
                host->advance(1);
                return;
            }
        ADD_FAILURE() << "no choice " << title;
    }
};

} // namespace apptest
