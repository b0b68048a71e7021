#pragma once

// One built effect graph: the nodes of a project (in table order), the node
// whose result is delivered and the project's adjustments, bound to this
// process's own nodes (two processes of one project never share values).
// A run feeds the caller's framebuffers to the nodes that take inputs,
// walking the nodes from last to first, and delivers the output node's
// result to the callbacks before it returns.

#include "effects/FilterAdjust.h"
#include "effects/GPUImageRenderFilter.h"
#include "effects/GPUImageRenderFilterDelegate.h"
#include "effects/GPUImageRenderFramebuffer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class GPUImageRenderProcess : public GPUImageRenderFilterDelegate,
                              public std::enable_shared_from_this<GPUImageRenderProcess> {
public:
    // RGBA bytes of the result (first row = texture row 0), owned by the
    // receiver; empty when the graph delivered nothing.
    using PixelsCallback = std::function<void(std::vector<uint8_t>)>;
    // The result as an image (its top row is texture row 0); nullptr when
    // nothing was delivered.
    using ImageCallback = std::function<void(gfx::ImagePtr)>;
    // The output node's framebuffer; nullptr when nothing was delivered.
    using FramebufferCallback = std::function<void(GPUImageRenderFramebufferPtr)>;
    using Inputs = std::vector<GPUImageRenderFramebufferPtr>;

    GPUImageRenderProcess() = default;
    ~GPUImageRenderProcess() override;

    // Runs 1 + iteraNum passes over the graph (none for a negative count;
    // the callbacks are still called). Between passes element 0 of `inputs`
    // becomes the output node's result, so the caller's list changes. The
    // output node draws into `toFramebuffer` when its size matches the
    // result's; an empty list logs "Error! No buffers process!" and calls
    // nothing.
    void processFramebuffers(Inputs& inputs, const PixelsCallback& outputPixels,
                             const ImageCallback& outputImage,
                             const FramebufferCallback& outputFramebuffer,
                             const GPUImageRenderFramebufferPtr& toFramebuffer);
    // The slider's run: exactly one pass whatever iteraNum holds, with the
    // values the adjustments already wrote; `slider` and `datas` do not
    // change the run.
    void processFramebuffersSliderDatasOutputPixelsOutputImageOutputFramebufferToFramebuffer(
        Inputs& inputs, bool slider, const sys::Value& datas, const PixelsCallback& outputPixels,
        const ImageCallback& outputImage, const FramebufferCallback& outputFramebuffer,
        const GPUImageRenderFramebufferPtr& toFramebuffer);

    void filterSetIteraNum(int32_t iteraNum) override { iteraNum_ = iteraNum; }
    // Stores the adjustments and applies every default.
    void setFilterAdjusts(std::vector<std::shared_ptr<FilterAdjust>> adjusts);

    [[nodiscard]] int64_t filterIndex() const { return filterIndex_; }
    void setFilterIndex(int64_t index) { filterIndex_ = index; }
    [[nodiscard]] const std::string& projectName() const { return projectName_; }
    void setProjectName(std::string name) { projectName_ = std::move(name); }
    [[nodiscard]] const GPUImageRenderFilterPtr& outputFilter() const { return outputFilter_; }
    void setOutputFilter(GPUImageRenderFilterPtr filter) { outputFilter_ = std::move(filter); }
    [[nodiscard]] const std::vector<GPUImageRenderFilterPtr>& allFilters() const {
        return allFilters_;
    }
    void setAllFilters(std::vector<GPUImageRenderFilterPtr> filters) {
        allFilters_ = std::move(filters);
    }
    [[nodiscard]] int64_t outputStream() const { return outputStream_; }
    void setOutputStream(int64_t stream) { outputStream_ = stream; }
    [[nodiscard]] const std::vector<std::shared_ptr<FilterAdjust>>& filterAdjusts() const {
        return filterAdjusts_;
    }
    [[nodiscard]] int64_t iteraNum() const { return iteraNum_; }
    // The node of that name, or nullptr.
    [[nodiscard]] GPUImageRenderFilterPtr filterNamed(const std::string& name) const;

private:
    void prepareOutput(const PixelsCallback& outputPixels, const ImageCallback& outputImage,
                       const FramebufferCallback& outputFramebuffer,
                       const GPUImageRenderFramebufferPtr& toFramebuffer);
    void runPass(const Inputs& inputs);
    void deliver(const PixelsCallback& outputPixels, const ImageCallback& outputImage,
                 const FramebufferCallback& outputFramebuffer);

    int64_t filterIndex_ = 0;
    std::string projectName_;
    GPUImageRenderFilterPtr outputFilter_;
    std::vector<GPUImageRenderFilterPtr> allFilters_;
    int64_t outputStream_ = 0;
    std::vector<std::shared_ptr<FilterAdjust>> filterAdjusts_;
    int64_t iteraNum_ = 0;
};

using GPUImageRenderProcessPtr = std::shared_ptr<GPUImageRenderProcess>;
