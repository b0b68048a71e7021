/*
 * Builds an adjustment from a table object and sends each written value to all of its targets, in
 * order. initAdjusts applies the default value through the same two write paths.
 */
#include "effects/FilterAdjust.h"

std::shared_ptr<FilterAdjust> FilterAdjust::initWithDictionary(const sys::Value& adjustment) {
    const sys::Dictionary* dictionary = adjustment.dictionary();
    if (dictionary == nullptr) return nullptr;
    auto made = std::make_shared<FilterAdjust>();
    // A missing type reads as 0, so the object is treated as a slider.
    made->type_ = dictionary->get("type").int64Value().value_or(0);
    if (const sys::Value* values = dictionary->find("values"); values && values->array())
        made->values_ = *values->array();
    // Entries of targets that are not dictionaries are skipped without any notice.
    if (const sys::Value* targets = dictionary->find("targets"); targets && targets->array())
        for (const auto& target : *targets->array())
            if (target.dictionary())
                made->targets_.push_back(AdjustTarget::fromDictionary(*target.dictionary()));
    return made;
}

void FilterAdjust::setAdjustValue(const sys::Value& value) const {
    for (const auto& target : targets_)
        target->setAdjustValue(value);
}

void FilterAdjust::setAdjustValues(const sys::Value& values) const {
    for (const auto& target : targets_)
        target->setAdjustValues(values);
}

void FilterAdjust::initAdjusts() const {
    // With no targets there is nowhere to write, so nothing is applied.
    if (targets_.empty()) return;
    if (type_ == 0) {
        // A slider [0, 100, 50] writes 50. A slider with fewer than three values writes nothing.
        if (values_.size() >= 3) setAdjustValue(values_[2]);
        return;
    }
    if (type_ == 1 && !values_.empty()) {
        // A first choice that is itself a list is copied element by element; a plain number is
        // written as a single value.
        if (values_.front().array())
            setAdjustValues(values_.front());
        else
            setAdjustValue(values_.front());
    }
}
