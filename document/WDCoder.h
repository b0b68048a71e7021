#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/sys/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sys {
class CountedSet;
}
class WDColor;
class WDCodingProgress;
class WDDataProvider;

// The key of an encoded value; none for a root value or an array element.
using CoderKey = std::optional<std::string_view>;

// The typed writer every stored class writes itself through. The value comes
// first and the key last; an absent value (nullptr, nullopt) is written null.
class WDCoder {
public:
    virtual ~WDCoder() = default;

    virtual void encodeArray(const sys::Array* array, CoderKey key) = 0;
    virtual void encodeBoolean(bool value, CoderKey key) = 0;
    virtual void encodeColor(const std::shared_ptr<const WDColor>& color, CoderKey key) = 0;
    virtual void encodeCountedSet(const sys::CountedSet* set, CoderKey key) = 0;
    virtual void encodeData(const sys::Data* data, CoderKey key,
                            std::optional<std::string_view> mediaType) = 0;
    virtual void encodeDataProvider(const std::shared_ptr<WDDataProvider>& provider,
                                    CoderKey key) = 0;
    virtual void encodeDictionary(const sys::Dictionary* dictionary, CoderKey key) = 0;
    virtual void encodeFloat(float value, CoderKey key) = 0;
    virtual void encodeDouble(double value, CoderKey key) = 0;
    // Only the low 32 bits are kept.
    virtual void encodeInteger(int64_t value, CoderKey key) = 0;
    // An object that is not a WDCoding is written null.
    virtual void encodeObject(const std::shared_ptr<const sys::Object>& object, CoderKey key,
                              bool deep) = 0;
    virtual void encodePoint(gfx::Point point, CoderKey key) = 0;
    virtual void encodeRect(const gfx::Rect& rect, CoderKey key) = 0;
    virtual void encodeSize(gfx::Size size, CoderKey key) = 0;
    virtual void encodeString(std::optional<std::string_view> string, CoderKey key) = 0;
    virtual void encodeTransform(const gfx::AffineTransform& transform, CoderKey key) = 0;
    // Chooses the form by the kind of the value.
    virtual void encodeUnknown(const sys::Value& value, CoderKey key) = 0;

    [[nodiscard]] virtual std::shared_ptr<WDCodingProgress> progress() const = 0;
    // Runs the work on the coder's own serial queue; the output waits for it.
    virtual void dispatch(std::function<void()> work) = 0;
};
