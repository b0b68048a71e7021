// effectsheet [output.png]: renders the effect contact sheet (default
// "effectsheet.png") on a headless GL context.

#include "effects/GPUImageRenderProject.h"
#include "platform/gles/Context.h"
#include "platform/sys/Log.h"
#include "tools/ToolUsage.h"
#include "tools/effectsheet/EffectSheet.h"

#include <GLES3/gl3.h>

#include <fstream>
#include <string>

// Returns 1 for a missing context, a failed PNG encoding or a failed write. Help goes through
// showUsage with true, bad arguments with false.
int main(int argc, char** argv) {
    constexpr const char* kUsage = "effectsheet [output.png]";
    if (tools::asksForHelp(argc, argv)) return tools::showUsage(kUsage, true);
    // More than one argument, or a single argument that looks like an option, is rejected rather
    // than taken as the output file name.
    if (argc > 2 || (argc == 2 && tools::isOption(argv[1]))) return tools::showUsage(kUsage, false);
    const std::string output = argc > 1 ? argv[1] : "effectsheet.png";
    auto context = gles::Context::shared();
    if (!context || !context.value()->makeCurrent()) {
        sys::logf("effectsheet: no GL context");
        return 1;
    }
    // The state the painting engine gives its context, which the effect
    // graph relies on.
    glEnable(GL_BLEND);
    glDisable(GL_DITHER);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    // The catalogue is built on the now-current context before renderSheet lists and runs its
    // projects.
    GPUImageRenderProject::buildWithContext(context.value());

    const auto sheet = effectsheet::renderSheet(effectsheet::samplePainting());
    auto bytes = sheet.image->encodePNG();
    if (!bytes) {
        sys::logf("effectsheet: %s", bytes.error().description().c_str());
        return 1;
    }
    std::ofstream file(output, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.value().data()),
               static_cast<std::streamsize>(bytes.value().size()));
    // Checked after the write, so both a file that could not be opened and a write that failed end
    // here.
    if (!file) {
        sys::logf("effectsheet: cannot write %s", output.c_str());
        return 1;
    }
    sys::logf("effectsheet: wrote %s (%zu cells)", output.c_str(), sheet.cells.size());
    return 0;
}
