/*
 * Serves a file's bytes and media type on demand, re-reading the file at every data() call instead
 * of holding a copy.
 */
#include "document/WDFileData.h"

#include "document/WDJSONCoder.h"
#include "platform/sys/FileIO.h"

WDFileData::WDFileData(std::filesystem::path path, std::optional<std::string> mediaType)
    : path_(std::move(path)), mediaType_(std::move(mediaType)) {}

std::shared_ptr<WDFileData> WDFileData::withPath(std::filesystem::path path,
                                                 std::optional<std::string> mediaType) {
    return std::make_shared<WDFileData>(std::move(path), std::move(mediaType));
}

std::shared_ptr<const sys::Data> WDFileData::data() const {
    // Read fresh on each call, so later changes to the file show up in the result.
    auto contents = sys::FileIO::read(path_);
    if (!contents) return nullptr;
    return std::make_shared<const sys::Data>(contents->begin(), contents->end());
}

std::optional<std::string> WDFileData::mediaType() const {
    if (mediaType_) return mediaType_;
    // The extension lookup is a case-sensitive suffix match against WDJSONCoder's table, so
    // "a.PNG" gives no type.
    return WDJSONCoder::typeForExtension(path_.filename().string());
}
