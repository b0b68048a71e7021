#include "platform/ui/Compositor.h"

#include "platform/gfx/Blur.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"
#include "platform/gles/Context.h"
#include "platform/gles/GLError.h"
#include "platform/gles/Program.h"
#include "platform/gles/UniqueName.h"
#include "platform/sys/Log.h"
#include "platform/ui/DrawHoles.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/DrawListChanges.h"
#include "platform/ui/GLView.h"
#include "platform/ui/SharedShadows.h"
#include "platform/ui/View.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace ui {

namespace {

// Every quad is the unit square mapped by u_matrix to clip space; v_local is
// the point inside the shape's rectangle, in points. Rounded rectangles are
// measured with a signed distance so corners and borders are smooth.
constexpr const char* kVertexShader = R"(
in vec2 a_position;
uniform mat3 u_matrix;
uniform vec2 u_size;
#if defined(PLAIN_COPY)
uniform bool u_flipY;
#endif
out vec2 v_local;
out vec2 v_uv;
void main() {
#if defined(PLAIN_COPY)
    v_uv = u_flipY ? vec2(a_position.x, 1.0 - a_position.y) : a_position;
#else
    v_uv = a_position;
#endif
    v_local = a_position * u_size;
    vec3 p = u_matrix * vec3(a_position, 1.0);
    gl_Position = vec4(p.xy, 0.0, 1.0);
}
)";

// Compiled three times: in general, and for the two quads most pixels go
// through (an unrounded colour, an unclipped texture) without the branches,
// which a software rasteriser pays for on every pixel. Each plain form
// computes exactly what the general one does for such a quad.
constexpr const char* kFragmentVersion = "#version 300 es\n";
constexpr const char* kPlainFill = "#define PLAIN_FILL 1\n";
constexpr const char* kPlainTexture = "#define PLAIN_TEXTURE 1\n";
// A picture at full strength with each texel on a pixel: the texel itself,
// turned upside down (for a GL view) where the corners are, not per pixel.
constexpr const char* kPlainCopy = "#define PLAIN_COPY 1\n";
constexpr const char* kFragmentShader = R"(
precision highp float;
in vec2 v_local;
in vec2 v_uv;
uniform vec2 u_size;
uniform float u_radius;
uniform float u_pixels;     // pixels per point, for edge smoothing
uniform int u_mode;         // 0 fill, 1 texture, 2 border, 3 stencil shape
uniform vec4 u_colour;      // premultiplied
uniform float u_alpha;
uniform float u_border;
uniform bool u_roundClip;
uniform bool u_flipY;
uniform sampler2D u_texture;
out vec4 fragColour;

float roundedRect(vec2 p, vec2 size, float r) {
    vec2 half_ = size * 0.5;
    r = min(r, min(half_.x, half_.y));
    vec2 q = abs(p - half_) - (half_ - vec2(r));
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

float coverage(float d) { return clamp(0.5 - d * u_pixels, 0.0, 1.0); }

void main() {
#if defined(PLAIN_FILL)
    fragColour = u_colour * (1.0 * u_alpha);
#elif defined(PLAIN_COPY)
    fragColour = texture(u_texture, v_uv);
#elif defined(PLAIN_TEXTURE)
    vec2 uv = u_flipY ? vec2(v_uv.x, 1.0 - v_uv.y) : v_uv;
    fragColour = texture(u_texture, uv) * (1.0 * u_alpha);
#else
    float outer = u_radius > 0.0 ? coverage(roundedRect(v_local, u_size, u_radius)) : 1.0;
    if (u_mode == 0) {
        fragColour = u_colour * (outer * u_alpha);
    } else if (u_mode == 1) {
        vec2 uv = u_flipY ? vec2(v_uv.x, 1.0 - v_uv.y) : v_uv;
        float cover = u_roundClip ? outer : 1.0;
        fragColour = texture(u_texture, uv) * (cover * u_alpha);
    } else if (u_mode == 2) {
        vec2 inset = vec2(u_border);
        float inner = coverage(roundedRect(v_local - inset, u_size - 2.0 * inset,
                                           max(u_radius - u_border, 0.0)));
        if (u_size.x <= 2.0 * u_border || u_size.y <= 2.0 * u_border) inner = 0.0;
        fragColour = u_colour * (outer * (1.0 - inner) * u_alpha);
    } else {
        if (outer < 0.5) discard;
        fragColour = vec4(0.0);
    }
#endif
}
)";

void deleteRenderbuffer(GLuint name) { glDeleteRenderbuffers(1, &name); }

// What an uploaded picture holds, found once per upload.
enum class Coverage : uint8_t { Mixed, Transparent, Opaque };

// The texels of a picture that hold anything: every texel outside is zero
// in all four channels, so it adds nothing wherever it is sampled.
struct InkBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct ContentTexture {
    std::weak_ptr<View> view;
    uint64_t generation = 0;
    gles::TextureName texture;
    Coverage coverage = Coverage::Mixed;
    InkBox ink;
    int width = 0, height = 0; // the picture's pixels
    bool known = false;        // generation, coverage and ink are those of the content
    bool used = false;
    uint64_t picture = 0; // the compositor's number for what the texture holds
};

struct PictureSurvey {
    Coverage coverage = Coverage::Mixed;
    InkBox ink;
};

PictureSurvey survey(const gfx::Bitmap& bitmap) {
    PictureSurvey result;
    if (bitmap.format() != gfx::PixelFormat::RGBA8 || bitmap.width() <= 0 || bitmap.height() <= 0)
        return result;
    const int w = bitmap.width(), h = bitmap.height();
    result.ink = {w, h, 0, 0};
    bool anyHole = false;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = bitmap.row(y);
        int first = -1, last = -1;
        for (int x = 0; x < w; ++x) {
            uint32_t texel;
            std::memcpy(&texel, row + 4 * size_t(x), 4);
            anyHole = anyHole || row[4 * size_t(x) + 3] != 255;
            if (texel != 0) {
                if (first < 0) first = x;
                last = x;
            }
        }
        if (first < 0) continue;
        InkBox& ink = result.ink;
        ink.x0 = std::min(ink.x0, first);
        ink.x1 = std::max(ink.x1, last + 1);
        if (ink.y1 == 0) ink.y0 = y;
        ink.y1 = y + 1;
    }
    if (result.ink.x1 == 0) {
        result.coverage = Coverage::Transparent;
        result.ink = {};
    } else {
        result.coverage = anyHole ? Coverage::Mixed : Coverage::Opaque;
    }
    return result;
}

struct ShadowTexture {
    std::weak_ptr<View> view;
    gfx::Rect rect; // where the image lies, in the view's coordinates
    SharedShadows::Texture texture;
    // What the image was made from.
    gfx::Size size;
    double radius = 0, corner = 0, scale = 0;
    const gfx::Path* path = nullptr;
    Colour colour;
    int width = 0, height = 0; // the image's pixels
    bool used = false;
    uint64_t picture = 0; // the compositor's number for what the texture holds
};

GLuint uploadTexture(const gfx::Bitmap& bitmap, GLuint reuse = 0) {
    GLuint name = reuse;
    if (name == 0) glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, int(bitmap.stride() / 4));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bitmap.width(), bitmap.height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, bitmap.data());
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}

// Whether the bound framebuffer (`name`, 0 for a window's) holds pixels of
// the GL views' own format: 8 bits a channel, linear, one sample each, so
// that a copy from a view gives it the very bytes a drawn quad would.
bool takesCopies(GLuint name) {
    // Errors raised before are told as the frame's, not taken for the
    // answer's.
    gles::checkError("Compositor::render");
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    const GLenum attachment = name == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0;
    const GLenum asked[] = {
        GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE,       GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE,
        GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE,      GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE,
        GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE, GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING};
    const GLint wanted[] = {8, 8, 8, 8, GL_UNSIGNED_NORMALIZED, GL_LINEAR};
    bool same = samples == 0;
    for (size_t i = 0; i < std::size(asked); ++i) {
        GLint value = 0;
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, asked[i], &value);
        same = same && value == wanted[i];
    }
    // A framebuffer that cannot answer (no such attachment) takes none.
    while (glGetError() != GL_NO_ERROR)
        same = false;
    return same;
}

Colour premultiplied(const Colour& c) {
    return {c.red * c.alpha, c.green * c.alpha, c.blue * c.alpha, c.alpha};
}

} // namespace

// One compiled form of the compositor's shader and where its uniforms are
// (-1 for those it does without).
struct QuadShader {
    gles::Program program;
    GLint uMatrix = -1, uSize = -1, uRadius = -1, uPixels = -1, uMode = -1, uColour = -1,
          uAlpha = -1, uBorder = -1, uRoundClip = -1, uFlipY = -1, uTexture = -1;

    static sys::Expected<QuadShader> make(const char* define) {
        const std::string vertex = std::string(kFragmentVersion) + define + kVertexShader;
        const std::string fragment = std::string(kFragmentVersion) + define + kFragmentShader;
        auto program = gles::Program::link(vertex, fragment, {"a_position"}, "compositor");
        if (!program) return program.error();
        QuadShader s;
        s.program = std::move(program.value());
        const GLuint p = s.program.name();
        s.uMatrix = glGetUniformLocation(p, "u_matrix");
        s.uSize = glGetUniformLocation(p, "u_size");
        s.uRadius = glGetUniformLocation(p, "u_radius");
        s.uPixels = glGetUniformLocation(p, "u_pixels");
        s.uMode = glGetUniformLocation(p, "u_mode");
        s.uColour = glGetUniformLocation(p, "u_colour");
        s.uAlpha = glGetUniformLocation(p, "u_alpha");
        s.uBorder = glGetUniformLocation(p, "u_border");
        s.uRoundClip = glGetUniformLocation(p, "u_roundClip");
        s.uFlipY = glGetUniformLocation(p, "u_flipY");
        s.uTexture = glGetUniformLocation(p, "u_texture");
        return s;
    }
};

// The compositor's shader in each of its forms: the general one and the
// cheaper ones for plain fills, plain pictures and plain copies.
struct QuadShaders {
    enum Form { General, PlainFill, PlainTexture, PlainCopy, Forms };
    QuadShader forms[Forms];

    static sys::Expected<std::shared_ptr<const QuadShaders>> make() {
        auto made = std::make_shared<QuadShaders>();
        const char* defines[Forms] = {"", kPlainFill, kPlainTexture, kPlainCopy};
        for (int form = 0; form < Forms; ++form) {
            auto shader = QuadShader::make(defines[form]);
            if (!shader) return shader.error();
            made->forms[form] = std::move(shader.value());
        }
        return std::shared_ptr<const QuadShaders>(std::move(made));
    }

    // Compiled once for the process's shared context, which lives until the
    // process ends, and used by every compositor made on it (each window,
    // each frame target); on any other context each compositor compiles
    // its own, as GL programs are not seen across contexts.
    static sys::Expected<std::shared_ptr<const QuadShaders>> forCurrentContext() {
        if (!gles::Context::isSharedCurrent()) return make();
        static std::mutex mutex;
        static std::shared_ptr<const QuadShaders>* kept = new std::shared_ptr<const QuadShaders>;
        std::lock_guard lock(mutex);
        if (*kept) return *kept;
        auto made = make();
        if (made) *kept = made.value();
        return made;
    }
};

struct Compositor::Impl {
    std::shared_ptr<const QuadShaders> shaders;
    const QuadShader* shader = nullptr; // the one in use
    gles::BufferName quad;
    // Reads the nearest texel, for pictures whose texels land on pixels.
    GLuint nearestSampler = 0;
    GLuint boundSampler = 0;
    std::map<const View*, ContentTexture> contents;
    std::map<const View*, ShadowTexture> shadows;
    SharedShadows sharedShadows;
    // The projection from root points to clip space for the current frame.
    gfx::AffineTransform toClip;
    // Root points to the target's pixels, row 0 at the top.
    gfx::AffineTransform toPixels;
    double scale = 1;
    int targetHeight = 0;
    bool culling = true;
    std::vector<DrawItem> items;
    CompositorStats stats;
    // Numbers the pictures uploaded, so that a texture name used again for
    // another picture is told apart.
    uint64_t pictures = 0;
    // The GL views whose pictures the frame's items show, by item.
    std::vector<std::pair<size_t, GLView*>> glPictures;

    // What the last frame drawn was made of, to tell what a frame drawn
    // over it in the same target must draw again.
    struct LastFrame {
        bool known = false;
        GLuint target = 0;
        int width = 0, height = 0;
        double scale = 0;
        std::optional<Colour> clear;
        const View* root = nullptr;
        std::weak_ptr<View> rootAlive;
        bool takesCopies = false;
        bool culling = false;
        std::vector<DrawItem> items; // as recorded, before culling
    } last;

    // Where the pixels of a view's clips may lie (reach) and where they
    // surely lie (inside); nothing outside the target is ever drawn.
    struct ClipArea {
        PixelBox reach;
        PixelBox inside;
        PixelBox scissor;
    };
    PixelBox lastScissor;
    // The framebuffer the frame is drawn in, and whether a GL view's
    // picture can be copied into it byte for byte (never without culling).
    GLuint target = 0;
    bool targetTakesCopies = false;
    bool blending = true;
    bool stencilTest = true;

    // Turns a GL capability on or off, only when it changes.
    static void setCapability(GLenum capability, bool on, bool& current) {
        if (on == current) return;
        if (on)
            glEnable(capability);
        else
            glDisable(capability);
        current = on;
    }

    // Outside every clip the stencil holds zero wherever a quad is drawn
    // (each clip's pop lifts what its push laid), so the test could only
    // pass: a software rasteriser is spared reading the stencil there.
    void setStencilTest(bool on) { setCapability(GL_STENCIL_TEST, on, stencilTest); }

    // An opaque quad replaces what lies below: blending it would compute
    // the same values at the cost of reading them first.
    void setBlending(bool on) { setCapability(GL_BLEND, on, blending); }

    ContentTexture* contentTexture(View& view) {
        const gfx::ImagePtr& image = view.contentImage();
        if (!image) return nullptr;
        ContentTexture& entry = contents[&view];
        if (entry.view.lock().get() != &view) {
            entry = ContentTexture{};
            entry.view = view.weak_from_this();
        }
        entry.used = true;
        const gfx::Bitmap& bitmap = image->bitmap();
        if (!entry.known || entry.generation != view.contentGeneration()) {
            entry.generation = view.contentGeneration();
            const PictureSurvey found = culling ? survey(bitmap) : PictureSurvey{};
            entry.coverage = found.coverage;
            entry.ink = found.ink;
            entry.width = bitmap.width();
            entry.height = bitmap.height();
            entry.known = true;
            entry.picture = ++pictures;
            // A picture with nothing in it needs no texture while culling.
            if (entry.coverage == Coverage::Transparent)
                entry.texture.reset();
            else
                entry.texture.reset(uploadTexture(bitmap, entry.texture.release()));
        }
        if (!entry.texture && !culling) {
            entry.texture.reset(uploadTexture(bitmap, entry.texture.release()));
            entry.picture = ++pictures;
        }
        return &entry;
    }

    // The part of `rect` (where a picture of `entry` is drawn) whose pixels
    // can sample any of its ink: the ink box grown by a texel each way, for
    // linear filtering.
    static gfx::Rect inkedPart(const ContentTexture& entry, const gfx::Rect& rect) {
        const InkBox& ink = entry.ink;
        if (entry.width <= 0 || entry.height <= 0) return rect;
        const double x0 = std::max(ink.x0 - 1, 0), x1 = std::min(ink.x1 + 1, entry.width);
        const double y0 = std::max(ink.y0 - 1, 0), y1 = std::min(ink.y1 + 1, entry.height);
        const double sx = rect.width() / entry.width, sy = rect.height() / entry.height;
        return {rect.minX() + x0 * sx, rect.minY() + y0 * sy, (x1 - x0) * sx, (y1 - y0) * sy};
    }

    ShadowTexture* shadowTexture(View& view) {
        const gfx::Rect b = view.presentedBounds();
        const double blur = view.shadowRadius();
        const gfx::Path* path = view.shadowPath().get();
        ShadowTexture& entry = shadows[&view];
        if (entry.view.lock().get() != &view) {
            entry = ShadowTexture{};
            entry.view = view.weak_from_this();
        }
        entry.used = true;
        if (entry.texture && *entry.texture && entry.size == b.size && entry.radius == blur &&
            entry.corner == view.cornerRadius() && entry.scale == scale && entry.path == path &&
            entry.colour == view.shadowColour())
            return &entry;
        const double pad = std::ceil(blur * 2 + 1);
        const gfx::Rect shape = path ? path->boundingBox() : b;
        const gfx::Rect area = shape.insetBy(-pad, -pad);
        if (area.isEmpty() || area.width() * scale > 8192 || area.height() * scale > 8192)
            return nullptr;
        // Shadows made alike share one picture; one a path shapes is its own.
        const SharedShadows::Shape alike{b, blur, view.cornerRadius(), scale, view.shadowColour()};
        SharedShadows::Texture texture = path ? nullptr : sharedShadows.find(alike);
        // A shared picture was made from the same area at the same scale.
        int width = int(std::ceil(area.width() * scale));
        int height = int(std::ceil(area.height() * scale));
        if (!texture) {
            auto context = gfx::Context::imageContext(area.size, scale);
            if (!context) return nullptr;
            context->translate(-area.minX(), -area.minY());
            context->setFillColor(view.shadowColour());
            if (path) {
                context->fillPath(*path);
            } else {
                gfx::Path rounded;
                rounded.addRoundedRect(b, view.cornerRadius());
                context->fillPath(rounded);
            }
            gfx::ImagePtr image = context->makeImage();
            if (!image) return nullptr;
            const gfx::Bitmap blurred =
                blur > 0 ? gfx::gaussianBlur(image->bitmap(), blur * scale / 2) : image->bitmap();
            texture = std::make_shared<gles::TextureName>(uploadTexture(blurred));
            width = blurred.width();
            height = blurred.height();
            if (!path) sharedShadows.keep(alike, texture);
        }
        entry.texture = std::move(texture);
        entry.picture = ++pictures;
        entry.width = width;
        entry.height = height;
        entry.rect = area;
        entry.size = b.size;
        entry.radius = blur;
        entry.corner = view.cornerRadius();
        entry.scale = scale;
        entry.path = path;
        entry.colour = view.shadowColour();
        return &entry;
    }

    void prepare(View& view) {
        if (view.isHidden()) return;
        if (auto* gl = dynamic_cast<GLView*>(&view)) {
            gl->renderIfNeeded();
        } else {
            view.displayIfNeeded();
        }
        // A copy: drawing code may change the tree.
        const std::vector<ViewPtr> subs = view.subviews();
        for (const ViewPtr& sub : subs)
            prepare(*sub);
    }

    // The pixels a quad drawn solid over its whole rectangle (less rounded
    // corners) surely leaves opaque.
    PixelBox solidPixels(const gfx::AffineTransform& toRoot, const gfx::Rect& rect, double radius,
                         const ClipArea& clip) const {
        // Inside a rounded rectangle inset by its radius and half a pixel,
        // the edge smoothing leaves every pixel whole.
        const gfx::Rect inner =
            radius > 0 ? rect.insetBy(radius + 0.5 / scale, radius + 0.5 / scale) : rect;
        if (inner.isEmpty()) return {};
        return pixelsSurelyInside(toRoot.concat(toPixels), inner).intersection(clip.inside);
    }

    DrawItem& record(DrawItem::Kind kind, const gfx::AffineTransform& toRoot, const gfx::Rect& rect,
                     double alpha, double radius, int stencilLevel, const ClipArea& clip) {
        DrawItem& item = items.emplace_back();
        item.kind = kind;
        item.toRoot = toRoot;
        item.rect = rect;
        item.alpha = alpha;
        item.radius = radius;
        item.stencilLevel = stencilLevel;
        item.reach = pixelsTouched(toRoot.concat(toPixels), rect).intersection(clip.reach);
        item.scissor = clip.scissor;
        return item;
    }

    // Records a view and its subviews; `toRoot` maps its bounds to root
    // points, `stencilLevel` is the number of stencil clips around it.
    void collect(View& view, const gfx::AffineTransform& toRoot, double inheritedAlpha,
                 int stencilLevel, const ClipArea& clip) {
        if (view.isHidden()) return;
        const double alpha = inheritedAlpha * view.presentedAlpha();
        if (alpha <= 0) return;
        // With nothing of it inside the clips, neither it nor its subviews
        // can show (prepare has drawn their content already).
        if (culling && clip.reach.isEmpty()) return;
        const gfx::Rect b = view.presentedBounds();
        const double radius = view.cornerRadius();
        using Kind = DrawItem::Kind;

        if (view.shadowOpacity() > 0) {
            if (ShadowTexture* shadow = shadowTexture(view)) {
                const gfx::Size o = view.shadowOffset();
                DrawItem& item =
                    record(Kind::Shadow, toRoot, shadow->rect.offsetBy(o.width, o.height),
                           alpha * view.shadowOpacity(), radius, stencilLevel, clip);
                item.texture = shadow->texture->get();
                item.picture = shadow->picture;
                item.texelAligned = culling && texelsOnPixels(toRoot.concat(toPixels), item.rect,
                                                              shadow->width, shadow->height);
            }
        }
        if (auto background = view.presentedBackgroundColour();
            background && background->alpha > 0) {
            DrawItem& item = record(Kind::Fill, toRoot, b, alpha, radius, stencilLevel, clip);
            item.colour = *background;
            if (culling && alpha >= 1 && background->alpha >= 1) {
                item.cover = solidPixels(toRoot, b, radius, clip);
                item.opaque = radius <= 0;
            }
        }
        GLuint texture = 0;
        bool flip = false;
        Coverage coverage = Coverage::Mixed;
        const ContentTexture* content = nullptr;
        int texels[2] = {0, 0};
        GLuint framebuffer = 0;
        uint64_t picture = 0;
        GLView* glView = dynamic_cast<GLView*>(&view);
        if (auto* gl = glView) {
            texture = gl->texture();
            picture = gl->pictureGeneration();
            framebuffer = gl->framebuffer();
            flip = true;
            if (culling && gl->isContentOpaque()) coverage = Coverage::Opaque;
            texels[0] = gl->pixelWidth();
            texels[1] = gl->pixelHeight();
        } else if ((content = contentTexture(view))) {
            texture = content->texture.get();
            picture = content->picture;
            coverage = content->coverage;
            texels[0] = content->width;
            texels[1] = content->height;
        }
        if (texture != 0 && !(culling && coverage == Coverage::Transparent)) {
            DrawItem& item = record(Kind::Texture, toRoot, b, alpha, radius, stencilLevel, clip);
            item.texture = texture;
            item.picture = picture;
            if (glView) glPictures.emplace_back(items.size() - 1, glView);
            item.framebuffer = framebuffer;
            item.flipY = flip;
            item.roundClip = view.clipsToBounds() && radius > 0;
            item.texelAligned =
                culling && texelsOnPixels(toRoot.concat(toPixels), b, texels[0], texels[1]);
            if (culling && alpha >= 1 && coverage == Coverage::Opaque) {
                item.cover = solidPixels(toRoot, b, item.roundClip ? radius : 0, clip);
                item.opaque = !item.roundClip;
            }
            // Pixels that can sample only empty texels are left as they are.
            if (culling && content && coverage == Coverage::Mixed) {
                const PixelBox inked = item.reach.intersection(
                    pixelsTouched(toRoot.concat(toPixels), inkedPart(*content, b)));
                if (!(inked == item.reach)) {
                    item.reach = inked;
                    item.trimmed = true;
                }
            }
        }

        const bool clips = view.clipsToBounds() && !view.subviews().empty();
        ClipArea inner = clip;
        int childLevel = stencilLevel;
        size_t push = items.size();
        bool stencil = false;
        if (clips) {
            const gfx::AffineTransform toTarget = toRoot.concat(toPixels);
            // An upright clip on whole pixels is the scissor box, exactly.
            const PixelBox box = culling && radius <= 0 ? pixelAlignedBox(toTarget, b) : PixelBox{};
            if (!box.isEmpty()) {
                inner.reach = clip.reach.intersection(box);
                inner.inside = clip.inside.intersection(box);
                inner.scissor = clip.scissor.intersection(box);
            } else {
                stencil = true;
                record(Kind::PushClip, toRoot, b, alpha, radius, stencilLevel, clip);
                inner.reach = clip.reach.intersection(pixelsTouched(toTarget, b));
                inner.inside = solidPixels(toRoot, b, radius, clip);
                childLevel = stencilLevel + 1;
            }
        }
        for (const ViewPtr& sub : view.subviews()) {
            const gfx::Rect sb = sub->presentedBounds();
            const gfx::Point c = sub->presentedCenter();
            const gfx::Point mid = sb.center();
            const gfx::AffineTransform subToParent =
                gfx::AffineTransform::translation(-mid.x, -mid.y)
                    .concat(sub->presentedTransform())
                    .concat(gfx::AffineTransform::translation(c.x, c.y));
            collect(*sub, subToParent.concat(toRoot), alpha, childLevel, inner);
        }
        if (stencil) {
            items[push].popIndex = items.size();
            record(Kind::PopClip, toRoot, b, alpha, radius, stencilLevel, clip);
        }

        if (view.borderWidth() > 0 && view.borderColour().alpha > 0) {
            DrawItem& item = record(Kind::Border, toRoot, b, alpha, radius, stencilLevel, clip);
            item.border = view.borderWidth();
            item.colour = view.borderColour();
        }
    }

    void drawQuad(const DrawItem& item) {
        // Unit square -> rect (view points) -> root points -> clip space.
        const gfx::Rect& rect = item.rect;
        const gfx::AffineTransform m =
            gfx::AffineTransform{rect.width(), 0, 0, rect.height(), rect.minX(), rect.minY()}
                .concat(item.toRoot)
                .concat(toClip);
        const GLfloat matrix[9] = {GLfloat(m.a),  GLfloat(m.b),  0, GLfloat(m.c), GLfloat(m.d), 0,
                                   GLfloat(m.tx), GLfloat(m.ty), 1};
        glUniformMatrix3fv(shader->uMatrix, 1, GL_FALSE, matrix);
        glUniform2f(shader->uSize, GLfloat(rect.width()), GLfloat(rect.height()));
        ++stats.drawn;
        if (culling && !item.hole.isEmpty()) {
            // Only around what later quads hide.
            const PixelBands bands = bandsAround(item.reach, item.hole);
            for (int k = 0; k < bands.count; ++k) {
                scissorTo(bands.boxes[size_t(k)]);
                glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
                stats.pixels += bands.boxes[size_t(k)].area();
            }
            return;
        }
        // A software rasteriser pays for every change of the scissor: it
        // changes only where a clip or a trim needs it.
        if (culling) scissorTo(item.trimmed ? item.reach : item.scissor);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        stats.pixels += item.reach.area();
    }

    // Whether a picture is copied from its GL view's framebuffer rather
    // than drawn: upright with each texel on a pixel, opaque, at full
    // strength and outside every stencil clip, the quad would overwrite its
    // pixels with the texels as they are, which is just what a copy does.
    // A copy passes no stencil test, hence no stencil clip around it.
    [[nodiscard]] bool copies(const DrawItem& item) const {
        return targetTakesCopies && item.kind == DrawItem::Kind::Texture && item.framebuffer != 0 &&
               item.flipY && item.opaque && item.alpha >= 1 && item.texelAligned &&
               item.stencilLevel == 0;
    }

    // Copies the pixels of `item` that a quad would draw: its reach (which,
    // outside stencil clips, is its box within the scissor and less what
    // later quads hide along a side), or the bands around its hole.
    void copyPicture(const DrawItem& item) {
        const PixelBox box = pixelAlignedBox(item.toRoot.concat(toPixels), item.rect);
        if (box.isEmpty()) return;
        ++stats.drawn;
        ++stats.copied;
        PixelBands parts;
        if (item.hole.isEmpty()) {
            parts.boxes[0] = item.reach.intersection(box).intersection(item.scissor);
            parts.count = 1;
        } else {
            parts = bandsAround(item.reach, item.hole);
        }
        // A copy cut by the scissor is drawn by the software renderer as a
        // quad of its own: the boxes are cut here instead.
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, item.framebuffer);
        for (int k = 0; k < parts.count; ++k) {
            const PixelBox r = parts.boxes[size_t(k)].intersection(box);
            if (r.isEmpty()) continue;
            // The view's row 0 is its bottom, as the frame's is: no turn.
            glBlitFramebuffer(r.x0 - box.x0, box.y1 - r.y1, r.x1 - box.x0, box.y1 - r.y0, r.x0,
                              targetHeight - r.y1, r.x1, targetHeight - r.y0, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
            stats.pixels += r.area();
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
        glEnable(GL_SCISSOR_TEST);
    }

    void scissorTo(const PixelBox& r) {
        if (r == lastScissor) return;
        // GL's rows count from the bottom.
        glScissor(r.x0, targetHeight - r.y1, r.x1 - r.x0, r.y1 - r.y0);
        lastScissor = r;
    }

    void setColour(const Colour& c) {
        const Colour p = premultiplied(c);
        glUniform4f(shader->uColour, GLfloat(p.red), GLfloat(p.green), GLfloat(p.blue),
                    GLfloat(p.alpha));
    }

    void useShader(QuadShaders::Form form) {
        if (shader == &shaders->forms[form]) return;
        shader = &shaders->forms[form];
        shader->program.use();
    }

    void emit(const DrawItem& item) {
        using Kind = DrawItem::Kind;
        if (copies(item)) {
            copyPicture(item);
            return;
        }
        if (item.kind == Kind::Fill && item.radius <= 0)
            useShader(QuadShaders::PlainFill);
        else if ((item.kind == Kind::Texture || item.kind == Kind::Shadow) && !item.roundClip)
            useShader(culling && item.texelAligned && item.alpha >= 1 ? QuadShaders::PlainCopy
                                                                      : QuadShaders::PlainTexture);
        else
            useShader(QuadShaders::General);
        glUniform1f(shader->uRadius, GLfloat(item.radius));
        glUniform1f(shader->uAlpha, GLfloat(item.alpha));
        setBlending(!(culling && item.opaque) || item.changesStencil());
        setStencilTest(!culling || item.stencilLevel > 0 || item.changesStencil());
        switch (item.kind) {
        case Kind::Shadow:
        case Kind::Texture: {
            // Filtering a texel at its own centre gives the texel itself: the
            // nearest one is read instead, at a fraction of the cost.
            const GLuint sampler = culling && item.texelAligned ? nearestSampler : 0;
            if (sampler != boundSampler) {
                glBindSampler(0, sampler);
                boundSampler = sampler;
            }
            glStencilFunc(GL_EQUAL, item.stencilLevel, 0xff);
            glUniform1i(shader->uMode, 1);
            glUniform1i(shader->uRoundClip, item.roundClip);
            glUniform1i(shader->uFlipY, item.flipY);
            glBindTexture(GL_TEXTURE_2D, item.texture);
            break;
        }
        case Kind::Fill:
            glStencilFunc(GL_EQUAL, item.stencilLevel, 0xff);
            glUniform1i(shader->uMode, 0);
            setColour(item.colour);
            break;
        case Kind::Border:
            glStencilFunc(GL_EQUAL, item.stencilLevel, 0xff);
            glUniform1i(shader->uMode, 2);
            glUniform1f(shader->uBorder, GLfloat(item.border));
            setColour(item.colour);
            break;
        case Kind::PushClip:
        case Kind::PopClip: {
            // The stencil counts the clips a pixel lies in; drawing happens
            // where the count equals the depth of the view being drawn. The
            // shape carries its own corner radius, so a pop lifts exactly
            // what its push laid.
            const bool push = item.kind == Kind::PushClip;
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            glStencilFunc(GL_EQUAL, item.stencilLevel + (push ? 0 : 1), 0xff);
            glStencilOp(GL_KEEP, GL_KEEP, push ? GL_INCR : GL_DECR);
            glUniform1i(shader->uMode, 3);
            drawQuad(item);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            return;
        }
        }
        drawQuad(item);
    }

    // The pixels of the frame just recorded that can differ from the last
    // frame drawn into the same target; nothing when that is not sure.
    std::optional<PixelBox> pixelsChangedSinceLastFrame(const View& root, int width, int height,
                                                        const std::optional<Colour>& clear) const {
        if (!culling || !last.culling || !last.known || last.target != target ||
            last.width != width || last.height != height || last.scale != scale ||
            last.clear != clear || last.root != &root || last.rootAlive.expired() ||
            last.takesCopies != targetTakesCopies)
            return std::nullopt;
        size_t next = 0; // the GL views' pictures, in item order
        const auto pictureChange = [&](size_t i) -> std::optional<PixelBox> {
            while (next < glPictures.size() && glPictures[next].first < i)
                ++next;
            if (next == glPictures.size() || glPictures[next].first != i) return std::nullopt;
            const GLView& view = *glPictures[next].second;
            const std::optional<PixelBox> changed = view.changedPixelsSince(last.items[i].picture);
            if (!changed) return std::nullopt;
            // The framebuffer's row 0 is the picture's bottom.
            const int h = view.pixelHeight();
            const PixelBox texels{changed->x0, h - changed->y1, changed->x1, h - changed->y0};
            return pixelsShowingTexels(items[i], toPixels, view.pixelWidth(), h, texels);
        };
        const std::optional<PixelBox> changed =
            pixelsChangedBetween(last.items, items, pictureChange);
        if (!changed) return std::nullopt;
        return changed->intersection({0, 0, width, height});
    }

    // Draws only `box` of the frame, as if the target were no bigger: what
    // lies outside is what the last frame left there, the same.
    void limitTo(const PixelBox& box) {
        for (DrawItem& item : items) {
            item.reach = item.reach.intersection(box);
            item.cover = item.cover.intersection(box);
            item.scissor = item.scissor.intersection(box);
        }
    }

    void pruneCaches() {
        for (auto it = contents.begin(); it != contents.end();) {
            if (!it->second.used || it->second.view.expired())
                it = contents.erase(it);
            else
                (it++)->second.used = false;
        }
        for (auto it = shadows.begin(); it != shadows.end();) {
            if (!it->second.used || it->second.view.expired())
                it = shadows.erase(it);
            else
                (it++)->second.used = false;
        }
        sharedShadows.prune();
    }
};

Compositor::Compositor(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Compositor::~Compositor() {
    if (impl_->nearestSampler != 0) glDeleteSamplers(1, &impl_->nearestSampler);
}

sys::Expected<std::unique_ptr<Compositor>> Compositor::create() {
    auto impl = std::make_unique<Impl>();
    auto shaders = QuadShaders::forCurrentContext();
    if (!shaders) return shaders.error();
    impl->shaders = std::move(shaders.value());
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    impl->quad.reset(buffer);
    glGenSamplers(1, &impl->nearestSampler);
    glSamplerParameteri(impl->nearestSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(impl->nearestSampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(impl->nearestSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(impl->nearestSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const GLfloat corners[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    if (!gles::checkError("Compositor::create"))
        return sys::Error::make("Compositor", 1, "GL error while setting up");
    return std::unique_ptr<Compositor>(new Compositor(std::move(impl)));
}

void Compositor::render(View& root, int pixelWidth, int pixelHeight, double scale,
                        const std::optional<Colour>& clearColour, bool targetHoldsLastFrame) {
    Impl& d = *impl_;
    if (pixelWidth <= 0 || pixelHeight <= 0 || !(scale > 0)) return;
    root.layoutIfNeeded();
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    d.prepare(root); // may bind the GL views' framebuffers
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
    glViewport(0, 0, pixelWidth, pixelHeight);
    // An error raised since the last frame (by any drawing on the shared
    // context) may have left its marks in the target: its last frame is no
    // base to draw over.
    const bool baseUsable = gles::checkError("Compositor::render");
    d.target = GLuint(target);
    d.targetTakesCopies = d.culling && takesCopies(GLuint(target));
    d.scale = scale;
    // Root points (y down) to clip space (y up): the top row is the last.
    const double w = pixelWidth / scale, h = pixelHeight / scale;
    d.toClip = {2 / w, 0, 0, -2 / h, -1, 1};

    if (clearColour) {
        const Colour c = premultiplied(*clearColour);
        glClearColor(GLfloat(c.red), GLfloat(c.green), GLfloat(c.blue), GLfloat(c.alpha));
    }
    glClearStencil(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    d.blending = true;
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_STENCIL_TEST);
    d.stencilTest = true;
    glStencilFunc(GL_EQUAL, 0, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);

    glBindBuffer(GL_ARRAY_BUFFER, d.quad.get());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glActiveTexture(GL_TEXTURE0);
    for (const QuadShader& shader : d.shaders->forms) {
        shader.program.use();
        glUniform1i(shader.uTexture, 0);
        glUniform1f(shader.uPixels, GLfloat(scale));
    }
    d.shader = nullptr;

    // The root is drawn in place: its own centre and transform are where
    // the host puts it, not part of the picture.
    d.toPixels = gfx::AffineTransform::scale(scale, scale);
    d.targetHeight = pixelHeight;
    d.items.clear();
    d.glPictures.clear();
    d.stats = {};
    const PixelBox whole{0, 0, pixelWidth, pixelHeight};
    const gfx::Rect rb = root.presentedBounds();
    d.collect(root, gfx::AffineTransform::translation(-rb.minX(), -rb.minY()), 1, 0,
              {whole, whole, whole});
    d.stats.recorded = int(d.items.size());
    // Over the last frame only what changed is drawn again; else all of it.
    const std::optional<PixelBox> changed =
        targetHoldsLastFrame && baseUsable
            ? d.pixelsChangedSinceLastFrame(root, pixelWidth, pixelHeight, clearColour)
            : std::nullopt;
    const PixelBox box = changed ? *changed : whole;
    d.stats.partial = changed && !(*changed == whole);
    d.stats.redrawn = box;
    d.last.known = false;
    d.last.items = d.items;
    if (changed) d.limitTo(box);
    if (!box.isEmpty()) {
        // The stencil is cleared only for a frame that lays a clip in it...
        bool stencilUsed = true;
        if (d.culling) {
            cullHiddenDraws(d.items);
            punchHiddenHoles(d.items);
            stencilUsed = std::any_of(d.items.begin(), d.items.end(), [](const DrawItem& item) {
                return item.changesStencil() && !item.skipped;
            });
        }
        // Nor is the colour where opaque quads will cover all of it.
        const bool clearShows = !d.culling || !drawsCoverWholly(d.items, box);
        if (d.culling) {
            glEnable(GL_SCISSOR_TEST);
            d.lastScissor = {};
            d.scissorTo(box);
        }
        glClear((clearColour && clearShows ? GL_COLOR_BUFFER_BIT : 0) |
                (stencilUsed ? GL_STENCIL_BUFFER_BIT : 0));
        for (const DrawItem& item : d.items)
            if (!item.skipped) d.emit(item);
    }

    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glDisableVertexAttribArray(0);
    // Other drawing on this context reads its textures as they are set.
    glBindSampler(0, 0);
    d.boundSampler = 0;
    d.pruneCaches();
    // A frame that raised an error may not hold what it should.
    if (!gles::checkError("Compositor::render")) return;
    d.last.known = true;
    d.last.target = d.target;
    d.last.width = pixelWidth;
    d.last.height = pixelHeight;
    d.last.scale = scale;
    d.last.clear = clearColour;
    d.last.root = &root;
    d.last.rootAlive = root.weak_from_this();
    d.last.takesCopies = d.targetTakesCopies;
    d.last.culling = d.culling;
}

void Compositor::setCullingEnabled(bool on) { impl_->culling = on; }

bool Compositor::isCullingEnabled() const { return impl_->culling; }

const CompositorStats& Compositor::lastFrameStats() const { return impl_->stats; }

sys::Expected<gfx::ImagePtr> Compositor::renderToImage(View& view, double scale) {
    view.layoutIfNeeded();
    const gfx::Rect b = view.bounds();
    const long w = std::lround(std::ceil(b.width() * scale));
    const long h = std::lround(std::ceil(b.height() * scale));
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (w <= 0 || h <= 0 || w > maxSize || h > maxSize)
        return sys::Error::make("Compositor", 2, "no pixels to render");

    gles::TextureName colour;
    gles::UniqueName<deleteRenderbuffer> stencil;
    gles::FramebufferName framebuffer;
    GLuint name = 0;
    glGenTextures(1, &name);
    colour.reset(name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, int(w), int(h), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenRenderbuffers(1, &name);
    stencil.reset(name);
    glBindRenderbuffer(GL_RENDERBUFFER, name);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, int(w), int(h));
    glGenFramebuffers(1, &name);
    framebuffer.reset(name);

    // The GL views render first, into their own framebuffers.
    impl_->prepare(view);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour.get(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              stencil.get());
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return sys::Error::make("Compositor", 3, "offscreen framebuffer incomplete");
    }
    render(view, int(w), int(h), scale, Colour::clear());

    // Read straight into the image's own rows, tightly packed, and turned
    // upright in place: a second frame-sized buffer costs as much as the
    // read itself.
    auto bitmap = gfx::Bitmap::forOverwrite(int(w), int(h), gfx::PixelFormat::RGBA8);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.get());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, int(w), int(h), GL_RGBA, GL_UNSIGNED_BYTE, bitmap.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!gles::checkError("Compositor::renderToImage"))
        return sys::Error::make("Compositor", 4, "GL error while reading back");
    // GL's row 0 is the bottom; images keep the top row first.
    const size_t rowBytes = size_t(w) * 4;
    for (long top = 0, bottom = h - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(bitmap.row(int(top)), bitmap.row(int(top)) + rowBytes,
                         bitmap.row(int(bottom)));
    return gfx::Image::create(std::move(bitmap), scale);
}

sys::Expected<gfx::ImagePtr> renderToImage(View& view, double scale) {
    auto context = gles::Context::shared();
    if (!context) return context.error();
    if (!(*context)->makeCurrent())
        return sys::Error::make("Compositor", 5, "cannot make the GL context current");
    // Kept for the life of the process, like the shared context it lives
    // on: destroying it at exit could run after the context is gone.
    static Compositor* compositor = nullptr;
    if (!compositor) {
        auto made = Compositor::create();
        if (!made) return made.error();
        compositor = made.value().release();
    }
    return compositor->renderToImage(view, scale);
}

} // namespace ui
