/*
 * Manages a GL view's offscreen targets and the history of its pictures. layoutSubviews sets the
 * pixel size. bindFramebuffer, through resizeFramebuffer, makes the texture, depth-stencil
 * renderbuffer and framebuffer at that size. renderIfNeeded renders when marked and records a
 * whole-frame change. Each change takes a process-wide new generation in changes_, so a caller
 * holding an older generation can ask for only the pixels to redraw; new storage restarts the
 * history.
 */
#include "platform/ui/GLView.h"

#include "platform/gles/GLError.h"
#include "platform/gles/UniqueName.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace ui {

namespace {
// Deleter for the renderbuffer's UniqueName.
void deleteRenderbuffer(GLuint name) { glDeleteRenderbuffers(1, &name); }

// Enough for the frames a compositor may fall behind by; a compositor
// further behind redraws everything.
constexpr size_t kKeptChanges = 64;

// The counter starts at 0 and pre-increments, so no picture gets generation 0; changedPixelsSince
// treats 0 as unknown.
uint64_t newGeneration() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}
} // namespace

struct GLView::Targets {
    gles::TextureName texture;
    gles::UniqueName<deleteRenderbuffer> stencil;
    gles::FramebufferName framebuffer;
    int width = 0;
    int height = 0;
};

// Starts the history, so pictureGeneration is never 0.
GLView::GLView(const gfx::Rect& frame) : View(frame) { forgetPictures(); }

GLView::~GLView() = default;

GLuint GLView::framebuffer() const { return targets_ ? targets_->framebuffer.get() : 0; }

GLuint GLView::texture() const { return targets_ ? targets_->texture.get() : 0; }

void GLView::layoutSubviews() {
    const double scale = contentScaleFactor();
    // Example: width 100.3 at scale 2 gives 200.6, rounded up to 201 pixels.
    pixelWidth_ = int(std::lround(std::ceil(bounds().width() * scale)));
    pixelHeight_ = int(std::lround(std::ceil(bounds().height() * scale)));
    setNeedsDisplay();
}

void GLView::framebufferContentsChanged(const std::optional<PixelBox>& changed) {
    // Without a box the change is the view's whole pixel size.
    notePictureChange(changed.value_or(PixelBox{0, 0, pixelWidth_, pixelHeight_}));
    noteVisualChange();
}

void GLView::notePictureChange(const PixelBox& changed) {
    // Changes are clipped to the existing targets' size, 0×0 when there are none.
    const int w = targets_ ? targets_->width : 0, h = targets_ ? targets_->height : 0;
    generation_ = newGeneration();
    changes_.emplace_back(generation_, changed.intersection({0, 0, w, h}));
    // Past 64 entries the oldest is dropped and firstGeneration_ moves to it; that picture stays
    // answerable, since the remaining entries hold every change after it.
    if (changes_.size() > kKeptChanges) {
        firstGeneration_ = changes_.front().first;
        changes_.erase(changes_.begin());
    }
}

void GLView::forgetPictures() {
    generation_ = newGeneration();
    firstGeneration_ = generation_;
    changes_.clear();
}

std::optional<PixelBox> GLView::changedPixelsSince(uint64_t generation) const {
    if (generation == 0) return std::nullopt;
    auto later = changes_.begin();
    // The first generation unions every entry; any other starts after its own entry. The present
    // generation thus answers an empty box, and an unknown one answers nothing.
    if (generation != firstGeneration_) {
        later = std::find_if(changes_.begin(), changes_.end(),
                             [&](const auto& change) { return change.first == generation; });
        if (later == changes_.end()) return std::nullopt;
        ++later;
    }
    PixelBox changed;
    for (; later != changes_.end(); ++later)
        changed = changed.unionWith(later->second);
    return changed;
}

void GLView::resizeFramebuffer() {
    // Same size: targets and history are kept.
    if (targets_ && targets_->width == pixelWidth_ && targets_->height == pixelHeight_) return;
    targets_.reset();
    // The history is forgotten even when making the new targets fails below.
    forgetPictures();
    if (pixelWidth_ <= 0 || pixelHeight_ <= 0) return;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Too large for a texture: no targets, so bindFramebuffer answers false.
    if (pixelWidth_ > maxSize || pixelHeight_ > maxSize) return;
    auto t = std::make_unique<Targets>();
    t->width = pixelWidth_;
    t->height = pixelHeight_;
    GLuint name = 0;
    glGenTextures(1, &name);
    t->texture.reset(name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Storage only; contents are undefined until drawn.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixelWidth_, pixelHeight_, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &name);
    t->stencil.reset(name);
    glBindRenderbuffer(GL_RENDERBUFFER, name);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, pixelWidth_, pixelHeight_);
    glGenFramebuffers(1, &name);
    t->framebuffer.reset(name);
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->texture.get(),
                           0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              t->stencil.get());
    // On failure t is destroyed here, freeing its GL names, and targets_ stays empty.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        gles::checkError("GLView framebuffer");
        return;
    }
    targets_ = std::move(t);
}

bool GLView::bindFramebuffer() {
    resizeFramebuffer();
    if (!targets_) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, targets_->framebuffer.get());
    glViewport(0, 0, targets_->width, targets_->height);
    return true;
}

bool GLView::renderIfNeeded() {
    // A view never laid out gets its pixel size first.
    if (pixelWidth_ == 0 && pixelHeight_ == 0) layoutSubviews();
    // Unmarked: answers whether an earlier texture exists.
    if (!needsDisplay()) return targets_ != nullptr;
    if (!bindFramebuffer()) return false;
    markDisplayed();
    renderGL();
    gles::checkError("GLView::renderGL");
    // Each render counts as a change of the whole frame.
    notePictureChange({0, 0, pixelWidth_, pixelHeight_});
    return true;
}

} // namespace ui
