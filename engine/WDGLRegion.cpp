/*
 * Wraps the framebuffer owned by a GL view. resize lays the view out, binds it and reads back its
 * names, stencil attachment and pixel size. stencilSize queries that stencil storage, and present
 * flushes and tells the view what changed. present does nothing until resize has stored a
 * framebuffer name. freeGLResources and the destructor only clear the names and delete no GL
 * object.
 */
#include "engine/WDGLRegion.h"

#include "platform/gles/Context.h"
#include "platform/ui/GLView.h"

std::shared_ptr<WDGLRegion>
WDGLRegion::regionWithContext(const std::shared_ptr<gles::Context>& context,
                              const std::shared_ptr<ui::GLView>& layer) {
    return std::make_shared<WDGLRegion>(context, layer);
}

WDGLRegion::WDGLRegion(const std::shared_ptr<gles::Context>& context,
                       std::shared_ptr<ui::GLView> layer)
    : layer_(layer), context_(context) {
    // The context is made current at construction, so GL calls right after creation go to it.
    if (context) context->makeCurrent();
    // The view's storage is made by resize(), as a drawable's is.
}

WDGLRegion::~WDGLRegion() { freeGLResources(); }

bool WDGLRegion::resize() {
    if (auto current = context()) current->makeCurrent();
    const auto view = layer();
    if (!view) return false;
    view->layoutSubviews();
    // On a failed bind only the size is zeroed; names from an earlier resize are kept.
    if (!view->bindFramebuffer()) {
        width_ = height_ = 0;
        return false;
    }
    framebuffer_ = view->framebuffer();
    renderbuffer_ = view->texture();
    // Reads the stencil name from the framebuffer that bindFramebuffer just left bound, so this
    // query must follow the bind.
    GLint stencil = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &stencil);
    stencilBuffer_ = GLuint(stencil);
    width_ = view->pixelWidth();
    height_ = view->pixelHeight();
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

std::pair<int32_t, int32_t> WDGLRegion::stencilSize() const {
    if (stencilBuffer_ == 0) return {0, 0};
    GLint width = 0, height = 0, bits = 0;
    // Leaves this renderbuffer bound to GL_RENDERBUFFER afterwards.
    glBindRenderbuffer(GL_RENDERBUFFER, stencilBuffer_);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_STENCIL_SIZE, &bits);
    // Storage with any stencil depth other than 8 bits reports as 0 × 0.
    return bits == 8 ? std::pair{width, height} : std::pair{0, 0};
}

void WDGLRegion::present(const std::optional<ui::PixelBox>& changed) {
    // Before a successful resize, or after freeGLResources, nothing is presented.
    if (framebuffer_ == 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // The compositor samples the view's texture: make the frame's drawing
    // complete before it does.
    glFlush();
    if (const auto view = layer()) view->framebufferContentsChanged(changed);
}

void WDGLRegion::freeGLResources() {
    framebuffer_ = 0;
    renderbuffer_ = 0;
    stencilBuffer_ = 0;
}
