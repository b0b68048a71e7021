// Replays every file of the given folders through the fuzz entry point, so
// the seed corpus runs as an ordinary test without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

int usage(const char* program, FILE* to, int status) {
    std::fprintf(to,
                 "usage: %s FOLDER...\n"
                 "Runs every file below the folders through the target once (a seed corpus)\n"
                 "and fails on the first crash. Built with clang and fuzzing on, the same\n"
                 "program is a libFuzzer target.\n",
                 program);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage(argv[0], stderr, 2);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return usage(argv[0], stdout, 0);
        // Checked before anything runs: the targets write into the home.
        std::error_code error;
        if (!std::filesystem::is_directory(argv[i], error)) {
            std::fprintf(stderr, "%s: %s is not a folder\n", argv[0], argv[i]);
            return usage(argv[0], stderr, 2);
        }
    }
    size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i], error)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++count;
        }
    }
    // One empty input as well, so an empty corpus still exercises the target.
    LLVMFuzzerTestOneInput(nullptr, 0);
    std::printf("%zu passed, 0 failed\n", count + 1);
    return 0;
}
