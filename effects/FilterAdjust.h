#pragma once

// One user-adjustable parameter of an effect project: a slider (type 0,
// values [minimum, maximum, default]) or a list of choices (type 1), written
// through its targets. It holds no value of its own: the value lives in the
// uniforms and iteration counts it wrote.

#include "effects/AdjustTarget.h"
#include "platform/sys/Value.h"

#include <memory>
#include <vector>

class FilterAdjust {
public:
    // nullptr for a value that is not an adjustment object. Targets are
    // made unbound.
    static std::shared_ptr<FilterAdjust> initWithDictionary(const sys::Value& adjustment);

    void setAdjustValue(const sys::Value& value) const;
    void setAdjustValues(const sys::Value& values) const;
    // Applies the default: a slider's third value; a choice list's first
    // choice (a list, or a plain number). Other types do nothing.
    void initAdjusts() const;

    [[nodiscard]] int64_t type() const { return type_; }
    void setType(int64_t type) { type_ = type; }
    [[nodiscard]] const sys::Array& values() const { return values_; }
    void setValues(sys::Array values) { values_ = std::move(values); }
    [[nodiscard]] const std::vector<std::shared_ptr<AdjustTarget>>& targets() const {
        return targets_;
    }
    void setTargets(std::vector<std::shared_ptr<AdjustTarget>> targets) {
        targets_ = std::move(targets);
    }

private:
    int64_t type_ = 0;
    sys::Array values_;
    std::vector<std::shared_ptr<AdjustTarget>> targets_;
};
