#pragma once

#include "platform/ui/DrawList.h"
#include "platform/ui/View.h"

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ui {

// A view whose content is rendered with GL into a framebuffer texture of its
// own (with a stencil buffer), sized to its bounds times its content scale at
// every layout. renderGL() runs with that framebuffer bound and its viewport
// set whenever the view was marked with setNeedsDisplay; the compositor then
// shows the texture like any other content. Row 0 of the framebuffer is the
// bottom of the view, as GL draws.
class GLView : public View {
public:
    explicit GLView(const gfx::Rect& frame = {});
    ~GLView() override;

    [[nodiscard]] GLuint framebuffer() const;
    [[nodiscard]] GLuint texture() const;
    [[nodiscard]] int pixelWidth() const { return pixelWidth_; }
    [[nodiscard]] int pixelHeight() const { return pixelHeight_; }

    void layoutSubviews() override;
    // Binds the framebuffer (made or resized as needed) and sets the
    // viewport. Answers false when the view has no pixels or GL failed.
    bool bindFramebuffer();
    // Renders when marked; the compositor calls it with the GL context
    // current. Answers whether there is a texture to show.
    bool renderIfNeeded();
    // For content drawn into the framebuffer outside renderGL (a region that
    // presents its own frames): asks the host for a new composited frame.
    // Without a box the whole picture counts as changed; with one, only
    // those pixels of the framebuffer (row 0 at the bottom, as glScissor
    // takes them) changed.
    void framebufferContentsChanged(const std::optional<PixelBox>& changed = std::nullopt);

    // Names the framebuffer's present picture: a number no other picture of
    // any GL view has had, new at each change of its pixels.
    [[nodiscard]] uint64_t pictureGeneration() const { return generation_; }
    // The framebuffer's pixels (row 0 at the bottom) that changed from the
    // picture `generation` to the present one: empty when none did, nothing
    // when that is not known (a picture from before a resize, or too old).
    [[nodiscard]] std::optional<PixelBox> changedPixelsSince(uint64_t generation) const;

    // A view whose drawing leaves every pixel of its framebuffer opaque says
    // so, and the compositor then leaves out whatever lies under it. A
    // promise about what is drawn: a view that breaks it shows black where
    // the views under it would have shown through.
    void setContentOpaque(bool opaque) { contentOpaque_ = opaque; }
    [[nodiscard]] bool isContentOpaque() const { return contentOpaque_; }

protected:
    // Draws the view's content with GL into the bound framebuffer.
    virtual void renderGL() {}

private:
    void resizeFramebuffer();
    // A new picture in which `changed` (clipped to the framebuffer) differs.
    void notePictureChange(const PixelBox& changed);
    // A new picture unrelated to the ones before (new storage).
    void forgetPictures();

    struct Targets;
    std::unique_ptr<Targets> targets_;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    bool contentOpaque_ = false;
    // The pictures since `firstGeneration_`: each one's generation and the
    // pixels that changed to make it, the oldest dropped past a few dozen.
    uint64_t generation_ = 0;
    uint64_t firstGeneration_ = 0;
    std::vector<std::pair<uint64_t, PixelBox>> changes_;
};

} // namespace ui
