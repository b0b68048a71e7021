/*
 * Declares the read side of storage: a stored class's updateWithWDDecoder reads its members back
 * by the keys it wrote through WDCoder, as WDChangeOpacity reads "layer" and "opacity". Each kind
 * of value comes as a pair, a plain read and a DefaultTo read that takes the value to use instead.
 * Decoders also carry the shared progress counter and a work queue; dispatch hands work off the
 * calling thread, and waitForQueue blocks until that work has run.
 */
#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/sys/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class WDColor;
class WDCodingProgress;
class WDDataProvider;

// Typed reads over the rebuilt members of one stored object. A missing
// member, a null member and a member of the wrong kind all give the default.
class WDDecoder {
public:
    virtual ~WDDecoder() = default;

    // The member, with null meaning missing.
    [[nodiscard]] virtual sys::Value objectForKey(std::string_view key) const = 0;

    // The optional forms let a caller tell a missing member from a stored empty one.
    [[nodiscard]] virtual std::optional<sys::Array>
    decodeArrayForKey(std::string_view key) const = 0;
    [[nodiscard]] virtual sys::Array decodeArrayForKeyDefaultTo(std::string_view key,
                                                                sys::Array fallback) const = 0;
    // The plain scalar reads fall back to a fixed default. In WDDictionaryDecoder that default is
    // false, 0, a null pointer, or the zero point, rect or size.
    [[nodiscard]] virtual bool decodeBooleanForKey(std::string_view key) const = 0;
    [[nodiscard]] virtual bool decodeBooleanForKeyDefaultTo(std::string_view key,
                                                            bool fallback) const = 0;
    [[nodiscard]] virtual std::shared_ptr<WDColor>
    decodeColorForKey(std::string_view key) const = 0;
    [[nodiscard]] virtual std::shared_ptr<WDColor>
    decodeColorForKeyDefaultTo(std::string_view key, std::shared_ptr<WDColor> fallback) const = 0;
    // Stored bytes may arrive as raw data or as a WDDataProvider. WDDictionaryDecoder accepts both
    // forms here and asks a provider for its bytes.
    [[nodiscard]] virtual std::optional<sys::Data> decodeDataForKey(std::string_view key) const = 0;
    [[nodiscard]] virtual sys::Data decodeDataForKeyDefaultTo(std::string_view key,
                                                              sys::Data fallback) const = 0;
    [[nodiscard]] virtual std::shared_ptr<WDDataProvider>
    decodeDataProviderForKey(std::string_view key) const = 0;
    [[nodiscard]] virtual std::shared_ptr<WDDataProvider>
    decodeDataProviderForKeyDefaultTo(std::string_view key,
                                      std::shared_ptr<WDDataProvider> fallback) const = 0;
    [[nodiscard]] virtual std::optional<sys::Dictionary>
    decodeDictionaryForKey(std::string_view key) const = 0;
    [[nodiscard]] virtual sys::Dictionary
    decodeDictionaryForKeyDefaultTo(std::string_view key, sys::Dictionary fallback) const = 0;
    [[nodiscard]] virtual float decodeFloatForKey(std::string_view key) const = 0;
    [[nodiscard]] virtual float decodeFloatForKeyDefaultTo(std::string_view key,
                                                           float fallback) const = 0;
    [[nodiscard]] virtual double decodeDoubleForKey(std::string_view key) const = 0;
    [[nodiscard]] virtual double decodeDoubleForKeyDefaultTo(std::string_view key,
                                                             double fallback) const = 0;
    // Clamped to the 32-bit range.
    [[nodiscard]] virtual int32_t decodeIntegerForKey(std::string_view key) const = 0;
    [[nodiscard]] virtual int32_t decodeIntegerForKeyDefaultTo(std::string_view key,
                                                               int32_t fallback) const = 0;
    // Returns the member untyped, whatever its kind, and the caller casts it, as
    // WDChangeHueSaturation does with objectAs.
    [[nodiscard]] virtual sys::Value decodeObjectForKey(std::string_view key) const = 0;
    [[nodiscard]] virtual sys::Value decodeObjectForKeyDefaultTo(std::string_view key,
                                                                 sys::Value fallback) const = 0;
    [[nodiscard]] virtual gfx::Point decodePointForKey(std::string_view key) const = 0;
    [[nodiscard]] virtual gfx::Point decodePointForKeyDefaultTo(std::string_view key,
                                                                gfx::Point fallback) const = 0;
    [[nodiscard]] virtual gfx::Rect decodeRectForKey(std::string_view key) const = 0;
    [[nodiscard]] virtual gfx::Rect decodeRectForKeyDefaultTo(std::string_view key,
                                                              gfx::Rect fallback) const = 0;
    [[nodiscard]] virtual gfx::Size decodeSizeForKey(std::string_view key) const = 0;
    [[nodiscard]] virtual gfx::Size decodeSizeForKeyDefaultTo(std::string_view key,
                                                              gfx::Size fallback) const = 0;
    // In WDDictionaryDecoder the plain form defaults to the identity transform rather than an
    // all-zero one, so a missing transform maps points to themselves.
    [[nodiscard]] virtual gfx::AffineTransform
    decodeTransformForKey(std::string_view key) const = 0;
    [[nodiscard]] virtual gfx::AffineTransform
    decodeTransformForKeyDefaultTo(std::string_view key, gfx::AffineTransform fallback) const = 0;
    [[nodiscard]] virtual std::optional<std::string>
    decodeStringForKey(std::string_view key) const = 0;
    [[nodiscard]] virtual std::string decodeStringForKeyDefaultTo(std::string_view key,
                                                                  std::string fallback) const = 0;

    // The same counter the whole load shares, so a decoder can advance it or check it for
    // cancellation.
    [[nodiscard]] virtual std::shared_ptr<WDCodingProgress> progress() const = 0;
    // In WDDictionaryDecoder all work from one decoder goes to a single queue, which is either its
    // own serial queue or one belonging to a shared join.
    virtual void dispatch(std::function<void()> work) = 0;
    // Call this before reading anything the dispatched work produces.
    virtual void waitForQueue() = 0;
};
