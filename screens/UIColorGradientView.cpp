/*
 * Draws gradient descriptions with OpenGL ES, either into a caller's framebuffer or into the
 * view's own off-screen texture, and shows that texture over a checkerboard. drawDescription is
 * the one drawing path: it copies up to four colour and opacity stops into uniform arrays and
 * fills the whole target with one quad. The view keeps the last stops and end points in
 * description_ and redraws them into gradientFramebuffer_ when layout rebuilds it or new stops
 * arrive; renderGL then composites the result. The scope guards turn off or rebind GL state and
 * restore it on exit, because the context is shared with the painting engine.
 */
#include "screens/UIColorGradientView.h"

#include "effects/GPUImageRenderFramebuffer.h"
#include "effects/GPUImageRenderProgram.h"
#include "effects/GPUImageRenderSource.h"
#include "engine/GLQuad.h"
#include "engine/WDShader.h"
#include "engine/WDShaderTool.h"
#include "engine/shaders/ShaderSources.h"
#include "platform/gles/Context.h"
#include "platform/gles/GLError.h"
#include "platform/sys/Log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// The checkerboard behind the bar. The texts write the built-in functions
// with a "__" prefix, deleted before they are compiled.
constexpr const char* kCheckerVertexText = R"(
attribute vec4 position;
varying vec2 textureCoordinate;

void main() {
    gl_Position = position;
    textureCoordinate = (position.xy + 1.0) / 2.0;
}
)";

// Cells are counted from the texture coordinate times div (columns, rows), and a cell whose column
// plus row is odd is grey. With div (20, 3), x = 0.07 and y = 0.5 give 1 + 1 = 2, so that pixel is
// white.
constexpr const char* kCheckerFragmentText = R"(
precision mediump float;
varying vec2 textureCoordinate;
uniform vec2 div;

void main() {
    float cells = __floor(textureCoordinate.x * div.x) + __floor(textureCoordinate.y * div.y);
    if (__mod(cells, 2.0) > 0.5) {
        gl_FragColor = vec4(0.75, 0.75, 0.75, 1.0);
    } else {
        gl_FragColor = vec4(1.0, 1.0, 1.0, 1.0);
    }
}
)";

// The whole target, clip positions with texture coordinates 0..1.
constexpr QuadVertices kFullQuad{-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, 1, 1, 1};

// A capability turned off for a scope and put back as it was.
class CapabilityOff {
public:
    // Reads the current state first, so a capability that was already off is neither touched now
    // nor enabled later.
    explicit CapabilityOff(GLenum capability)
        : capability_(capability), wasOn_(glIsEnabled(capability) == GL_TRUE) {
        if (wasOn_) glDisable(capability_);
    }
    ~CapabilityOff() {
        if (wasOn_) glEnable(capability_);
    }
    CapabilityOff(const CapabilityOff&) = delete;
    CapabilityOff& operator=(const CapabilityOff&) = delete;

private:
    GLenum capability_;
    bool wasOn_;
};

// The framebuffer and viewport bound before, bound again at scope end.
class BindingRestorer {
public:
    // Saves the framebuffer and viewport at construction; the destructor binds both again after
    // any drawing done in the scope.
    BindingRestorer() {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer_);
        glGetIntegerv(GL_VIEWPORT, viewport_.data());
    }
    ~BindingRestorer() {
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(framebuffer_));
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    }
    BindingRestorer(const BindingRestorer&) = delete;
    BindingRestorer& operator=(const BindingRestorer&) = delete;

private:
    GLint framebuffer_ = 0;
    std::array<GLint, 4> viewport_{};
};

// A vertex array of its own for a scope, so that the attribute set-up of a
// quad touches nobody else's; the one bound before is bound again.
class ScratchVertexArray {
public:
    ScratchVertexArray() {
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previous_);
        glGenVertexArrays(1, &name_);
        glBindVertexArray(name_);
    }
    ~ScratchVertexArray() {
        // The previous array is bound again before the scratch one is deleted; deleting the bound
        // array would leave array 0 bound instead.
        glBindVertexArray(GLuint(previous_));
        glDeleteVertexArrays(1, &name_);
    }
    ScratchVertexArray(const ScratchVertexArray&) = delete;
    ScratchVertexArray& operator=(const ScratchVertexArray&) = delete;

private:
    GLint previous_ = 0;
    GLuint name_ = 0;
};

// How many stops of a kind are drawn: the positions, up to the program's
// four.
size_t drawnStops(size_t given, const char* kind) {
    // Seven stops given: a log line, and 4 is returned.
    if (given > GradientDescription::kMaxStops)
        sys::logf("UIColorGradientView: %zu %s stops given, only the first %zu are drawn", given,
                  kind, GradientDescription::kMaxStops);
    return std::min(given, GradientDescription::kMaxStops);
}

GLint uniform(const WDShader& program, const char* name) {
    return GLint(program.locationForUniform(name));
}

// Draws the description with the program into the target, cleared first;
// the target stays bound.
bool drawDescription(const WDShader& program, GPUImageRenderFramebuffer& target,
                     const GradientEndPoints& points, const GradientDescription& description) {
    // The loops below index the values by the count of positions, so they rely on this check.
    if (!description.isDrawable()) {
        sys::log("UIColorGradientView: a gradient without stops, or with fewer values than "
                 "positions, is not drawn");
        return false;
    }
    const size_t n = drawnStops(description.colorPositions.size(), "colour");
    const size_t m = drawnStops(description.alphaPositions.size(), "opacity");
    // Packed as two vec2s, start then end, for the endpoints uniform array.
    const std::array<GLfloat, 4> ends{float(points.start.x), float(points.start.y),
                                      float(points.end.x), float(points.end.y)};
    std::vector<GLfloat> colors, colorPositions, alphas, alphaPositions;
    for (size_t i = 0; i < n; ++i) {
        const gfx::Color& c = description.colors[i];
        colors.insert(colors.end(), {float(c.red), float(c.green), float(c.blue), float(c.alpha)});
        colorPositions.push_back(float(description.colorPositions[i]));
    }
    for (size_t i = 0; i < m; ++i) {
        alphas.push_back(float(description.alphas[i]));
        alphaPositions.push_back(float(description.alphaPositions[i]));
    }

    target.activeForRenderWithBackgroundRed(0, 0, 0, 0);
    // The program's output lands as it is, whatever blending or scissor
    // the shared context was left with.
    const CapabilityOff blend(GL_BLEND);
    const CapabilityOff scissor(GL_SCISSOR_TEST);
    program.use();
    glUniform2fv(uniform(program, "endpoints"), 2, ends.data());
    // The array uniforms receive only the drawn counts, n colours and m opacities.
    glUniform4fv(uniform(program, "colors"), GLsizei(n), colors.data());
    glUniform1fv(uniform(program, "alphas"), GLsizei(m), alphas.data());
    glUniform1fv(uniform(program, "colorPositions"), GLsizei(n), colorPositions.data());
    glUniform1fv(uniform(program, "alphaPositions"), GLsizei(m), alphaPositions.data());
    glUniform1i(uniform(program, "colorCount"), GLint(n));
    glUniform1i(uniform(program, "alphaCount"), GLint(m));
    // Declared last, so it is released first: the earlier vertex array comes back before scissor
    // and blending are restored.
    const ScratchVertexArray vertexArray;
    drawQuadVertices(kFullQuad);
    gles::checkError("UIColorGradientView draw");
    return true;
}

} // namespace

// At scale 1 the pixel size equals the point size. A 20 by 200 frame makes a vertical bar; a
// square frame does not.
UIColorGradientView::UIColorGradientView(const gfx::Rect& frame) : ui::GLView(frame) {
    setOpaque(false);
    setContentScaleFactor(1);
    vertical_ = frame.width() < frame.height();
}

UIColorGradientView::~UIColorGradientView() {
    // The GL objects go on the context they were made on.
    if (context_) context_->makeCurrent();
    gradientFramebuffer_.reset();
    bgShader_.reset();
    shader_.reset();
}

std::shared_ptr<UIColorGradientView> UIColorGradientView::create(const gfx::Rect& frame) {
    auto view = std::make_shared<UIColorGradientView>(frame);
    view->setContext(WDShaderTool::sharedShader()->context());
    return view;
}

void UIColorGradientView::setContext(std::shared_ptr<gles::Context> context) {
    // The same context keeps its programs. Any other context drops both before new ones are built,
    // so one that cannot be made current leaves the view without programs, and update and renderGL
    // then do nothing.
    if (context == context_) return;
    context_ = std::move(context);
    bgShader_.reset();
    shader_.reset();
    if (!context_) return;
    if (!context_->isCurrent()) {
        if (!context_->makeCurrent()) return;
        // This state is set only when this call had to make the context current.
        glEnable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
    }
    bgShader_ = WDShader::createWithVertexShaderStr(compilableShaderText(kCheckerVertexText),
                                                    compilableShaderText(kCheckerFragmentText),
                                                    {"position"}, {"div"});
    // If the tool has no texts under that name, shader_ stays empty and updateFramebuffer answers
    // false.
    if (const auto texts = WDShaderTool::sharedShader()->getShaderStr("gradientColor"))
        shader_ = WDShader::createWithVertex(texts->vertexStr(), texts->fragmentStr());
}

GradientEndPoints UIColorGradientView::defaultEndPoints() const {
    // In view terms, with y growing downward; updateFramebuffer flips these.
    if (vertical_) return {{0.5, 0.0}, {0.5, 1.0}};
    return {{0.0, 0.5}, {1.0, 0.5}};
}

bool UIColorGradientView::renderGradient(GPUImageRenderFramebuffer& target,
                                         const GradientDescription& description) {
    if (!description.endPoints) {
        sys::log("UIColorGradientView: a gradient rendered without end points is not drawn");
        return false;
    }
    const auto tool = WDShaderTool::sharedShader();
    // Draws on the shader tool's context, not on any view's, and the earlier framebuffer binding
    // is not put back.
    tool->makeCurrent();
    const auto program = tool->getShader("gradientColor");
    if (!program) return false;
    return drawDescription(*program, target, *description.endPoints, description);
}

bool UIColorGradientView::updateFramebuffer(GPUImageRenderFramebuffer& target,
                                            const GradientDescription& description) {
    if (!context_ || !shader_) return false;
    if (!context_->isCurrent() && !context_->makeCurrent()) return false;
    // The default vertical points (0.5, 0) and (0.5, 1) become (0.5, 1) and (0.5, 0) after the
    // flip, so position 0 lands on the target's top row.
    GradientEndPoints points = description.endPoints.value_or(defaultEndPoints());
    // View-like end points: the target's rows grow upward.
    points.start.y = 1 - points.start.y;
    points.end.y = 1 - points.end.y;
    // Unlike renderGradient, the framebuffer and viewport bound before come back when this
    // returns.
    const BindingRestorer binding;
    return drawDescription(*shader_, target, points, description);
}

void UIColorGradientView::keepStops(const GradientDescription& stops) {
    // The first stops create the kept description, with no end points.
    if (!description_) description_.emplace();
    description_->colors = stops.colors;
    description_->colorPositions = stops.colorPositions;
    description_->alphas = stops.alphas;
    description_->alphaPositions = stops.alphaPositions;
}

void UIColorGradientView::drawKept(const std::optional<GradientEndPoints>& endPoints) {
    // Without a texture yet, the stops stay kept, and layoutSubviews draws them once it has built
    // one.
    if (!gradientFramebuffer_ || !description_) return;
    GradientDescription drawn = *description_;
    // Replaces the end points for this draw only: nullopt draws with the defaults even when end
    // points were kept.
    drawn.endPoints = endPoints;
    // The result is ignored; update still asks for a redraw, which shows the checkerboard and
    // whatever the texture holds.
    updateFramebuffer(*gradientFramebuffer_, drawn);
    update();
}

void UIColorGradientView::updateGradientWithColors(const GradientDescription& stops) {
    if (stops.colors.empty()) return;
    keepStops(stops);
    drawKept(std::nullopt);
}

void UIColorGradientView::updateGradientWithEndPoints(const GradientDescription& description) {
    // End points are kept even from a description without colours, which then returns before
    // drawing; the next layout draws with them.
    if (description.endPoints) {
        if (!description_) description_.emplace();
        description_->endPoints = description.endPoints;
    }
    if (description.colors.empty()) return;
    keepStops(description);
    drawKept(description.endPoints);
}

void UIColorGradientView::update() {
    if (!context_ || !bgShader_) return;
    setNeedsDisplay();
}

void UIColorGradientView::layoutSubviews() {
    ui::GLView::layoutSubviews();
    if (!context_) return;
    if (!context_->isCurrent() && !context_->makeCurrent()) return;
    // Layout runs inside a frame's set-up: whatever target the frame has
    // bound stays bound.
    const BindingRestorer binding;
    // The old texture goes now, on this thread, with the context current.
    gradientFramebuffer_.reset();
    // A zero pixel size leaves no texture, so drawKept and renderGL skip the gradient until a
    // later layout.
    if (pixelWidth() > 0 && pixelHeight() > 0)
        gradientFramebuffer_ = GPUImageRenderFramebuffer::framebufferWithSize(
            {double(pixelWidth()), double(pixelHeight())});
    // Redraws the kept stops into the new texture, with the kept end points.
    if (description_) updateGradientWithEndPoints(*description_);
}

void UIColorGradientView::renderGL() {
    if (!context_ || !bgShader_) return;
    // A bar 205 points wide gives floor(20.5) = 20 columns, each 10.25 points wide.
    const double cols = std::floor(bounds().width() / kCellSide);
    const double rows = std::floor(bounds().height() / kCellSide);
    const CapabilityOff scissor(GL_SCISSOR_TEST);
    const CapabilityOff stencil(GL_STENCIL_TEST);
    const ScratchVertexArray vertexArray;
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);

    bgShader_->use();
    glUniform2f(uniform(*bgShader_, "div"), float(cols), float(rows));
    {
        // Blending is off for the checkerboard, so it replaces the cleared pixels outright.
        const CapabilityOff blend(GL_BLEND);
        drawQuadVertices(kFullQuad);
    }

    const auto source = GPUImageRenderSource::shareGPUImageSource();
    const auto passthrough = source ? source->programWithName("passthrough") : nullptr;
    // Without the passthrough program or a texture, only the checkerboard shows.
    if (!passthrough || !gradientFramebuffer_) return;
    glEnable(GL_BLEND);
    // ONE and ONE_MINUS_SRC_ALPHA composite the premultiplied gradient over the checkerboard.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    passthrough->use();
    // The texture goes on unit 1 and the sampler uniform points there; after the draw the texture
    // is unbound and unit 0 is made active again.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, gradientFramebuffer_->texture());
    glUniform1i(passthrough->locationOfUniform("inputImageTexture"), 1);
    drawQuadVertices(kFullQuad);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
}
