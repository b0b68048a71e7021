#pragma once

// The saturation and brightness square of the colour pickers: for one hue,
// saturation runs from 0 at the left to 1 at the right and brightness from
// 0 at the bottom to 1 at the top, drawn with the painting engine's
// "colorPicker" program on the shared GL context. Touches move a small
// indicator and set saturation and brightness; the owner listens to touch
// down, drag inside and drag outside (mask 13) and reads getColor(). The
// hue comes from outside through setHue() or setColor().
//
// The control draws into a GL surface of its own (a child view under the
// inset frame and the indicator) at content scale 1. Made with create(),
// which answers none when there is no shared context to draw with.

#include "platform/ui/Control.h"

#include <GLES3/gl3.h>

#include <functional>
#include <memory>

class WDColor;
class WDColorIndicator;
class WDInsetView;
class WDShader;
namespace gles {
class Context;
}
namespace ui {
class GLView;
}

class WDColorSquare : public ui::Control {
public:
    // The area that maps to saturation and brightness leaves this much on
    // every side.
    static constexpr double kTrackInset = 5;
    static constexpr double kIndicatorSide = 24;
    static constexpr double kIndicatorDuration = 0.1;

    // Where the square's context comes from: the shader tool's shared
    // context unless replaced (tests replace it to run without one).
    using ContextSource = std::function<std::shared_ptr<gles::Context>()>;
    static void setContextSource(ContextSource source);

    WDColorSquare(const gfx::Rect& frame, std::shared_ptr<gles::Context> context);
    ~WDColorSquare() override;
    // None when the context is missing or cannot be made current.
    static std::shared_ptr<WDColorSquare> create(const gfx::Rect& frame);

    [[nodiscard]] const std::shared_ptr<WDColor>& color() const { return color_; }
    // Takes hue, saturation and brightness, moves the indicator and, when
    // the hue changed, redraws once at the end of this run-loop turn.
    void setColor(std::shared_ptr<WDColor> color);
    [[nodiscard]] float hue() const { return hue_; }
    // setColor() with this hue, the present saturation and brightness, alpha 1.
    void setHue(float hue);
    [[nodiscard]] float saturation() const { return saturation_; }
    [[nodiscard]] float brightness() const { return brightness_; }
    // Hue, saturation and brightness with alpha 1.
    [[nodiscard]] std::shared_ptr<WDColor> getColor() const;
    [[nodiscard]] const std::shared_ptr<gles::Context>& context() const { return context_; }

    [[nodiscard]] gfx::Rect trackRect() const;
    [[nodiscard]] gfx::Point indicatorPosition() const;
    [[nodiscard]] const std::shared_ptr<WDColorIndicator>& indicator() const { return indicator_; }
    [[nodiscard]] const std::shared_ptr<ui::GLView>& surface() const { return surface_; }
    // How often the square was drawn.
    [[nodiscard]] int drawCount() const { return drawCount_; }

    // Draws the square now into its surface.
    void drawView();

    void layoutSubviews() override;
    bool beginTrackingWithTouch(const ui::Touch& touch, const ui::Event* event) override;
    bool continueTrackingWithTouch(const ui::Touch& touch, const ui::Event* event) override;

private:
    void takeValueFrom(const ui::Touch& touch);
    void placeIndicator();
    // Draws into the bound framebuffer of the surface.
    void render();
    void redrawAtEndOfTurn();

    std::shared_ptr<gles::Context> context_;
    std::shared_ptr<ui::GLView> surface_;
    std::shared_ptr<WDInsetView> insetView_;
    std::shared_ptr<WDColorIndicator> indicator_;
    std::shared_ptr<WDColor> color_;
    std::shared_ptr<WDShader> colorShader_;
    float hue_ = 1, saturation_ = 1, brightness_ = 1;
    GLuint quadVAO_ = 0, quadVBO_ = 0;
    int drawCount_ = 0;
};
