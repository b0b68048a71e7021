// The older interface on its own: its application delegate shows the
// painting browser in the SDL window. With --pages, its widgets and screens
// one page each instead, a developer's look at them.
//
//   legacyui [FILE...]                   the older interface until the window
//                                        closes, over the library of the same
//                                        home as pentimo's (held the same way:
//                                        one program on a home at a time);
//                                        each file (a packed painting) is
//                                        handed over as if dropped on the
//                                        window
//   legacyui --pages                     the page index instead, with a home
//                                        of its own
//   legacyui [--pages] --render-one-frame[=out.png]
//                                        draws one frame in the window,
//                                        checks a known pixel, writes it, exits
//   legacyui --paint-every-brush[=out.png]
//                                        makes a new painting in the window
//                                        and paints a stroke with every brush
//                                        of the older list; fails on a GL
//                                        error or a black window
//   legacyui --screenshots DIR           renders every page and every state of
//                                        the browser headless on a pad, a
//                                        phone and a pad of the earlier system
//                                        style into DIR/<page>-<device>.png,
//                                        and checks that each file decodes,
//                                        with a home of its own

#include "BrowserScenes.h"
#include "EveryBrush.h"
#include "LegacyPages.h"

#include "app/ApplicationRun.h"
#include "legacy/WDAppDelegate.h"
#include "platform/gfx/Image.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/SDLHost.h"
#include "platform/sys/Paths.h"
#include "platform/ui/FileURL.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tools/ToolUsage.h"
#include "tools/WindowFrameCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace {

class LegacyDelegate : public ui::ApplicationDelegate {
public:
    // With a page, it is pushed over the index.
    explicit LegacyDelegate(const legacyui::Page* page = nullptr) : page_(page) {}

    bool didFinishLaunching(ui::Application&) override {
        window_ = ui::Window::create();
        window_->setBackgroundColour(ui::Colour::grey(0.93));
        nav_ = ui::NavigationController::create(legacyui::makeIndex());
        window_->setRootViewController(nav_);
        window_->makeKeyAndVisible();
        if (page_) nav_->pushViewController(page_->make(), false);
        return true;
    }

private:
    const legacyui::Page* page_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::NavigationController> nav_;
};

// The file decodes to a picture of the frame's size that is not one flat
// colour.
bool decodesAsWritten(const std::filesystem::path& path, const gfx::Image& frame) {
    auto decoded = gfx::Image::decodeFile(path);
    if (!decoded || !*decoded) return false;
    const gfx::Bitmap& b = (*decoded)->bitmap();
    if (b.width() != frame.pixelWidth() || b.height() != frame.pixelHeight()) return false;
    const uint8_t* first = b.pixel(0, 0);
    for (int y = 0; y < b.height(); y += 3)
        for (int x = 0; x < b.width(); x += 3)
            if (!std::equal(first, first + 4, b.pixel(x, y))) return true;
    return false;
}

struct Device {
    const char* name;
    ui::DeviceProfile profile;
};

std::vector<Device> devices() {
    ui::DeviceProfile earlier = ui::DeviceProfile::pad();
    earlier.systemVersion = "6.0";
    ui::DeviceProfile phone = ui::DeviceProfile::phone();
    return {{"pad", ui::DeviceProfile::pad()}, {"phone", phone}, {"pad-6.0", earlier}};
}

int screenshots(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "legacyui: cannot make %s\n", folder.c_str());
        return 1;
    }
    std::vector<const legacyui::Page*> shots = {nullptr};
    for (const legacyui::Page& page : legacyui::pages())
        shots.push_back(&page);
    size_t written = 0;
    // The host's frame written under the name; false when it cannot be.
    auto shoot = [&](host::HeadlessHost& host, const std::string& name) {
        auto frame = host.renderFrame();
        const std::filesystem::path file = folder / name;
        if (!frame || !tools::writePNG(**frame, file) || !decodesAsWritten(file, **frame)) {
            std::fprintf(stderr, "legacyui: cannot render %s\n", name.c_str());
            return false;
        }
        ++written;
        return true;
    };
    for (const Device& device : devices()) {
        for (const legacyui::Page* page : shots) {
            host::HeadlessHost host(device.profile);
            host.launch(std::make_shared<LegacyDelegate>(page));
            // Long enough for every opening animation and slide.
            for (int i = 0; i < 90; ++i)
                host.advance(host::HeadlessHost::kStep);
            if (!shoot(host, std::string(page ? page->name : "index") + "-" + device.name + ".png"))
                return 1;
        }
        for (const legacyui::BrowserScene& scene : legacyui::browserScenes()) {
            host::HeadlessHost host(device.profile);
            auto app = std::make_shared<WDAppDelegate>();
            host.launch(app);
            for (int i = 0; i < 30; ++i)
                host.advance(host::HeadlessHost::kStep);
            scene.steps(host, *app);
            for (int i = 0; i < 60; ++i)
                host.advance(host::HeadlessHost::kStep);
            if (!shoot(host, scene.name + "-" + device.name + ".png")) return 1;
        }
    }
    std::printf("legacyui: %zu pictures written to %s\n", written, folder.c_str());
    return 0;
}

int usage(bool asked = false) {
    return tools::showUsage("legacyui [FILE... | --pages] [--render-one-frame[=out.png]] | "
                            "--paint-every-brush[=out.png] | --screenshots DIR",
                            asked);
}

// The pages and the screenshots keep their settings and pictures in a home
// of their own, never in the person's, unless one is named.
void useOwnHome() {
    if (std::getenv("PENTIMO_HOME")) return;
    const std::filesystem::path home = sys::Paths::temporary() / "home";
    std::error_code ignored;
    std::filesystem::create_directories(home, ignored);
    ::setenv("PENTIMO_HOME", home.c_str(), 1);
}

} // namespace

int main(int argc, char** argv) {
    std::optional<std::string> renderPath, everyBrushPath;
    bool pages = false;
    std::vector<std::filesystem::path> files;
    constexpr std::string_view flag = "--render-one-frame";
    constexpr std::string_view everyBrush = "--paint-every-brush";
    // The value of `--option` or `--option=value`, when the argument is one.
    auto valueOf = [](std::string_view arg, std::string_view option) -> std::optional<std::string> {
        if (arg == option) return std::string();
        if (arg.starts_with(option) && arg.size() > option.size() && arg[option.size()] == '=')
            return std::string(arg.substr(option.size() + 1));
        return std::nullopt;
    };
    if (tools::asksForHelp(argc, argv)) return usage(true);
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--screenshots") {
            if (argc != 3 || i != 1 || tools::isOption(argv[i + 1])) return usage();
            useOwnHome();
            // A host first: the paintings are made with its GL context.
            host::HeadlessHost maker;
            if (!legacyui::makeSamplePaintings()) {
                std::fprintf(stderr, "legacyui: cannot make the sample paintings\n");
                return 1;
            }
            return screenshots(argv[i + 1]);
        }
        if (arg == "--pages")
            pages = true;
        else if (auto value = valueOf(arg, flag))
            renderPath = value;
        else if (auto path = valueOf(arg, everyBrush))
            everyBrushPath = path;
        else if (tools::isOption(arg))
            return usage();
        else
            files.emplace_back(std::filesystem::absolute(arg));
    }
    if (pages && !files.empty()) return usage();
    if (everyBrushPath && (pages || renderPath || !files.empty())) return usage();
    // Held until the process ends: the older interface works on the
    // person's library, which a second program on the home would disturb.
    std::optional<sys::FolderLock> home;
    // Only a person who started the older interface itself waits at the
    // screen for an alert.
    const bool showAlert = !pages && !renderPath && !everyBrushPath;
    if (pages) {
        useOwnHome();
    } else {
        auto held = holdHome();
        if (!held) return refuseStart("legacyui", StartStep::Home, held.error(), showAlert);
        home.emplace(std::move(held.value()));
        // The undo steps of every stroke go to the private temporary folder:
        // a start where it cannot be made says so.
        if (auto error = prepareTemporaryFolder())
            return refuseStart("legacyui", StartStep::TemporaryFolder, *error, showAlert);
        prepareApplicationProcess();
    }
    host::SDLHostOptions options;
    options.title = pages ? "Pentimo older interface pages" : "Pentimo older interface";
    auto made = host::SDLHost::create(options);
    if (!made) return refuseStart("legacyui", StartStep::Window, made.error(), showAlert);
    host::SDLHost& host = **made;
    auto app = std::make_shared<WDAppDelegate>();
    if (pages)
        host.launch(std::make_shared<LegacyDelegate>());
    else
        host.launch(app);
    if (everyBrushPath) return legacyui::paintEveryBrush(host, *app, *everyBrushPath);
    // Files named on the command line arrive as a dropped file would.
    for (const auto& file : files)
        ui::Application::shared().openIncomingURL(ui::fileURLForPath(file), "legacyui");
    if (renderPath) {
        if (pages)
            return tools::renderOneFrame("legacyui", host, *renderPath, legacyui::kSwatch,
                                         legacyui::kSwatchColour);
        return tools::renderOneFrame(
            "legacyui", host, *renderPath, [&app] { return legacyui::browserSwatch(*app); },
            legacyui::kBrowserSwatchColour);
    }
    return host.run();
}
