#pragma once

#include "platform/sys/Error.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace gles {

// An OpenGL ES 3 context reached through EGL.
//
// The process has one shared context, answered by shared(). In the
// application it is the context the window made, handed over with
// adoptCurrentContext() before anything asks for shared(); in tests and
// tools, where there is no window, shared() makes a headless context on
// Mesa's surfaceless platform (the software renderer will do; no display
// server and no GPU are needed).
//
// A context is current on at most one thread at a time; makeCurrent() binds
// it to the calling thread. GL objects made on one context are not visible
// in another. The shared context lives until the process ends.
class Context {
public:
    // The process's shared context: the adopted one if a window handed one
    // over, else a headless context made on first use (and left current on
    // the thread that made it). Every call answers the same object; a
    // failure to make one is answered again without retrying.
    static sys::Expected<std::shared_ptr<Context>> shared();

    // Makes the context current on the calling thread (an EGL context the
    // window made) the shared one. Answers the shared context when it is
    // already that one; refuses when a different shared context exists,
    // since GL objects made on it would be lost to its users.
    static sys::Expected<std::shared_ptr<Context>> adoptCurrentContext();

    // A new headless OpenGL ES 3 context of its own, current on the calling
    // thread on return. Destroyed with the last reference.
    static sys::Expected<std::shared_ptr<Context>> createHeadless();

    // The EGL context current on the calling thread, without taking
    // ownership: the object never destroys it.
    static sys::Expected<std::shared_ptr<Context>> wrapCurrent();
    // Whether the shared context exists and is current on the calling
    // thread; never makes one. GL objects made then live as long as the
    // process, so they may be kept for it.
    [[nodiscard]] static bool isSharedCurrent();

    // Work that needs the shared context while it still works: GL names
    // kept for the process's life (a renderer made once), which their
    // owners would otherwise give back at exit, after a window's display
    // has closed and the context with it. Run by endShared(), the work
    // registered last first, once.
    static void atSharedEnd(std::function<void()> work);
    // Told by the owner of an adopted shared context (the window) before
    // it destroys the context and closes its display: runs the work
    // registered with atSharedEnd() with the context current. Work
    // registered afterwards runs at the next call.
    static void endShared();

    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Makes this context current on the calling thread (nothing to do when
    // it already is). Answers whether it is current afterwards; a failure
    // is logged.
    bool makeCurrent();

    [[nodiscard]] bool isCurrent() const;
    [[nodiscard]] bool isHeadless() const { return owned_; }
    // The EGLContext, for comparing contexts; never null.
    [[nodiscard]] void* nativeHandle() const;

    // GL_RENDERER and GL_VERSION of this context, or nothing when it is
    // not current on the calling thread.
    [[nodiscard]] std::optional<std::string> renderer() const;
    [[nodiscard]] std::optional<std::string> version() const;

private:
    struct Handles;
    Context(std::unique_ptr<Handles> handles, bool owned);

    std::unique_ptr<Handles> handles_;
    bool owned_ = false;
};

} // namespace gles
