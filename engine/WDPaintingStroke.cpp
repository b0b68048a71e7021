// The stroke renderer: one piece of a stroke laid into the live texture of
// its medium, textures and images drawn through a quad into the active paint
// texture, and the painting's stroke statistics.

#include "engine/WDPainting.h"

#include "base/Quad.h"
#include "base/WDColor.h"
#include "brush/WDActiveState.h"
#include "brush/WDBrush.h"
#include "brush/WDRandom.h"
#include "engine/BrushUniforms.h"
#include "engine/PXOilSegment.h"
#include "engine/SoftwareStamps.h"
#include "engine/WDLayer.h"
#include "engine/WDPaintingNotifications.h"
#include "engine/WDPathLaying.h"
#include "engine/WDShader.h"
#include "engine/WDTexture.h"
#include "geometry/WDPath.h"
#include "platform/sys/Log.h"

#include <cmath>

namespace {

// True for five brush type codes; paintStroke posts WDShapeStrokeAddedNotification with the path
// for these and draws nothing.
bool isOutlineTool(int32_t type) {
    return type == 2040 || type == 2021 || type == 2060 || type == 2003 || type == 2004;
}

// Falls back to 1 when there is no active brush or it has no alpha property.
float activeBrushAlpha() {
    const auto brush = WDActiveState::sharedInstance().brush();
    return brush && brush->alphaProperty() ? brush->alphaProperty()->value() : 1.0f;
}

// Black is used when the active state holds no paint colour.
std::shared_ptr<WDColor> activePaintColor() {
    const auto& color = WDActiveState::sharedInstance().paintColor();
    return color ? color : WDColor::blackColor();
}

} // namespace

// A zero rectangle counts as nothing: a zero rectangle and (10,10,5,5) give (10,10,5,5), and two
// zero rectangles give the second.
gfx::Rect WDPainting::unionRectIgnoringZero(const gfx::Rect& a, const gfx::Rect& b) {
    if (a.isZero()) return b;
    if (b.isZero()) return a;
    return a.unionWith(b);
}

// A framebuffer must already be bound. On an incomplete status the function logs and returns
// false, without setting the viewport or clearing. The viewport uses the truncated size in points,
// so a width of 1023.7 gives 1023.
bool WDPainting::attachTexture(GLuint texture, bool clear) {
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        sys::logf("Incomplete framebuffer status=0x%x", status);
        return false;
    }
    glViewport(0, 0, GLsizei(std::trunc(width())), GLsizei(std::trunc(height())));
    if (clear) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    return true;
}

// Puts back the stored active layer, if there is one, that the wet branch may have replaced.
void WDPainting::leaveWetMode() {
    isWet_ = false;
    if (storeActiveLayer_) setActiveLayer(storeActiveLayer_);
}

// The first matching branch draws the piece; every path that does not return early posts
// WDStrokeAddedNotification with the resulting rectangle. The two middle branches test the active
// state's brush type, not the path's.
gfx::Rect WDPainting::paintStroke(const std::shared_ptr<WDPath>& path, WDRandom& randomizer,
                                  bool clear) {
    if (!path) return {};
    // Kept before branching; the colour-brush test further down reads the brush through it.
    activePath_ = path;
    isStamp_ = false;
    strokeLaidItsColours_ = false;
    makeContextCurrent();
    // Made before any set-up binds its units: a texture made later would be
    // bound over whatever the active unit holds. Plain stamps the processor
    // holds from the last piece stay held: the next piece draws on them.
    (void)liveTextureKeepingHeldStamps();
    (void)maskPaintTexture();
    // Stamps blend over the live texture; the compositor sharing the context
    // may have left blending off.
    glEnable(GL_BLEND);
    // Bound once for every branch; each branch attaches its own target, and this binding is
    // released at the end.
    glBindFramebuffer(GL_FRAMEBUFFER, reusableFramebuffer());

    const auto brush = path->brush();
    const int32_t type = brush ? brush->brushType() : 0;
    const auto activeBrush = WDActiveState::sharedInstance().brush();
    const int32_t activeType = activeBrush ? activeBrush->brushType() : 0;
    gfx::Rect r;
    bool tapStamp = false;

    if (!brush) {
        // A piece without a brush draws nothing but still reports.
    } else if (path->nodes()->size() == 1 && !brush->tapStamps().empty()) {
        tapStamp = true;
        isStamp_ = true;
        if (attachTexture(activePaintTexture(), clear)) {
            configureBrushStamp(brush);
            r = path->paint(randomizer);
        }
    } else if (brush->isWetBrush()) {
        // Only non-ShuiCai wet brushes set isWet_ and switch to the wet layer; ShuiCai restores
        // the stored layer instead.
        isWet_ = !brush->isShuiCaiBrush();
        if (brush->isShuiCaiBrush()) {
            if (storeActiveLayer_) setActiveLayer(storeActiveLayer_);
        } else {
            setActiveLayer(wetLayer());
        }
        // Two passes: the colour pass goes into the mask paint texture, then the wet pass into the
        // active paint texture. clear applies to both, and the rectangle is their union.
        if (attachTexture(maskPaintTexture(), clear)) {
            configureColorBrush(brush);
            const gfx::Rect r1 = path->paint(randomizer);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                   activePaintTexture(), 0);
            if (clear) {
                glClearColor(0, 0, 0, 0);
                glClear(GL_COLOR_BUFFER_BIT);
            }
            configureColorWetBrush(brush);
            const gfx::Rect r2 = path->wetPaint(randomizer);
            r = unionRectIgnoringZero(r1, r2);
        }
        if (isWet_) {
            const auto& wet = wetLayer();
            // The wet layer's rectangle only grows, taking the integral of what it held joined
            // with this piece.
            wet->setWetRect(unionRectIgnoringZero(r, wet->wetRect().integral()));
        }
    } else if (brush->isPencil()) {
        leaveWetMode();
        if (attachTexture(activePaintTexture(), clear)) {
            configureGrainPencilBrush(brush);
            if (const auto shader = getShader("grainPencil"))
                r = path->paintGrainPencil(randomizer, *shader, {width(), height()});
        }
    } else if (brush->smudge()) {
        leaveWetMode();
        // The active paint texture holds the layer's copy that the smudge
        // pushes around: nothing here clears it.
        r = strokeSmudgeByReadMerge(path, randomizer);
        // Type 60 also lays a smear colour whose alpha is scaled by the active brush (0.8 × 0.5
        // gives 0.4). Its rectangle replaces the smudge's rather than joining it.
        if (type == 60) {
            const auto color = activePaintColor();
            const auto smear = WDColor::colorWithRed(color->red(), color->green(), color->blue(),
                                                     color->alpha() * activeBrushAlpha());
            configureSmearBrushWithColor(brush, *smear);
            glBindFramebuffer(GL_FRAMEBUFFER, reusableFramebuffer());
            attachTexture(activePaintTexture(), false);
            r = path->paint(randomizer);
        }
    } else if (brush->isOilBrush()) {
        leaveWetMode();
        // The mask paint texture is cleared only on the first piece; smudgeOilPaint receives clear
        // as well.
        if (clear) attachTexture(maskPaintTexture(), true);
        r = smudgeOilPaint(path, randomizer, clear);
    } else if (activeType == 50) {
        leaveWetMode();
        strokeLaidItsColours_ = true;
        attachTexture(activePaintTexture(), clear);
        configureScrapBrush(brush);
        r = path->paint(randomizer);
    } else if (activeType == 51) {
        leaveWetMode();
        strokeLaidItsColours_ = true;
        attachTexture(activePaintTexture(), clear);
        const auto paint = activePaintColor();
        const auto& oil = WDActiveState::sharedInstance().oilColor();
        std::optional<StrokeRGBA> oilRGBA;
        if (oil) oilRGBA = StrokeRGBA{oil->red(), oil->green(), oil->blue(), float(oil->alpha())};
        const StrokeRGBA c =
            dipColor({paint->red(), paint->green(), paint->blue(), float(paint->alpha())}, oilRGBA,
                     activeBrushAlpha());
        configureBrushWithColor(brush, *WDColor::colorWithRed(c[0], c[1], c[2], c[3]));
        r = path->paint(randomizer);
    } else if (type == 2011 || type == 2010) {
        leaveWetMode();
        // The first piece clears the active paint texture and starts a new PXOilSegment; the oil
        // stroking texture is cleared for every piece.
        if (clear) {
            attachTexture(activePaintTexture(), true);
            oilSegment_ = std::make_shared<PXOilSegment>();
        }
        attachTexture(oilStrokingTexture(), true);
        r = oilStroke(path, randomizer);
    } else if (type == 2002 || type == 2020) {
        leaveWetMode();
    } else if (isOutlineTool(type)) {
        leaveWetMode();
        // Returns an empty rectangle straight away, skipping both the area step and
        // WDStrokeAddedNotification.
        if (clear) attachTexture(activePaintTexture(), true);
        post(WDShapeStrokeAddedNotification,
             sys::Dictionary{{"rect", boxedRect({})}, {"path", sys::Value(path)}});
        return {};
    } else if (activePath_->brush() && activePath_->brush()->isColorBrush()) {
        // Colour brushes draw nothing here.
    } else {
        leaveWetMode();
        // Held stamps reach GL before a clear would wipe what they cover
        // outside the stroke's pieces.
        if (attachTexture(clear ? activePaintTexture() : liveTextureKeepingHeldStamps(), clear)) {
            // The noise pass must lay the same stamps: the remainder is taken back to its value
            // before the plain pass, then set to where the plain pass ended. If it starts at 0.3
            // and the plain pass ends at 0.7, both passes start at 0.3 and the path keeps 0.7.
            const float s0 = path->remainder();
            configureBrush(brush);
            r = paintPlainStamps(*path, randomizer, clear);
            if (brush->isNoiseBrush()) {
                // GL draws the noise over the plain stamps.
                (void)activePaintTexture();
                const float s1 = path->remainder();
                path->setRemainder(s0);
                configureColorNoiseBrush(brush);
                const gfx::Rect r2 = path->paint(randomizer);
                path->setRemainder(s1);
                r = unionRectIgnoringZero(r, r2.integral());
            }
        }
    }

    // The active area is applied to every result except tap stamps and smudge brushes.
    if (!tapStamp && activeArea_ && activeArea_->visible() && !(brush && brush->smudge()))
        r = applyAreaForTexture(activePaintTexture(), r);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    post(WDStrokeAddedNotification, sys::Dictionary{{"rect", boxedRect(r)}});
    return r;
}

// The processor path is taken only when there is a plain stamp texture it can sample, the pixel
// size equals the size in points, and the processor is available; otherwise GL draws the stamps.
gfx::Rect WDPainting::paintPlainStamps(WDPath& path, WDRandom& randomizer, bool clear) {
    // With GL on the processor, the plain stamp program is drawn here, on
    // several threads, into the live texture's rectangle; the result is the
    // renderer's own within one step of 255.
    auto& software = SoftwareStamps::shared();
    if (plainStampTexture_ && SoftwareStamps::canSample(*plainStampTexture_) &&
        float(pixelWidth()) == width() && float(pixelHeight()) == height() &&
        software.available()) {
        const WDPathLaying::SoftwareDraw job{plainStampTexture_,
                                             liveTextureKeepingHeldStamps(),
                                             pixelWidth(),
                                             pixelHeight(),
                                             clear,
                                             true};
        return WDPathLaying::paintPiece(path, randomizer, &job);
    }
    // GL draws the stamps, over any the processor still holds.
    (void)activePaintTexture();
    return path.paint(randomizer);
}

// Each piece gets the active state's current brush and colour, and action 1 when that brush's tool
// type is 1. Only the first non-null path receives clear, because null paths skip the loop body
// before first is reset.
gfx::Rect WDPainting::paintStrokes(const std::vector<std::shared_ptr<WDPath>>& paths,
                                   WDRandom& randomizer, bool clear) {
    gfx::Rect r;
    auto& state = WDActiveState::sharedInstance();
    bool first = true;
    for (const auto& path : paths) {
        if (!path) continue;
        const auto brush = state.curBrush();
        path->setBrush(brush);
        path->setColor(state.paintColor());
        path->setAction(brush && brush->toolType() == 1 ? 1 : 0);
        r = unionRectIgnoringZero(r, paintStroke(path, randomizer, first ? clear : false));
        first = false;
    }
    return r;
}

// The result starts as the quad's bounding rectangle and only the area step may change it. Each
// vertex is five floats: position, texture coordinate, then the alpha as attribute 2.
gfx::Rect WDPainting::drawTexture(GLuint texture, const Quad& quad, float alpha, bool clear) {
    gfx::Rect r = quadBoundingRect(quad);
    modifyActivePaintTextureWithBlock(
        [&] {
            const auto shader = getShader("drawImage");
            if (!shader) return;
            shader->use();
            // Spans the canvas size in points, so the quad's corners are given in canvas
            // coordinates.
            const GLMatrix matrix = orthoMatrix(0, width(), 0, height(), -1, 1);
            glUniformMatrix4fv(GLint(shader->locationForUniform("modelViewProjectionMatrix")), 1,
                               GL_FALSE, matrix.data());
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, texture);
            glUniform1i(GLint(shader->locationForUniform("texture")), 0);
            // Strip order: points 1, 2, 4, 3 of the quad.
            const auto& c = quad.corners;
            const float vertices[20] = {float(c[0].x), float(c[0].y), 0, 0, alpha,
                                        float(c[1].x), float(c[1].y), 1, 0, alpha,
                                        float(c[3].x), float(c[3].y), 0, 1, alpha,
                                        float(c[2].x), float(c[2].y), 1, 1, alpha};
            GLuint buffer = 0;
            glGenBuffers(1, &buffer);
            glBindBuffer(GL_ARRAY_BUFFER, buffer);
            glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STREAM_DRAW);
            constexpr GLsizei stride = 5 * sizeof(float);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(2 * sizeof(float)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(4 * sizeof(float)));
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glDeleteBuffers(1, &buffer);
        },
        clear);
    // The area is applied whenever one is visible, even though the draw itself runs inside
    // modifyActivePaintTextureWithBlock.
    if (activeArea_ && activeArea_->visible()) r = applyAreaForTexture(activePaintTexture(), r);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return r;
}

gfx::Rect WDPainting::drawImage(const gfx::ImagePtr& image, const Quad& quad, float alpha,
                                bool clear) {
    // Returns an empty rectangle when no texture can be made from the image, without drawing.
    makeContextCurrent();
    auto texture = WDTexture::textureWithImage(image);
    if (!texture) return {};
    return drawTexture(texture->textureName(), quad, alpha, clear);
}

// The registered undo calls forgetStroke, which in turn registers recordStroke, so undo and redo
// alternate between the two. The brush is taken out of undoneBrushes_ by identity.
void WDPainting::recordStroke(const std::shared_ptr<WDPath>& path) {
    if (!path) return;
    registerUndo([path](WDPainting& painting) { painting.forgetStroke(path); });
    if (const auto brush = path->brush()) {
        brushes_->add(brush);
        std::erase_if(undoneBrushes_, [&](const sys::Value& v) { return v.object() == brush; });
    }
    if (path->color()) colors_->add(path->color());
    ++strokeCount_;
}

// The brush goes into undoneBrushes_ only when brushes_ no longer contains it after the removal.
// The stroke count never goes below zero.
void WDPainting::forgetStroke(const std::shared_ptr<WDPath>& path) {
    if (!path) return;
    registerUndo([path](WDPainting& painting) { painting.recordStroke(path); });
    if (const auto brush = path->brush()) {
        brushes_->remove(*brush);
        if (!brushes_->contains(*brush)) undoneBrushes_.push_back(sys::Value(brush));
    }
    if (path->color()) colors_->remove(*path->color());
    if (strokeCount_ > 0) --strokeCount_;
}
