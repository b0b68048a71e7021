#pragma once

// The catalogue of effect projects, a process-wide singleton built once on
// the painting engine's context (it also builds the program registry). It
// parses the project table and builds processes from it by name.

#include "effects/GPUImageRenderProcess.h"
#include "platform/gles/Context.h"
#include "platform/sys/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class GPUImageRenderProject {
public:
    // The 22 effects the user is offered, in display order,
    // "passthrough_effect" first; fixed, whatever the table holds.
    [[nodiscard]] static const std::vector<std::string>& allProjects();

    // Builds the singleton once; later calls do nothing.
    static void buildWithContext(const std::shared_ptr<gles::Context>& context);
    static std::shared_ptr<GPUImageRenderProject> shareProject();
    static void invalidate();

    // A new process of that project, or nullptr (nullptr name: silently;
    // unknown name or no output node: "No output filter to configure.
    // Processing stop!"; no catalogue: "Fail! GPUImageRenderProject has not
    // build!").
    static GPUImageRenderProcessPtr
    createAdjustProcessWithName(const std::optional<std::string>& name);
    static GPUImageRenderProcessPtr createProcessWithName(const std::optional<std::string>& name);
    // A new owned framebuffer with a copy of the pixels, of the input's
    // origin size; nullptr without an input or catalogue.
    static GPUImageRenderFramebufferPtr
    copyFramebuffer(const GPUImageRenderFramebufferPtr& framebuffer);
    // Builds a process of the project and runs it once.
    static void
    processFramebuffers(GPUImageRenderProcess::Inputs& inputs, const std::string& project,
                        const GPUImageRenderProcess::PixelsCallback& outputPixels,
                        const GPUImageRenderProcess::ImageCallback& outputImage,
                        const GPUImageRenderProcess::FramebufferCallback& outputFramebuffer,
                        const GPUImageRenderFramebufferPtr& toFramebuffer);
    // Renders the image through every effect of the list and queues a save
    // of each result to the photo library on the main queue; then calls the
    // completion.
    static void processThumbnail(const gfx::ImagePtr& image,
                                 const std::function<void()>& completion);

    // nullptr without a context.
    static std::shared_ptr<GPUImageRenderProject>
    create(const std::shared_ptr<gles::Context>& context);
    // Parses the built-in project table.
    void loadProjections();
    // Parses a table text; one that does not parse logs "GPUImageRender
    // Projection Build Fail! Step 0. -- %s" and leaves no projects.
    void loadProjectionsFromText(std::string_view text);
    [[nodiscard]] const std::optional<sys::Dictionary>& projectionDicts() const {
        return projectionDicts_;
    }
    void setProjectionDicts(std::optional<sys::Dictionary> dicts) {
        projectionDicts_ = std::move(dicts);
    }

    // Builds a process of a project of this catalogue.
    [[nodiscard]] GPUImageRenderProcessPtr buildProcess(const std::string& name) const;

private:
    GPUImageRenderProject() = default;

    std::optional<sys::Dictionary> projectionDicts_;
};
