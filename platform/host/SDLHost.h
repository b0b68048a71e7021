#pragma once

#include "platform/gfx/Image.h"
#include "platform/sys/Error.h"
#include "platform/ui/Application.h"
#include "platform/ui/Compositor.h"

#include <memory>
#include <string>

namespace host {

struct SDLHostOptions {
    std::string title = "Pentimo";
    // The window's first size in points.
    gfx::Size size{1024, 768};
    // The smallest size the person can give the window, in points; none
    // when zero. A first size below it is raised to it.
    gfx::Size minimumSize{0, 0};
};

// The application in one resizable SDL window with an OpenGL ES 3 context,
// which becomes the process's shared GL context. The main run loop runs the
// application; SDL events wake it. Frames are drawn only when something
// shown changed (or an animation runs).
class SDLHost {
public:
    static sys::Expected<std::unique_ptr<SDLHost>> create(const SDLHostOptions& options = {});
    ~SDLHost();
    SDLHost(const SDLHost&) = delete;
    SDLHost& operator=(const SDLHost&) = delete;

    // Sets the delegate and launches the application.
    void launch(std::shared_ptr<ui::ApplicationDelegate> delegate);
    // Runs until the window is closed (the application then terminates).
    // Answers the process's exit status.
    int run();
    // As the window's close button: the application is asked, then ends
    // run() once it agrees.
    void close();
    // An alert with one button, shown before (or without) any window, for
    // what stops the program from starting: its words wrapped to fit the
    // screen (StartupAlert.h). Answers whether it could be shown (a desktop
    // is there).
    static bool showStartupAlert(const std::string& title, const std::string& message);

    // Handles the events waiting now, draws a frame into the window and
    // reads it back (top row first) before showing it.
    sys::Expected<gfx::ImagePtr> drawFrameAndReadBack();
    // What the last frame drawn took (a frame of one window alone over its
    // own last one, kept in the back buffer, redraws only what changed).
    [[nodiscard]] const ui::CompositorStats& lastFrameStats() const;

private:
    struct Impl;
    explicit SDLHost(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace host
