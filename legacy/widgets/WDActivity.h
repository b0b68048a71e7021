#pragma once

// One long file operation of the older interface (a download, upload,
// import or export), known by the local file it reads or writes.

#include "platform/sys/Object.h"

#include <memory>
#include <string>

class WDActivity : public sys::Object {
public:
    enum Type : int { Download = 0, Upload = 1, Import = 2, Export = 3 };

    WDActivity(std::string filePath, int type);
    static std::shared_ptr<WDActivity> activityWithFilePath(std::string filePath, int type);

    [[nodiscard]] const std::string& filePath() const { return filePath_; }
    void setFilePath(std::string path) { filePath_ = std::move(path); }
    [[nodiscard]] int type() const { return type_; }
    void setType(int type) { type_ = type; }
    [[nodiscard]] float progress() const { return progress_; }
    void setProgress(float progress) { progress_ = progress; }

    // "Downloading “name”" and the like, with the file's last component.
    [[nodiscard]] std::string title() const;
    [[nodiscard]] std::string className() const override { return "WDActivity"; }
    [[nodiscard]] std::string description() const override;

private:
    std::string filePath_;
    int type_ = Download;
    float progress_ = 0;
};
