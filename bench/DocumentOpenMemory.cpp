// The memory an open takes: a 4096 × 4096 painting of ten layers (an opaque
// background and nine stroked layers, fixed seed) is saved, and then opened
// in a fresh process of this program, so that nothing the making and saving
// left behind is reused by the open. That process measures its peak resident
// growth during the open, against the raw RGBA of the layers plus the
// canvas-sized scratch textures a painting of that size keeps (measured as
// the resident growth of making a new empty painting of the size).

#include "bench/DocumentBenchSupport.h"
#include "platform/sys/Paths.h"

#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

extern char** environ;

namespace {

constexpr int kSide = 4096;
constexpr int kLayers = 10;
constexpr double kLayerBytes = double(kSide) * kSide * 4;
constexpr double kMiB = 1024.0 * 1024.0;
constexpr std::string_view kOpenFlag = "--open-and-measure=";

// "VmRSS" or "VmHWM" of this process, in bytes.
double statusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(key + ":")) return std::stod(line.substr(key.size() + 1)) * 1024;
    return -1;
}

// The resident size once the renderer and the allocator have handed back
// what was let go; the renderer frees textures only as later work passes,
// hence the repeats until the figure holds still.
double settledResident() {
    double resident = statusBytes("VmRSS"), previous = 0;
    for (int round = 0; round < 8 && std::abs(resident - previous) > kMiB; ++round) {
        previous = resident;
        glFinish();
        sys::RunLoop::main().runUntilIdle();
        malloc_trim(0);
        resident = statusBytes("VmRSS");
    }
    return resident;
}

// The peak resident size is counted again from the current one.
bool resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return bool(clear);
}

struct Figures {
    double peakGrowth = -1;
    double residentAfter = -1;
    double scratch = -1;
};

// In the fresh process: opens the painting at `url`, then makes an empty
// painting of its size beside it.
Figures openAndMeasure(const fs::path& url) {
    Figures figures;
    registerCodedClasses();
    WDShaderTool::sharedShader()->makeCurrent();
    const double before = settledResident();
    if (!resetPeak()) return figures;
    auto document = WDDocument::create(url);
    if (!docbench::open(*document)) return figures;
    size_t bytes = 0;
    for (const auto& layer : document->painting()->layers())
        if (layer->loadedImageData()) bytes += layer->loadedImageData()->size();
    if (bytes != size_t(kLayerBytes) * kLayers) return figures;
    glFinish();
    figures.peakGrowth = statusBytes("VmHWM") - before;
    figures.residentAfter = statusBytes("VmRSS") - before;
    const double withDocument = settledResident();
    const auto empty = WDPainting::create({kSide, kSide});
    figures.scratch = settledResident() - withDocument;
    return figures;
}

// Runs this program again to open `url`; its figures come back on a pipe.
Figures measureInFreshProcess(const fs::path& url) {
    Figures figures;
    int ends[2];
    if (pipe(ends) != 0) return figures;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string flag = std::string(kOpenFlag) + url.string();
    char* argv[] = {self.data(), flag.data(), nullptr};
    pid_t child = -1;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, size_t(got));
    close(ends[0]);
    if (spawned != 0) return figures;
    int status = 0;
    waitpid(child, &status, 0);
    const auto line = output.rfind("figures ");
    if (line != std::string::npos)
        std::sscanf(output.c_str() + line, "figures %lf %lf %lf", &figures.peakGrowth,
                    &figures.residentAfter, &figures.scratch);
    return figures;
}

Figures measure() {
    const fs::path url = sys::Paths::temporary() / "bench-memory" / "Large.pentimo_unpacked";
    fs::remove_all(url.parent_path());
    fs::create_directories(url.parent_path());
    {
        auto painting = docbench::paintingOf(kSide, kLayers, nullptr);
        auto document = WDDocument::create(url, painting);
        if (!docbench::save(*document, url)) return {};
    }
    const Figures figures = measureInFreshProcess(url);
    fs::remove_all(url.parent_path());
    return figures;
}

Figures& figures() {
    static Figures measured = measure();
    return measured;
}

void BM_OpenPeakResident(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(figures());
    if (figures().peakGrowth < 0 || figures().scratch < 0)
        state.SkipWithError("saving or opening failed");
}

} // namespace

BENCHMARK(BM_OpenPeakResident)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]).starts_with(kOpenFlag)) {
        const Figures f = openAndMeasure(argv[1] + kOpenFlag.size());
        std::printf("\nfigures %.0f %.0f %.0f\n", f.peakGrowth, f.residentAfter, f.scratch);
        return f.peakGrowth < 0 ? 1 : 0;
    }
    return benchreport::runAll(argc, argv, [](const benchreport::Reporter&) {
        const Figures& f = figures();
        if (f.peakGrowth < 0 || f.scratch < 0) return;
        const double allowance = kLayerBytes * kLayers + f.scratch;
        std::printf("layers %.0f MiB raw; scratch textures of a new painting %.0f MiB (%.2f "
                    "canvas-sized textures); peak growth %.0f MiB, resident after the open "
                    "%.0f MiB; target ratio at most 1.1\n",
                    kLayerBytes * kLayers / kMiB, f.scratch / kMiB, f.scratch / kLayerBytes,
                    f.peakGrowth / kMiB, f.residentAfter / kMiB);
        benchreport::printRatio("open 4096 x 4096 x 10 peak resident growth / (raw layers + "
                                "scratch textures)",
                                f.peakGrowth / allowance);
    });
}
