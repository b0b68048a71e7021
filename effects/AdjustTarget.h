#pragma once

// Where one adjustment writes: a uniform of a named node (optionally only
// some elements of it, optionally only on some streams), or an iteration
// count. The receiver is bound when the process is built: the node of that
// name, or the process itself when no node has it (held weakly, since the
// process owns its adjustments).

#include "effects/GPUImageRenderFilterDelegate.h"
#include "platform/sys/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class AdjustTarget {
public:
    // Reads a target object of the project table.
    static std::shared_ptr<AdjustTarget> fromDictionary(const sys::Dictionary& target);

    // One value: an iteration count takes it as a 32-bit float truncated
    // toward zero (saturating, NaN as 0); a uniform gets it in element 0,
    // or in each listed element.
    void setAdjustValue(const sys::Value& value) const;
    // A list: an iteration count takes its first element; a uniform gets
    // the elements copied from element 0, or from each listed start. A plain
    // number is written as one value.
    void setAdjustValues(const sys::Value& values) const;

    [[nodiscard]] bool setItera() const { return setItera_; }
    void setSetItera(bool value) { setItera_ = value; }
    [[nodiscard]] std::shared_ptr<GPUImageRenderFilterDelegate> filter() const {
        return filter_.lock();
    }
    void setFilter(const std::shared_ptr<GPUImageRenderFilterDelegate>& filter) {
        filter_ = filter;
    }
    [[nodiscard]] const std::string& filterName() const { return filterName_; }
    void setFilterName(std::string name) { filterName_ = std::move(name); }
    [[nodiscard]] const std::optional<std::string>& uniformName() const { return uniformName_; }
    void setUniformName(std::optional<std::string> name) { uniformName_ = std::move(name); }
    [[nodiscard]] const std::optional<std::vector<int64_t>>& uniformComponents() const {
        return uniformComponents_;
    }
    void setUniformComponents(std::optional<std::vector<int64_t>> value) {
        uniformComponents_ = std::move(value);
    }
    [[nodiscard]] const std::optional<std::vector<int64_t>>& streams() const { return streams_; }
    void setStreams(std::optional<std::vector<int64_t>> value) { streams_ = std::move(value); }

private:
    bool setItera_ = false;
    std::weak_ptr<GPUImageRenderFilterDelegate> filter_;
    std::string filterName_;
    std::optional<std::string> uniformName_;
    std::optional<std::vector<int64_t>> uniformComponents_;
    std::optional<std::vector<int64_t>> streams_;
};
