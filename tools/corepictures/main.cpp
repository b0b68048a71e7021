// corepictures: makes the bundle pictures that need the program's own code
// (the shape overlay's outlines, the help scenes with the program's own
// controls, the effect thumbnails, the sample paintings) and writes them
// into the resources folder.
//
//     corepictures <resources folder> [--stamp <file>] [--contact-sheet <file.png>]
//
// The sample paintings go into "Samples" there, each checked by opening it
// again before the set replaces the old one.
//
// It reads what resgen and the text resources put into the same folder, so
// the build runs it after them. A picture that cannot be made fails the
// step; the stamp file is written last, after every picture succeeded, so
// that the build runs it again. With --contact-sheet, one sheet per kind of
// picture is written beside the named file ("<name>-shapes.png", ...).

#include "engine/WDShaderTool.h"
#include "platform/sys/Paths.h"
#include "tools/ToolUsage.h"
#include "tools/corepictures/CorePictures.h"
#include "tools/corepictures/PictureSheet.h"
#include "tools/corepictures/SamplePaintings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "corepictures <resources folder> [--stamp <file>] [--contact-sheet <file.png>]";

int usage() { return tools::showUsage(kUsage, false); }

} // namespace

int main(int argc, char** argv) {
    if (tools::asksForHelp(argc, argv)) return tools::showUsage(kUsage, true);
    if (argc < 2 || tools::isOption(argv[1])) return usage();
    const fs::path folder = argv[1];
    fs::path stamp, contactSheet;
    for (int i = 2; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc || tools::isOption(argv[i + 1])) return usage();
        if (flag == "--stamp")
            stamp = argv[++i];
        else if (flag == "--contact-sheet")
            contactSheet = argv[++i];
        else
            return usage();
    }
    // The brushes read and count their use in the user defaults: a private
    // home keeps the build away from the person's own settings.
    const fs::path home = sys::Paths::temporary() / "home";
    fs::create_directories(home);
    setenv("PENTIMO_HOME", home.c_str(), 1);
    sys::Paths::setResourcesOverride(folder);
    // The scenes are composited, the effects run, on the shared context.
    const auto tool = WDShaderTool::sharedShader();
    if (!tool || !tool->context()) {
        std::fprintf(stderr, "corepictures: no GL context\n");
        return 1;
    }
    tool->makeCurrent();

    // The engine and the effect graph report every texture, program and
    // document step; the build shows only this program's own errors and
    // summary.
    const int errorOutput = dup(STDERR_FILENO);
    if (const int quiet = open("/dev/null", O_WRONLY); quiet >= 0) {
        dup2(quiet, STDERR_FILENO);
        close(quiet);
    }

    std::vector<std::string> errors;
    std::map<std::string, std::vector<corepictures::SheetEntry>> sheets;
    std::vector<std::string> sheetOrder;
    const auto pictures = corepictures::corePictures();
    for (const auto& picture : pictures) {
        const gfx::ImagePtr image = picture.make();
        auto bytes = corepictures::encodePicture(picture, image);
        if (!bytes) {
            errors.push_back(bytes.error().description());
            continue;
        }
        if (auto error = corepictures::writeResource(folder / fs::u8path(picture.file), *bytes))
            errors.push_back(*error);
        if (!contactSheet.empty()) {
            if (!sheets.count(picture.sheet)) sheetOrder.push_back(picture.sheet);
            sheets[picture.sheet].push_back({picture.name, image});
        }
    }
    for (const std::string& error : corepictures::makeSamples(folder / "Samples"))
        errors.push_back(error);
    if (!contactSheet.empty()) {
        sheetOrder.push_back("samples");
        std::error_code code;
        for (const auto& entry : fs::directory_iterator(folder / "Samples", code)) {
            auto image = gfx::Image::decodeFile(entry.path() / "image.png");
            if (image) sheets["samples"].push_back({entry.path().stem().string(), *image});
        }
    }
    for (const std::string& kind : sheetOrder) {
        const fs::path file =
            contactSheet.parent_path() / (contactSheet.stem().string() + "-" + kind + ".png");
        auto bytes = corepictures::pictureSheet(sheets[kind], 256, 6)->encodePNG();
        if (!bytes)
            errors.push_back(file.string() + ": " + bytes.error().description());
        else if (auto error = corepictures::writeResource(file, *bytes))
            errors.push_back(*error);
    }

    if (errorOutput >= 0) {
        dup2(errorOutput, STDERR_FILENO);
        close(errorOutput);
    }
    for (const std::string& error : errors)
        std::fprintf(stderr, "corepictures: %s\n", error.c_str());
    if (!errors.empty()) return 1;
    if (!stamp.empty()) {
        const std::string text = std::to_string(pictures.size()) + " pictures and the samples\n";
        if (auto error = corepictures::writeResource(stamp, {text.begin(), text.end()})) {
            std::fprintf(stderr, "corepictures: %s\n", error->c_str());
            return 1;
        }
    }
    std::printf("corepictures: wrote %zu pictures and the sample paintings into %s\n",
                pictures.size(), folder.c_str());
    return 0;
}
