// Pictures of the main screen for a person to look at: a fresh start on a
// pad (main-pad.png, 1024 × 768) and on a phone (main-phone.png,
// 1125 × 2436), each in its own process on its own fresh home.
//
//   screenshots OUTDIR

#include "app/AppDelegate.h"
#include "app/ApplicationRun.h"
#include "platform/gfx/Image.h"
#include "platform/host/HeadlessHost.h"
#include "platform/sys/FileIO.h"
#include "tools/ToolUsage.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Reads the file back: it must decode to the screen's size in pixels.
bool decodesAs(const fs::path& file, int width, int height) {
    auto image = gfx::Image::decodeFile(file);
    if (!image) return false;
    return (*image)->pixelWidth() == width && (*image)->pixelHeight() == height;
}

int shoot(const ui::DeviceProfile& profile, const fs::path& file) {
    prepareApplicationProcess();
    host::HeadlessHost host(profile);
    auto delegate = std::make_shared<AppDelegate>();
    host.launch(delegate);
    if (!turnMainLoopUntil([&] { return isApplicationReady(*delegate); }, 60)) {
        std::fprintf(stderr, "screenshots: the painting did not open\n");
        return 1;
    }
    host.advance(1);
    auto frame = host.renderFrame();
    if (!frame) {
        std::fprintf(stderr, "screenshots: %s\n", frame.error().description().c_str());
        return 1;
    }
    auto png = (*frame)->encodePNG();
    if (!png ||
        sys::FileIO::writeAtomically(
            file, std::string_view(reinterpret_cast<const char*>(png->data()), png->size()))) {
        std::fprintf(stderr, "screenshots: cannot write %s\n", file.c_str());
        return 1;
    }
    const int width = int(profile.size.width * profile.scale);
    const int height = int(profile.size.height * profile.scale);
    if (!decodesAs(file, width, height)) {
        std::fprintf(stderr, "screenshots: %s does not decode as %d x %d\n", file.c_str(), width,
                     height);
        return 1;
    }
    host.close();
    saveBeforeExit(*delegate, 60);
    std::printf("screenshots: %s (%d x %d)\n", file.c_str(), (*frame)->pixelWidth(),
                (*frame)->pixelHeight());
    return 0;
}

// Runs one picture in a child process on a fresh home, removed afterwards.
int shootInFreshProcess(const ui::DeviceProfile& profile, const fs::path& file) {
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
        const int status = shoot(profile, file);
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
    int status = shootInFreshProcess(ui::DeviceProfile::pad(), out / "main-pad.png");
    if (status == 0)
        status = shootInFreshProcess(ui::DeviceProfile::phone(), out / "main-phone.png");
    return status;
}
