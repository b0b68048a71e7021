// Each kind of view and controller of the toolkit's second layer, one page
// each, in the SDL window.
//
//   uigallery                             opens the window until it is closed
//   uigallery --render-one-frame=out.png  draws one frame in the window,
//                                         checks a known pixel, writes it, exits
//   uigallery --screenshots DIR           renders every page headless into
//                                         DIR/<page>.png, each showing what
//                                         the page is about

#include "GalleryPages.h"

#include "platform/host/HeadlessHost.h"
#include "platform/host/SDLHost.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tools/ToolUsage.h"
#include "tools/WindowFrameCheck.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace {

class GalleryDelegate : public ui::ApplicationDelegate {
public:
    // With a page, it is pushed (showing its subject) over the index.
    explicit GalleryDelegate(const gallery::Page* page = nullptr) : page_(page) {}

    bool didFinishLaunching(ui::Application&) override {
        window_ = ui::Window::create();
        window_->setBackgroundColour(ui::Colour::grey(0.93));
        nav_ = ui::NavigationController::create(gallery::makeIndex());
        window_->setRootViewController(nav_);
        window_->makeKeyAndVisible();
        if (page_) nav_->pushViewController(page_->make(true), false);
        return true;
    }

private:
    const gallery::Page* page_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::NavigationController> nav_;
};

int screenshots(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "uigallery: cannot make %s\n", folder.c_str());
        return 1;
    }
    std::vector<const gallery::Page*> shots = {nullptr};
    for (const gallery::Page& page : gallery::pages())
        shots.push_back(&page);
    for (const gallery::Page* page : shots) {
        host::HeadlessHost host;
        host.launch(std::make_shared<GalleryDelegate>(page));
        // Long enough for every opening animation.
        for (int i = 0; i < 60; ++i)
            host.advance(host::HeadlessHost::kStep);
        auto frame = host.renderFrame();
        const std::string name = page ? page->name : "index";
        if (!frame || !tools::writePNG(**frame, folder / (name + ".png"))) {
            std::fprintf(stderr, "uigallery: cannot render the page %s\n", name.c_str());
            return 1;
        }
    }
    std::printf("uigallery: %zu pages written to %s\n", shots.size(), folder.c_str());
    return 0;
}

int usage(bool asked = false) {
    return tools::showUsage("uigallery [--render-one-frame[=out.png] | --screenshots DIR]", asked);
}

} // namespace

int main(int argc, char** argv) {
    std::optional<std::string> renderPath;
    constexpr std::string_view flag = "--render-one-frame";
    if (tools::asksForHelp(argc, argv)) return usage(true);
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--screenshots") {
            if (i + 1 != argc - 1 || tools::isOption(argv[i + 1])) return usage();
            return screenshots(argv[i + 1]);
        }
        if (arg == flag)
            renderPath = "";
        else if (arg.starts_with(flag) && arg.size() > flag.size() && arg[flag.size()] == '=')
            renderPath = std::string(arg.substr(flag.size() + 1));
        else
            return usage();
    }
    host::SDLHostOptions options;
    options.title = "Pentimo view gallery";
    auto made = host::SDLHost::create(options);
    if (!made) {
        std::fprintf(stderr, "uigallery: %s\n", made.error().description().c_str());
        return 1;
    }
    host::SDLHost& host = **made;
    host.launch(std::make_shared<GalleryDelegate>());
    if (renderPath)
        return tools::renderOneFrame("uigallery", host, *renderPath, gallery::kSwatch,
                                     gallery::kSwatchColour);
    return host.run();
}
