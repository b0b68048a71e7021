/*
 * Applies one adjustment value to a single target. A target is read from a table dictionary and
 * starts with no receiver; a receiver must be bound with setFilter before any write takes effect.
 * Each write first checks for a live receiver and a number or boolean value. It then goes to one
 * of two places. An iteration target sends a count through filterSetIteraNum. Any other target
 * needs a GPUImageRenderFilter receiver and a uniform name, and writes into that node's uniform
 * lists, narrowed by the components and streams read here.
 */
#include "effects/AdjustTarget.h"

#include "effects/GPUImageRenderFilter.h"

namespace {

// Returns nullopt when the key is missing or does not hold an array. Items without an int64 value
// are dropped, so [1, "a", 3] gives [1, 3].
std::optional<std::vector<int64_t>> integerList(const sys::Dictionary& target,
                                                std::string_view key) {
    const sys::Value* found = target.find(key);
    if (found == nullptr || found->array() == nullptr) return std::nullopt;
    std::vector<int64_t> list;
    for (const auto& item : *found->array())
        if (auto number = item.int64Value()) list.push_back(*number);
    return list;
}

// A value with no float reading counts as 0.0 and so gives 0 passes.
int32_t iterationCount(const sys::Value& value) {
    const float number = value.floatValue().value_or(0.0f);
    return sys::Value(number).int32Value().value_or(0);
}

} // namespace

// A missing filter name becomes empty and a missing iteraNum becomes false. The receiver stays
// unbound until setFilter is called.
std::shared_ptr<AdjustTarget> AdjustTarget::fromDictionary(const sys::Dictionary& target) {
    auto made = std::make_shared<AdjustTarget>();
    made->filterName_ = target.get("filter").stringValue().value_or("");
    made->uniformName_ = target.get("uniform").stringValue();
    made->setItera_ = target.get("iteraNum").boolValue().value_or(false);
    made->uniformComponents_ = integerList(target, "uniformComponents");
    made->streams_ = integerList(target, "streams");
    return made;
}

void AdjustTarget::setAdjustValue(const sys::Value& value) const {
    auto receiver = filter();
    // A receiver whose weak reference has expired, and a value that is not a number or boolean,
    // are both ignored without any effect.
    if (!receiver || !(value.isNumber() || value.isBool())) return;
    if (setItera_) {
        receiver->filterSetIteraNum(iterationCount(value));
        return;
    }
    // Uniform writes only reach a GPUImageRenderFilter. A receiver of any other kind, or a target
    // without a uniform name, writes nothing.
    auto node = std::dynamic_pointer_cast<GPUImageRenderFilter>(receiver);
    if (!node || !uniformName_) return;
    node->setUniformValue(*uniformName_, value, uniformComponents_, streams_);
}

void AdjustTarget::setAdjustValues(const sys::Value& values) const {
    if (values.isNumber() || values.isBool()) {
        setAdjustValue(values);
        return;
    }
    auto receiver = filter();
    const sys::Array* list = values.array();
    if (!receiver || list == nullptr || list->empty()) return;
    if (setItera_) {
        receiver->filterSetIteraNum(iterationCount(list->front()));
        return;
    }
    auto node = std::dynamic_pointer_cast<GPUImageRenderFilter>(receiver);
    if (!node || !uniformName_) return;
    // Non-number entries are dropped before copying, so the rest close up: [1, "x", 3] writes 1
    // and 3 to consecutive elements.
    EffectNumberList numbers;
    for (const auto& item : *list)
        if (item.isNumber() || item.isBool()) numbers.push_back(item);
    node->setUniformValues(*uniformName_, numbers, uniformComponents_, streams_);
}
