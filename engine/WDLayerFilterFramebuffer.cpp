/*
 * Makes framebuffer wrappers in two ways. One only records a framebuffer, texture and size that it
 * does not own. The other allocates a new texture and framebuffer of the source's size, copies the
 * source's pixels into that texture and owns both. The destructor frees GL objects only for owned
 * wrappers, and it goes through helpers that delete on the shared context's thread.
 */
#include "engine/WDLayerFilterFramebuffer.h"

#include "engine/WDLayerGL.h"

std::shared_ptr<WDLayerFilterFramebuffer>
WDLayerFilterFramebuffer::framebuffer(GLuint framebuffer, GLuint texture, const gfx::Size& size) {
    std::shared_ptr<WDLayerFilterFramebuffer> wrapper(new WDLayerFilterFramebuffer());
    wrapper->framebuffer_ = framebuffer;
    wrapper->texture_ = texture;
    wrapper->size_ = size;
    return wrapper;
}

std::shared_ptr<WDLayerFilterFramebuffer>
WDLayerFilterFramebuffer::copyFramebuffer(const WDLayerFilterFramebuffer& source) {
    std::shared_ptr<WDLayerFilterFramebuffer> copy(new WDLayerFilterFramebuffer());
    copy->size_ = source.size_;
    // Marks the copy as owning, so that its destructor deletes the texture and framebuffer made
    // below.
    copy->owned_ = true;
    const int width = int(source.size_.width), height = int(source.size_.height);
    glGenTextures(1, &copy->texture_);
    glBindTexture(GL_TEXTURE_2D, copy->texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // A null data pointer allocates width × height RGBA storage without uploading any pixels.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &copy->framebuffer_);
    // When the source has no framebuffer or texture, or its attachment is incomplete, no pixels
    // are copied and the new storage is left as allocated.
    if (source.framebuffer_ != 0 && source.texture_ != 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, source.framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, source.texture_,
                               0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // The new texture becomes the colour attachment of its own framebuffer, so passes can render
    // into it, and framebuffer 0 is bound on return.
    glBindFramebuffer(GL_FRAMEBUFFER, copy->framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, copy->texture_, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return copy;
}

WDLayerFilterFramebuffer::~WDLayerFilterFramebuffer() {
    // Wrapped names belong to someone else and are left alone.
    if (!owned_) return;
    wdgl::deleteTexture(texture_);
    wdgl::deleteFramebuffer(framebuffer_);
}
