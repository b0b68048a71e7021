// The painting application.
//
//   pentimo                           opens the main screen in a window
//   pentimo --render-one-frame=PATH   writes the first settled frame as PNG
//                                     and quits

#include "app/ApplicationRun.h"

#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
    ApplicationRunOptions options;
    constexpr std::string_view renderFlag = "--render-one-frame=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with(renderFlag) && arg.size() > renderFlag.size()) {
            options.renderOneFrame = std::string(arg.substr(renderFlag.size()));
        } else {
            std::fprintf(stderr, "usage: pentimo [--render-one-frame=PATH]\n");
            return 2;
        }
    }
    return runApplication(options);
}
