#pragma once

// What the interface needs to know about the device it runs on: the screen
// in pixels, the interface orientation and the mask reported for it, the
// safe area with the frames and touch insets derived from it, the painting
// sizes the size chooser offers (fixed defaults and the user's own), the
// size of the painting opened last, the accent colour, the model table's
// answer for this device and the store page addresses. The screen comes
// from the view toolkit's device profile.

#include "platform/gfx/Color.h"
#include "platform/gfx/Context.h"
#include "platform/gfx/Geometry.h"
#include "platform/sys/Error.h"
#include "platform/sys/Object.h"
#include "platform/sys/Value.h"
#include "platform/ui/Forward.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DeviceData : public sys::Object {
public:
    // The most custom sizes kept; the oldest goes first.
    static constexpr size_t kMaxCustomPaintingSizes = 6;
    // The program's own identifier in the application store.
    static constexpr uint64_t kAppStoreIdentifier = 1'183'690'216;
    // Where the feedback mail goes.
    static constexpr const char* kFeedbackAddress = "feedback@pentimo.app";

    // How a turn of the interface is asked of the host: it gets the mask of
    // the wanted orientation and answers an error when it refuses. The host
    // may also accept and do nothing; nothing depends on the turn happening.
    using OrientationRequestHandler = std::function<std::optional<sys::Error>(uint64_t mask)>;

    static std::shared_ptr<DeviceData> Instance();
    // Reads the stored orientation, sizes and the screen (the work of init);
    // only Instance() makes the shared one, tests make their own.
    DeviceData();

    [[nodiscard]] std::string className() const override { return "DeviceData"; }

    [[nodiscard]] int32_t deviceType() const { return deviceType_; }
    [[nodiscard]] const std::string& deviceDescription() const { return deviceDescription_; }
    [[nodiscard]] double bottomBarFrame() const { return bottomBarFrame_; }
    [[nodiscard]] const std::vector<sys::Dictionary>& defaultPaintingSizes() const {
        return defaultPaintingSizes_;
    }
    [[nodiscard]] const std::vector<sys::Dictionary>& customPaintingSizes() const {
        return customPaintingSizes_;
    }
    [[nodiscard]] int64_t interfaceOrientation() const { return interfaceOrientation_; }
    // Logs the turn, stores it, sets the mask to 1 << orientation and writes
    // "interfaceOrientation".
    void setInterfaceOrientation(int64_t orientation);
    [[nodiscard]] uint64_t interfaceOrientationMask() const { return interfaceOrientationMask_; }
    void setInterfaceOrientationMask(uint64_t mask) { interfaceOrientationMask_ = mask; }
    [[nodiscard]] const gfx::Color& mainColor() const { return mainColor_; }
    void setMainColor(const gfx::Color& color) { mainColor_ = color; }
    [[nodiscard]] gfx::Size paintingSize() const { return paintingSize_; }
    [[nodiscard]] gfx::Size lastOpenPaintingSize() const { return lastOpenPaintingSize_; }
    // Ignores a size with a zero side and the size already stored; writes
    // "LastOpenPaintingSize" as whole pixels.
    void setLastOpenPaintingSize(gfx::Size size);
    [[nodiscard]] const gfx::EdgeInsets& safeAreaInsets() const { return safeAreaInsets_; }
    [[nodiscard]] const gfx::EdgeInsets& safeTouchInsets() const { return safeTouchInsets_; }
    [[nodiscard]] const gfx::EdgeInsets& canvasTouchInsets() const { return canvasTouchInsets_; }
    void setCanvasTouchInsets(const gfx::EdgeInsets& insets) { canvasTouchInsets_ = insets; }
    [[nodiscard]] const gfx::Rect& safeFrame() const { return safeFrame_; }
    [[nodiscard]] const gfx::Rect& safeTouchFrame() const { return safeTouchFrame_; }

    // Recomputes the insets, frames and painting size for the stored
    // orientation from the screen's present size and safe area.
    void updateSafeArea();

    // Asks the host to turn the interface to the stored orientation. When
    // the host refuses, the refusal is logged and, with force, asked once
    // more without it 0.5 s later on the main queue. supportedOrientations-
    // Changed stands for the controller that reads the mask anew.
    void updateOrientaion(const std::function<void()>& supportedOrientationsChanged, bool force);
    static void setOrientationRequestHandler(OrientationRequestHandler handler);

    // Whether a default or custom size has these whole-pixel sides, as
    // given (no turning for the orientation).
    [[nodiscard]] bool containPaintingSize(gfx::Size size) const;
    // Adds a user size unless it is below 5 pixels on a side, a default in
    // the present shape or already listed; keeps at most six.
    void addCustomPaintingSize(gfx::Size size);

    // Fills deviceType and deviceDescription from the model table.
    void checkDevice();

    // Store page addresses. AppURLWithAppID picks the store front from the
    // preferred language; getAppURL from the locale's language code (an
    // identifier of 0 means this program's own).
    [[nodiscard]] static std::string AppURLWithAppID(int64_t appID);
    [[nodiscard]] static std::string getAppURL(uint64_t appID);

    // The controller on top: one step into what the controller presents,
    // then down a navigation controller's visible controller, again and
    // again. currentController() starts at the key window's root.
    [[nodiscard]] static ui::ViewControllerPtr getCurrentVCFrom(ui::ViewControllerPtr controller);
    [[nodiscard]] static ui::ViewControllerPtr currentController();

private:
    [[nodiscard]] static std::vector<sys::Dictionary> buildDefaultPaintingSizes();
    [[nodiscard]] bool isCustomSizeListed(int64_t width, int64_t height) const;
    void requestOrientation(const std::function<void()>& supportedOrientationsChanged, bool force);

    int32_t deviceType_ = 0;
    std::string deviceDescription_;
    double bottomBarFrame_ = 0;
    std::vector<sys::Dictionary> defaultPaintingSizes_;
    std::vector<sys::Dictionary> customPaintingSizes_;
    int64_t interfaceOrientation_ = 0;
    uint64_t interfaceOrientationMask_ = 0;
    gfx::Color mainColor_;
    gfx::Size paintingSize_;
    gfx::Size lastOpenPaintingSize_;
    gfx::EdgeInsets safeAreaInsets_;
    gfx::EdgeInsets safeTouchInsets_;
    gfx::EdgeInsets canvasTouchInsets_;
    gfx::Rect safeFrame_;
    gfx::Rect safeTouchFrame_;
};
