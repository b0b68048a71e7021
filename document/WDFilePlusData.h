#pragma once

#include "document/WDDataProvider.h"

#include <filesystem>

// A file as it was when the provider was made, followed by more bytes: how
// the history journal is appended to.
class WDFilePlusData : public WDDataProvider {
public:
    WDFilePlusData(std::filesystem::path path, sys::Data plusData,
                   std::optional<std::string> mediaType);
    // Records the file's current size (0 when it does not exist).
    static std::shared_ptr<WDFilePlusData> withPath(std::filesystem::path path, sys::Data plusData,
                                                    std::optional<std::string> mediaType);

    [[nodiscard]] uint64_t fileSize() const { return fileSize_; }
    // The file cut to (or padded with zeros up to) the recorded size, then
    // the extra bytes; the extra bytes alone when the file cannot be read.
    // The file is read as a painting's files are: a regular file, not a
    // link, of at most the history's limit (PaintingFileLimits).
    [[nodiscard]] std::shared_ptr<const sys::Data> data() const override;
    [[nodiscard]] int32_t isSaved() const override { return 0; }
    [[nodiscard]] std::optional<std::string> mediaType() const override { return mediaType_; }
    [[nodiscard]] std::optional<std::string> uuid() const override { return std::nullopt; }
    [[nodiscard]] std::string className() const override { return "WDFilePlusData"; }

private:
    std::filesystem::path path_;
    std::optional<std::string> mediaType_;
    sys::Data plusData_;
    uint64_t fileSize_ = 0;
};
