// resgen: draws every bundle image Pentimo makes for itself and writes them
// into a resources folder.
//
//     resgen <resources folder> [--stamp <file>] [--contact-sheet <file.png>]
//
// The contact sheet option writes the general sheet as <file.png> and the
// sheet of each kind of picture beside it (<file>-glyphs-on-white.png, ...).
//
// The output depends only on this program's code: the same build writes the
// same bytes. The stamp file is written last, after every image succeeded,
// so that the build reruns the generator when a write failed.

#include "tools/ToolUsage.h"
#include "tools/resgen/ContactSheet.h"
#include "tools/resgen/ResourceSet.h"
#include "tools/resgen/ShaderTexts.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

int usage(bool asked = false) {
    return tools::showUsage(
        "resgen <resources folder> [--stamp <file>] [--contact-sheet <file.png>]", asked);
}

bool writeFile(const fs::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
    std::error_code code;
    fs::create_directories(path.parent_path(), code);
    // Written beside and renamed over, so a reader never sees half a file;
    // ordinary permissions, as the resources are for everyone to read.
    const fs::path partial = path.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            error = path.string() + ": cannot write";
            return false;
        }
    }
    fs::rename(partial, path, code);
    if (code) {
        error = path.string() + ": " + code.message();
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (tools::asksForHelp(argc, argv)) return usage(true);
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

    const auto& resources = resgen::allResources();
    std::atomic<size_t> next{0};
    std::mutex failures;
    std::vector<std::string> errors;
    auto work = [&] {
        for (size_t i = next++; i < resources.size(); i = next++) {
            const resgen::Resource& resource = resources[i];
            auto bytes = resgen::encode(resource);
            std::string error;
            if (!bytes)
                error = resource.file + ": " + bytes.error().description();
            else if (writeFile(folder / fs::u8path(resource.file), *bytes, error))
                continue;
            std::lock_guard lock(failures);
            errors.push_back(error);
        }
    };
    const unsigned count = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < count; ++t)
        threads.emplace_back(work);
    for (auto& thread : threads)
        thread.join();

    std::vector<const resgen::ShaderText*> texts;
    for (const auto& shader : resgen::allShaderTexts())
        texts.push_back(&shader);
    texts.push_back(&resgen::programTableFile());
    for (const auto* text : texts) {
        const auto& shader = *text;
        std::string error;
        if (!writeFile(folder / shader.file,
                       std::vector<uint8_t>(shader.text.begin(), shader.text.end()), error))
            errors.push_back(error);
    }

    if (!contactSheet.empty()) {
        // The general sheet under the name given, each kind's sheet beside
        // it under that name with the kind added to its stem.
        for (const auto& page : resgen::makeContactSheets()) {
            const fs::path file =
                contactSheet.parent_path() /
                (contactSheet.stem().string() + page.suffix + contactSheet.extension().string());
            auto bytes = page.image->encodePNG();
            std::string error;
            if (!bytes)
                errors.push_back("contact sheet: " + bytes.error().description());
            else if (!writeFile(file, *bytes, error))
                errors.push_back(error);
        }
    }
    for (const std::string& error : errors)
        std::fprintf(stderr, "resgen: %s\n", error.c_str());
    if (!errors.empty()) return 1;

    if (!stamp.empty()) {
        const std::string text = std::to_string(resources.size()) + " resources\n";
        std::string error;
        if (!writeFile(stamp, std::vector<uint8_t>(text.begin(), text.end()), error)) {
            std::fprintf(stderr, "resgen: %s\n", error.c_str());
            return 1;
        }
    }
    std::printf("resgen: wrote %zu resources into %s\n", resources.size(), folder.c_str());
    return 0;
}
