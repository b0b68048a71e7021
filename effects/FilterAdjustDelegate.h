#pragma once

// Told around a final update of an effect's preview, on the main thread.
// Both operations are optional: a delegate that does not override one is
// simply not told.

#include <memory>

class GPUImageRenderProcess;

class FilterAdjustDelegate {
public:
    virtual ~FilterAdjustDelegate() = default;

    virtual void filterProcessWillBegin(const std::shared_ptr<GPUImageRenderProcess>& process) {
        (void)process;
    }
    virtual void filterProcessDidFinished(const std::shared_ptr<GPUImageRenderProcess>& process) {
        (void)process;
    }
};
