// The painting application.
//
//   pentimo                           opens the main screen in a window
//   pentimo --render-one-frame=PATH   writes the first settled frame as PNG
//                                     and quits
//   pentimo --help                    prints this usage and quits

#include "app/ApplicationRun.h"

#include <cstdio>
#include <string_view>

namespace {

constexpr const char* kUsage = "usage: pentimo [--render-one-frame=PATH]\n";

} // namespace

int main(int argc, char** argv) {
    ApplicationRunOptions options;
    constexpr std::string_view renderFlag = "--render-one-frame=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            // Asked for: the answer goes to standard output, as a success.
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with(renderFlag) && arg.size() > renderFlag.size()) {
            options.renderOneFrame = std::string(arg.substr(renderFlag.size()));
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    return runApplication(options);
}
