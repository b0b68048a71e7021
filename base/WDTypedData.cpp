#include "base/WDTypedData.h"

#include "document/DataEncodings.h"

WDTypedData::WDTypedData(std::shared_ptr<const sys::Data> data,
                         std::optional<std::string> mediaType, bool compress,
                         std::optional<std::string> uuid, int32_t isSaved)
    : data_(std::move(data)), compress_(compress), isSaved_(isSaved),
      mediaType_(std::move(mediaType)), uuid_(std::move(uuid)) {}

std::shared_ptr<WDTypedData> WDTypedData::dataMediaType(std::shared_ptr<const sys::Data> data,
                                                        std::optional<std::string> mediaType) {
    return std::make_shared<WDTypedData>(std::move(data), std::move(mediaType), false, std::nullopt,
                                         0);
}

std::shared_ptr<WDTypedData>
WDTypedData::dataMediaTypeCompressUuidIsSaved(std::shared_ptr<const sys::Data> data,
                                              std::optional<std::string> mediaType, bool compress,
                                              std::optional<std::string> uuid, int32_t isSaved) {
    return std::make_shared<WDTypedData>(std::move(data), std::move(mediaType), compress,
                                         std::move(uuid), isSaved);
}

std::shared_ptr<const sys::Data> WDTypedData::data() const {
    if (!compress_ || !data_ || data_->empty()) return data_;
    auto compressed = ::compress(*data_);
    if (!compressed) return nullptr;
    return std::make_shared<const sys::Data>(std::move(*compressed));
}
