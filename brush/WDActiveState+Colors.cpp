// The active state's colours: the paint colour, the user's colour list and
// the swatches.

#include "brush/WDActiveState.h"

#include "base/WDColor.h"
#include "document/WDJSONCoder.h"
#include "platform/sys/Exception.h"
#include "platform/sys/Log.h"
#include "platform/sys/UserDefaults.h"

#include <array>
#include <exception>
#include <string>

namespace {

// Keys for the colour list, the paint colour and the swatch map in the user defaults.
constexpr const char* kColorKey = "WDColorKey";
constexpr const char* kPaintColorKey = "WDPaintColorKey";
constexpr const char* kSwatchKey = "WDSwatchKey";

// The colour list of a new installation, as byte values. Positions 29 and
// 45 hold the same colour.
constexpr std::array<std::array<uint8_t, 3>, 52> kDefaultColors = {{
    {0, 0, 0},       {255, 255, 255}, {254, 227, 62},  {225, 223, 145}, {138, 206, 253},
    {255, 153, 0},   {254, 203, 47},  {27, 157, 244},  {52, 69, 84},    {242, 179, 136},
    {33, 68, 22},    {176, 118, 78},  {70, 45, 48},    {192, 169, 192}, {28, 125, 134},
    {171, 153, 138}, {252, 158, 40},  {157, 31, 41},   {206, 222, 220}, {70, 70, 70},
    {240, 136, 60},  {255, 255, 0},   {0, 0, 255},     {1, 32, 96},     {153, 0, 0},
    {204, 0, 51},    {255, 0, 0},     {0, 51, 51},     {0, 102, 102},   {255, 0, 51},
    {0, 0, 51},      {0, 51, 102},    {0, 0, 102},     {0, 51, 0},      {0, 102, 51},
    {0, 153, 102},   {51, 204, 0},    {51, 255, 51},   {51, 255, 153},  {204, 204, 0},
    {51, 255, 0},    {204, 255, 102}, {102, 0, 102},   {102, 51, 153},  {102, 153, 204},
    {255, 0, 51},    {255, 51, 102},  {255, 153, 102}, {102, 0, 0},     {102, 0, 51},
    {102, 51, 51},   {255, 204, 51},
}};

} // namespace

// A colour dictionary has all four components as numbers.
std::shared_ptr<WDColor> WDActiveState::colorFromStoredValue(const sys::Value& value) {
    const sys::Dictionary* dictionary = value.dictionary();
    // A value that is not a dictionary, or lacks any of the four numeric components, gives null
    // instead of a partial colour.
    if (!dictionary) return nullptr;
    for (const char* key : {"hue", "saturation", "brightness", "alpha"})
        if (!dictionary->get(key).isNumber()) return nullptr;
    return WDColor::colorWithDictionary(*dictionary);
}

std::vector<std::shared_ptr<WDColor>> WDActiveState::defaultColors() {
    std::vector<std::shared_ptr<WDColor>> colors;
    colors.reserve(kDefaultColors.size());
    // Each byte is scaled to 0–1 with full opacity: 255 becomes 1.0 and 0 stays 0.
    for (const auto& [red, green, blue] : kDefaultColors)
        colors.push_back(WDColor::colorWithRed(red / 255.0f, green / 255.0f, blue / 255.0f, 1));
    return colors;
}

std::shared_ptr<WDColor> WDActiveState::defaultPaintColor() {
    // Used by restorePaintColor when nothing usable is stored.
    return WDColor::colorWithRed(1, 0, 0, 1);
}

// Start-up: a stored list that cannot be read is left for the defaults,
// which replace it when the list is first used.
void WDActiveState::restoreColors() {
    const sys::Value stored = sys::UserDefaults::standard().objectForKey(kColorKey);
    // Only when nothing is stored are the defaults built and written at once; each early return
    // below leaves settingColors_ as it was.
    if (stored.isNull()) {
        setupColors();
        return;
    }
    const sys::Data* data = stored.data();
    if (!data) {
        sys::logf("Warning: the stored colour list is not data; the default colours are used");
        return;
    }
    sys::Value decoded;
    try {
        WDJSONCoder reader;
        decoded = reader.decodeText(
            std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    } catch (const sys::Exception& error) {
        sys::logf("Warning: the stored colour list cannot be read (%s: %s); the default colours "
                  "are used",
                  error.name().c_str(), error.reason().c_str());
        return;
    } catch (const std::exception& error) {
        sys::logf("Warning: the stored colour list cannot be read (%s); the default colours are "
                  "used",
                  error.what());
        return;
    }
    const sys::Array* array = decoded.array();
    if (!array) {
        sys::logf("Warning: the stored colour list is not a list; the default colours are used");
        return;
    }
    std::vector<std::shared_ptr<WDColor>> colors;
    for (const sys::Value& element : *array)
        if (auto color = element.objectAs<WDColor>()) colors.push_back(std::move(color));
    // Entries that are not colours are dropped and counted: three colours among five entries warns
    // about 2.
    if (colors.size() != array->size())
        sys::logf("Warning: %zu stored entries of the colour list are not colours and were left "
                  "out",
                  array->size() - colors.size());
    // A list with no colours at all is not kept, so the defaults take over on first use.
    if (!colors.empty()) settingColors_ = std::move(colors);
}

void WDActiveState::restorePaintColor() {
    const sys::Value stored = sys::UserDefaults::standard().objectForKey(kPaintColorKey);
    paintColor_ = colorFromStoredValue(stored);
    if (!paintColor_) {
        // colorFromStoredValue gives null for a missing value as for a malformed one; the warning
        // is logged only for the malformed case.
        if (!stored.isNull())
            sys::logf("Warning: the stored paint colour is not a colour; red is used");
        paintColor_ = defaultPaintColor();
    }
}

void WDActiveState::setPaintColor(const std::shared_ptr<WDColor>& color) {
    // Null is refused, so this setter never leaves paintColor_ null.
    if (!color) {
        sys::logf("error: setPaintColor without a colour is ignored");
        return;
    }
    paintColor_ = color;
    // Stored as its dictionary, the form colorFromStoredValue reads back.
    sys::UserDefaults::standard().setDictionary(color->dictionary(), kPaintColorKey);
    post(WDActivePaintColorDidChange);
}

const std::vector<std::shared_ptr<WDColor>>& WDActiveState::paintColorsArray() {
    // The list returned is never empty: an unset or emptied list is replaced by the defaults,
    // which are also saved.
    if (!settingColors_ || settingColors_->empty()) setupColors();
    return *settingColors_;
}

void WDActiveState::setupColors() {
    if (settingColors_ && !settingColors_->empty()) return;
    settingColors_ = defaultColors();
    savePaintColors();
}

void WDActiveState::addColor(const std::shared_ptr<WDColor>& color) {
    if (!color) return;
    // Called so that settingColors_ is set before the push.
    paintColorsArray();
    settingColors_->push_back(color);
    savePaintColors();
}

void WDActiveState::removeColorAt(uint64_t index) {
    // paintColorsArray also makes sure settingColors_ is set before the log reads its size.
    if (index >= paintColorsArray().size()) {
        sys::logf("error: no colour at position %llu of %zu to remove",
                  static_cast<unsigned long long>(index), settingColors_->size());
        return;
    }
    // Removing the last colour leaves an empty list, which the next paintColorsArray call replaces
    // with the defaults.
    settingColors_->erase(settingColors_->begin() + static_cast<std::ptrdiff_t>(index));
    savePaintColors();
}

std::shared_ptr<WDColor> WDActiveState::paintColorAtIndex(uint64_t index) {
    const auto& colors = paintColorsArray();
    // Out-of-range positions give null after a log entry.
    if (index >= colors.size()) {
        sys::logf("error: no colour at position %llu of %zu",
                  static_cast<unsigned long long>(index), colors.size());
        return nullptr;
    }
    return colors[index];
}

void WDActiveState::savePaintColors() {
    sys::Array array;
    // An unset list is saved as an empty array.
    if (settingColors_)
        for (const auto& color : *settingColors_)
            array.push_back(sys::Value(color));
    WDJSONCoder coder;
    coder.encodeArray(&array, std::nullopt);
    sys::UserDefaults::standard().setData(coder.jsonData(), kColorKey);
}

// Swatches -------------------------------------------------------------------------------

std::shared_ptr<WDColor> WDActiveState::swatchAtIndex(uint64_t index) const {
    // Swatches are keyed by the decimal text of their position, so 3 is "3" and positions need not
    // be contiguous.
    const auto found = swatches_.find(std::to_string(index));
    return found == swatches_.end() ? nullptr : found->second;
}

void WDActiveState::setSwatch(const std::shared_ptr<WDColor>& color, uint64_t index) {
    // A null colour clears the swatch; either way the whole map is saved again.
    if (color)
        swatches_[std::to_string(index)] = color;
    else
        swatches_.erase(std::to_string(index));
    saveSwatches();
}

void WDActiveState::saveSwatches() {
    sys::Dictionary dictionary;
    // The full swatch map is rewritten as one JSON dictionary under the swatch key.
    for (const auto& [key, color] : swatches_)
        dictionary.set(key, sys::Value(color));
    WDJSONCoder coder;
    coder.encodeDictionary(&dictionary, std::nullopt);
    sys::UserDefaults::standard().setData(coder.jsonData(), kSwatchKey);
}
