/*
 * Runs a built effect graph on the context queue and hands the output node's result to up to three
 * callbacks. Each run goes prepareOutput, then one or more runPass calls, then deliver.
 * prepareOutput makes the shared context current and tells the output node which kinds of result
 * to keep. runPass feeds the caller's framebuffers to nodes by the indexes their input tables
 * list, and deliver reads the output node's record. The node list, the output node and the pass
 * count are set by the project before any run.
 */
#include "effects/GPUImageRenderProcess.h"

#include "effects/GPUImageRenderSource.h"
#include "platform/sys/Log.h"

#include <charconv>

namespace {

// Reads the whole key as a base-10 stream number. A key with anything after the digits, such as
// "12x", gives nullopt, so its entry is skipped by runPass.
std::optional<int64_t> streamNumber(const std::string& key) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), value);
    if (error != std::errc() || end != key.data() + key.size()) return std::nullopt;
    return value;
}

} // namespace

GPUImageRenderProcess::~GPUImageRenderProcess() {
    sys::logDebugf("[%s - GPUImageRenderProcess dealloc]", projectName_.c_str());
}

// Linear search in table order, so with two nodes of one name the earlier one is returned.
GPUImageRenderFilterPtr GPUImageRenderProcess::filterNamed(const std::string& name) const {
    for (const auto& node : allFilters_)
        if (node->name() == name) return node;
    return nullptr;
}

// Each adjustment applies its defaults as soon as it is stored; null entries stay in the list but
// are skipped here.
void GPUImageRenderProcess::setFilterAdjusts(std::vector<std::shared_ptr<FilterAdjust>> adjusts) {
    filterAdjusts_ = std::move(adjusts);
    for (const auto& adjust : filterAdjusts_)
        if (adjust) adjust->initAdjusts();
}

void GPUImageRenderProcess::prepareOutput(const PixelsCallback& outputPixels,
                                          const ImageCallback& outputImage,
                                          const FramebufferCallback& outputFramebuffer,
                                          const GPUImageRenderFramebufferPtr& toFramebuffer) {
    sys::logDebugf(
        "============================= GPUImage: process %s =============================",
        projectName_.c_str());
    // Made current first so every GL call of this run, here and in the passes, goes to the shared
    // context.
    GPUImageRenderSource::activeContext();
    // Only requested kinds are kept: with a pixels and a framebuffer callback and no image
    // callback, bits is kPixels | kFramebuffer.
    const int32_t bits = (outputPixels ? GPUImageRenderOutput::kPixels : 0) |
                         (outputImage ? GPUImageRenderOutput::kImage : 0) |
                         (outputFramebuffer ? GPUImageRenderOutput::kFramebuffer : 0);
    outputFilter_->setOutput(bits, outputStream_);
    outputFilter_->setOutputFramebuffer(toFramebuffer);
}

void GPUImageRenderProcess::runPass(const Inputs& inputs) {
    // Nodes are fed from the last in the table to the first. Each tempInputs entry is a one-member
    // table {stream: [input indexes]}; for example {"1": [0, 2]} with three inputs feeds inputs 0
    // and 2, in that order, to stream 1 of that node.
    for (auto node = allFilters_.rbegin(); node != allFilters_.rend(); ++node) {
        for (const auto& entry : (*node)->tempInputs()) {
            const sys::Dictionary* dictionary = entry.dictionary();
            if (dictionary == nullptr || dictionary->empty()) continue;
            const auto& [key, indexes] = *dictionary->begin();
            const auto stream = streamNumber(key);
            if (!stream || indexes.array() == nullptr) continue;
            Inputs fed;
            for (const auto& item : *indexes.array()) {
                // An item that is not an integer becomes -1 and is logged and skipped like any
                // out-of-range index, so `fed` can be shorter than the list, or empty.
                const int64_t index = item.int64Value().value_or(-1);
                if (index < 0 || index >= static_cast<int64_t>(inputs.size())) {
                    sys::logf("Buffer index %lld out of allInputFramebuffers",
                              static_cast<long long>(index));
                    continue;
                }
                fed.push_back(inputs[size_t(index)]);
            }
            (*node)->processInputs(fed, *stream);
        }
    }
}

void GPUImageRenderProcess::deliver(const PixelsCallback& outputPixels,
                                    const ImageCallback& outputImage,
                                    const FramebufferCallback& outputFramebuffer) {
    // Binds the default framebuffer so no node's framebuffer stays bound once the passes are over.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    auto record = outputFilter_->getOutput();
    // Every callback given is called even when the output node has no record, with an empty byte
    // vector or nullptr.
    if (outputPixels) outputPixels(record ? record->getPixels() : std::vector<uint8_t>());
    if (outputImage) outputImage(record ? record->getImage() : nullptr);
    if (outputFramebuffer) outputFramebuffer(record ? record->getFramebuffer() : nullptr);
}

void GPUImageRenderProcess::processFramebuffers(Inputs& inputs, const PixelsCallback& outputPixels,
                                                const ImageCallback& outputImage,
                                                const FramebufferCallback& outputFramebuffer,
                                                const GPUImageRenderFramebufferPtr& toFramebuffer) {
    // An empty list stops before the context is touched, and no callback is called.
    if (inputs.empty()) {
        sys::logf("Error! No buffers process!");
        return;
    }
    // The context can be current on the main thread only: a run asked for
    // elsewhere is done there, callbacks included, before this returns.
    runSyncOnContextQueue([&] {
        prepareOutput(outputPixels, outputImage, outputFramebuffer, toFramebuffer);
        // Example: iteraNum 2 gives passes 0, 1 and 2, and the output node holds its output for
        // the whole run; with iteraNum 0 there is one pass and it is not asked to hold.
        if (iteraNum_ > 0) outputFilter_->setHoldOutput(true);
        for (int64_t pass = 0; pass <= iteraNum_; ++pass) {
            runPass(inputs);
            // The last pass is not fed back, so afterwards the caller's inputs[0] holds the result
            // of the second-to-last pass.
            if (pass < iteraNum_) inputs[0] = outputFilter_->outputFramebuffer();
        }
        deliver(outputPixels, outputImage, outputFramebuffer);
    });
}

void GPUImageRenderProcess::
    processFramebuffersSliderDatasOutputPixelsOutputImageOutputFramebufferToFramebuffer(
        Inputs& inputs, bool, const sys::Value&, const PixelsCallback& outputPixels,
        const ImageCallback& outputImage, const FramebufferCallback& outputFramebuffer,
        const GPUImageRenderFramebufferPtr& toFramebuffer) {
    // Same empty-input guard as processFramebuffers, so no callback is called.
    if (inputs.empty()) {
        sys::logf("Error! No buffers process!");
        return;
    }
    runSyncOnContextQueue([&] {
        prepareOutput(outputPixels, outputImage, outputFramebuffer, toFramebuffer);
        runPass(inputs);
        deliver(outputPixels, outputImage, outputFramebuffer);
    });
}
