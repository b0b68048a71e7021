#pragma once

// The application's delegate: registers the default settings before
// anything else runs, builds the one window and the main screen at launch,
// and answers the life-cycle events.

#include "platform/sys/Value.h"
#include "platform/ui/Application.h"

#include <memory>

class PXCanvasViewController;
namespace ui {
class NavigationController;
class Window;
} // namespace ui

class AppDelegate : public ui::ApplicationDelegate {
public:
    AppDelegate();

    bool didFinishLaunching(ui::Application& application) override;
    void willResignActive(ui::Application& application) override;
    void willEnterForeground(ui::Application& application) override;
    // The window is closing: the painting is saved first; should that fail,
    // the person chooses between quitting without saving and staying.
    void shouldTerminate(ui::Application& application, std::function<void(bool)> reply) override;
    // An incoming URL is logged and taken; a dropped picture file starts the
    // main screen's import choice.
    bool openURL(ui::Application& application, const std::string& url,
                 const std::string& sourceApplication, const sys::Value& annotation) override;

    // The orientations the window may take: the one the main screen settled
    // on.
    [[nodiscard]] unsigned supportedInterfaceOrientations() const;

    [[nodiscard]] const std::shared_ptr<ui::Window>& window() const { return window_; }
    [[nodiscard]] const std::shared_ptr<PXCanvasViewController>& canvasViewController() const {
        return canvasViewController_;
    }
    [[nodiscard]] sys::Date useStartDate() const { return useStartDate_; }

private:
    void setupDefaults();

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::NavigationController> navigationController_;
    std::shared_ptr<PXCanvasViewController> canvasViewController_;
    sys::Date useStartDate_;
};
