#pragma once

// A run of bytes with its media type, the identifier that names its side
// file, a flag that asks for compression and the save state.

#include "document/WDDataProvider.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class WDTypedData : public WDDataProvider {
public:
    WDTypedData() = default;
    WDTypedData(std::shared_ptr<const sys::Data> data, std::optional<std::string> mediaType,
                bool compress, std::optional<std::string> uuid, int32_t isSaved);

    // Compress off, no identifier, not saved.
    static std::shared_ptr<WDTypedData> dataMediaType(std::shared_ptr<const sys::Data> data,
                                                      std::optional<std::string> mediaType);
    static std::shared_ptr<WDTypedData>
    dataMediaTypeCompressUuidIsSaved(std::shared_ptr<const sys::Data> data,
                                     std::optional<std::string> mediaType, bool compress,
                                     std::optional<std::string> uuid, int32_t isSaved);

    // With compress set, a fresh gzip copy of the payload on every call;
    // otherwise the payload itself (nullptr stays nullptr).
    [[nodiscard]] std::shared_ptr<const sys::Data> data() const override;
    void setData(std::shared_ptr<const sys::Data> data) {
        data_ = std::move(data);
        ahead_.reset();
    }
    // With compress set, starts compressing the payload now on a worker
    // thread and lets go of it once packed, so that a save packs each layer
    // while it gathers the next; data() then waits for the packed bytes
    // (the first call answers them, later calls a copy).
    void compressAhead();
    [[nodiscard]] bool compress() const { return compress_; }
    void setCompress(bool compress) { compress_ = compress; }
    [[nodiscard]] int32_t isSaved() const override { return isSaved_; }
    void setIsSaved(int32_t isSaved) { isSaved_ = isSaved; }
    [[nodiscard]] std::optional<std::string> mediaType() const override { return mediaType_; }
    void setMediaType(std::optional<std::string> mediaType) { mediaType_ = std::move(mediaType); }
    [[nodiscard]] std::optional<std::string> uuid() const override { return uuid_; }
    void setUuid(std::optional<std::string> uuid) { uuid_ = std::move(uuid); }

    [[nodiscard]] std::string className() const override { return "WDTypedData"; }

private:
    struct Ahead;

    std::shared_ptr<const sys::Data> data_;
    std::shared_ptr<Ahead> ahead_;
    bool compress_ = false;
    int32_t isSaved_ = 0;
    std::optional<std::string> mediaType_;
    std::optional<std::string> uuid_;
};
