// Copying, equality and the stored form of a brush.

#include "brush/WDBrush.h"

#include "brush/WDStampGenerator.h"
#include "document/WDCoder.h"
#include "document/WDDecoder.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

// The twelve stored values, in the order they are written, which is also
// the order of allProperties().
struct StoredValue {
    const char* key;
    const std::shared_ptr<WDProperty>& (WDBrush::*parameter)() const;
};

constexpr StoredValue kStoredValues[] = {
    {"weight", &WDBrush::weight},
    {"intensity", &WDBrush::intensity},
    {"angle", &WDBrush::angle},
    {"spacing", &WDBrush::spacing},
    {"rotationalScatter", &WDBrush::rotationalScatter},
    {"positionalScatter", &WDBrush::positionalScatter},
    {"sizeScatter", &WDBrush::sizeScatter},
    {"angleDynamics", &WDBrush::angleDynamics},
    {"weightDynamics", &WDBrush::weightDynamics},
    {"intensityDynamics", &WDBrush::intensityDynamics},
    {"limitPaintWeight", &WDBrush::limitPaintWeight},
    {"endingWeightDynamics", &WDBrush::endingWeightDynamics},
};

// The names of the parameters the person set, under this key; written only
// when there are any, so a brush nobody edited is stored as it always was.
constexpr const char* kPersonalParametersKey = "setByPerson";

} // namespace

std::shared_ptr<sys::Object> WDBrush::copy() const { return copyBrush(); }

std::shared_ptr<WDBrush> WDBrush::copyBrush() const {
    auto copy = brushWithGenerator(generator_ ? generator_->copyGenerator() : nullptr);
    // In this order, as the stroke tool has always copied them.
    copy->angle()->setValue(angle_->value());
    copy->weight()->setValue(weight_->value());
    copy->intensity()->setValue(intensity_->value());
    copy->spacing()->setValue(spacing_->value());
    copy->rotationalScatter()->setValue(rotationalScatter_->value());
    copy->positionalScatter()->setValue(positionalScatter_->value());
    copy->sizeScatter()->setValue(sizeScatter_->value());
    copy->angleDynamics()->setValue(angleDynamics_->value());
    copy->weightDynamics()->setValue(weightDynamics_->value());
    copy->intensityDynamics()->setValue(intensityDynamics_->value());
    copy->limitPaintWeight()->setValue(limitPaintWeight_->value());
    copy->endingWeightDynamics()->setValue(endingWeightDynamics_->value());
    copy->personalParameters_ = personalParameters_;
    copy->setUuid(uuid());
    return copy;
}

std::shared_ptr<WDBrush> WDBrush::duplicateBrush() const {
    auto twin = copyBrush();
    // A brush made on a generator has neither the kind nor the medium its
    // set-up gives it, and starts at the generator's size and opacity:
    // previews and rows would show another brush until it is set up.
    twin->takeMediumOf(*this);
    if (sizeProperty_) twin->sizeProperty_ = sizeProperty_->copyProperty();
    if (alphaProperty_) twin->alphaProperty_ = alphaProperty_->copyProperty();
    twin->spaceDynamics_->setValue(spaceDynamics_->value());
    if (generator_ && twin->generator_ && generator_->pressLimit())
        twin->generator_->setPressLimit(generator_->pressLimit()->copyProperty());
    twin->setUuid(uuid());
    return twin;
}

bool WDBrush::isEqual(const sys::Object& other) const {
    const auto* brush = dynamic_cast<const WDBrush*>(&other);
    if (!brush) return false;
    if (brush == this) return true;
    if (uuid() != brush->uuid()) return false;
    if (!sys::isEqual(generator_, brush->generator_)) return false;
    const auto mine = allProperties();
    const auto theirs = brush->allProperties();
    for (size_t i = 0; i < mine.size(); ++i) {
        if (!mine[i] || !theirs[i]) {
            if (mine[i] != theirs[i]) return false;
            continue;
        }
        if (!mine[i]->isEqual(*theirs[i])) return false;
    }
    return true;
}

std::size_t WDBrush::hash() const {
    // Every field that equality compares changes with edits, and a brush
    // must stay findable in a set while it is edited: all brushes share one
    // hash value and equality alone tells them apart.
    return std::hash<std::string_view>()("WDBrush");
}

void WDBrush::encodeWithWDCoder(WDCoder& coder, bool deep) const {
    if (deep) coder.encodeObject(generator_, "generator", true);
    coder.encodeString(uuid(), "uuid");
    for (const auto& stored : kStoredValues)
        coder.encodeFloat((this->*stored.parameter)()->value(), stored.key);
    if (personalParameters_ == 0) return;
    sys::Array names;
    for (uint32_t bit = 0; bit < std::size(kStoredValues); ++bit)
        if (personalParameters_ & (1u << bit)) names.emplace_back(kStoredValues[bit].key);
    coder.encodeArray(&names, kPersonalParametersKey);
}

void WDBrush::updateWithWDDecoder(WDDecoder& decoder, bool deep) {
    if (deep) {
        auto generator = decoder.decodeObjectForKey("generator").objectAs<WDStampGenerator>();
        if (generator) setGenerator(std::move(generator));
        buildProperties();
    }
    for (const auto& stored : kStoredValues) {
        const auto& parameter = (this->*stored.parameter)();
        parameter->setValue(decodeValue(stored.key, decoder, parameter->value()));
    }
    // Names this reader does not know are passed over.
    uint32_t personal = 0;
    for (const auto& name : decoder.decodeArrayForKeyDefaultTo(kPersonalParametersKey, {})) {
        const auto* text = name.string();
        if (!text) continue;
        for (uint32_t bit = 0; bit < std::size(kStoredValues); ++bit)
            if (*text == kStoredValues[bit].key) personal |= 1u << bit;
    }
    personalParameters_ = personal;
    setUuid(decoder.decodeStringForKey("uuid"));
}

float WDBrush::decodeValue(const std::string& key, const WDDecoder& decoder, float defaultValue) {
    const float stored =
        decoder.decodeFloatForKeyDefaultTo(key, std::numeric_limits<float>::quiet_NaN());
    if (!std::isnan(stored)) return stored;
    // Older files stored whole parameter objects, the weight's under "noise".
    const std::string objectKey = key == "weight" ? "noise" : key;
    if (auto old = decoder.decodeObjectForKey(objectKey).objectAs<WDProperty>())
        return old->value();
    return defaultValue;
}
