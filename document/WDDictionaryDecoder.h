#pragma once

#include "document/DecodeJoin.h"
#include "document/WDDecoder.h"
#include "platform/sys/SerialQueue.h"
#include "platform/sys/TaskGroup.h"

#include <memory>

// The typed reads over the rebuilt members of one stored object. The
// decoder neither clamps nor converts further: ranges are the reading
// class's business.
class WDDictionaryDecoder : public WDDecoder {
public:
    WDDictionaryDecoder(sys::Dictionary members, std::shared_ptr<WDCodingProgress> progress);
    // A decoder of a read whose hand-offs the reader joins once: its queue
    // belongs to the join, and waiting for it waits for the whole read's
    // hand-offs so far.
    WDDictionaryDecoder(sys::Dictionary members, std::shared_ptr<WDCodingProgress> progress,
                        std::shared_ptr<DecodeJoin> join);
    // Waits for its own queue; a decoder of a joined read leaves that to the reader.
    ~WDDictionaryDecoder() override;
    WDDictionaryDecoder(const WDDictionaryDecoder&) = delete;
    WDDictionaryDecoder& operator=(const WDDictionaryDecoder&) = delete;

    [[nodiscard]] const sys::Dictionary& members() const { return members_; }

    [[nodiscard]] sys::Value objectForKey(std::string_view key) const override;

    [[nodiscard]] std::optional<sys::Array> decodeArrayForKey(std::string_view key) const override;
    [[nodiscard]] sys::Array decodeArrayForKeyDefaultTo(std::string_view key,
                                                        sys::Array fallback) const override;
    [[nodiscard]] bool decodeBooleanForKey(std::string_view key) const override;
    [[nodiscard]] bool decodeBooleanForKeyDefaultTo(std::string_view key,
                                                    bool fallback) const override;
    [[nodiscard]] std::shared_ptr<WDColor> decodeColorForKey(std::string_view key) const override;
    [[nodiscard]] std::shared_ptr<WDColor>
    decodeColorForKeyDefaultTo(std::string_view key,
                               std::shared_ptr<WDColor> fallback) const override;
    // A data provider's bytes are asked for at once.
    [[nodiscard]] std::optional<sys::Data> decodeDataForKey(std::string_view key) const override;
    [[nodiscard]] sys::Data decodeDataForKeyDefaultTo(std::string_view key,
                                                      sys::Data fallback) const override;
    // Inline data comes back wrapped in a WDTypedData, so that every stored
    // payload reads as a provider whatever its size.
    [[nodiscard]] std::shared_ptr<WDDataProvider>
    decodeDataProviderForKey(std::string_view key) const override;
    [[nodiscard]] std::shared_ptr<WDDataProvider>
    decodeDataProviderForKeyDefaultTo(std::string_view key,
                                      std::shared_ptr<WDDataProvider> fallback) const override;
    [[nodiscard]] std::optional<sys::Dictionary>
    decodeDictionaryForKey(std::string_view key) const override;
    [[nodiscard]] sys::Dictionary
    decodeDictionaryForKeyDefaultTo(std::string_view key, sys::Dictionary fallback) const override;
    [[nodiscard]] float decodeFloatForKey(std::string_view key) const override;
    [[nodiscard]] float decodeFloatForKeyDefaultTo(std::string_view key,
                                                   float fallback) const override;
    [[nodiscard]] double decodeDoubleForKey(std::string_view key) const override;
    [[nodiscard]] double decodeDoubleForKeyDefaultTo(std::string_view key,
                                                     double fallback) const override;
    [[nodiscard]] int32_t decodeIntegerForKey(std::string_view key) const override;
    [[nodiscard]] int32_t decodeIntegerForKeyDefaultTo(std::string_view key,
                                                       int32_t fallback) const override;
    [[nodiscard]] sys::Value decodeObjectForKey(std::string_view key) const override;
    [[nodiscard]] sys::Value decodeObjectForKeyDefaultTo(std::string_view key,
                                                         sys::Value fallback) const override;
    [[nodiscard]] gfx::Point decodePointForKey(std::string_view key) const override;
    [[nodiscard]] gfx::Point decodePointForKeyDefaultTo(std::string_view key,
                                                        gfx::Point fallback) const override;
    [[nodiscard]] gfx::Rect decodeRectForKey(std::string_view key) const override;
    [[nodiscard]] gfx::Rect decodeRectForKeyDefaultTo(std::string_view key,
                                                      gfx::Rect fallback) const override;
    [[nodiscard]] gfx::Size decodeSizeForKey(std::string_view key) const override;
    [[nodiscard]] gfx::Size decodeSizeForKeyDefaultTo(std::string_view key,
                                                      gfx::Size fallback) const override;
    [[nodiscard]] gfx::AffineTransform decodeTransformForKey(std::string_view key) const override;
    [[nodiscard]] gfx::AffineTransform
    decodeTransformForKeyDefaultTo(std::string_view key,
                                   gfx::AffineTransform fallback) const override;
    [[nodiscard]] std::optional<std::string>
    decodeStringForKey(std::string_view key) const override;
    [[nodiscard]] std::string decodeStringForKeyDefaultTo(std::string_view key,
                                                          std::string fallback) const override;

    [[nodiscard]] std::shared_ptr<WDCodingProgress> progress() const override { return progress_; }
    void dispatch(std::function<void()> work) override;
    void waitForQueue() override;

private:
    sys::Dictionary members_;
    std::shared_ptr<WDCodingProgress> progress_;
    // Made together on the first dispatch.
    std::unique_ptr<sys::SerialQueue> queue_;
    std::unique_ptr<sys::TaskGroup> group_;
    std::shared_ptr<DecodeJoin> join_;
    // The queue the join made for this decoder on its first dispatch.
    sys::SerialQueue* joinedQueue_ = nullptr;
};
