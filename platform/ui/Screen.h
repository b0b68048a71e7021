#pragma once

#include "platform/gfx/Context.h"
#include "platform/gfx/Geometry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace ui {

enum class UserInterfaceIdiom {
    Phone = 0,
    Pad = 1,
};

// Numbered as the orientation masks expect: the mask of one orientation is
// 1 shifted left by its value.
enum class InterfaceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3,
    LandscapeLeft = 4,
};

using EdgeInsets = gfx::EdgeInsets;

// Posted on the default centre, with the screen as sender, when a new size
// turns the interface between portrait and landscape.
inline constexpr std::string_view DeviceOrientationDidChangeNotification =
    "UIDeviceOrientationDidChangeNotification";

// What the interface is laid out for: the kind of device, the screen's size
// in points, pixels per point, the margins that system furniture covers and
// how the interface is turned.
struct DeviceProfile {
    UserInterfaceIdiom idiom = UserInterfaceIdiom::Pad;
    gfx::Size size{1024, 768};
    double scale = 1;
    EdgeInsets safeAreaInsets;
    InterfaceOrientation orientation = InterfaceOrientation::LandscapeLeft;
    // The hardware model identifier and the system version the device
    // reports, as a tablet of this profile would.
    std::string model = "iPad13,1";
    std::string systemVersion = "14.1";

    // A tablet in landscape, as the application window starts.
    static DeviceProfile pad();
    // A phone in portrait, with a home-indicator margin at the bottom.
    static DeviceProfile phone();
    friend bool operator==(const DeviceProfile&, const DeviceProfile&);
};

// The screen the interface is shown on. Everything is settable: the host
// sets it from the window, tests set whichever profile they lay out for.
class Screen {
public:
    using Observer = std::function<void(const Screen&)>;
    using ObserverId = uint64_t;

    // The process's screen; starts with the pad profile.
    static Screen& main();

    [[nodiscard]] const DeviceProfile& profile() const { return profile_; }
    void setProfile(const DeviceProfile& profile);

    [[nodiscard]] gfx::Rect bounds() const { return {{0, 0}, profile_.size}; }
    [[nodiscard]] double scale() const { return profile_.scale; }
    [[nodiscard]] UserInterfaceIdiom userInterfaceIdiom() const { return profile_.idiom; }
    [[nodiscard]] const EdgeInsets& safeAreaInsets() const { return profile_.safeAreaInsets; }
    [[nodiscard]] InterfaceOrientation interfaceOrientation() const { return profile_.orientation; }
    [[nodiscard]] const std::string& model() const { return profile_.model; }
    [[nodiscard]] const std::string& systemVersion() const { return profile_.systemVersion; }

    // A new size (the window was resized): the orientation follows the
    // shape, portrait when taller than wide.
    void setSize(gfx::Size size);
    void setScale(double scale);
    void setUserInterfaceIdiom(UserInterfaceIdiom idiom);
    void setSafeAreaInsets(const EdgeInsets& insets);
    void setInterfaceOrientation(InterfaceOrientation orientation);
    void setModel(std::string model);
    void setSystemVersion(std::string version);

    // Observers hear every change of the profile, in the order they were
    // added.
    ObserverId addObserver(Observer observer);
    void removeObserver(ObserverId id);

private:
    Screen() = default;
    void changed();

    DeviceProfile profile_ = DeviceProfile::pad();
    std::map<ObserverId, Observer> observers_;
    ObserverId nextId_ = 1;
};

} // namespace ui
