#pragma once

#include <cstdint>
#include <memory>

// The user's switches from the settings screen and the image resolution
// setting. Every getter reads the user defaults afresh; every setter writes
// its key at once.
class AppSettings {
public:
    static std::shared_ptr<AppSettings> Instance();

    [[nodiscard]] int64_t imageResolution() const;
    void setImageResolution(int64_t resolution);
    // Hide the tool bars while drawing.
    [[nodiscard]] bool isAutoHide() const;
    void setIsAutoHide(bool autoHide);
    // Remember the picked colour per brush.
    [[nodiscard]] bool isRememberColor() const;
    void setIsRememberColor(bool remember);
    // Kept in memory only.
    [[nodiscard]] bool isLandscape() const { return isLandscape_; }
    void setIsLandscape(bool landscape) { isLandscape_ = landscape; }

private:
    bool isLandscape_ = false;
};
