#pragma once

// Colour controls placed in a plain root view on the test clock, touched
// through a dispatcher, with every value event they send counted.

#include "base/WDColor.h"
#include "platform/ui/Control.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "screens/ColorValueEvents.h"

#include <array>
#include <memory>
#include <vector>

namespace colourtest {

class ColourControlTest : public ui::testing::LoopFixture {
protected:
    void SetUp() override {
        LoopFixture::SetUp();
        root = ui::View::create({0, 0, 600, 400});
        dispatcher = std::make_unique<ui::TouchDispatcher>(root);
    }
    void TearDown() override {
        dispatcher.reset();
        root.reset();
        LoopFixture::TearDown();
    }
    // Adds the control and counts the value events it sends.
    template <class T> std::shared_ptr<T> place(std::shared_ptr<T> control) {
        root->addSubview(control);
        control->addTarget(
            "count", [this](ui::Control&, const ui::Event*) { ++valueEvents; }, kColorValueEvents);
        return control;
    }
    // A touch that begins at the first point (root coordinates), moves
    // through the others and lifts at the last.
    void drag(const std::vector<gfx::Point>& points, uint64_t id = 1) {
        touch(*dispatcher, id, ui::TouchPhase::Began, points.front());
        for (size_t i = 1; i < points.size(); ++i) {
            advance(0.02);
            touch(*dispatcher, id, ui::TouchPhase::Moved, points[i]);
        }
        advance(0.02);
        touch(*dispatcher, id, ui::TouchPhase::Ended, points.back());
    }
    static std::array<int, 4> pixelOf(const gfx::Image& image, int x, int y) {
        const uint8_t* p = image.bitmap().pixel(x, y);
        return {p[0], p[1], p[2], p[3]};
    }

    ui::ViewPtr root;
    std::unique_ptr<ui::TouchDispatcher> dispatcher;
    int valueEvents = 0;
};

} // namespace colourtest
