/*
 * Describes a file's download, upload, import or export. It gives a localised title naming the
 * file and a description showing the kind, path and percent done.
 */
#include "legacy/widgets/WDActivity.h"

#include "platform/sys/Localized.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

const char* typeName(int type) {
    switch (type) {
    case WDActivity::Download:
        return "DOWNLOAD";
    case WDActivity::Upload:
        return "UPLOAD";
    case WDActivity::Import:
        return "IMPORT";
    case WDActivity::Export:
        return "EXPORT";
    default:
        // An unknown type gives an empty name in the description, while its title falls back to
        // the downloading format.
        return "";
    }
}

const char* titleFormat(int type) {
    switch (type) {
    case WDActivity::Upload:
        return "Uploading \u201c%@\u201d";
    case WDActivity::Import:
        return "Importing \u201c%@\u201d";
    case WDActivity::Export:
        return "Exporting \u201c%@\u201d";
    default:
        return "Downloading \u201c%@\u201d";
    }
}

} // namespace

WDActivity::WDActivity(std::string filePath, int type)
    : filePath_(std::move(filePath)), type_(type) {}

std::shared_ptr<WDActivity> WDActivity::activityWithFilePath(std::string filePath, int type) {
    return std::make_shared<WDActivity>(std::move(filePath), type);
}

std::string WDActivity::title() const {
    std::string format = sys::localized(titleFormat(type_));
    const std::string name = std::filesystem::path(filePath_).filename().string();
    // Only the first "%@" is replaced, and with the last part of the path: for "/a/b/pic.png" it
    // becomes "pic.png". A localised format without "%@" is returned unchanged.
    if (const size_t at = format.find("%@"); at != std::string::npos) format.replace(at, 2, name);
    return format;
}

std::string WDActivity::description() const {
    char percent[32];
    // Progress is shown as a whole percent: 0.256 becomes "26%". The "%%" writes a literal percent
    // sign.
    std::snprintf(percent, sizeof percent, "%.0f%%", double(progress_) * 100);
    return sys::Object::description() + ": " + typeName(type_) + "; " + filePath_ + "; " + percent;
}
