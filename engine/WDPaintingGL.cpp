/*
 * Owns the painting's GL objects and hands them out on demand: the context and shader table taken
 * from the shared shader tool, the canvas-sized scratch textures, one reusable framebuffer, the
 * quad vertex array and the mask and wet layers. Each getter creates its object on the first call,
 * with a name of zero meaning not made yet, and returns the cached one after that. Most calls make
 * the context current before touching GL. Writes into the active paint texture attach it to the
 * reusable framebuffer and bind framebuffer 0 again when done.
 */
#include "base/Identifiers.h"
#include "canvas/PartFill.h"
#include "effects/GPUImageRenderFramebuffer.h"
#include "engine/GLQuad.h"
#include "engine/SoftwareStamps.h"
#include "engine/WDLayer.h"
#include "engine/WDLayerGL.h"
#include "engine/WDPainting.h"
#include "engine/WDShaderTool.h"
#include "engine/WDTexture.h"
#include "platform/gles/Context.h"
#include "platform/sys/Log.h"

// The canvas-sized scratch textures get their names here and their storage,
// cleared to transparent, when first asked for: an opening painting would
// otherwise fill three canvases of zeros (48 MiB at 2048 × 2048) on the main
// thread while its layers decode, for textures a stroke may never need.
void WDPainting::createScratchState() {
    makeContextCurrent();
    // Only names are generated here, and only where still zero; storedScratchTexture defines their
    // storage later. The layers and the framebuffer are made by calling their getters and dropping
    // the results.
    for (GLuint* name : {&maskPaintTexture_, &activePaintTexture_, &editScratchTexture_})
        if (*name == 0) glGenTextures(1, name);
    (void)maskLayer();
    (void)wetLayer();
    (void)reusableFramebuffer();
}

// `stored` records that storage was defined at the canvas size, so later calls return at once. If
// defining fails, 0 is returned and `stored` stays false, so the next call tries again with the
// name already generated.
GLuint WDPainting::storedScratchTexture(GLuint& name, bool& stored) {
    if (stored) return name;
    makeContextCurrent();
    if (name == 0) glGenTextures(1, &name);
    // First use can fall in the middle of a pass's set-up: the texture bound
    // on the active unit and the unpack alignment stay as the pass left them.
    GLint bound = 0, alignment = 4;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    const bool defined =
        WDShaderTool::sharedShader()->defineTexture(name, nullptr, dimensions_, false);
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    // The binding and alignment are restored before this return, so a failure still leaves the
    // pass's state as it was.
    if (!defined) return 0;
    // A GL error is only logged: the texture still counts as stored, because the definition itself
    // succeeded.
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
        sys::logf("---scratch texture error=0x%x", error);
    stored = true;
    return name;
}

// The context and the shader table are taken together on the first call. If the tool gives no
// context, `context_` stays empty and the next call asks again, fetching the shaders again too.
std::shared_ptr<gles::Context> WDPainting::context() {
    if (!context_) {
        auto tool = WDShaderTool::sharedShader();
        context_ = tool->context();
        shaders_ = tool->shaders();
    }
    return context_;
}

void WDPainting::makeContextCurrent() {
    if (auto current = context()) current->makeCurrent();
}

// An unknown shader name gives null, not an error.
std::shared_ptr<WDShader> WDPainting::getShader(const std::string& name) {
    makeContextCurrent();
    const auto found = shaders_.find(name);
    return found == shaders_.end() ? nullptr : found->second;
}

// The bytes must cover the canvas exactly: a 100 × 50 canvas needs 100 × 50 × 4 = 20000 bytes.
// Null bytes are let through and make a texture with no pixels supplied.
GLuint WDPainting::generateTexture(const sys::Data* bytes) {
    const size_t expected = size_t(pixelWidth()) * size_t(pixelHeight()) * 4;
    if (bytes && bytes->size() != expected) {
        sys::log("generateTexture: the bytes do not cover the canvas");
        return 0;
    }
    return generateTexture(bytes ? bytes->data() : nullptr);
}

GLuint WDPainting::generateTexture(const uint8_t* bytes) {
    makeContextCurrent();
    if (!bytes) sys::logDebug("generateTexture with null pixels...");
    const auto name = WDShaderTool::sharedShader()->generateTexture(bytes, dimensions_);
    // A name from the tool is returned even when glGetError then reports an error, which is only
    // logged.
    if (!name) return 0;
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
        sys::logf("---generateTexture error=0x%x", error);
    return *name;
}

GLuint WDPainting::activePaintTexture() {
    const GLuint name = storedScratchTexture(activePaintTexture_, activePaintStored_);
    // When SoftwareStamps reports that it holds this texture, it is flushed with the context
    // current before the name is returned.
    if (auto& software = SoftwareStamps::shared(); software.holds(name)) {
        makeContextCurrent();
        software.flush(name);
    }
    return name;
}

GLuint WDPainting::maskPaintTexture() {
    return storedScratchTexture(maskPaintTexture_, maskPaintStored_);
}

GLuint WDPainting::oilStrokingTexture() {
    // Unlike the scratch textures, this one gets storage at once through generateTexture with no
    // pixels; a failure leaves 0, so the next call tries again.
    if (oilStrokingTexture_ == 0)
        oilStrokingTexture_ = generateTexture(static_cast<const uint8_t*>(nullptr));
    return oilStrokingTexture_;
}

GLuint WDPainting::editScratchTexture() {
    return storedScratchTexture(editScratchTexture_, editScratchStored_);
}

// Each call frees the previous shape texture and builds a new one from PartFill's current shape
// image. The name returned belongs to `shapeTex_` and lasts until the next call or freeShapeTex; 0
// means no texture was made.
GLuint WDPainting::shapeTexture() {
    freeShapeTex();
    makeContextCurrent();
    shapeTex_ = WDTexture::alphaTextureWithImage(PartFill::part().shapeImage());
    return shapeTex_ ? shapeTex_->textureName() : 0;
}

void WDPainting::freeShapeTex() {
    if (!shapeTex_) return;
    makeContextCurrent();
    shapeTex_->freeGLResources();
    shapeTex_.reset();
}

GLuint WDPainting::reusableFramebuffer() {
    if (reusableFramebuffer_ == 0) {
        makeContextCurrent();
        glGenFramebuffers(1, &reusableFramebuffer_);
    }
    return reusableFramebuffer_;
}

GLuint WDPainting::quadVAO() {
    if (quadVAO_ == 0) {
        makeContextCurrent();
        // The quad is built only once, over the bounds as they are on the first call, with the
        // identity transform.
        makeQuadVertexArray(gfx::AffineTransform::identity(), quadVAO_, quadVBO_, bounds());
    }
    return quadVAO_;
}

const std::shared_ptr<WDLayer>& WDPainting::maskLayer() {
    if (!maskLayer_) {
        maskLayer_ = WDLayer::layer();
        maskLayer_->setPainting(self());
    }
    return maskLayer_;
}

const std::shared_ptr<WDLayer>& WDPainting::wetLayer() {
    if (!wetLayer_) {
        wetLayer_ = WDLayer::layer();
        wetLayer_->setPainting(self());
        wetLayer_->setIsWet(true);
    }
    return wetLayer_;
}

// True only when these five objects exist; the edit scratch texture and whether any storage is
// defined are not checked.
bool WDPainting::hasScratchObjects() const {
    return activePaintTexture_ != 0 && maskPaintTexture_ != 0 && maskLayer_ && wetLayer_ &&
           reusableFramebuffer_ != 0;
}

bool WDPainting::setActiveTextureData(const sys::Data* bytes, const gfx::Rect& rect, bool clear) {
    makeContextCurrent();
    auto pixels = wdgl::truncatedRect(rect);
    // A zero rectangle means the whole canvas. Otherwise the rectangle is truncated to whole
    // pixels, and it is refused if empty, outside the canvas, or larger than the bytes supplied.
    if (rect.isZero()) pixels = {0, 0, pixelWidth(), pixelHeight()};
    if (pixels.isEmpty() || pixels.x < 0 || pixels.y < 0 ||
        pixels.x + pixels.width > pixelWidth() || pixels.y + pixels.height > pixelHeight() ||
        !bytes || bytes->size() < pixels.byteCount()) {
        sys::log("setActiveTextureData: refused bytes or rectangle");
        return false;
    }
    // Clearing goes through the framebuffer path with an empty block, before the new pixels are
    // uploaded.
    if (clear) modifyActivePaintTextureWithBlock([] {}, true);
    glBindTexture(GL_TEXTURE_2D, activePaintTexture());
    // RGBA8 rows are always a multiple of 4 bytes, so an alignment of 4 adds no padding between
    // rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, pixels.x, pixels.y, pixels.width, pixels.height, GL_RGBA,
                    GL_UNSIGNED_BYTE, bytes->data());
    return true;
}

void WDPainting::modifyActivePaintTextureWithBlock(const std::function<void()>& block, bool clear) {
    makeContextCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, reusableFramebuffer());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           activePaintTexture(), 0);
    // The block runs only on a complete framebuffer, with the viewport on the whole canvas and
    // blending on; framebuffer 0 is bound again either way.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glViewport(0, 0, pixelWidth(), pixelHeight());
        if (clear) {
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glEnable(GL_BLEND);
        block();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::shared_ptr<GPUImageRenderFramebuffer> WDPainting::activePaintFramebuffer() {
    makeContextCurrent();
    // activePaintTexture defines the texture's storage and flushes any held software stamps before
    // it is wrapped.
    return GPUImageRenderFramebuffer::framebufferTextureSize(reusableFramebuffer(),
                                                             activePaintTexture(), dimensions_);
}
