#pragma once

#include "platform/gfx/Image.h"
#include "platform/sys/Error.h"
#include "platform/ui/Colour.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Forward.h"

#include <memory>
#include <optional>

namespace ui {

// What the last frame took.
struct CompositorStats {
    int recorded = 0;  // quads the tree asked for
    int drawn = 0;     // quads drawn (clips laid and lifted included)
    int copied = 0;    // of those, pictures copied pixel for pixel, not drawn
    double pixels = 0; // pixels the drawn quads reached, counted once per quad
    // The pixels drawn again (row 0 at the top): the whole target, or for
    // a partial frame only those that changed since the frame before
    // (maybe none).
    PixelBox redrawn;
    bool partial = false;
};

// Draws a view tree with GL on the current context: every view's cached
// content as a textured quad through its transform, with alpha, background,
// rounded corners, border and shadow; views that clip to their bounds clip
// their subviews through the stencil buffer (nested clips, any transform).
// A view's content is drawn (drawRect) only when marked, and uploaded only
// when it changed.
// Culling (on unless turned off) leaves out what cannot show, pixel for
// pixel the same picture: quads that later opaque quads hide (or the parts
// of them hidden along a whole side, or in their middle, as a tile hides
// most of its shadow), pictures found wholly transparent when uploaded,
// whatever lies outside the clips or the target; upright clips on whole
// pixels cut by scissor rather than stencil; an opaque GL view's picture
// landing texel for pixel, upright, at full strength and outside any stencil
// clip is copied from its framebuffer into the frame (when the frame's
// pixels have the same format) instead of drawn, as the quad would write the
// very same bytes.
class Compositor {
public:
    // Needs a current GL context (the shared one); its objects live there.
    static sys::Expected<std::unique_ptr<Compositor>> create();
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // Lays out and draws `root` as the whole picture, filling the bound
    // framebuffer (which must have a stencil buffer) of the given pixel
    // size; `scale` is pixels per point. Row 0 of the framebuffer is the
    // bottom of the picture, as for a window.
    // A caller whose framebuffer still holds, untouched, what this
    // compositor last drew into it says so with `targetHoldsLastFrame`:
    // when the frame is then found the same as the last in everything but
    // GL views' pictures whose changed pixels are known (same framebuffer,
    // size, scale, clear colour and root, the same quads alike in every
    // respect), only the pixels those changes reach are drawn again, to
    // the very values a whole frame gives them. Anything else, a whole frame.
    void render(View& root, int pixelWidth, int pixelHeight, double scale,
                const std::optional<Colour>& clearColour = Colour::clear(),
                bool targetHoldsLastFrame = false);

    void setCullingEnabled(bool on);
    [[nodiscard]] bool isCullingEnabled() const;
    [[nodiscard]] const CompositorStats& lastFrameStats() const;

    // The tree drawn into an image (top row first) the size of the view's
    // bounds times `scale`, as if the view were the root.
    sys::Expected<gfx::ImagePtr> renderToImage(View& view, double scale = 1);

private:
    struct Impl;
    explicit Compositor(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// renderToImage on the process's shared GL context, with a compositor kept
// for the purpose.
sys::Expected<gfx::ImagePtr> renderToImage(View& view, double scale = 1);

} // namespace ui
