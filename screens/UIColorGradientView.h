#pragma once

// The gradient bar of the gradient tool's stop editor, and the renderer
// that draws a gradient into any framebuffer.
//
// As a view it shows the last description it was given over a grey and
// white checkerboard of cells about 10 points square: the gradient is drawn
// into an off-screen texture of the view's pixel size, then composited over
// the checkerboard whenever the view is shown. The view draws at content
// scale 1 on the painting engine's shared context; its framebuffer's row 0
// is its bottom, so a bar drawn with its default end points has position 0
// at its top (vertical) or left end.
//
// As a class it renders a description into a target with the engine's
// "gradientColor" program: every pixel is projected onto the line from the
// start to the end point, colour and opacity are interpolated separately
// and multiplied, so opaque colour stops give premultiplied RGBA whose alpha
// is the opacity. At most four stops of each kind are drawn (more are
// logged); a description without stops, or with fewer values than
// positions, draws nothing.
//
// Main thread only.

#include "platform/ui/GLView.h"
#include "screens/GradientDescription.h"

#include <memory>
#include <optional>

class GPUImageRenderFramebuffer;
class WDShader;
namespace gles {
class Context;
}

class UIColorGradientView : public ui::GLView {
public:
    // The cells of the checkerboard are about this many points square.
    static constexpr double kCellSide = 10;

    // Vertical when the frame is taller than wide; draws with the shader
    // tool's shared context.
    explicit UIColorGradientView(const gfx::Rect& frame);
    ~UIColorGradientView() override;
    static std::shared_ptr<UIColorGradientView> create(const gfx::Rect& frame);

    // Draws into the target with the shared program; the end points, which
    // must be given, are the target's texture coordinates as they stand
    // (y grows with the target's rows). The target stays bound. Answers
    // whether anything was drawn.
    static bool renderGradient(GPUImageRenderFramebuffer& target,
                               const GradientDescription& description);

    // Draws into the target with this view's own program. The end points
    // are view-like (y grows downward) and are flipped; without them the
    // bar's defaults are used: top to bottom when vertical, else left to
    // right. Nothing without a context or a program.
    bool updateFramebuffer(GPUImageRenderFramebuffer& target,
                           const GradientDescription& description);

    // The stop editor's entry: a description without colours changes
    // nothing; otherwise its stops are kept and drawn with the default end
    // points, and the view shows them.
    void updateGradientWithColors(const GradientDescription& stops);
    // As above, but end points given with the description are kept too, and
    // drawn with.
    void updateGradientWithEndPoints(const GradientDescription& description);
    // Asks for the checkerboard and the gradient to be shown again.
    void update();

    [[nodiscard]] bool vertical() const { return vertical_; }
    void setVertical(bool vertical) { vertical_ = vertical; }
    [[nodiscard]] const std::shared_ptr<gles::Context>& context() const { return context_; }
    // Takes a new context and builds both programs on it.
    void setContext(std::shared_ptr<gles::Context> context);

    // What the view shows: the last stops and end points it was given.
    [[nodiscard]] const std::optional<GradientDescription>& description() const {
        return description_;
    }
    [[nodiscard]] const std::shared_ptr<GPUImageRenderFramebuffer>& gradientFramebuffer() const {
        return gradientFramebuffer_;
    }
    [[nodiscard]] bool hasPrograms() const { return bgShader_ && shader_; }

    // Rebuilds the off-screen texture at the new size and redraws the kept
    // description into it.
    void layoutSubviews() override;

protected:
    void renderGL() override;

private:
    // The bar's own end points for a description without any.
    [[nodiscard]] GradientEndPoints defaultEndPoints() const;
    // Keeps the stops (not the end points) of a description.
    void keepStops(const GradientDescription& stops);
    // Draws the kept stops into the off-screen texture, when there is one,
    // and shows them.
    void drawKept(const std::optional<GradientEndPoints>& endPoints);

    bool vertical_ = false;
    std::shared_ptr<gles::Context> context_;
    std::shared_ptr<WDShader> bgShader_;
    std::shared_ptr<WDShader> shader_;
    std::shared_ptr<GPUImageRenderFramebuffer> gradientFramebuffer_;
    std::optional<GradientDescription> description_;
};
