// What the person set on brushes, kept for the next start: each brush's
// size, opacity and the colour it remembers, and the eraser when the last
// run ended erasing. The catalogue builds its brushes afresh at every start,
// so without these a restart would bring back every brush at its defaults.

#include "brush/WDActiveState.h"

#include "base/WDColor.h"
#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "platform/sys/UserDefaults.h"

#include <charconv>
#include <optional>
#include <string>

namespace {

// Brush type (decimal) → {"weight", "size", "alpha", "color"}.
constexpr const char* kBrushSettingsKey = "PXBrushSettingsKey";
// The brush type of the brush that painted last, in either mode.
constexpr const char* kBrushInUseKey = "PXBrushInUseTypeKey";

constexpr int32_t kEraserToolType = 1;

// The values the size and opacity sliders write, under their keys.
struct KeptValue {
    const char* key;
    const std::shared_ptr<WDProperty>& (WDBrush::*property)() const;
};

constexpr KeptValue kKeptValues[] = {
    {"weight", &WDBrush::weight},
    {"size", &WDBrush::sizeProperty},
    {"alpha", &WDBrush::alphaProperty},
};

std::optional<int32_t> brushTypeOfKey(const std::string& key) {
    int32_t type = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), type);
    if (error != std::errc() || end != key.data() + key.size()) return std::nullopt;
    return type;
}

} // namespace

void WDActiveState::rememberBrushSettings(const std::shared_ptr<WDBrush>& brush) {
    // A brush of a painting's history shares its type with a list brush;
    // only the list's own brush stands for the type.
    if (!brush || brushWithType(brush->brushType()) != brush) return;
    sys::Dictionary entry;
    for (const auto& kept : kKeptValues)
        if (const auto& property = ((*brush).*kept.property)())
            entry.set(kept.key, property->value());
    if (const auto color = brush->selectedColor()) entry.set("color", color->dictionary());

    auto& defaults = sys::UserDefaults::standard();
    sys::Dictionary settings =
        defaults.dictionaryForKey(kBrushSettingsKey).value_or(sys::Dictionary{});
    settings.set(std::to_string(brush->brushType()), std::move(entry));
    defaults.setDictionary(std::move(settings), kBrushSettingsKey);
}

void WDActiveState::restoreBrushSettings() {
    const auto settings = sys::UserDefaults::standard().dictionaryForKey(kBrushSettingsKey);
    if (!settings) return;
    for (const auto& [key, value] : *settings) {
        const auto type = brushTypeOfKey(key);
        const sys::Dictionary* entry = value.dictionary();
        const auto brush = type ? brushWithType(*type) : nullptr;
        if (!brush || !entry) continue;
        // Each value is held to its parameter's range, as a slider's is.
        for (const auto& kept : kKeptValues) {
            const auto& property = ((*brush).*kept.property)();
            if (const auto stored = entry->get(kept.key).floatValue(); property && stored)
                property->setValue(*stored);
        }
        if (auto color = colorFromStoredValue(entry->get("color")))
            brush->setSelectedColor(std::move(color));
    }
}

void WDActiveState::restoreBrushInUse() {
    const auto type = sys::UserDefaults::standard().objectForKey(kBrushInUseKey).int32Value();
    const auto brush = type ? brushWithType(*type) : nullptr;
    if (!brush || brush->toolType() != kEraserToolType) return;
    // The main screen makes it current when it installs the painting, as it
    // would the paint brush.
    eraseBrush_ = brush;
    curBrush_ = brush;
}

void WDActiveState::rememberBrushInUse(const WDBrush& brush) {
    sys::UserDefaults::standard().setInteger(brush.brushType(), kBrushInUseKey);
}
