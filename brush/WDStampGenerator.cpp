// The stamp generator's model: creation, parameters, copying, equality and
// its stored form. Stamp rendering is in WDStampGeneratorStamps.cpp, the
// drawing aids in WDStampGeneratorDrawing.cpp and the configure passes in
// WDStampGeneratorConfigure.cpp.

#include "brush/WDStampGenerator.h"

#include "document/CoderNumbers.h"
#include "document/WDCoder.h"
#include "document/WDDecoder.h"
#include "platform/sys/ClassRegistry.h"
#include "platform/sys/Exception.h"
#include "platform/sys/Localized.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <typeinfo>

namespace {

// The range is set before the value so the value is clamped against it. There is no delegate or
// title, so changes here never reach propertyChanged.
std::shared_ptr<WDProperty> makeParameter(float minimum, float maximum, float value) {
    auto property = WDProperty::property();
    property->setMinimumValue(minimum);
    property->setMaximumValue(maximum);
    property->setValue(value);
    return property;
}

// Key order of `properties`: case-insensitive, then plain for ties.
bool keyBefore(const std::string& a, const std::string& b) {
    // The loop compares characters case-insensitively. A shorter prefix sorts first, so "ab" comes
    // before "abc". A case-only tie falls back to byte order, so "AB" comes before "ab". This is a
    // strict weak order, as std::sort requires.
    const auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const char x = lower(a[i]), y = lower(b[i]);
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

double saneSide(double side) {
    // A non-finite side becomes 512. Otherwise the side is rounded and clamped: 0.3 becomes 1 and
    // 5000 becomes 4096.
    if (!std::isfinite(side)) return 512;
    return std::clamp(std::round(side), 1.0, WDStampGenerator::kLargestStampSide);
}

} // namespace

void WDStampGenerator::init() {
    seed_ = static_cast<uint32_t>(::random());
    size_ = {512, 512};
    toolType_ = 0;
    brushType_ = -1;
    subType_ = 0;
    // Any previous own parameters are discarded, and buildProperties adds the class's set afresh.
    rawProperties_.clear();
    brushSizeProperty_ = makeParameter(1, 100, 20);
    brushAlphaProperty_ = makeParameter(0, 1, 1);
    pressLimit_ = makeParameter(0, 1, 1);
    shaderValues_.clear();
    isMasaicPattern_ = false;
    // buildProperties runs last so that a subclass's settings override these defaults.
    buildProperties();
}

void WDStampGenerator::setSeed(uint32_t seed) {
    if (seed == seed_) return;
    seed_ = seed;
    // The caches are dropped before the delegate is told, so the delegate never reads a stamp from
    // the old seed.
    dropStamps();
    notifyDelegate();
}

void WDStampGenerator::resetSeed() {
    // The caches are dropped and the delegate is told even when random() returns the current seed.
    seed_ = static_cast<uint32_t>(::random());
    dropStamps();
    notifyDelegate();
}

void WDStampGenerator::randomize() {
    // Each real change reaches propertyChanged, so the delegate is told once per changed
    // parameter.
    for (const auto& property : properties())
        property->randomize();
}

std::shared_ptr<WDProperty> WDStampGenerator::propertyForKey(const std::string& key) const {
    const auto found = rawProperties_.find(key);
    return found == rawProperties_.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<WDProperty>> WDStampGenerator::properties() const {
    std::vector<std::string> keys;
    for (const auto& entry : rawProperties_)
        keys.push_back(entry.first);
    // The parameters are sorted again on every call; the map's own order is plain byte order.
    std::sort(keys.begin(), keys.end(), keyBefore);
    std::vector<std::shared_ptr<WDProperty>> ordered;
    for (const auto& key : keys)
        ordered.push_back(rawProperties_.at(key));
    return ordered;
}

std::shared_ptr<WDProperty> WDStampGenerator::addProperty(const std::string& key,
                                                          const std::string& titleKey,
                                                          float minimum, float maximum,
                                                          float conversionFactor, bool percentage) {
    auto property = WDProperty::property();
    property->setTitle(sys::localized(titleKey));
    property->setMinimumValue(minimum);
    property->setMaximumValue(maximum);
    property->setConversionFactor(conversionFactor);
    property->setPercentage(percentage);
    // shared_from_this needs the generator to be owned already, which create() ensures before
    // buildProperties runs. The value stays 0, unclamped, until something sets it.
    property->setDelegate(std::static_pointer_cast<WDStampGenerator>(shared_from_this()));
    // A duplicate key replaces the earlier parameter.
    rawProperties_[key] = property;
    return property;
}

std::shared_ptr<WDProperty> WDStampGenerator::brushSizeProperty() {
    // The parameter is rebuilt with the defaults only when it is null.
    if (!brushSizeProperty_) brushSizeProperty_ = makeParameter(1, 100, 20);
    return brushSizeProperty_;
}

std::shared_ptr<WDProperty> WDStampGenerator::brushAlphaProperty() {
    if (!brushAlphaProperty_) brushAlphaProperty_ = makeParameter(0, 1, 1);
    return brushAlphaProperty_;
}

void WDStampGenerator::propertyChanged(const std::shared_ptr<WDProperty>&) {
    dropStamps();
    notifyDelegate();
}

// The scale uses the width alone: a width of 1024 gives 2.
float WDStampGenerator::scale() const { return static_cast<float>(size_.width) / baseDimension(); }

void WDStampGenerator::setSize(gfx::Size size) {
    if (size == size_) return;
    size_ = size;
    // Unlike setSeed, this does not tell the delegate.
    dropStamps();
}

void WDStampGenerator::setBlurRadius(uint8_t radius) {
    if (radius == blurRadius_) return;
    blurRadius_ = radius;
    dropStamps();
}

void WDStampGenerator::dropStamps() {
    stamp_.reset();
    smallStamp_.reset();
}

void WDStampGenerator::notifyDelegate() {
    if (auto owner = delegate_.lock())
        owner->generatorChanged(std::static_pointer_cast<WDStampGenerator>(shared_from_this()));
}

std::shared_ptr<sys::Object> WDStampGenerator::copy() const { return copyGenerator(); }

std::shared_ptr<WDStampGenerator> WDStampGenerator::copyGenerator() const {
    // The registry makes the same class, built, whatever class this is.
    auto copy = std::dynamic_pointer_cast<WDStampGenerator>(
        sys::ClassRegistry::shared().create(className()));
    // A null result, or one that is not a generator, throws with the class name.
    if (!copy) throw sys::Exception("Unknown Class", className());
    copy->seed_ = seed_;
    const auto source = properties();
    const auto target = copy->properties();
    // Values are matched by position in key order. Any extra parameters on either side are
    // skipped, and each value is clamped to the copy's range. The size and blur radius are not
    // copied.
    for (size_t i = 0; i < source.size() && i < target.size(); ++i)
        target[i]->setValue(source[i]->value());
    copy->shaderName_ = shaderName_;
    copy->shaderValues_ = shaderValues_;
    return copy;
}

bool WDStampGenerator::isEqual(const sys::Object& other) const {
    const auto* generator = dynamic_cast<const WDStampGenerator*>(&other);
    if (!generator) return false;
    // The other must be of this object's class; every generator is a kind
    // of the base class itself. Classes are told apart by name as well, since
    // one C++ class serves many data-defined generator classes.
    if (typeid(*this) != typeid(WDStampGenerator) &&
        (typeid(*this) != typeid(other) || className() != generator->className()))
        return false;
    if (seed_ != generator->seed_) return false;
    const auto mine = properties();
    const auto theirs = generator->properties();
    if (mine.size() != theirs.size()) return false;
    for (size_t i = 0; i < mine.size(); ++i)
        if (!mine[i]->isEqual(*theirs[i])) return false;
    return true;
}

// The hash uses only the seed, which equal generators always share.
std::size_t WDStampGenerator::hash() const { return std::hash<uint32_t>()(seed_); }

void WDStampGenerator::encodeWithWDCoder(WDCoder& coder, bool) const {
    coder.encodeInteger(seed_, "seed");
    coder.encodeSize(size_, "size");
    coder.encodeInteger(blurRadius_, "blurRadius");
    for (const auto& [key, property] : rawProperties_)
        coder.encodeFloat(property->value(), key);
    if (shaderName_) coder.encodeString(*shaderName_, "shaderName");
}

void WDStampGenerator::updateWithWDDecoder(WDDecoder& decoder, bool) {
    // Seeds are unsigned: a stored number is cut to its low 32 bits, not
    // clamped, so that seeds written unsigned read back the same.
    const auto storedSeed = coderNumber(decoder.objectForKey("seed"));
    // The value is cut to its low 32 bits: −1 reads back as 4294967295, and 4294967301 as 5. The
    // 9e18 bound keeps the int64 conversion in range. A missing seed keeps the current one.
    if (storedSeed && std::isfinite(*storedSeed) && std::abs(*storedSeed) < 9.0e18)
        seed_ = static_cast<uint32_t>(static_cast<int64_t>(*storedSeed));
    // The size and blur decide buffer sizes: a damaged or hostile file must
    // not be able to ask for an absurd one.
    const gfx::Size size = decoder.decodeSizeForKeyDefaultTo("size", size_);
    size_ = {saneSide(size.width), saneSide(size.height)};
    // The cast to uint8 wraps before the clamp: 300 becomes 44, and −1 becomes 255 and then 64.
    const auto radius = static_cast<uint8_t>(
        decoder.decodeIntegerForKeyDefaultTo("blurRadius", static_cast<int32_t>(blurRadius_)));
    blurRadius_ = std::min(radius, kLargestBlurRadius);

    // The older form keeps whole WDProperty objects under "properties". It is read only when the
    // flat key is missing or holds NaN. Stored keys that this class lacks are ignored.
    const std::optional<sys::Dictionary> older = decoder.decodeDictionaryForKey("properties");
    for (const auto& [key, property] : rawProperties_) {
        const float stored =
            decoder.decodeFloatForKeyDefaultTo(key, std::numeric_limits<float>::quiet_NaN());
        if (!std::isnan(stored)) {
            // setValue clamps to this class's range and reports a change, which drops the caches
            // and tells the delegate.
            property->setValue(stored);
            continue;
        }
        if (!older) continue;
        if (auto old = older->get(key).objectAs<WDProperty>()) property->setValue(old->value());
    }
    // A missing shader name keeps the current one.
    if (auto name = decoder.decodeStringForKey("shaderName")) shaderName_ = std::move(name);
    // The seed, size and blur were set directly, bypassing their setters, so the caches are
    // dropped here.
    dropStamps();
}
