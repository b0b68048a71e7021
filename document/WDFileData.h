#pragma once

#include "document/WDDataProvider.h"

#include <filesystem>

// A file already in the document's folder: read whenever asked, copied by
// the document rather than written again.
class WDFileData : public WDDataProvider {
public:
    WDFileData(std::filesystem::path path, std::optional<std::string> mediaType);
    static std::shared_ptr<WDFileData> withPath(std::filesystem::path path,
                                                std::optional<std::string> mediaType);

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    // Nothing when the file cannot be read.
    [[nodiscard]] std::shared_ptr<const sys::Data> data() const override;
    [[nodiscard]] int32_t isSaved() const override { return 2; }
    // The stored one, else the one the path's extension names.
    [[nodiscard]] std::optional<std::string> mediaType() const override;
    [[nodiscard]] std::optional<std::string> uuid() const override { return std::nullopt; }
    [[nodiscard]] std::string className() const override { return "WDFileData"; }

private:
    std::filesystem::path path_;
    std::optional<std::string> mediaType_;
};
