/*
 * Wraps EGL contexts for OpenGL ES 3. createHeadless prefers a surfaceless display and falls back
 * to the default display with a 1×1 pbuffer, while wrapCurrent records a context made elsewhere
 * without owning it. A process-wide slot, guarded by its mutex, holds the shared context, the
 * first failure to make one, and the work to run before it ends. shared() fills the slot once,
 * either with a headless context or with the cached failure. adoptCurrentContext fills it with the
 * caller's current context only while it is empty, and endShared runs the queued work in reverse
 * order with the context current. Only owned contexts release their EGL objects on destruction.
 */
#include "platform/gles/Context.h"

#include "platform/sys/Log.h"

// Keep Xlib's macros (None, Bool, Status) out: nothing here talks to X.
#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstdio>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

namespace gles {

// draw and read stay EGL_NO_SURFACE for a surfaceless context, which is made current with no
// surface at all.
struct Context::Handles {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface draw = EGL_NO_SURFACE;
    EGLSurface read = EGL_NO_SURFACE;
    // A 1×1 pbuffer made only where the display cannot go surfaceless.
    EGLSurface pbuffer = EGL_NO_SURFACE;
};

namespace {

constexpr const char* errorDomain = "gles::Context";

// Codes start at 1, so 0 never names an error.
enum ContextError {
    noDisplay = 1,
    noConfig,
    noContext,
    notCurrent,
    notVersion3,
    nothingCurrent,
    adoptionRefused,
};

// eglGetError reports and clears this thread's last EGL error, so it must be called right after
// the failing call. The buffer fits the prefix plus eight hex digits.
std::string eglErrorText() {
    char text[32];
    std::snprintf(text, sizeof text, "EGL error 0x%04X", static_cast<unsigned>(eglGetError()));
    return text;
}

// Whether a space-separated extension list names the extension exactly.
bool hasExtension(const char* list, std::string_view name) {
    // A failed query answers null, which counts as no extension.
    if (list == nullptr) return false;
    std::string_view rest(list);
    while (!rest.empty()) {
        const size_t end = rest.find(' ');
        // Compares whole tokens: in "EGL_KHR_a EGL_KHR_ab", the name "EGL_KHR_a" matches the first
        // token, while "EGL_KHR" matches neither.
        if (rest.substr(0, end) == name) return true;
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return false;
}

// Mesa's surfaceless platform first: it needs neither a display server nor
// a GPU. Elsewhere the default display, which then needs a pbuffer.
EGLDisplay openDisplay() {
    // Client extensions are queried without a display, before any display exists.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay display =
            eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) return display;
        sys::logf("gles: surfaceless EGL display unavailable (%s); trying the default display",
                  eglErrorText().c_str());
    }
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    // Reached when the surfaceless platform is missing or fails to initialize; a failure here too
    // answers EGL_NO_DISPLAY.
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) return display;
    return EGL_NO_DISPLAY;
}

std::optional<EGLConfig> chooseConfig(EGLDisplay display, bool needPbuffer) {
    const EGLint attributes[] = {
        EGL_RENDERABLE_TYPE,
        EGL_OPENGL_ES3_BIT,
        EGL_SURFACE_TYPE,
        needPbuffer ? EGL_PBUFFER_BIT : EGL_DONT_CARE,
        EGL_RED_SIZE,
        8,
        EGL_GREEN_SIZE,
        8,
        EGL_BLUE_SIZE,
        8,
        EGL_ALPHA_SIZE,
        8,
        EGL_NONE,
    };
    EGLConfig config = nullptr;
    EGLint count = 0;
    // The call can succeed and still match nothing, which leaves count at 0.
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1) return {};
    return config;
}

std::optional<std::string> glString(GLenum name) {
    // glGetString needs a current context and answers null on error.
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    if (text == nullptr) return {};
    return std::string(text);
}

struct SharedSlot {
    std::mutex mutex;
    std::shared_ptr<Context> context;
    std::optional<sys::Error> failure;
    std::vector<std::function<void()>> endWork;
};

SharedSlot& sharedSlot() {
    // Never destroyed: GL names held by other static objects may still be
    // released against the shared context while the process exits.
    static auto* slot = new SharedSlot;
    return *slot;
}

} // namespace

Context::Context(std::unique_ptr<Handles> handles, bool owned)
    : handles_(std::move(handles)), owned_(owned) {}

Context::~Context() {
    // A wrapped context belongs to its maker, so nothing is released.
    if (!owned_) return;
    const Handles& h = *handles_;
    // EGL defers destroying a context that is still current, so it is unbound from this thread
    // first.
    if (eglGetCurrentContext() == h.context) {
        eglMakeCurrent(h.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (h.pbuffer != EGL_NO_SURFACE) eglDestroySurface(h.display, h.pbuffer);
    eglDestroyContext(h.display, h.context);
    // The display is not terminated: it is one per process and other
    // contexts may live on it.
}

sys::Expected<std::shared_ptr<Context>> Context::createHeadless() {
    auto handles = std::make_unique<Handles>();
    Handles& h = *handles;
    h.display = openDisplay();
    if (h.display == EGL_NO_DISPLAY) {
        return sys::Error::make(errorDomain, noDisplay, "no EGL display: " + eglErrorText());
    }
    // eglBindAPI is per thread and selects the API eglCreateContext uses, so it must come first.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        return sys::Error::make(errorDomain, noContext, "no OpenGL ES API: " + eglErrorText());
    }

    // Without surfaceless support, the context needs a pbuffer to be made current.
    const bool surfaceless =
        hasExtension(eglQueryString(h.display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
    const auto config = chooseConfig(h.display, !surfaceless);
    if (!config) {
        return sys::Error::make(errorDomain, noConfig, "no RGBA8 OpenGL ES 3 EGL configuration");
    }

    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
    h.context = eglCreateContext(h.display, *config, EGL_NO_CONTEXT, contextAttributes);
    if (h.context == EGL_NO_CONTEXT) {
        return sys::Error::make(errorDomain, noContext,
                                "cannot create an OpenGL ES 3 context: " + eglErrorText());
    }
    // From here on the context object owns what was made, failure or not.
    std::shared_ptr<Context> context(new Context(std::move(handles), true));
    Handles& owned = *context->handles_;

    if (!surfaceless) {
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        owned.pbuffer = eglCreatePbufferSurface(owned.display, *config, pbufferAttributes);
        if (owned.pbuffer == EGL_NO_SURFACE) {
            return sys::Error::make(errorDomain, noContext,
                                    "cannot create a pbuffer: " + eglErrorText());
        }
        owned.draw = owned.read = owned.pbuffer;
    }
    // A surfaceless context binds here with EGL_NO_SURFACE for both draw and read.
    if (!eglMakeCurrent(owned.display, owned.draw, owned.read, owned.context)) {
        return sys::Error::make(errorDomain, notCurrent,
                                "cannot make the context current: " + eglErrorText());
    }
    const auto version = context->version();
    // rfind at position 0 is a prefix test: "OpenGL ES 3.2 …" passes, while "OpenGL ES 2.0" fails.
    if (!version || version->rfind("OpenGL ES 3", 0) != 0) {
        return sys::Error::make(errorDomain, notVersion3,
                                "not an OpenGL ES 3 context: " + version.value_or("(no version)"));
    }
    return context;
}

sys::Expected<std::shared_ptr<Context>> Context::wrapCurrent() {
    auto handles = std::make_unique<Handles>();
    handles->context = eglGetCurrentContext();
    if (handles->context == EGL_NO_CONTEXT) {
        return sys::Error::make(errorDomain, nothingCurrent,
                                "no EGL context is current on this thread");
    }
    handles->display = eglGetCurrentDisplay();
    // The surfaces current now are the ones makeCurrent binds again later.
    handles->draw = eglGetCurrentSurface(EGL_DRAW);
    handles->read = eglGetCurrentSurface(EGL_READ);
    return std::shared_ptr<Context>(new Context(std::move(handles), false));
}

sys::Expected<std::shared_ptr<Context>> Context::shared() {
    SharedSlot& slot = sharedSlot();
    std::lock_guard lock(slot.mutex);
    // Both success and failure are answered from the slot, so creation is attempted at most once
    // unless an adoption clears the failure.
    if (slot.context) return slot.context;
    if (slot.failure) return *slot.failure;
    auto made = createHeadless();
    if (!made) {
        sys::logf("gles: no shared GL context: %s", made.error().description().c_str());
        slot.failure = made.error();
        return made.error();
    }
    slot.context = std::move(made.value());
    return slot.context;
}

bool Context::isSharedCurrent() {
    SharedSlot& slot = sharedSlot();
    std::lock_guard lock(slot.mutex);
    return slot.context && slot.context->isCurrent();
}

void Context::atSharedEnd(std::function<void()> work) {
    // An empty function is dropped rather than queued.
    if (!work) return;
    SharedSlot& slot = sharedSlot();
    std::lock_guard lock(slot.mutex);
    slot.endWork.push_back(std::move(work));
}

void Context::endShared() {
    std::shared_ptr<Context> context;
    std::vector<std::function<void()>> work;
    {
        SharedSlot& slot = sharedSlot();
        std::lock_guard lock(slot.mutex);
        context = slot.context;
        // Swapping empties the queue, so work registered while this runs waits for the next call.
        // Copying the pointer keeps the context alive outside the lock.
        work.swap(slot.endWork);
    }
    // Run outside the lock: the work may ask for the shared context.
    if (context) context->makeCurrent();
    // Newest first. With no shared context the work still runs, with nothing made current.
    for (auto each = work.rbegin(); each != work.rend(); ++each)
        (*each)();
}

sys::Expected<std::shared_ptr<Context>> Context::adoptCurrentContext() {
    SharedSlot& slot = sharedSlot();
    // The lock spans the check and the wrap, so two threads cannot install different contexts.
    std::lock_guard lock(slot.mutex);
    const EGLContext current = eglGetCurrentContext();
    if (slot.context) {
        if (slot.context->nativeHandle() == current) return slot.context;
        return sys::Error::make(errorDomain, adoptionRefused,
                                "a different shared GL context already exists");
    }
    auto wrapped = wrapCurrent();
    // Fails when nothing is current on this thread.
    if (!wrapped) return wrapped.error();
    slot.context = std::move(wrapped.value());
    // Clears an earlier headless failure, so shared() answers the adopted context from now on.
    slot.failure.reset();
    return slot.context;
}

bool Context::makeCurrent() {
    if (isCurrent()) return true;
    const Handles& h = *handles_;
    if (eglMakeCurrent(h.display, h.draw, h.read, h.context)) return true;
    sys::logf("gles: cannot make the GL context current: %s", eglErrorText().c_str());
    return false;
}

bool Context::isCurrent() const { return eglGetCurrentContext() == handles_->context; }

void* Context::nativeHandle() const { return handles_->context; }

std::optional<std::string> Context::renderer() const {
    // Answers nothing instead of calling glGetString without this context current.
    if (!isCurrent()) return {};
    return glString(GL_RENDERER);
}

std::optional<std::string> Context::version() const {
    if (!isCurrent()) return {};
    return glString(GL_VERSION);
}

} // namespace gles
