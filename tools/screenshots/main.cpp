// Pictures of the main screen for a person to look at: a fresh start on a
// pad (main-pad.png, 1024 × 768) and on a phone (main-phone.png,
// 1125 × 2436), each followed in the same process by the floating tools
// (ToolScenes.h), the screens of the colour tools (ColourShots.h) and the
// layers panel's lists (LayerScenes.h), the gradient tool (GradientShots.h)
// and saving and sharing (SavingShots.h); each shot in its own process on
// its own fresh home.
//
//   screenshots OUTDIR

#include "app/AppDelegate.h"
#include "app/ApplicationRun.h"
#include "base/ShareData.h"
#include "platform/gfx/Image.h"
#include "platform/host/HeadlessHost.h"
#include "platform/sys/FileIO.h"
#include "tools/ToolUsage.h"
#include "tools/screenshots/ColourShots.h"
#include "tools/screenshots/GradientShots.h"
#include "tools/screenshots/LayerScenes.h"
#include "tools/screenshots/MenuShots.h"
#include "tools/screenshots/MoreShots.h"
#include "tools/screenshots/SavingShots.h"
#include "tools/screenshots/Shot.h"
#include "tools/screenshots/ToolScenes.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads the file back: it must decode to the screen's size in pixels.
bool decodesAs(const fs::path& file, int width, int height) {
    auto image = gfx::Image::decodeFile(file);
    if (!image) return false;
    return (*image)->pixelWidth() == width && (*image)->pixelHeight() == height;
}

int shoot(const Shot& shot, const fs::path& file) {
    const ui::DeviceProfile& profile = shot.profile;
    prepareApplicationProcess();
    // A fresh home is a first launch, whose help pages would cover every
    // picture; the launch prompts are left out.
    ShareData::Instance()->setIsLaunch(false);
    host::HeadlessHost host(profile);
    auto delegate = std::make_shared<AppDelegate>();
    host.launch(delegate);
    if (!turnMainLoopUntil([&] { return isApplicationReady(*delegate); }, 60)) {
        std::fprintf(stderr, "screenshots: the painting did not open\n");
        return 1;
    }
    host.advance(1);
    if (shot.scene && !shot.scene(*delegate, host)) {
        std::fprintf(stderr, "screenshots: cannot set the scene of %s\n", file.c_str());
        return 1;
    }
    const int width = int(profile.size.width * profile.scale);
    const int height = int(profile.size.height * profile.scale);
    const FrameWriter write = [&](const fs::path& to) {
        auto frame = host.renderFrame();
        if (!frame) {
            std::fprintf(stderr, "screenshots: %s\n", frame.error().description().c_str());
            return false;
        }
        auto png = (*frame)->encodePNG();
        if (!png ||
            sys::FileIO::writeAtomically(
                to, std::string_view(reinterpret_cast<const char*>(png->data()), png->size()))) {
            std::fprintf(stderr, "screenshots: cannot write %s\n", to.c_str());
            return false;
        }
        if (!decodesAs(to, width, height)) {
            std::fprintf(stderr, "screenshots: %s does not decode as %d x %d\n", to.c_str(), width,
                         height);
            return false;
        }
        std::printf("screenshots: %s (%d x %d)\n", to.c_str(), width, height);
        return true;
    };
    if (!write(file)) return 1;
    if (shot.withToolScenes) {
        const std::string device = profile.idiom == ui::UserInterfaceIdiom::Pad ? "pad" : "phone";
        if (shootToolScenes(host, *delegate->canvasViewController(), file.parent_path(), device,
                            write) != 0)
            return 1;
    }
    host.close();
    saveBeforeExit(*delegate, 60);
    return 0;
}

// Runs one picture in a child process on a fresh home, removed afterwards.
int shootInFreshProcess(const Shot& shot, const fs::path& file) {
    std::string pattern = (fs::temp_directory_path() / "pentimo-shot-XXXXXX").string();
    const char* home = ::mkdtemp(pattern.data());
    if (!home) {
        std::perror("mkdtemp");
        return 1;
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("PENTIMO_HOME", home, 1);
        const int status = shoot(shot, file);
        std::fflush(nullptr);
        std::_Exit(status);
    }
    int status = 1;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) status = 1;
    std::error_code ignored;
    fs::remove_all(home, ignored);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int main(int argc, char** argv) {
    constexpr const char* kUsage = "screenshots OUTDIR";
    if (tools::asksForHelp(argc, argv)) return tools::showUsage(kUsage, true);
    if (argc != 2 || tools::isOption(argv[1])) return tools::showUsage(kUsage, false);
    const fs::path out = argv[1];
    std::error_code error;
    fs::create_directories(out, error);
    if (error) {
        std::fprintf(stderr, "screenshots: cannot make %s\n", out.c_str());
        return 1;
    }
    std::vector<Shot> shots = {{"main-pad.png", ui::DeviceProfile::pad(), {}, true},
                               {"main-phone.png", ui::DeviceProfile::phone(), {}, true}};
    for (Shot& shot : colourShots())
        shots.push_back(std::move(shot));
    for (Shot& shot : layerShots())
        shots.push_back(std::move(shot));
    for (Shot& shot : gradientShots())
        shots.push_back(std::move(shot));
    for (Shot& shot : savingShots())
        shots.push_back(std::move(shot));
    for (Shot& shot : moreShots())
        shots.push_back(std::move(shot));
    for (Shot& shot : menuShots())
        shots.push_back(std::move(shot));
    for (const Shot& shot : shots)
        if (const int status = shootInFreshProcess(shot, out / shot.file); status != 0)
            return status;
    return 0;
}
