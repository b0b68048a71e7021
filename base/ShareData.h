#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/sys/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The launch state: how often the application has been opened, a use
// counter, whether this launch is still under way, whether the pen-path
// help was shown, and the launch image.
class ShareData {
public:
    // The one found when asking for a launch image: its name and the
    // quarter turns it needs.
    struct SplashChoice {
        std::string imageName;
        int quarterTurns = 0;
        friend bool operator==(const SplashChoice&, const SplashChoice&) = default;
    };

    static std::shared_ptr<ShareData> Instance();
    // Counts this launch; on the very first one switches auto-hide off.
    // Only Instance() makes the shared one; tests make one per launch.
    ShareData();

    // Adds this launch to "AppOpenCount" and answers the new count.
    static int64_t currentOpenCount();
    [[nodiscard]] int64_t openCount() const;
    void setOpenCount(int64_t count);
    // Adds one to "useCount".
    void updateUseCount();
    [[nodiscard]] std::optional<std::string> lastOpenDocumentName() const;
    void setLastOpenDocumentName(std::optional<std::string> name);

    [[nodiscard]] bool isLaunch() const { return isLaunch_; }
    void setIsLaunch(bool launch) { isLaunch_ = launch; }
    [[nodiscard]] bool hasShowPathHelping() const { return hasShowPathHelping_; }
    // Only YES is stored: once shown, the help stays marked as shown.
    void setHasShowPathHelping(bool shown);
    [[nodiscard]] int64_t useCount() const { return useCount_; }

    // The launch images listed under "UILaunchImages" in the bundle's
    // Info.plist, for the main screen's size.
    [[nodiscard]] static gfx::ImagePtr getSplashImage();
    [[nodiscard]] static gfx::ImagePtr getSplashImageForOrientation(int64_t orientation);
    // The choices those two make among the given entries for a screen size.
    [[nodiscard]] static std::optional<std::string> splashImageName(const sys::Array& entries,
                                                                    gfx::Size screen);
    [[nodiscard]] static std::optional<SplashChoice>
    splashChoiceForOrientation(const sys::Array& entries, gfx::Size screen, int64_t orientation);

private:
    bool isLaunch_ = true;
    bool hasShowPathHelping_ = false;
    int64_t useCount_ = 0;
};
