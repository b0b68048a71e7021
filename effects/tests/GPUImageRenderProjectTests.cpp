/*
 * Tests the effect catalogue and the processes it builds, on a GPU test fixture. Each test uses
 * either the shared catalogue or a private one loaded from inline table text, runs processes over
 * framebuffers filled with distinct pixels, and checks read-back bytes, pass counts and stderr.
 * Stderr is captured around the calls, and failureLines keeps only the lines that report failures,
 * so a test can pin exactly which messages a case prints. Tests expect the fixture's context to be
 * current; the test that builds on another context makes the fixture's context current again
 * afterwards.
 */
#include "effects/GPUImageRenderProject.h"
#include "effects/tests/EffectTestSupport.h"
#include "platform/sys/RunLoop.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

using fxtest::EffectTest;

namespace {

// Adds helpers to EffectTest; `tool` and its context come from that fixture.
class ProjectTest : public EffectTest {
protected:
    // Makes a framebuffer of the given size from fxtest::distinctPixels, so the effect of a pass
    // shows in the read-back bytes; seed picks the pattern.
    static GPUImageRenderFramebufferPtr distinct(int width, int height, unsigned seed = 1) {
        return GPUImageRenderFramebuffer::framebufferWithData(
            fxtest::distinctPixels(width, height, seed), {double(width), double(height)});
    }
    // Dereferences the node and uniform lookups unchecked, so both must exist. It returns -1 when
    // the chosen element has no double value.
    static double uniformValue(const GPUImageRenderProcess& process, const std::string& node,
                               const std::string& uniform, size_t index = 0) {
        auto slot = process.filterNamed(node)->uniformWithName(uniform);
        return (*slot->datas())[index].doubleValue().value_or(-1);
    }
    // The lines of a log that report a failure.
    static std::vector<std::string> failureLines(const std::string& log) {
        std::vector<std::string> lines;
        std::istringstream in(log);
        // The break stops at the first mark that matches, so a line is kept once even if it holds
        // several marks. For example, "Buffer index 5 out of allInputFramebuffers" is kept through
        // "out of".
        for (std::string line; std::getline(in, line);)
            for (const char* mark : {"Error!", "Cannot find", "No output", "Fail!", "out of"})
                if (line.find(mark) != std::string::npos) {
                    lines.push_back(line);
                    break;
                }
        return lines;
    }
    // A catalogue of its own on a table text.
    std::shared_ptr<GPUImageRenderProject> catalogue(std::string_view text) {
        // Built on the fixture's context and never shared, so a bad table here leaves the shared
        // catalogue untouched. If the text fails to parse, projectionDicts() stays empty.
        auto made = GPUImageRenderProject::create(tool->context());
        made->loadProjectionsFromText(text);
        return made;
    }
};

// Expected key order of the shared projection table, 43 names. Its first 22 entries, through
// "polkadot", are exactly allProjects().
const std::vector<std::string> kAllProjects = {"passthrough_effect",
                                               "gaussianblur_effect",
                                               "sharpen_effect",
                                               "contrast_effect",
                                               "binarization",
                                               "sketch_effect",
                                               "waterblack_effect",
                                               "pixellation_effect",
                                               "gray_effect",
                                               "colorInvert_effect",
                                               "smoothtoon",
                                               "vignette_effect",
                                               "relie_effect",
                                               "scrap_blur",
                                               "bilateral",
                                               "kuwahara",
                                               "laplacian",
                                               "emboss",
                                               "convolution",
                                               "cgacolorspace",
                                               "halftone",
                                               "polkadot",
                                               "colorSketch_effect",
                                               "toon_effect",
                                               "posterize_effect",
                                               "swirl_effect",
                                               "diffuse_blur",
                                               "color_balance",
                                               "edge_lighten",
                                               "contrast_enhance",
                                               "high_contrast_hold",
                                               "hold_gassian_blur",
                                               "USM_Sharpen",
                                               "local_binary_pattern",
                                               "voronoiConsumer",
                                               "erosion",
                                               "expansion",
                                               "expansionRGB",
                                               "expansionColor",
                                               "erosionColor",
                                               "closing",
                                               "opening",
                                               "medianBlur"};

// Every catalogue key must give a non-null adjust process. Across all 43 builds, the only failure
// line allowed is the missing filter name in hold_gassian_blur, which still yields a process.
TEST_F(ProjectTest, TheCatalogueHoldsFortyThreeProjectsThatAllBuild) {
    auto project = GPUImageRenderProject::shareProject();
    ASSERT_NE(project, nullptr);
    ASSERT_TRUE(project->projectionDicts().has_value());
    EXPECT_EQ(project->projectionDicts()->keys(), kAllProjects);

    const auto& list = GPUImageRenderProject::allProjects();
    // allProjects() is the 22-name prefix of the table keys, checked again element by element
    // below.
    ASSERT_EQ(list.size(), 22u);
    EXPECT_EQ(list.front(), "passthrough_effect");
    EXPECT_EQ(list.back(), "polkadot");
    EXPECT_EQ(std::vector<std::string>(kAllProjects.begin(), kAllProjects.begin() + 22), list);

    ::testing::internal::CaptureStderr();
    for (const auto& name : kAllProjects)
        EXPECT_NE(GPUImageRenderProject::createAdjustProcessWithName(name), nullptr) << name;
    const auto failures = failureLines(::testing::internal::GetCapturedStderr());
    EXPECT_EQ(failures, std::vector<std::string>{"Cannot find filter name:hold_gassian_blur!"});
}

// Nodes come out in table order, and the node that lists outputs becomes the output filter on
// stream 0.
TEST_F(ProjectTest, NodesKeepTableOrderAndTheOutputNodeIsChosen) {
    auto process = GPUImageRenderProject::createProcessWithName(std::string("waterblack_effect"));
    ASSERT_NE(process, nullptr);
    std::vector<std::string> names;
    for (const auto& node : process->allFilters())
        names.push_back(node->name());
    EXPECT_EQ(names, (std::vector<std::string>{
                         "filter_gray", "filter_contrast", "filter_facesmooth", "filter_sketch",
                         "filter_horizblur", "filter_verticalblur", "filter_waterblack"}));
    EXPECT_EQ(process->outputFilter()->name(), "filter_waterblack");
    EXPECT_EQ(process->outputStream(), 0);
    EXPECT_EQ(process->projectName(), "waterblack_effect");
    // The first node of the four that never complete keeps one connection.
    auto usm = GPUImageRenderProject::createProcessWithName(std::string("contrast_enhance"));
    ASSERT_EQ(usm->allFilters()[0]->connections().size(), 1u);
    EXPECT_EQ(usm->allFilters()[0]->connections()[0].filter->name(), "contrast_enhance");
}

// Each creator returns null for input it cannot use, and the test pins what each case prints.
TEST_F(ProjectTest, CreatorsRefuseWhatTheyCannotBuild) {
    ::testing::internal::CaptureStderr();
    // A missing name returns null before anything is logged.
    EXPECT_EQ(GPUImageRenderProject::createAdjustProcessWithName(std::nullopt), nullptr);
    EXPECT_TRUE(::testing::internal::GetCapturedStderr().empty());
    ::testing::internal::CaptureStderr();
    // An unknown name gets as far as choosing the output filter and stops there with a single
    // line.
    EXPECT_EQ(GPUImageRenderProject::createAdjustProcessWithName(std::string("nothing")), nullptr);
    EXPECT_EQ(failureLines(::testing::internal::GetCapturedStderr()),
              std::vector<std::string>{"No output filter to configure. Processing stop!"});

    ::testing::internal::CaptureStderr();
    // Truncated JSON makes parsing fail, so projectionDicts() stays empty and buildProcess returns
    // null. Two lines follow: the step-0 parse failure, then the not-built message.
    auto broken = catalogue("{\"a\": [");
    EXPECT_FALSE(broken->projectionDicts().has_value());
    EXPECT_EQ(broken->buildProcess("gray_effect"), nullptr);
    const auto failures = failureLines(::testing::internal::GetCapturedStderr());
    ASSERT_EQ(failures.size(), 2u);
    // rfind with position 0 is a starts-with test, so only the prefix of the parse message is
    // pinned.
    EXPECT_EQ(failures[0].rfind("GPUImageRender Projection Build Fail! Step 0. -- ", 0), 0u);
    EXPECT_EQ(failures[1], "Fail! GPUImageRenderProject has not build!");
    // A failed private catalogue leaves the shared list at 22.
    EXPECT_EQ(GPUImageRenderProject::allProjects().size(), 22u);

    // A node without a program is left out; the rest still builds.
    ::testing::internal::CaptureStderr();
    // "lost" has inputs but no program, so it is logged and dropped; "kept" alone makes up the
    // process.
    auto odd = catalogue(R"({"p": {"lost": {"inputs": [{"0": [0]}]};
                                   "kept": {"program": "gray"; "inputs": [{"0": [0]};]; "outputs": [0]}}})");
    auto process = odd->buildProcess("p");
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(process->allFilters().size(), 1u);
    EXPECT_EQ(failureLines(::testing::internal::GetCapturedStderr()),
              std::vector<std::string>{"Error! No program for filter lost"});

    // A second build, on any context, keeps the first catalogue.
    auto first = GPUImageRenderProject::shareProject();
    auto other = gles::Context::createHeadless();
    ASSERT_TRUE(other.ok());
    // Building again on a headless context must not replace the shared catalogue. The fixture's
    // context is then made current again before more GL calls.
    GPUImageRenderProject::buildWithContext(other.value());
    tool->makeCurrent();
    EXPECT_EQ(GPUImageRenderProject::shareProject(), first);
}

// An adjustment writes to every target it names, but only within its own process, because each
// process holds its own uniform value lists.
TEST_F(ProjectTest, AdjustmentDefaultsReplaceTableValuesPerProcess) {
    auto blur =
        GPUImageRenderProject::createAdjustProcessWithName(std::string("gaussianblur_effect"));
    auto other =
        GPUImageRenderProject::createAdjustProcessWithName(std::string("gaussianblur_effect"));
    EXPECT_EQ(uniformValue(*blur, "filter_horizblur", "blurRadius"), 15.0);
    EXPECT_EQ(uniformValue(*blur, "filter_verticalblur", "blurRadius"), 15.0);
    // One adjust value reaches both blur nodes, while the second process built from the same name
    // still reads 15.
    blur->filterAdjusts()[0]->setAdjustValue(sys::Value(7.5f));
    EXPECT_EQ(uniformValue(*blur, "filter_horizblur", "blurRadius"), 7.5);
    EXPECT_EQ(uniformValue(*blur, "filter_verticalblur", "blurRadius"), 7.5);
    EXPECT_EQ(uniformValue(*other, "filter_horizblur", "blurRadius"), 15.0);
    auto third = GPUImageRenderProject::createProcessWithName(std::string("gaussianblur_effect"));
    EXPECT_EQ(uniformValue(*third, "filter_verticalblur", "blurRadius"), 15.0);

    auto toon = GPUImageRenderProject::createAdjustProcessWithName(std::string("smoothtoon"));
    EXPECT_EQ(uniformValue(*toon, "horiz_gaussianblur", "blurRadius"), 20.0);

    // The medianBlur adjustment drives the node's iteration count. 3.9 truncates to 3, 1e30 clamps
    // to INT32_MAX and NaN gives 0. The process's own iteraNum stays 0, so only the node's count
    // is written.
    auto median = GPUImageRenderProject::createAdjustProcessWithName(std::string("medianBlur"));
    EXPECT_EQ(median->filterNamed("medianBlur")->iteraNum(), 2);
    median->filterAdjusts()[0]->setAdjustValue(sys::Value(3.9f));
    EXPECT_EQ(median->filterNamed("medianBlur")->iteraNum(), 3);
    median->filterAdjusts()[0]->setAdjustValues(sys::Value(sys::Array{sys::Value(1e30)}));
    EXPECT_EQ(median->filterNamed("medianBlur")->iteraNum(), INT32_MAX);
    median->filterAdjusts()[0]->setAdjustValue(sys::Value(std::nan("")));
    EXPECT_EQ(median->filterNamed("medianBlur")->iteraNum(), 0);
    EXPECT_EQ(median->iteraNum(), 0);
}

// For type 1, an array replaces the whole colour list and a plain number writes element 0 only.
// For example, {0,0,1,1} then 0.5 gives {0.5,0,1,1}, and an empty array leaves the list as it was.
TEST_F(ProjectTest, ChoiceAdjustmentsWriteListsOrSingleNumbers) {
    // "colorSketch_effect": plain-number choices write element 0 only.
    auto sketch =
        GPUImageRenderProject::createAdjustProcessWithName(std::string("colorSketch_effect"));
    auto colour = sketch->filterNamed("filter_areaColor")->uniformWithName("color")->datas();
    EXPECT_EQ(*colour, (EffectNumberList{0.8, 0.6, 0.2, 1.0}));
    const auto& adjust = sketch->filterAdjusts()[0];
    EXPECT_EQ(adjust->type(), 1);
    adjust->setAdjustValues(sys::Value(sys::Array{0.0, 0.0, 1.0, 1.0}));
    EXPECT_EQ(*colour, (EffectNumberList{0.0, 0.0, 1.0, 1.0}));
    adjust->setAdjustValues(sys::Value(0.5));
    EXPECT_EQ(*colour, (EffectNumberList{0.5, 0.0, 1.0, 1.0}));
    adjust->setAdjustValues(sys::Value(sys::Array{}));
    EXPECT_EQ(*colour, (EffectNumberList{0.5, 0.0, 1.0, 1.0}));

    // A colour choice list starts with its first colour; type 2 does nothing.
    auto odd =
        catalogue(R"({"p": {"n": {"program": "areaColor"; "inputs": [{"0": [0]}]; "outputs": [0]};
        "filter_adjusts": [{"type": 1; "values": [[1.0; 0.0; 0.0; 1.0]; [0.0; 0.0; 1.0; 1.0]];
                            "targets": [{"filter": "n"; "uniform": "color"}]}]};
        "q": {"n": {"program": "contrast"; "inputs": [{"0": [0]}]; "outputs": [0]};
        "filter_adjusts": [{"type": 2; "values": [1.0; 2.0; 9.0];
                            "targets": [{"filter": "n"; "uniform": "contrast"}]}]}})");
    auto choice = odd->buildProcess("p");
    EXPECT_EQ(*choice->filterNamed("n")->uniformWithName("color")->datas(),
              (EffectNumberList{1.0, 0.0, 0.0, 1.0}));
    auto untouched = odd->buildProcess("q");
    // 3.0 is none of the listed values 1, 2 or 9, so the type 2 entry wrote nothing when "q" was
    // built.
    EXPECT_EQ(uniformValue(*untouched, "n", "contrast"), 3.0);
}

// Callbacks take pixels, an image and a framebuffer; the last argument is an optional destination.
TEST_F(ProjectTest, RunsDeliverToCallbacksAndTheDestination) {
    auto gray = GPUImageRenderProject::createProcessWithName(std::string("gray_effect"));
    auto input = distinct(8, 6);
    auto destination = GPUImageRenderFramebuffer::framebufferWithSize({8, 6});
    GPUImageRenderProcess::Inputs inputs{input};
    std::vector<uint8_t> pixels;
    gfx::ImagePtr image;
    GPUImageRenderFramebufferPtr framebuffer;
    gray->processFramebuffers(
        inputs, [&](std::vector<uint8_t> p) { pixels = std::move(p); },
        [&](gfx::ImagePtr i) { image = std::move(i); },
        [&](GPUImageRenderFramebufferPtr f) { framebuffer = std::move(f); }, destination);
    // When a destination is given, the framebuffer callback receives that very object, and the
    // pixel bytes equal its read-back.
    EXPECT_EQ(framebuffer, destination);
    EXPECT_EQ(pixels, fxtest::readPixels(*destination));
    ASSERT_NE(image, nullptr);
    // Only the first pixels.size() bytes of the bitmap are compared.
    EXPECT_EQ(std::vector<uint8_t>(image->bitmap().data(), image->bitmap().data() + pixels.size()),
              pixels);
    EXPECT_NE(pixels, fxtest::readPixels(*input));
    EXPECT_EQ(gray->outputFilter()->passCount(), 1);

    // An empty list runs nothing and calls nothing.
    GPUImageRenderProcess::Inputs none;
    bool called = false;
    ::testing::internal::CaptureStderr();
    // Null callbacks are accepted. An empty input list logs one line, and the pixel callback is
    // never called.
    gray->processFramebuffers(
        none, [&](std::vector<uint8_t>) { called = true; }, nullptr, nullptr, nullptr);
    EXPECT_EQ(failureLines(::testing::internal::GetCapturedStderr()),
              std::vector<std::string>{"Error! No buffers process!"});
    EXPECT_FALSE(called);
}

// filterSetIteraNum(2) makes three passes: one, plus two fed back.
TEST_F(ProjectTest, ProcessIterationsFeedTheResultBackAndMinusOneRunsNothing) {
    auto invert = GPUImageRenderProject::createProcessWithName(std::string("colorInvert_effect"));
    auto input = distinct(4, 4);
    GPUImageRenderProcess::Inputs inputs{input};
    invert->filterSetIteraNum(2);
    std::vector<uint8_t> pixels;
    invert->processFramebuffers(
        inputs, [&](std::vector<uint8_t> p) { pixels = std::move(p); }, nullptr, nullptr, nullptr);
    // After the run, inputs[0] has been replaced by the output filter's framebuffer, so the
    // caller's list now holds the result.
    EXPECT_EQ(invert->outputFilter()->passCount(), 3);
    EXPECT_NE(inputs[0], input);
    EXPECT_EQ(inputs[0], invert->outputFilter()->outputFramebuffer());
    auto once = fxtest::readPixels(*input);
    for (size_t i = 0; i < once.size(); ++i)
        once[i] = i % 4 == 3 ? once[i] : 255 - once[i];
    EXPECT_EQ(pixels, once);

    // The slider's run makes one pass whatever the count.
    GPUImageRenderProcess::Inputs again{input};
    // The slider run adds exactly one pass, 3 to 4, and leaves again[0] as the original input
    // rather than feeding the result back.
    invert->processFramebuffersSliderDatasOutputPixelsOutputImageOutputFramebufferToFramebuffer(
        again, true, sys::Value(sys::Array{0.5}), nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(invert->outputFilter()->passCount(), 4);
    EXPECT_EQ(again[0], input);

    // A count of -1 runs no pass, yet the pixel callback still fires with an empty vector and the
    // framebuffer callback receives null.
    invert->filterSetIteraNum(-1);
    bool delivered = false;
    GPUImageRenderFramebufferPtr framebuffer = input;
    invert->processFramebuffers(
        inputs,
        [&](std::vector<uint8_t> p) {
            delivered = true;
            EXPECT_TRUE(p.empty());
        },
        nullptr, [&](GPUImageRenderFramebufferPtr f) { framebuffer = f; }, nullptr);
    EXPECT_TRUE(delivered);
    EXPECT_EQ(framebuffer, nullptr);
    EXPECT_EQ(invert->outputFilter()->passCount(), 4);
}

// Inputs 5 and -1 lie outside the one-element list, so each is logged and skipped. "b" and "c"
// both take slot [0,0,0]; the later entry, "c", replaces "b". "nowhere" is logged and adds
// nothing.
TEST_F(ProjectTest, InputIndexesOutOfRangeAreSkippedAndConnectionsKeepTheLastTarget) {
    auto odd = catalogue(R"({"p": {
        "a": {"program": "passthrough"; "inputs": [{"0": [0; 5; -1]}];
              "connections": [{"b": [0; 0; 0]}; {"c": [0; 0; 0]}; {"nowhere": [0; 1; 0]}]};
        "b": {"program": "gray"; "outputs": [0]};
        "c": {"program": "colorInvert"}}})");
    ::testing::internal::CaptureStderr();
    // Capture began before the build, so the "Cannot find" line from building comes before the
    // run's buffer lines.
    auto process = odd->buildProcess("p");
    ASSERT_NE(process, nullptr);
    auto a = process->filterNamed("a");
    ASSERT_EQ(a->connections().size(), 1u);
    EXPECT_EQ(a->connections()[0].filter->name(), "c");
    GPUImageRenderProcess::Inputs inputs{distinct(3, 3)};
    process->processFramebuffers(inputs, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(failureLines(::testing::internal::GetCapturedStderr()),
              (std::vector<std::string>{"Cannot find filter name:nowhere!",
                                        "Buffer index 5 out of allInputFramebuffers",
                                        "Buffer index -1 out of allInputFramebuffers"}));
    EXPECT_EQ(a->passCount(), 1);
    EXPECT_EQ(process->filterNamed("c")->passCount(), 1);
    // "b" lists an output but nothing feeds it, so it never draws.
    EXPECT_EQ(process->filterNamed("b")->passCount(), 0);
}

// In waterblack_effect the two blur nodes draw twice each and every other node once.
TEST_F(ProjectTest, PassCountsOfTheGraphsThatDrawANodeMoreThanOnce) {
    auto water = GPUImageRenderProject::createProcessWithName(std::string("waterblack_effect"));
    GPUImageRenderProcess::Inputs inputs{distinct(12, 10)};
    water->processFramebuffers(inputs, nullptr, nullptr, nullptr, nullptr);
    for (const auto& node : water->allFilters()) {
        const bool blur =
            node->name() == "filter_horizblur" || node->name() == "filter_verticalblur";
        EXPECT_EQ(node->passCount(), blur ? 2 : 1) << node->name();
    }

    // medianBlur: the destination gets the first pass, the framebuffer
    // callback the third.
    auto median = GPUImageRenderProject::createAdjustProcessWithName(std::string("medianBlur"));
    auto input = distinct(12, 10);
    auto destination = GPUImageRenderFramebuffer::framebufferWithSize({12, 10});
    GPUImageRenderProcess::Inputs medianInputs{input};
    GPUImageRenderFramebufferPtr delivered;
    median->processFramebuffers(
        medianInputs, nullptr, nullptr, [&](GPUImageRenderFramebufferPtr f) { delivered = f; },
        destination);
    // With the adjust default of 2 iterations, the output filter makes 3 passes. The destination
    // holds the first pass and the callback receives a separate framebuffer.
    EXPECT_EQ(median->outputFilter()->passCount(), 3);
    ASSERT_NE(delivered, nullptr);
    EXPECT_NE(delivered, destination);
    auto once = GPUImageRenderProject::createProcessWithName(std::string("medianBlur"));
    // setIteraNum(0) gives a single pass, used below as the reference for the destination's
    // contents.
    once->filterNamed("medianBlur")->setIteraNum(0);
    std::vector<uint8_t> first;
    GPUImageRenderProcess::Inputs onceInputs{input};
    once->processFramebuffers(
        onceInputs, [&](std::vector<uint8_t> p) { first = std::move(p); }, nullptr, nullptr,
        nullptr);
    EXPECT_EQ(fxtest::readPixels(*destination), first);
    EXPECT_NE(fxtest::readPixels(*delivered), first);
}

// The run is started on a worker, and the callback reports that it ran on the main thread.
TEST_F(ProjectTest, ARunAskedForOnAnotherThreadIsDoneOnTheMainThread) {
    auto invert = GPUImageRenderProject::createProcessWithName(std::string("colorInvert_effect"));
    auto input = distinct(5, 4);
    std::vector<uint8_t> pixels;
    bool onMain = false;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        GPUImageRenderProcess::Inputs inputs{input};
        invert->processFramebuffers(
            inputs,
            [&](std::vector<uint8_t> p) {
                pixels = std::move(p);
                onMain = sys::RunLoop::isMainThread();
            },
            nullptr, nullptr, nullptr);
        done = true;
    });
    // The main thread keeps running its loop until the worker's call has returned, so work sent to
    // the main loop gets to run. pixels and onMain are plain variables and are read only after
    // join.
    while (!done)
        sys::RunLoop::main().runUntilIdle();
    worker.join();
    EXPECT_TRUE(onMain);
    // A 5 by 4 RGBA result is 5 * 4 * 4 = 80 bytes.
    ASSERT_EQ(pixels.size(), size_t(5 * 4 * 4));
    EXPECT_EQ(pixels[0], 255 - fxtest::readPixels(*input)[0]);
}

// The copy is a new framebuffer with its own texture, shouldRelease set, the same 1024 by 768 size
// and the same pixels. A null input gives null.
TEST_F(ProjectTest, CopyFramebufferMakesAnOwnedCopyWithEqualPixels) {
    auto original = distinct(1024, 768);
    auto copy = GPUImageRenderProject::copyFramebuffer(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_NE(copy->texture(), original->texture());
    EXPECT_TRUE(copy->shouldRelease());
    EXPECT_EQ(copy->size().width, 1024);
    EXPECT_EQ(copy->size().height, 768);
    EXPECT_EQ(fxtest::readPixels(*copy), fxtest::readPixels(*original));
    EXPECT_EQ(GPUImageRenderProject::copyFramebuffer(nullptr), nullptr);

    // A wrapper of somebody else's texture copies the same way.
    auto wrapper = GPUImageRenderFramebuffer::framebufferTextureSize(
        original->framebuffer(), original->texture(), original->size());
    auto fromWrapper = GPUImageRenderProject::copyFramebuffer(wrapper);
    EXPECT_EQ(fxtest::readPixels(*fromWrapper), fxtest::readPixels(*original));
}

// Using the same framebuffer as input and destination still yields the inversion of the pixels
// from before the run, not of pixels already overwritten.
TEST_F(ProjectTest, AnInputThatIsAlsoTheDestinationGivesTheEffectOfTheOriginal) {
    auto shared = distinct(7, 5);
    const auto before = fxtest::readPixels(*shared);
    auto invert = GPUImageRenderProject::createProcessWithName(std::string("colorInvert_effect"));
    GPUImageRenderProcess::Inputs inputs{shared};
    invert->processFramebuffers(inputs, nullptr, nullptr, nullptr, shared);
    const auto after = fxtest::readPixels(*shared);
    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(after[i], i % 4 == 3 ? before[i] : 255 - before[i]) << "byte " << i;
}

TEST_F(ProjectTest, ThumbnailsOfEveryEffectGoToThePhotoLibrary) {
    // A per-process folder under the temp directory, set as XDG_PICTURES_DIR, keeps each run's
    // thumbnails apart.
    const auto folder =
        std::filesystem::temp_directory_path() / ("pentimo-pictures-" + std::to_string(::getpid()));
    // Removing leftovers first means the count below sees only this run's files.
    std::filesystem::remove_all(folder);
    ::setenv("XDG_PICTURES_DIR", folder.c_str(), 1);
    gfx::Bitmap bitmap(16, 12, gfx::PixelFormat::RGBA8);
    const auto bytes = fxtest::distinctPixels(16, 12);
    std::copy(bytes.begin(), bytes.end(), bitmap.data());
    bool completed = false;
    GPUImageRenderProject::processThumbnail(gfx::Image::create(std::move(bitmap)),
                                            [&] { completed = true; });
    // The completion is checked before the main loop runs, so it must have been called
    // synchronously.
    EXPECT_TRUE(completed);
    // The loop is run before counting so that any work queued on the main loop finishes first.
    sys::RunLoop::main().runUntilIdle();
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "Pentimo")) {
        EXPECT_EQ(entry.path().extension(), ".png");
        ++files;
    }
    // One PNG for each of the 22 allProjects() entries.
    EXPECT_EQ(files, 22u);
    bool emptyCompleted = false;
    // A null image still calls the completion.
    GPUImageRenderProject::processThumbnail(nullptr, [&] { emptyCompleted = true; });
    EXPECT_TRUE(emptyCompleted);
    ::unsetenv("XDG_PICTURES_DIR");
    std::filesystem::remove_all(folder);
}

} // namespace
