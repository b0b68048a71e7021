/*
 * Holds the device's layout and painting-size state in one shared instance. The constructor reads
 * the screen and the user defaults; updateSafeArea refreshes frames and insets from the screen;
 * the orientation and size setters write their keys back at once. Orientation requests go to a
 * process-wide handler, which answers an error when it refuses, and a forced request then retries
 * once. Painting sizes are dictionaries of width, height, name and a landscape flag, compared in
 * whole pixels. It also builds store addresses and finds the controller the key window shows.
 */
#include "base/DeviceData.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include "base/DeviceModel.h"
#include "base/DeviceModelTable.h"
#include "base/PreferredLanguages.h"

#include "platform/sys/Log.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/Once.h"
#include "platform/sys/Queue.h"
#include "platform/sys/UserDefaults.h"
#include "platform/ui/Screen.h"

#include <cctype>
#include <cinttypes>
#include <cmath>
#include <limits>
#include <mutex>

namespace {

constexpr const char* kInterfaceOrientationKey = "interfaceOrientation";
constexpr const char* kLastOpenPaintingSizeKey = "LastOpenPaintingSize";
constexpr const char* kCustomPaintingSizesKey = "CustomPaintingSizes";
constexpr const char* kStoreAddress = "https://apps.apple.com";
constexpr double kSmallestCustomSide = 5;

sys::Dictionary sizeDictionary(int64_t width, int64_t height, std::string name, bool landscape) {
    return {
        {"width", width}, {"height", height}, {"name", std::move(name)}, {"Lanscape", landscape}};
}

// An entry with no integer value reads as 0, so a dictionary without sizes looks like 0 × 0.
int64_t integerEntry(const sys::Dictionary& dictionary, std::string_view key) {
    return dictionary.get(key).int64Value().value_or(0);
}

// A side as whole pixels; nothing for a value that is not a finite number
// within the range a painting side could ever have.
std::optional<int64_t> wholePixels(double side) {
    // The bound keeps the cast defined: 1170.7 becomes 1170, while NaN, infinity or 3e9 give
    // nothing.
    if (!std::isfinite(side) || std::abs(side) > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int64_t>(side);
}

// Orientations 1 and 2 are portrait; maskName treats their bits, 1 << 1 and 1 << 2, the same way.
bool isPortrait(int64_t orientation) { return orientation == 1 || orientation == 2; }

const char* orientationName(int64_t orientation) {
    return isPortrait(orientation) ? "Portrait" : "Landscape";
}

const char* maskName(uint64_t mask) {
    const bool landscape = (mask & (8 | 16)) != 0;
    const bool portrait = (mask & (2 | 4)) != 0;
    if (landscape && portrait) return "Portrait&&Landscape";
    if (landscape) return "Landscape";
    if (portrait) return "Portrait";
    return "Unknown";
}

uint64_t maskFor(int64_t orientation) {
    // Out-of-range orientations get an empty mask instead of an undefined shift; orientation 3
    // gives 8.
    if (orientation < 0 || orientation > 62) return 0;
    return uint64_t{1} << orientation;
}

int64_t screenOrientation() {
    return static_cast<int64_t>(ui::Screen::main().interfaceOrientation());
}

// The setter and requestOrientation take this same lock around the handler; both statics are made
// on first use.
std::mutex& handlerMutex() {
    static std::mutex mutex;
    return mutex;
}

DeviceData::OrientationRequestHandler& requestHandler() {
    static DeviceData::OrientationRequestHandler handler;
    return handler;
}

} // namespace

std::shared_ptr<DeviceData> DeviceData::Instance() {
    static sys::Once once;
    static std::shared_ptr<DeviceData> shared;
    once.call([] { shared = std::make_shared<DeviceData>(); });
    return shared;
}

DeviceData::DeviceData() {
    checkDevice();
    const ui::Screen& screen = ui::Screen::main();
    const sys::UserDefaults& defaults = sys::UserDefaults::standard();
    safeAreaInsets_ = screen.safeAreaInsets();

    // A 0 from the defaults falls back to the screen's present orientation.
    interfaceOrientation_ = defaults.integer64ForKey(kInterfaceOrientationKey);
    if (interfaceOrientation_ == 0) interfaceOrientation_ = screenOrientation();
    interfaceOrientationMask_ = maskFor(interfaceOrientation_);

    const gfx::Size points = screen.bounds().size;
    safeFrame_ = {safeAreaInsets_.left, safeAreaInsets_.top,
                  points.width - safeAreaInsets_.left - safeAreaInsets_.right,
                  points.height - safeAreaInsets_.top - safeAreaInsets_.bottom};
    // Painting sizes are in pixels: a 390 × 844 point screen at scale 3 gives 1170 × 2532.
    paintingSize_ = {points.width * screen.scale(), points.height * screen.scale()};
    // Each channel is divided in float and then widened, so it carries float rounding.
    mainColor_ = {double(254.0f / 255.0f), double(230.0f / 255.0f), double(221.0f / 255.0f), 1};

    if (auto last = defaults.dictionaryForKey(kLastOpenPaintingSizeKey))
        lastOpenPaintingSize_ = {double(integerEntry(*last, "width")),
                                 double(integerEntry(*last, "height"))};

    // Entries that are not dictionaries are skipped; widths and heights are not checked here.
    if (auto stored = defaults.arrayForKey(kCustomPaintingSizesKey))
        for (const sys::Value& entry : *stored)
            if (const sys::Dictionary* size = entry.dictionary())
                customPaintingSizes_.push_back(*size);

    defaultPaintingSizes_ = buildDefaultPaintingSizes();
}

std::vector<sys::Dictionary> DeviceData::buildDefaultPaintingSizes() {
    struct Preset {
        int64_t width, height;
        const char* name;
    };
    // Every preset has width no larger than height and is stored with the landscape flag false.
    static constexpr Preset kPresets[] = {
        {320, 480, "320p"},     {480, 640, "480p"},     {640, 960, "640p"},
        {720, 1280, "720p"},    {1080, 1920, "1080p"},  {1440, 2560, "2k"},
        {2160, 3840, "4k"},     {2048, 4096, "4k"},     {128, 128, "Square"},
        {256, 256, "Square"},   {512, 512, "Square"},   {1024, 1024, "Square"},
        {2048, 2048, "Square"}, {4096, 4096, "Square"},
    };
    std::vector<sys::Dictionary> sizes;
    for (const Preset& preset : kPresets)
        sizes.push_back(sizeDictionary(preset.width, preset.height, preset.name, false));

    const ui::Screen& screen = ui::Screen::main();
    const double w = screen.bounds().size.width * screen.scale();
    const double h = screen.bounds().size.height * screen.scale();
    // The shorter screen side goes to width so Full Screen has the presets' shape in either
    // orientation; an unusable side becomes 0.
    sizes.push_back(sizeDictionary(wholePixels(std::min(w, h)).value_or(0),
                                   wholePixels(std::max(w, h)).value_or(0), "Full Screen", false));
    return sizes;
}

void DeviceData::setInterfaceOrientation(int64_t orientation) {
    sys::logDebugf("setInterfaceOrientation: %s", orientationName(orientation));
    // Only the stored value and mask change; no rotation is asked for here.
    interfaceOrientation_ = orientation;
    interfaceOrientationMask_ = maskFor(orientation);
    auto& defaults = sys::UserDefaults::standard();
    defaults.setInteger64(orientation, kInterfaceOrientationKey);
    defaults.synchronize();
}

void DeviceData::setLastOpenPaintingSize(gfx::Size size) {
    // Zero sides and an unchanged size write nothing.
    if (size.width == 0 || size.height == 0) return;
    if (size == lastOpenPaintingSize_) return;
    const auto width = wholePixels(size.width);
    const auto height = wholePixels(size.height);
    if (!width || !height) return;
    // Memory keeps the size as given while the defaults get whole pixels: 1170.6 is remembered as
    // 1170.6 but stored as 1170.
    lastOpenPaintingSize_ = size;
    auto& defaults = sys::UserDefaults::standard();
    defaults.setDictionary({{"width", *width}, {"height", *height}}, kLastOpenPaintingSizeKey);
    defaults.synchronize();
}

void DeviceData::updateSafeArea() {
    const ui::Screen& screen = ui::Screen::main();
    const double w = screen.bounds().size.width;
    const double h = screen.bounds().size.height;
    const gfx::EdgeInsets insets = screen.safeAreaInsets();
    safeAreaInsets_ = insets;
    safeTouchInsets_ = insets;
    safeFrame_ = {insets.left, insets.top, w - insets.left - insets.right,
                  h - insets.top - insets.bottom};

    // Each case trims touch space only on that orientation's inset side: the top for 1, the bottom
    // for 2, the left for 3, the right for 4. Any other value keeps the previous safeTouchFrame_
    // and all four insets.
    switch (interfaceOrientation_) {
    case 1:
        safeTouchFrame_ = {0, insets.top, w, h - insets.top};
        safeTouchInsets_ = {insets.top, 0, 0, 0};
        break;
    case 2:
        safeTouchFrame_ = {0, 0, w, h - insets.bottom};
        safeTouchInsets_ = {0, 0, insets.bottom, 0};
        break;
    case 3:
        safeTouchFrame_ = {insets.left, 0, w - insets.left, h};
        safeTouchInsets_ = {0, insets.left, 0, 0};
        break;
    case 4:
        safeTouchFrame_ = {0, 0, w - insets.right, h};
        safeTouchInsets_ = {0, 0, 0, insets.right};
        break;
    default:
        break;
    }
    canvasTouchInsets_ = safeTouchInsets_;
    paintingSize_ = {screen.scale() * w, screen.scale() * h};
    // Only a refresh with no remembered size yet sets one, and that also writes it to the
    // defaults.
    if (lastOpenPaintingSize_ == gfx::Size{}) setLastOpenPaintingSize(paintingSize_);
}

void DeviceData::setOrientationRequestHandler(OrientationRequestHandler handler) {
    std::lock_guard lock(handlerMutex());
    requestHandler() = std::move(handler);
}

void DeviceData::updateOrientaion(const std::function<void()>& supportedOrientationsChanged,
                                  bool force) {
    // Nothing happens while the screen already shows the wanted orientation.
    if (screenOrientation() == interfaceOrientation_) return;
    // The mask is reset from the wanted orientation before the callback runs.
    interfaceOrientationMask_ = maskFor(interfaceOrientation_);
    if (supportedOrientationsChanged) supportedOrientationsChanged();
    requestOrientation(supportedOrientationsChanged, force);
}

void DeviceData::requestOrientation(const std::function<void()>& supportedOrientationsChanged,
                                    bool force) {
    // The handler is copied under the lock and called outside it, so a handler that sets a new
    // handler does not block on the same mutex.
    OrientationRequestHandler handler;
    {
        std::lock_guard lock(handlerMutex());
        handler = requestHandler();
    }
    if (!handler) return;
    // No error means the request was taken; an error is logged with the present state.
    const std::optional<sys::Error> refused = handler(maskFor(interfaceOrientation_));
    if (!refused) return;
    sys::logDebugf("%s", refused->description().c_str());
    sys::logDebugf("current: interfaceOrientation: %s, interfaceOrientationMask: %s",
                   orientationName(interfaceOrientation_), maskName(interfaceOrientationMask_));
    // Only a forced request retries, once after half a second, and the retry passes force false,
    // so refusals do not repeat beyond it.
    if (!force) return;
    // The retry holds the object weakly: one that is gone by then asks nothing.
    std::weak_ptr<const sys::Object> weak = weak_from_this();
    // An object not owned by a shared pointer has an empty weak reference and gets no retry.
    if (weak.expired()) return;
    sys::Queue::main().after(0.5, [weak, supportedOrientationsChanged] {
        // The lock yields a const sys::Object; the casts recover the DeviceData so the non-const
        // update can run.
        auto self = std::const_pointer_cast<DeviceData>(
            std::static_pointer_cast<const DeviceData>(weak.lock()));
        if (self) self->updateOrientaion(supportedOrientationsChanged, false);
    });
}

// Sides are truncated and matched exactly in both lists with no swapping, so 1024.9 × 1024 matches
// the 1024 square but 1920 × 1080 does not match 1080p.
bool DeviceData::containPaintingSize(gfx::Size size) const {
    const auto width = wholePixels(size.width);
    const auto height = wholePixels(size.height);
    if (!width || !height) return false;
    for (const auto* list : {&defaultPaintingSizes_, &customPaintingSizes_})
        for (const sys::Dictionary& entry : *list)
            if (integerEntry(entry, "width") == *width && integerEntry(entry, "height") == *height)
                return true;
    return false;
}

bool DeviceData::isCustomSizeListed(int64_t width, int64_t height) const {
    for (const sys::Dictionary& entry : customPaintingSizes_)
        if (integerEntry(entry, "width") == width && integerEntry(entry, "height") == height)
            return true;
    return false;
}

void DeviceData::addCustomPaintingSize(gfx::Size size) {
    // The negated tests also refuse NaN, since any comparison with NaN is false; sides below 5 are
    // refused.
    if (!(size.width >= kSmallestCustomSide) || !(size.height >= kSmallestCustomSide)) return;
    const auto width = wholePixels(size.width);
    const auto height = wholePixels(size.height);
    if (!width || !height) return;

    const int64_t orientation = screenOrientation();
    const bool landscape = orientation == 3 || orientation == 4;
    for (const sys::Dictionary& entry : defaultPaintingSizes_) {
        int64_t w = integerEntry(entry, "width");
        int64_t h = integerEntry(entry, "height");
        // Each default is compared in the shape of the present orientation.
        if ((landscape && h > w) || (!landscape && w > h)) std::swap(w, h);
        if (w == *width && h == *height) return;
    }
    // Custom sizes match only in the given order, so 800 × 600 and 600 × 800 can both be listed.
    if (isCustomSizeListed(*width, *height)) return;

    customPaintingSizes_.push_back(sizeDictionary(*width, *height, "Custom", landscape));
    // Once the list is longer than kMaxCustomPaintingSizes, the oldest entries are removed first.
    while (customPaintingSizes_.size() > kMaxCustomPaintingSizes)
        customPaintingSizes_.erase(customPaintingSizes_.begin());

    sys::Array stored;
    for (const sys::Dictionary& entry : customPaintingSizes_)
        stored.emplace_back(entry);
    auto& defaults = sys::UserDefaults::standard();
    defaults.setArray(std::move(stored), kCustomPaintingSizesKey);
    defaults.synchronize();
}

void DeviceData::checkDevice() {
    const DeviceModelEntry entry = deviceModelEntryForIdentifier(DeviceModel::identifier());
    deviceType_ = entry.type;
    deviceDescription_ = entry.description;
}

std::string DeviceData::AppURLWithAppID(int64_t appID) {
    const std::vector<std::string> languages = preferredLanguages();
    const std::string language = languages.empty() ? std::string() : languages.front();
    const char* storeFront = "";
    // The first preferred language picks a storefront path; English and unlisted languages get
    // none. A first language starting "ja" with app id 42 gives the store address followed by
    // "/jp/app/id42?mt=8".
    if (languageHasPrefix(language, "en"))
        storeFront = "";
    else if (languageHasPrefix(language, "zh-hans"))
        storeFront = "/cn";
    else if (languageHasPrefix(language, "zh-hant"))
        storeFront = "/tw";
    else if (languageHasPrefix(language, "ko"))
        storeFront = "/kr";
    else if (languageHasPrefix(language, "ja"))
        storeFront = "/jp";
    char path[64];
    std::snprintf(path, sizeof path, "%s/app/id%" PRId64 "?mt=8", storeFront, appID);
    return std::string(kStoreAddress) + path;
}

std::string DeviceData::getAppURL(uint64_t appID) {
    // An id of 0 means the program's own store identifier.
    if (appID == 0) appID = kAppStoreIdentifier;
    std::string region = currentLocaleLanguageCode();
    // The code comes from the environment: only letters go into the address.
    const bool plain = !region.empty() && region.size() <= 8 &&
                       std::all_of(region.begin(), region.end(),
                                   [](unsigned char c) { return std::isalpha(c) != 0; });
    // "fr" gives "/fr/app/id…", while "en_US" or an empty code becomes "en"; at most eight letters
    // keeps the path within its 64-byte buffer.
    if (!plain) region = "en";
    char path[64];
    std::snprintf(path, sizeof path, "/%s/app/id%" PRIu64 "?mt=8", region.c_str(), appID);
    return std::string(kStoreAddress) + path;
}

ui::ViewControllerPtr DeviceData::getCurrentVCFrom(ui::ViewControllerPtr controller) {
    if (!controller) return nullptr;
    // One level of presentation is followed here; deeper ones are reached only when a navigation
    // controller's visible controller recurses.
    if (auto presented = controller->presentedViewController()) controller = std::move(presented);
    // This platform has no tab-bar controller; a navigation controller
    // hands on to what it shows.
    if (auto* navigation = dynamic_cast<ui::NavigationController*>(controller.get()))
        if (auto visible = navigation->visibleViewController()) return getCurrentVCFrom(visible);
    return controller;
}

ui::ViewControllerPtr DeviceData::currentController() {
    const auto window = ui::Application::shared().keyWindow();
    // No key window answers nullptr.
    return window ? getCurrentVCFrom(window->rootViewController()) : nullptr;
}
