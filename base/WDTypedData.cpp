/*
 * Holds a payload with its media type, identifier and save state, and answers data() either raw or
 * compressed with ::compress. compressAhead moves the raw bytes into a task on the global queue
 * and shares an Ahead record with it. data() then blocks on that record until the task marks it
 * done, so compressAhead must come before data() for the early work to be used.
 */
#include "base/WDTypedData.h"

#include "document/DataEncodings.h"
#include "platform/sys/Queue.h"

#include <condition_variable>
#include <mutex>
#include <utility>

// Shared by the object and the worker task, so it lives as long as either holds it. The mutex
// guards the other fields, ready is signalled once done is set, and packed stays null when
// compression failed.
struct WDTypedData::Ahead {
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    bool handedOut = false;
    std::shared_ptr<const sys::Data> packed;
};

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

void WDTypedData::compressAhead() {
    // A second call, or an empty or missing payload, starts nothing.
    if (!compress_ || !data_ || data_->empty() || ahead_) return;
    ahead_ = std::make_shared<Ahead>();
    // data_ is moved into the task, so the object keeps no raw copy; a later setData drops ahead_
    // and the task's result with it.
    sys::Queue::global().async([ahead = ahead_, raw = std::move(data_)]() mutable {
        auto compressed = ::compress(*raw);
        raw.reset();
        std::lock_guard lock(ahead->mutex);
        if (compressed) ahead->packed = std::make_shared<const sys::Data>(std::move(*compressed));
        ahead->done = true;
        ahead->ready.notify_all();
    });
}

std::shared_ptr<const sys::Data> WDTypedData::data() const {
    if (compress_ && ahead_) {
        std::unique_lock lock(ahead_->mutex);
        ahead_->ready.wait(lock, [&] { return ahead_->done; });
        // std::exchange marks the packed bytes as handed out: the first caller receives the shared
        // buffer itself and each later caller its own copy. A failed compression answers nullptr
        // every time.
        if (!ahead_->packed || !std::exchange(ahead_->handedOut, true)) return ahead_->packed;
        return std::make_shared<const sys::Data>(*ahead_->packed);
    }
    if (!compress_ || !data_ || data_->empty()) return data_;
    auto compressed = ::compress(*data_);
    if (!compressed) return nullptr;
    return std::make_shared<const sys::Data>(std::move(*compressed));
}
