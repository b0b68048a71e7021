#pragma once

// A window with an opener screen for the brush choosers, on the headless
// host: it presents a chooser in its own navigation controller (a popover
// on a pad, full screen on a phone) and records what the chooser reports.

#include "brush/WDBrush.h"
#include "brushlib/PXBrushChooserOwner.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <memory>
#include <vector>

namespace choosertest {

class Opener : public ui::ViewController, public PXBrushChooserOwner {
public:
    void didSelectBrush(const std::shared_ptr<WDBrush>& brush) override {
        selected.push_back(brush);
    }
    void loadBrushPreview(const std::shared_ptr<WDBrush>& brush, int64_t index) override {
        previews.emplace_back(brush, index);
    }
    std::vector<std::shared_ptr<WDBrush>> selected;
    std::vector<std::pair<std::shared_ptr<WDBrush>, int64_t>> previews;
};

class App : public ui::ApplicationDelegate {
public:
    bool didFinishLaunching(ui::Application&) override {
        window = ui::Window::create();
        opener = std::make_shared<Opener>();
        window->setRootViewController(opener);
        window->makeKeyAndVisible();
        return true;
    }
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<Opener> opener;
};

class Host {
public:
    explicit Host(const ui::DeviceProfile& profile);
    ~Host();

    // Shows the chooser in a navigation controller of its own and lets the
    // transition and what follows the appearance finish.
    void present(const ui::ViewControllerPtr& chooser);
    // Runs the clock on long enough for any animation to end.
    void settle();
    // The centre of a view on the screen.
    [[nodiscard]] gfx::Point centreOf(const ui::View& view) const;
    void tap(const ui::View& view);

    [[nodiscard]] Opener& opener() { return *app_->opener; }
    [[nodiscard]] host::HeadlessHost& host() { return *host_; }
    [[nodiscard]] std::shared_ptr<ui::NavigationController> navigation() const {
        return navigation_;
    }
    // Whether the opener still shows something.
    [[nodiscard]] bool showsChooser() const;

private:
    std::unique_ptr<host::HeadlessHost> host_;
    std::shared_ptr<App> app_;
    std::shared_ptr<ui::NavigationController> navigation_;
    ui::ViewPtr anchor_;
};

} // namespace choosertest
