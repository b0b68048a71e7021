// strokesamples: paints every catalogue brush's sample stroke with the
// engine on the headless GL context and writes it into the resources folder
// under the brush's preview name, for the brush choosers.
//
//     strokesamples <resources folder> [--stamp <file>]
//     strokesamples <resources folder> --sheet <out.png> [--rows <first>-<last>]
//
// It reads the stamp images resgen wrote into the same folder, so the build
// runs it after resgen. The stamp file is written last, after every image
// succeeded, so that the build runs it again when a write failed.
//
// With --sheet it paints the review sheet instead (every catalogue brush, or
// the catalogue rows given, along three strokes over white and over grey),
// writes it, reads the file back and checks that it decodes and shows
// strokes.

#include "brush/WDBrush.h"
#include "brushlib/BrushSampleImages.h"
#include "brushlib/PXBrushesCenter.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/Paths.h"
#include "tools/ToolUsage.h"
#include "tools/strokesamples/ReviewSheet.h"
#include "tools/strokesamples/SampleFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

int usage(bool asked = false) {
    return tools::showUsage("strokesamples <resources folder> [--stamp <file>]\n"
                            "       strokesamples <resources folder> --sheet <out.png> "
                            "[--rows <first>-<last>]",
                            asked);
}

// "12-40" into catalogue rows; none for anything else.
std::optional<strokesamples::SheetRows> parseRows(const std::string& text) {
    const auto dash = text.find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 == text.size()) return std::nullopt;
    const auto number = [](const std::string& digits) -> std::optional<std::size_t> {
        if (digits.empty() || digits.size() > 6 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        return std::stoul(digits);
    };
    const auto first = number(text.substr(0, dash));
    const auto last = number(text.substr(dash + 1));
    if (!first || !last || *first > *last) return std::nullopt;
    return strokesamples::SheetRows{*first, *last};
}

// Paints, writes and reads back the review sheet; reports on the saved
// error output, which the caller restores.
int writeSheet(const fs::path& path, const strokesamples::SheetRows& rows, int errorOutput) {
    const auto report = [errorOutput](const std::string& text) {
        const std::string line = "strokesamples: " + text + "\n";
        if (errorOutput >= 0) (void)!write(errorOutput, line.data(), line.size());
    };
    const auto sheet = strokesamples::renderSheet(rows);
    if (!sheet.image || sheet.rows == 0) {
        report("no review sheet: no brush in those rows, or no GL context");
        return 1;
    }
    auto bytes = sheet.image->encodePNG(gfx::PNGEffort::Fast);
    std::string error;
    if (!bytes) {
        report(bytes.error().description());
        return 1;
    }
    if (!strokesamples::writeFile(path, *bytes, error)) {
        report(error);
        return 1;
    }
    const auto decoded = gfx::Image::decodeFile(path);
    if (!decoded) {
        report(path.string() + ": " + decoded.error().description());
        return 1;
    }
    if (!strokesamples::sheetShowsStrokes(**decoded, sheet.rows, error)) {
        report(path.string() + ": " + error);
        return 1;
    }
    std::printf("strokesamples: wrote the review sheet of %zu brushes (%zu showing strokes over "
                "white) into %s\n",
                sheet.rows, sheet.inkedRows, path.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (tools::asksForHelp(argc, argv)) return usage(true);
    if ((argc != 2 && argc != 4 && argc != 6) || tools::isOption(argv[1])) return usage();
    const fs::path folder = argv[1];
    fs::path stamp, sheet;
    strokesamples::SheetRows rows;
    if (argc >= 4) {
        const std::string option = argv[2];
        if (tools::isOption(argv[3])) return usage();
        if (option == "--stamp" && argc == 4)
            stamp = argv[3];
        else if (option == "--sheet")
            sheet = argv[3];
        else
            return usage();
    }
    if (argc == 6) {
        const auto parsed = std::string(argv[4]) == "--rows" ? parseRows(argv[5]) : std::nullopt;
        if (!parsed) return usage();
        rows = *parsed;
    }
    // The brushes read and count their use in the user defaults: a private
    // home keeps the build away from the person's own settings.
    const fs::path home = sys::Paths::temporary() / "home";
    fs::create_directories(home);
    setenv("PENTIMO_HOME", home.c_str(), 1);
    sys::Paths::setResourcesOverride(folder);

    // The engine reports every texture and painting it makes; the build
    // shows only this program's own errors and summary.
    const int errorOutput = dup(STDERR_FILENO);
    if (const int quiet = open("/dev/null", O_WRONLY); quiet >= 0) {
        dup2(quiet, STDERR_FILENO);
        close(quiet);
    }

    if (!sheet.empty()) {
        const int status = writeSheet(sheet, rows, errorOutput);
        if (errorOutput >= 0) {
            dup2(errorOutput, STDERR_FILENO);
            close(errorOutput);
        }
        return status;
    }

    const auto brushes = PXBrushesCenter::shareInstance().brushes();
    std::vector<std::string> errors;
    int painted = 0, smeared = 0, plain = 0, round = 0;
    std::set<std::string> written;
    for (const auto& brush : *brushes) {
        if (!brush || !brush->previewName()) continue;
        if (!written.insert(*brush->previewName()).second) continue;
        const auto file = strokesamples::writeSample(brush, folder);
        painted += file.road == BrushSampleImages::Road::Painted;
        smeared += file.road == BrushSampleImages::Road::OverPaint;
        plain += file.road == BrushSampleImages::Road::PlainStamps;
        round += file.road == BrushSampleImages::Road::RoundTip;
        if (!file.written) errors.push_back(file.error);
    }
    if (errorOutput >= 0) {
        dup2(errorOutput, STDERR_FILENO);
        close(errorOutput);
    }
    for (const std::string& error : errors)
        std::fprintf(stderr, "strokesamples: %s\n", error.c_str());
    if (!errors.empty()) return 1;

    if (!stamp.empty()) {
        const std::string text = std::to_string(written.size()) + " sample strokes\n";
        std::string error;
        if (!strokesamples::writeFile(stamp, std::vector<uint8_t>(text.begin(), text.end()),
                                      error)) {
            std::fprintf(stderr, "strokesamples: %s\n", error.c_str());
            return 1;
        }
    }
    std::printf("strokesamples: wrote %zu sample strokes into %s (%d painted, %d smearing paint, "
                "%d as plain stamps, %d with a round tip)\n",
                written.size(), folder.c_str(), painted, smeared, plain, round);
    return 0;
}
