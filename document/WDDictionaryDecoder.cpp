/*
 * Reads a stored object's members out of an in-memory dictionary. Each typed read looks the key
 * up, checks the kind of the value and converts it, or else returns an empty optional or the
 * fallback. For scalars and geometry the DefaultTo form does the work and the plain form calls it
 * with a fixed default. For arrays, data, dictionaries and strings it is the other way round: the
 * optional form does the work and DefaultTo wraps it. Work given to dispatch goes either to a
 * queue of a shared DecodeJoin or to the decoder's own serial queue, and waitForQueue and the
 * destructor wait for it.
 */
#include "document/WDDictionaryDecoder.h"

#include "base/WDColor.h"
#include "base/WDTypedData.h"
#include "document/CoderNumbers.h"
#include "document/WDDataProvider.h"

WDDictionaryDecoder::WDDictionaryDecoder(sys::Dictionary members,
                                         std::shared_ptr<WDCodingProgress> progress)
    : members_(std::move(members)), progress_(std::move(progress)) {}

// With a join, dispatched work runs on a queue obtained from the join and is waited for through
// the join, instead of on a queue of this decoder's own.
WDDictionaryDecoder::WDDictionaryDecoder(sys::Dictionary members,
                                         std::shared_ptr<WDCodingProgress> progress,
                                         std::shared_ptr<DecodeJoin> join)
    : members_(std::move(members)), progress_(std::move(progress)), join_(std::move(join)) {}

WDDictionaryDecoder::~WDDictionaryDecoder() {
    // Blocks until the work on the decoder's own queue has finished, so none of it outlives the
    // decoder. Work sent to a join is not waited for here.
    if (group_) group_->wait();
}

sys::Value WDDictionaryDecoder::objectForKey(std::string_view key) const {
    return members_.get(key);
}

std::optional<sys::Array> WDDictionaryDecoder::decodeArrayForKey(std::string_view key) const {
    const sys::Value* value = members_.find(key);
    // find gives null for a missing key, and a value of any other kind also yields nullopt.
    if (!value || !value->array()) return std::nullopt;
    return *value->array();
}

sys::Array WDDictionaryDecoder::decodeArrayForKeyDefaultTo(std::string_view key,
                                                           sys::Array fallback) const {
    auto found = decodeArrayForKey(key);
    // Moves rather than copies whichever array is returned.
    return found ? std::move(*found) : std::move(fallback);
}

bool WDDictionaryDecoder::decodeBooleanForKey(std::string_view key) const {
    return decodeBooleanForKeyDefaultTo(key, false);
}

bool WDDictionaryDecoder::decodeBooleanForKeyDefaultTo(std::string_view key, bool fallback) const {
    // coderBoolean decides which stored values count as a boolean, and anything it rejects gives
    // the fallback.
    return coderBoolean(objectForKey(key)).value_or(fallback);
}

std::shared_ptr<WDColor> WDDictionaryDecoder::decodeColorForKey(std::string_view key) const {
    return decodeColorForKeyDefaultTo(key, nullptr);
}

std::shared_ptr<WDColor>
WDDictionaryDecoder::decodeColorForKeyDefaultTo(std::string_view key,
                                                std::shared_ptr<WDColor> fallback) const {
    auto color = objectForKey(key).objectAs<WDColor>();
    // A value that is not a WDColor object reads as missing, so the fallback comes back.
    return color ? color : fallback;
}

std::optional<sys::Data> WDDictionaryDecoder::decodeDataForKey(std::string_view key) const {
    const sys::Value value = objectForKey(key);
    // Raw bytes are returned first. Failing that, a provider is asked for its bytes; for a
    // WDDeferredImage this means encoding the picture now or waiting for encodeAhead.
    if (const auto* data = value.data()) return *data;
    if (auto provider = value.objectAs<WDDataProvider>())
        if (auto bytes = provider->data()) return *bytes;
    return std::nullopt;
}

sys::Data WDDictionaryDecoder::decodeDataForKeyDefaultTo(std::string_view key,
                                                         sys::Data fallback) const {
    auto found = decodeDataForKey(key);
    return found ? std::move(*found) : std::move(fallback);
}

std::shared_ptr<WDDataProvider>
WDDictionaryDecoder::decodeDataProviderForKey(std::string_view key) const {
    return decodeDataProviderForKeyDefaultTo(key, nullptr);
}

std::shared_ptr<WDDataProvider> WDDictionaryDecoder::decodeDataProviderForKeyDefaultTo(
    std::string_view key, std::shared_ptr<WDDataProvider> fallback) const {
    const sys::Value value = objectForKey(key);
    // A stored provider is returned itself, shared with the dictionary.
    if (auto provider = value.objectAs<WDDataProvider>()) return provider;
    if (const auto* data = value.data())
        return WDTypedData::dataMediaType(std::make_shared<const sys::Data>(*data), std::nullopt);
    return fallback;
}

std::optional<sys::Dictionary>
WDDictionaryDecoder::decodeDictionaryForKey(std::string_view key) const {
    const sys::Value* value = members_.find(key);
    if (!value || !value->dictionary()) return std::nullopt;
    return *value->dictionary();
}

sys::Dictionary
WDDictionaryDecoder::decodeDictionaryForKeyDefaultTo(std::string_view key,
                                                     sys::Dictionary fallback) const {
    auto found = decodeDictionaryForKey(key);
    return found ? std::move(*found) : std::move(fallback);
}

float WDDictionaryDecoder::decodeFloatForKey(std::string_view key) const {
    return decodeFloatForKeyDefaultTo(key, 0);
}

float WDDictionaryDecoder::decodeFloatForKeyDefaultTo(std::string_view key, float fallback) const {
    const auto number = coderNumber(objectForKey(key));
    // Goes through the same coderNumber as the double read and narrows the result to float.
    return number ? static_cast<float>(*number) : fallback;
}

double WDDictionaryDecoder::decodeDoubleForKey(std::string_view key) const {
    return decodeDoubleForKeyDefaultTo(key, 0);
}

double WDDictionaryDecoder::decodeDoubleForKeyDefaultTo(std::string_view key,
                                                        double fallback) const {
    return coderNumber(objectForKey(key)).value_or(fallback);
}

int32_t WDDictionaryDecoder::decodeIntegerForKey(std::string_view key) const {
    return decodeIntegerForKeyDefaultTo(key, 0);
}

int32_t WDDictionaryDecoder::decodeIntegerForKeyDefaultTo(std::string_view key,
                                                          int32_t fallback) const {
    // The conversion, including the clamp described in the header, is left to coderInteger.
    return coderInteger(objectForKey(key)).value_or(fallback);
}

sys::Value WDDictionaryDecoder::decodeObjectForKey(std::string_view key) const {
    return objectForKey(key);
}

sys::Value WDDictionaryDecoder::decodeObjectForKeyDefaultTo(std::string_view key,
                                                            sys::Value fallback) const {
    sys::Value value = objectForKey(key);
    // Only null counts as missing: a value of any kind is returned, even one that a typed read
    // would reject.
    return value.isNull() ? std::move(fallback) : value;
}

gfx::Point WDDictionaryDecoder::decodePointForKey(std::string_view key) const {
    return decodePointForKeyDefaultTo(key, {});
}

gfx::Point WDDictionaryDecoder::decodePointForKeyDefaultTo(std::string_view key,
                                                           gfx::Point fallback) const {
    const sys::Value value = objectForKey(key);
    // Only a Point value is accepted, and its coordinates are copied into a gfx::Point.
    if (value.type() != sys::Value::Type::Point) return fallback;
    const sys::Point p = *value.pointValue();
    return {p.x, p.y};
}

gfx::Rect WDDictionaryDecoder::decodeRectForKey(std::string_view key) const {
    return decodeRectForKeyDefaultTo(key, {});
}

gfx::Rect WDDictionaryDecoder::decodeRectForKeyDefaultTo(std::string_view key,
                                                         gfx::Rect fallback) const {
    const sys::Value value = objectForKey(key);
    if (value.type() != sys::Value::Type::Rect) return fallback;
    const sys::Rect r = *value.rectValue();
    return {r.origin.x, r.origin.y, r.size.width, r.size.height};
}

gfx::Size WDDictionaryDecoder::decodeSizeForKey(std::string_view key) const {
    return decodeSizeForKeyDefaultTo(key, {});
}

gfx::Size WDDictionaryDecoder::decodeSizeForKeyDefaultTo(std::string_view key,
                                                         gfx::Size fallback) const {
    const sys::Value value = objectForKey(key);
    if (value.type() != sys::Value::Type::Size) return fallback;
    const sys::Size s = *value.sizeValue();
    return {s.width, s.height};
}

gfx::AffineTransform WDDictionaryDecoder::decodeTransformForKey(std::string_view key) const {
    // The default is the identity transform, while the other geometry reads default to zero.
    return decodeTransformForKeyDefaultTo(key, gfx::AffineTransform::identity());
}

gfx::AffineTransform
WDDictionaryDecoder::decodeTransformForKeyDefaultTo(std::string_view key,
                                                    gfx::AffineTransform fallback) const {
    const sys::Value value = objectForKey(key);
    if (value.type() != sys::Value::Type::Transform) return fallback;
    const sys::Transform t = *value.transformValue();
    return {t.a, t.b, t.c, t.d, t.tx, t.ty};
}

std::optional<std::string> WDDictionaryDecoder::decodeStringForKey(std::string_view key) const {
    const sys::Value* value = members_.find(key);
    if (!value || !value->string()) return std::nullopt;
    return *value->string();
}

std::string WDDictionaryDecoder::decodeStringForKeyDefaultTo(std::string_view key,
                                                             std::string fallback) const {
    auto found = decodeStringForKey(key);
    return found ? std::move(*found) : std::move(fallback);
}

void WDDictionaryDecoder::dispatch(std::function<void()> work) {
    if (join_) {
        // The join's queue is fetched once and kept, so all work from this decoder goes to that
        // same queue.
        if (!joinedQueue_) joinedQueue_ = &join_->newQueue();
        join_->async(*joinedQueue_, std::move(work));
        return;
    }
    if (!queue_) {
        // The queue and the group are made together on first use, so a decoder that never
        // dispatches creates neither. The group tracks the work so that it can be waited for.
        queue_ = std::make_unique<sys::SerialQueue>(kDecoderQueueLabel);
        group_ = std::make_unique<sys::TaskGroup>();
    }
    group_->async(*queue_, std::move(work));
}

void WDDictionaryDecoder::waitForQueue() {
    // A decoder has either a join or its own group, never both, since the group is only made when
    // there is no join. So at most one of these two waits does anything.
    if (join_) join_->wait();
    if (group_) group_->wait();
}
