#pragma once

// The application delegate the older interface starts with: it creates the
// cloud-storage session, registers the older interface's defaults and
// shows the painting browser in its own window. It installs packed
// paintings handed over by URL and opens them, finishes the cloud sign-in
// the browser starts, and confirms unlinking the cloud account.

#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <functional>
#include <memory>
#include <string>

class WDBrowserController;
class WDPaintingManager;

class WDAppDelegate : public ui::ApplicationDelegate,
                      public ui::AlertViewDelegate,
                      public std::enable_shared_from_this<WDAppDelegate> {
public:
    // Over the given library (the shared one when none is given).
    explicit WDAppDelegate(WDPaintingManager* library = nullptr);

    // The delegate of the running application, when it is this class.
    [[nodiscard]] static std::shared_ptr<WDAppDelegate> current();

    bool didFinishLaunching(ui::Application& application) override;
    bool openURL(ui::Application& application, const std::string& url,
                 const std::string& sourceApplication, const sys::Value& annotation) override;
    void setupDefaults();
    void startEditingDocument(const std::string& name);
    void unlinkDropbox();
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int64_t index) override;

    [[nodiscard]] const std::shared_ptr<ui::Window>& window() const { return window_; }
    [[nodiscard]] const std::shared_ptr<ui::NavigationController>& navigationController() const {
        return navigationController_;
    }
    [[nodiscard]] const std::shared_ptr<WDBrowserController>& browserController() const {
        return browserController_;
    }
    [[nodiscard]] const std::function<void()>& performAfterDropboxLoginBlock() const {
        return performAfterLogin_;
    }
    void setPerformAfterDropboxLoginBlock(std::function<void()> block) {
        performAfterLogin_ = std::move(block);
    }

private:
    WDPaintingManager& library() const;

    WDPaintingManager* library_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::NavigationController> navigationController_;
    std::shared_ptr<WDBrowserController> browserController_;
    std::function<void()> performAfterLogin_;
    std::shared_ptr<ui::AlertView> unlinkAlert_;
};
