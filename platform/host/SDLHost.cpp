#include "platform/host/SDLHost.h"

#include "platform/gfx/ImageCodec.h"
#include "platform/gfx/PictureFile.h"
#include "platform/gles/Context.h"
#include "platform/host/DisplayConnection.h"
#include "platform/host/FrameRequest.h"
#include "platform/host/InputTimes.h"
#include "platform/host/QuitSignals.h"
#include "platform/host/SDLEventTranslator.h"
#include "platform/host/StartupAlert.h"
#include "platform/host/X11Clipboard.h"
#include "platform/sys/Log.h"
#include "platform/sys/RunLoop.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/PortalFileChooser.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace host {

namespace {

constexpr double kFrameInterval = 1.0 / 60;
// Without a connection to watch, events are looked for this often.
constexpr int kPollIntervalMs = 10;

sys::Error sdlError(int code, const char* what) {
    return sys::Error::make("SDLHost", code, std::string(what) + ": " + SDL_GetError());
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PENTIMO_LEAK_REPORTS_AT_EXIT 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PENTIMO_LEAK_REPORTS_AT_EXIT 1
#endif

// Leak reports are written at exit, after SDL has closed the display and the
// GL loader has unloaded its driver. What the driver keeps for the process's
// life would then be reported from an unknown module, out of reach of the
// suppressions that name the driver; under the address sanitizer the driver
// stays mapped until exit.
void keepGLDriverLoadedForLeakReports() {
#ifdef PENTIMO_LEAK_REPORTS_AT_EXIT
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* names) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            if (name.ends_with("_dri.so") || name.find("libgallium") != std::string_view::npos)
                static_cast<std::vector<std::string>*>(names)->emplace_back(name);
            return 0;
        },
        &drivers);
    for (const auto& driver : drivers)
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

} // namespace

// Whether the window's back buffer (the current EGL draw surface) keeps its
// pixels across a swap: asked of EGL once per surface (`asked` is the last
// one asked), and then told by EGL itself, never assumed.
bool backBufferKeptAcrossSwaps(EGLSurface& asked) {
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return false;
    if (surface != asked) {
        asked = surface;
        // Refused where the surface's configuration cannot keep them.
        eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED);
        eglGetError(); // the refusal is not an error of anything after it
    }
    EGLint behaviour = 0;
    return eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) == EGL_TRUE &&
           behaviour == EGL_BUFFER_PRESERVED;
}

struct SDLHost::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    std::unique_ptr<ui::Compositor> compositor;
    // Whether the back buffer holds the last frame, of one window alone,
    // as the compositor drew it (none was drawn since, no resize came).
    bool backBufferHoldsOneWindow = false;
    // The surface that frame was drawn in, asked to keep its back buffer.
    EGLSurface frameSurface = EGL_NO_SURFACE;
    std::unique_ptr<FrameRequest> frames;
    // Pictures on the desktop's clipboard, where the display is an X one.
    std::unique_ptr<X11Clipboard> clipboard;
    SDLEventTranslator translator;
    InputTimes inputTimes;
    sys::RunLoop::ObserverId observer = 0;
    bool quit = false;
    // Whether the queue is being read (a gesture's timer may ask for it
    // while the touches it hands on are handled).
    bool reading = false;
    // Whether a caller draws the frame itself once the loop's work is done:
    // the turns it runs draw none, or a running animation would have each
    // turn draw and read the queue again until the animation ends.
    bool frameDrawnByCaller = false;

    // The watcher thread wakes the run loop when input reaches the display
    // connection; events the library read into its own queue meanwhile are
    // looked for after each frame. Idle, nothing wakes the loop.
    std::thread watcher;
    std::mutex mutex;
    std::condition_variable condition;
    bool stopWatching = false;
    bool pumpPending = false;
    int connectionFd = -1;
    // The clipboard's own connection: other programs' requests for the
    // picture we offer arrive there.
    int clipboardFd = -1;
    // Written once to end the watcher's wait on the connection.
    int stopPipe[2] = {-1, -1};
    // Readable when SIGTERM or SIGINT arrived.
    int signalFd = -1;

    ~Impl() {
        stopWatcher();
        if (observer) sys::RunLoop::main().removeEndOfTurnObserver(observer);
        sys::RunLoop::main().cancelPerforms(this);
        frames.reset();
        ui::Application::shared().reset();
        compositor.reset();
        // What keeps GL names for the process's life gives them back now,
        // while the context and its display still work, not at exit.
        if (gl) gles::Context::endShared();
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        ui::Clipboard::connect(nullptr, nullptr);
        ui::Clipboard::connectImages({});
        clipboard.reset();
        ui::PortalFileChooser::setEnabled(false);
        SDL_Quit();
    }

    [[nodiscard]] double now() const { return sys::RunLoop::main().now(); }

    void updateScreen() {
        int w = 0, h = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(window, &w, &h);
        SDL_GL_GetDrawableSize(window, &pw, &ph);
        if (w <= 0 || h <= 0) return;
        ui::Screen& screen = ui::Screen::main();
        screen.setScale(pw > 0 ? double(pw) / w : 1);
        screen.setSize({double(w), double(h)});
        translator.setWindowSize({double(w), double(h)});
        translator.setWheelScroller(ui::ScrollView::scrollWheelAt);
        frames->request();
    }

    void handle(const std::vector<HostInput>& inputs) {
        ui::Application& app = ui::Application::shared();
        for (const HostInput& in : inputs) {
            switch (in.kind) {
            case HostInput::Kind::Touches:
                app.dispatchTouches(in.touches);
                break;
            case HostInput::Kind::Text:
                if (auto key = app.keyWindow()) key->sendText(in.text);
                break;
            case HostInput::Kind::Key:
                if (auto key = app.keyWindow()) key->sendEditingKey(in.key);
                break;
            case HostInput::Kind::Resized:
                backBufferHoldsOneWindow = false;
                updateScreen();
                break;
            case HostInput::Kind::FocusLost:
                app.cancelAllTouches(now());
                app.resignActive();
                break;
            case HostInput::Kind::FocusGained:
            case HostInput::Kind::Shown:
                app.becomeActive();
                break;
            case HostInput::Kind::Hidden:
                app.cancelAllTouches(now());
                app.enterBackground();
                break;
            case HostInput::Kind::Redraw:
                // Drawn whole: what the window shows may have been lost.
                backBufferHoldsOneWindow = false;
                frames->request();
                break;
            case HostInput::Kind::Quit:
                // The application may first ask the person (a painting that
                // could not be saved); it ends once it agrees.
                app.cancelAllTouches(now());
                app.requestTermination([this] {
                    quit = true;
                    sys::RunLoop::main().stop();
                });
                break;
            case HostInput::Kind::OpenURL:
                app.openIncomingURL(in.text);
                break;
            case HostInput::Kind::None:
                break;
            }
        }
    }

    void pump() {
        if (reading) return;
        reading = true;
        if (clipboard) clipboard->serve();
        // A quit signal is a close of the window.
        if (QuitSignals::takeArrived()) {
            SDL_Event quitEvent{};
            quitEvent.type = SDL_QUIT;
            SDL_PushEvent(&quitEvent);
        }
        SDL_Event event;
        inputTimes.beginRead();
        while (SDL_PollEvent(&event)) {
            const double readAt = now();
            handle(translator.translate(event, inputTimes.timeOf(event, readAt)));
        }
        reading = false;
        if (const auto deadline = translator.nextDeadline()) {
            sys::RunLoop::main().performAfterDelay(this, "wheel",
                                                   std::max(0.001, *deadline - now()),
                                                   [this] { handle(translator.tick(now())); });
        }
        std::lock_guard lock(mutex);
        pumpPending = false;
        condition.notify_all();
    }

    void requestPump() {
        {
            std::lock_guard lock(mutex);
            if (pumpPending) return;
            pumpPending = true;
        }
        sys::RunLoop::main().post([this] { pump(); });
    }

    // Answers when the connection has input (true) or the watcher is to
    // stop (false).
    // A quit signal counts as input: the pump turns it into a quit.
    bool waitForInput() {
        if (connectionFd < 0) {
            std::unique_lock wait(mutex);
            return !condition.wait_for(wait, std::chrono::milliseconds(kPollIntervalMs),
                                       [this] { return stopWatching; });
        }
        for (;;) {
            pollfd watched[4] = {{connectionFd, POLLIN, 0},
                                 {stopPipe[0], POLLIN, 0},
                                 {clipboardFd, POLLIN, 0},
                                 {signalFd, POLLIN, 0}};
            // poll() passes over the entries whose descriptor is negative.
            if (::poll(watched, 4, -1) < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            if (watched[1].revents != 0) return false;
            if (watched[2].revents & POLLIN) return true;
            if (watched[3].revents & POLLIN) return true;
            if (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
                // The display went away: one last look lets the library
                // report it; there is nothing more to watch.
                requestPump();
                return false;
            }
            if (watched[0].revents & POLLIN) return true;
        }
    }

    void watch() {
        for (;;) {
            {
                // The pump asked for last reads the connection; wait for it.
                std::unique_lock lock(mutex);
                condition.wait(lock, [this] { return stopWatching || !pumpPending; });
                if (stopWatching) return;
            }
            if (!waitForInput()) return;
            requestPump();
        }
    }

    void startWatcher() {
        signalFd = QuitSignals::install();
        connectionFd = displayConnectionFd(window);
        clipboardFd = connectionFd >= 0 && clipboard ? clipboard->connectionFd() : -1;
        if (connectionFd >= 0 && ::pipe2(stopPipe, O_CLOEXEC) != 0) connectionFd = clipboardFd = -1;
        stopWatching = false;
        watcher = std::thread([this] { watch(); });
    }

    void stopWatcher() {
        if (!watcher.joinable()) return;
        {
            std::lock_guard lock(mutex);
            stopWatching = true;
        }
        condition.notify_all();
        if (stopPipe[1] >= 0) {
            const char stop = 1;
            [[maybe_unused]] const auto written = ::write(stopPipe[1], &stop, 1);
        }
        watcher.join();
        for (int& end : stopPipe) {
            if (end >= 0) ::close(end);
            end = -1;
        }
    }

    // Composes the visible windows into the window's back buffer.
    void draw() {
        SDL_GL_MakeCurrent(window, gl);
        int pw = 0, ph = 0;
        SDL_GL_GetDrawableSize(window, &pw, &ph);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, pw, ph);
        const double scale = ui::Screen::main().scale();
        std::vector<ui::Window*> shown;
        for (const auto& w : ui::Application::shared().windows())
            if (!w->isHidden()) shown.push_back(w.get());
        if (shown.size() == 1) {
            // A window alone, over its own last frame kept in the back
            // buffer, is drawn again only where it changed.
            // Asked before this frame's swap, so that the swap keeps it.
            const bool sameSurface = eglGetCurrentSurface(EGL_DRAW) == frameSurface;
            const bool keeps = backBufferKeptAcrossSwaps(frameSurface);
            const bool kept = backBufferHoldsOneWindow && keeps && sameSurface;
            compositor->render(*shown.front(), pw, ph, scale, ui::Colour::black(), kept);
            backBufferHoldsOneWindow = keeps;
        } else {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            for (ui::Window* w : shown)
                compositor->render(*w, pw, ph, scale, std::nullopt);
            backBufferHoldsOneWindow = false;
        }
        frames->clear();
    }

    void endOfTurn() {
        if (quit || frameDrawnByCaller || !frames->isNeeded()) return;
        draw();
        SDL_GL_SwapWindow(window);
        // Drawing may have read window events into the library's queue.
        requestPump();
        if (ui::View::hasRunningAnimations())
            sys::RunLoop::main().performAfterDelay(this, "frame", kFrameInterval, [] {});
    }
};

SDLHost::SDLHost(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SDLHost::~SDLHost() = default;

sys::Expected<std::unique_ptr<SDLHost>> SDLHost::create(const SDLHostOptions& options) {
    // The GL context must be an EGL one, to become the shared context.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // Touches and the mouse are told apart here, not merged by SDL.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return sdlError(1, "SDL_Init");
    auto impl = std::make_unique<Impl>();
    ui::Clipboard::connect([](const std::string& text) { SDL_SetClipboardText(text.c_str()); },
                           [] {
                               char* text = SDL_GetClipboardText();
                               std::string copy = text ? text : "";
                               SDL_free(text);
                               return copy;
                           });
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const int minimumW = std::max(0, int(std::ceil(options.minimumSize.width)));
    const int minimumH = std::max(0, int(std::ceil(options.minimumSize.height)));
    const int w = std::max({1, int(options.size.width), minimumW});
    const int h = std::max({1, int(options.size.height), minimumH});
    impl->window = SDL_CreateWindow(
        options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (!impl->window) return sdlError(2, "SDL_CreateWindow");
    if (minimumW > 0 && minimumH > 0) SDL_SetWindowMinimumSize(impl->window, minimumW, minimumH);
    impl->gl = SDL_GL_CreateContext(impl->window);
    if (!impl->gl) return sdlError(3, "SDL_GL_CreateContext");
    if (SDL_GL_MakeCurrent(impl->window, impl->gl) != 0) return sdlError(4, "SDL_GL_MakeCurrent");
    impl->clipboard = X11Clipboard::create(impl->window);
    if (X11Clipboard* clipboard = impl->clipboard.get()) {
        ui::Clipboard::connectImages(
            {[clipboard](const gfx::ImagePtr& image) {
                 if (!image) {
                     clipboard->offer({});
                     return;
                 }
                 auto png = image->encodePNG(gfx::PNGEffort::Fast);
                 if (png)
                     clipboard->offer(std::move(*png));
                 else
                     sys::logf("Cannot offer the picture: %s", png.error().description().c_str());
             },
             [clipboard](std::optional<gfx::PixelSize> fit) -> sys::Expected<gfx::ImagePtr> {
                 const auto png = clipboard->read();
                 if (!png) return png.error();
                 // Shrunk as it is read when the caller keeps less: a huge
                 // picture is never held at its full size.
                 auto image = fit ? gfx::decodePictureToFit(*png, *fit) : gfx::Image::decode(*png);
                 if (!image) {
                     sys::logf("The clipboard's picture does not decode: %s",
                               image.error().description().c_str());
                     const bool tooLarge =
                         image.error().domain == gfx::kImageCodecErrorDomain &&
                         image.error().code == int(gfx::ImageCodecError::TooLarge);
                     return ui::Clipboard::trouble(tooLarge ? ui::Clipboard::TooLarge
                                                            : ui::Clipboard::DoesNotDecode,
                                                   image.error().description());
                 }
                 return *image;
             },
             [clipboard] { return clipboard->offersImage(); }});
    }
    // A desktop's own file chooser may answer where pictures are picked.
    ui::PortalFileChooser::setEnabled(true);
    keepGLDriverLoadedForLeakReports();
    SDL_GL_SetSwapInterval(1);
    auto adopted = gles::Context::adoptCurrentContext();
    if (!adopted) return adopted.error();
    auto compositor = ui::Compositor::create();
    if (!compositor) return compositor.error();
    impl->compositor = std::move(compositor.value());

    ui::Application::shared().reset();
    // SDL disables the screensaver while a window is up; keep it on except
    // while the application asks for the idle timer to be off.
    SDL_EnableScreenSaver();
    ui::Application::shared().setIdleTimerHandler([](bool disabled) {
        if (disabled)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    });
    ui::DeviceProfile profile = ui::DeviceProfile::pad();
    profile.size = {double(w), double(h)};
    ui::Screen::main().setProfile(profile);
    Impl* raw = impl.get();
    impl->frames = std::make_unique<FrameRequest>([] { sys::RunLoop::main().wake(); });
    impl->updateScreen();
    impl->observer = sys::RunLoop::main().addEndOfTurnObserver([raw] { raw->endOfTurn(); });
    // The display server's stamp of each pointer event comes in the
    // window-system event before it.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // A decision on the clock hears first what waits in the queue.
    ui::Application::shared().setWaitingInputReader([raw] { raw->pump(); });
    SDL_StartTextInput();
    return std::unique_ptr<SDLHost>(new SDLHost(std::move(impl)));
}

void SDLHost::launch(std::shared_ptr<ui::ApplicationDelegate> delegate) {
    ui::Application& app = ui::Application::shared();
    app.setDelegate(std::move(delegate));
    app.launch();
}

bool SDLHost::showStartupAlert(const std::string& title, const std::string& message) {
    if (showStartupAlertWindow(title, message)) return true;
    // No window of ours can be seen (a video driver that shows none): the
    // desktop's own box, where there is a desktop, says it unwrapped.
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), message.c_str(),
                                    nullptr) == 0;
}

int SDLHost::run() {
    impl_->startWatcher();
    impl_->requestPump();
    while (!impl_->quit)
        sys::RunLoop::main().run();
    impl_->stopWatcher();
    return 0;
}

void SDLHost::close() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    impl_->requestPump();
}

const ui::CompositorStats& SDLHost::lastFrameStats() const {
    return impl_->compositor->lastFrameStats();
}

sys::Expected<gfx::ImagePtr> SDLHost::drawFrameAndReadBack() {
    impl_->pump();
    {
        const bool outer = impl_->frameDrawnByCaller;
        impl_->frameDrawnByCaller = true;
        sys::RunLoop::main().runUntilIdle();
        impl_->frameDrawnByCaller = outer;
    }
    impl_->draw();
    int pw = 0, ph = 0;
    SDL_GL_GetDrawableSize(impl_->window, &pw, &ph);
    if (pw <= 0 || ph <= 0) return sys::Error::make("SDLHost", 5, "the window has no pixels");
    std::vector<uint8_t> rows(size_t(pw) * size_t(ph) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, pw, ph, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    if (glGetError() != GL_NO_ERROR) return sys::Error::make("SDLHost", 6, "cannot read the frame");
    SDL_GL_SwapWindow(impl_->window);
    gfx::Bitmap bitmap(pw, ph, gfx::PixelFormat::RGBA8);
    // GL's row 0 is the bottom; images keep the top row first.
    for (int y = 0; y < ph; ++y)
        std::copy_n(rows.data() + size_t(ph - 1 - y) * size_t(pw) * 4, size_t(pw) * 4,
                    bitmap.row(y));
    return gfx::Image::create(std::move(bitmap), ui::Screen::main().scale());
}

} // namespace host
