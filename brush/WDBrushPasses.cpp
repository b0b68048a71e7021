// The generator's passes on a brush, and the parameters the person set by
// hand, which every pass leaves as they were.

#include "brush/WDBrush.h"

#include "brush/WDStampGenerator.h"

#include <algorithm>

std::optional<uint32_t> WDBrush::parameterBit(const WDProperty& property) const {
    const WDPropertyList parameters = allProperties();
    const auto found = std::find_if(parameters.begin(), parameters.end(),
                                    [&](const auto& p) { return p.get() == &property; });
    if (found == parameters.end()) return std::nullopt;
    return static_cast<uint32_t>(found - parameters.begin());
}

void WDBrush::setPersonalParameters(uint32_t bits) {
    if (bits == personalParameters_) return;
    personalParameters_ = bits;
    // The brush paints differently from here on: it is another brush.
    clearIdentity();
}

void WDBrush::propertySetByPerson(const std::shared_ptr<WDProperty>& property) {
    if (!property) return;
    if (const auto bit = parameterBit(*property))
        setPersonalParameters(personalParameters_ | (1u << *bit));
}

bool WDBrush::isSetByPerson(const WDProperty& property) const {
    const auto bit = parameterBit(property);
    return bit && (personalParameters_ & (1u << *bit)) != 0;
}

void WDBrush::runDryPass() { runPass(&WDStampGenerator::configureBrush); }
void WDBrush::runWetPass() { runPass(&WDStampGenerator::configureWetBrush); }
void WDBrush::runWetScreenPass() { runPass(&WDStampGenerator::configureWetScreenBrush); }
void WDBrush::runNoisePass() { runPass(&WDStampGenerator::configureNoiseBrush); }

void WDBrush::runPass(void (WDStampGenerator::*pass)(WDBrush&)) {
    // Held by the pass itself, whatever the brush does with its own.
    const std::shared_ptr<WDStampGenerator> generator = generator_;
    if (!generator) return;
    if (personalParameters_ == 0) {
        ((*generator).*pass)(*this);
        return;
    }
    WDPropertyList parameters = allProperties();
    parameters.push_back(spaceDynamics_);
    std::vector<float> before;
    before.reserve(parameters.size());
    for (const auto& parameter : parameters)
        before.push_back(parameter->value());
    // The pass and the person's values put back are one change: what the
    // brush reports is what differs afterwards, once each.
    auto outer = std::move(changedProperties_);
    changedProperties_.reset();
    suppressNotifications(true);
    ((*generator).*pass)(*this);
    for (uint32_t bit = 0; bit < parameters.size(); ++bit)
        if (personalParameters_ & (1u << bit)) parameters[bit]->setValue(before[bit]);
    suppressNotifications(false);
    changedProperties_ = std::move(outer);
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i]->value() != before[i]) propertyChanged(parameters[i]);
}
