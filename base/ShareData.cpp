/*
 * Keeps launch bookkeeping in the standard user defaults and picks launch images from the bundle's
 * Info.plist. Instance() builds one shared object inside a once-guard. Its constructor bumps the
 * stored open count and caches the use count and the help flag. The splash lookups read the
 * "UILaunchImages" array and turn each entry into a LaunchImage through sizeFromText. They match
 * each entry against the main screen's bounds, and the orientation variant may rotate the chosen
 * image by quarter turns.
 */
#include "base/ShareData.h"

#include "base/AppSettings.h"
#include "base/BundleImage.h"
#include "base/ImageAdditions.h"
#include "base/LastOpenDocumentName.h"

#include "platform/sys/FileIO.h"
#include "platform/sys/Once.h"
#include "platform/sys/Paths.h"
#include "platform/sys/PropertyList.h"
#include "platform/sys/UserDefaults.h"
#include "platform/ui/Screen.h"

#include <cstdio>
#include <limits>

namespace {

// Keys under which the counts and the help flag persist in the standard user defaults.
constexpr const char* kAppOpenCountKey = "AppOpenCount";
constexpr const char* kUseCountKey = "useCount";
constexpr const char* kHasShowPathHelpingKey = "kHasShowPathHelping";

struct LaunchImage {
    gfx::Size size;
    std::string orientation;
    std::string name;
};

// "{320, 480}" → 320 × 480.
std::optional<gfx::Size> sizeFromText(const std::string& text) {
    double width = 0, height = 0;
    char close = 0;
    // The trailing %c captures the closing brace, so "{320, 480" or "{320, 480]" are rejected;
    // sscanf must report all three conversions.
    if (std::sscanf(text.c_str(), " { %lf , %lf %c", &width, &height, &close) != 3 || close != '}')
        return std::nullopt;
    return gfx::Size{width, height};
}

std::optional<LaunchImage> launchImage(const sys::Value& entry) {
    const sys::Dictionary* dictionary = entry.dictionary();
    if (dictionary == nullptr) return std::nullopt;
    const auto sizeText = dictionary->get("UILaunchImageSize").stringValue();
    const auto name = dictionary->get("UILaunchImageName").stringValue();
    // An entry without a size text or a name is skipped; only the orientation may be absent, and
    // it becomes the empty text.
    if (!sizeText || !name) return std::nullopt;
    const auto size = sizeFromText(*sizeText);
    if (!size) return std::nullopt;
    return LaunchImage{
        *size, dictionary->get("UILaunchImageOrientation").stringValue().value_or(""), *name};
}

sys::Array bundleLaunchImages() {
    // A missing file, an unreadable list, a top level that is not a dictionary, or a missing array
    // all give an empty list, so both splash lookups then find nothing.
    auto text = sys::FileIO::read(sys::Paths::resources() / "Info.plist");
    if (!text) return {};
    auto info = sys::PropertyList::parse(*text);
    if (!info || !info->dictionary()) return {};
    const sys::Value images = info->dictionary()->get("UILaunchImages");
    return images.array() != nullptr ? *images.array() : sys::Array{};
}

// One more, except at the top of the range, where a damaged settings file
// could otherwise make the count overflow.
int64_t countedOnce(int64_t count) {
    return count == std::numeric_limits<int64_t>::max() ? count : count + 1;
}

gfx::Size screenSize() { return ui::Screen::main().bounds().size; }

void writeAndSynchronize(sys::Value value, const char* key) {
    auto& defaults = sys::UserDefaults::standard();
    defaults.setObject(std::move(value), key);
    defaults.synchronize();
}

} // namespace

std::shared_ptr<ShareData> ShareData::Instance() {
    static sys::Once once;
    static std::shared_ptr<ShareData> shared;
    // The object is made inside once.call, so later calls hand back the one already built.
    once.call([] { shared = std::make_shared<ShareData>(); });
    return shared;
}

ShareData::ShareData() {
    // currentOpenCount has already stored the new count; setOpenCount writes the same value again.
    // A first launch reads 0, stores 1 and turns auto-hide off.
    const int64_t count = currentOpenCount();
    setOpenCount(count);
    if (count == 1) AppSettings::Instance()->setIsAutoHide(false);
    const auto& defaults = sys::UserDefaults::standard();
    useCount_ = defaults.integer64ForKey(kUseCountKey);
    hasShowPathHelping_ = defaults.boolForKey(kHasShowPathHelpingKey);
    isLaunch_ = true;
}

int64_t ShareData::currentOpenCount() {
    auto& defaults = sys::UserDefaults::standard();
    const int64_t count = defaults.integer64ForKey(kAppOpenCountKey);
    defaults.setInteger64(countedOnce(count), kAppOpenCountKey);
    defaults.synchronize();
    // The count is read back from the defaults rather than taken from the computed value, so the
    // answer is whatever the store now holds.
    return defaults.integer64ForKey(kAppOpenCountKey);
}

int64_t ShareData::openCount() const {
    return sys::UserDefaults::standard().integer64ForKey(kAppOpenCountKey);
}

void ShareData::setOpenCount(int64_t count) { writeAndSynchronize(count, kAppOpenCountKey); }

void ShareData::updateUseCount() {
    auto& defaults = sys::UserDefaults::standard();
    // The count starts from the stored value, not from useCount_, so the cache and the defaults
    // agree afterwards: a stored 5 becomes 6 in both.
    const int64_t count = countedOnce(defaults.integer64ForKey(kUseCountKey));
    useCount_ = count;
    defaults.setInteger64(count, kUseCountKey);
    defaults.synchronize();
}

std::optional<std::string> ShareData::lastOpenDocumentName() const {
    return storedLastOpenDocumentName();
}

void ShareData::setLastOpenDocumentName(std::optional<std::string> name) {
    storeLastOpenDocumentName(std::move(name));
}

void ShareData::setHasShowPathHelping(bool shown) {
    hasShowPathHelping_ = shown;
    // False only changes the cached flag; nothing is removed from the defaults, so the next launch
    // reads true again.
    if (!shown) return;
    writeAndSynchronize(true, kHasShowPathHelpingKey);
}

std::optional<std::string> ShareData::splashImageName(const sys::Array& entries, gfx::Size screen) {
    std::optional<std::string> found;
    // Every entry is scanned, so the last matching portrait entry wins.
    for (const sys::Value& value : entries) {
        const auto entry = launchImage(value);
        if (entry && entry->size == screen && entry->orientation == "Portrait") found = entry->name;
    }
    return found;
}

std::optional<ShareData::SplashChoice>
ShareData::splashChoiceForOrientation(const sys::Array& entries, gfx::Size screen,
                                      int64_t orientation) {
    // Orientations 1 and 2 count as portrait; any other value counts as landscape.
    const std::string wanted = (orientation == 1 || orientation == 2) ? "Portrait" : "Landscape";
    std::optional<SplashChoice> choice;
    for (const sys::Value& value : entries) {
        const auto entry = launchImage(value);
        if (!entry) continue;
        // An entry of exactly the screen size is taken unturned and ends the search. At
        // orientation 2 it is marked for two quarter turns instead and scanning continues, so a
        // later entry may replace it.
        if (entry->size == screen) {
            choice = SplashChoice{entry->name, 0};
            if (orientation != 2) break;
            choice->quarterTurns = 2;
        } else if (entry->size == gfx::Size{screen.height, screen.width}) {
            choice = SplashChoice{entry->name, 0};
            if (entry->orientation == wanted) break;
            const bool portrait = entry->orientation == "Portrait";
            choice->quarterTurns =
                ((portrait && orientation == 4) || (!portrait && orientation == 1)) ? 1 : 3;
        }
    }
    return choice;
}

gfx::ImagePtr ShareData::getSplashImage() {
    const auto name = splashImageName(bundleLaunchImages(), screenSize());
    return name ? bundleImageNamed(*name) : nullptr;
}

gfx::ImagePtr ShareData::getSplashImageForOrientation(int64_t orientation) {
    const auto choice = splashChoiceForOrientation(bundleLaunchImages(), screenSize(), orientation);
    if (!choice) return nullptr;
    // A name the bundle cannot load gives nothing instead of a rotation of no image.
    gfx::ImagePtr image = bundleImageNamed(choice->imageName);
    if (!image) return nullptr;
    return rotatedImage(image, choice->quarterTurns);
}
