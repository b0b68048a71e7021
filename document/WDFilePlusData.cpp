/*
 * Serves a file's bytes as they stood at construction, followed by extra bytes kept in memory. The
 * constructor records the file's size once; data() rereads the file under PaintingFileLimits and
 * fits it to that size before appending the extra bytes.
 */
#include "document/WDFilePlusData.h"

#include "document/PaintingFileLimits.h"
#include "platform/sys/Log.h"

#include <algorithm>

WDFilePlusData::WDFilePlusData(std::filesystem::path path, sys::Data plusData,
                               std::optional<std::string> mediaType)
    : path_(std::move(path)), mediaType_(std::move(mediaType)), plusData_(std::move(plusData)) {
    // The error_code overload does not throw: a missing or unreadable file records size 0.
    std::error_code error;
    const auto size = std::filesystem::file_size(path_, error);
    fileSize_ = error ? 0 : size;
    sys::logDebugf("history fileSize = %d", static_cast<int>(fileSize_));
}

std::shared_ptr<WDFilePlusData> WDFilePlusData::withPath(std::filesystem::path path,
                                                         sys::Data plusData,
                                                         std::optional<std::string> mediaType) {
    return std::make_shared<WDFilePlusData>(std::move(path), std::move(plusData),
                                            std::move(mediaType));
}

std::shared_ptr<const sys::Data> WDFilePlusData::data() const {
    // A recorded size past the limit is not read either: the padding up to
    // it would cost as much as the file.
    constexpr size_t kLimit = PaintingFileLimits::kMostHistoryBytes;
    auto contents = PaintingFileLimits::readFile(path_, kLimit);
    // Either failure drops the file part entirely and returns only the extra bytes.
    if (!contents || fileSize_ > kLimit) return std::make_shared<const sys::Data>(plusData_);
    // Fitting to the recorded size: if it was 100 and the file now holds 80 bytes, 20 zero bytes
    // follow; if it now holds 120, the last 20 are dropped.
    sys::Data bytes(fileSize_, 0);
    std::copy_n(contents->begin(), std::min<size_t>(contents->size(), fileSize_), bytes.begin());
    // The extra bytes always come last, right after the recorded length.
    bytes.insert(bytes.end(), plusData_.begin(), plusData_.end());
    return std::make_shared<const sys::Data>(std::move(bytes));
}
