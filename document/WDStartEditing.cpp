/*
 * Builds and checks the record that starts an editing session. startEditing fills in the device
 * ID, the device model, the compiled history version and the kernel release from uname. Coding
 * writes these four strings and the features array after the base's change index, and decoding
 * reads them back as optional values. Applying the record leaves the painting untouched and only
 * answers whether kHistoryVersion is at least the recorded version.
 */
#include "document/WDStartEditing.h"

#include "base/UIDeviceHardware.h"
#include "brush/WDActiveState.h"
#include "document/WDCoder.h"
#include "document/WDDecoder.h"

#include <array>
#include <sys/utsname.h>

namespace {

// Passes an absent string on as an absent view, and a present one as a view of its text.
std::optional<std::string_view> view(const std::optional<std::string>& text) {
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

// Three whole numbers, "." between them skipped; nothing when three cannot be read.
std::optional<std::array<long, 3>> versionNumbers(const std::string& text) {
    std::array<long, 3> numbers{};
    size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        // Runs of dots are skipped, so "1..0.7" reads as 1, 0, 7.
        while (at < text.size() && text[at] == '.')
            ++at;
        // A digit missing where a number is due, as in "1.0" or "1.x.2", fails the whole parse.
        if (at >= text.size() || text[at] < '0' || text[at] > '9') return std::nullopt;
        long value = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // Digits past the cap are consumed but no longer added, so a long run stops growing
            // instead of overflowing.
            if (value < 100000000) value = value * 10 + (text[at] - '0');
            ++at;
        }
        numbers[size_t(i)] = value;
    }
    // Text after the third number is ignored: "1.0.7b" gives 1, 0, 7.
    return numbers;
}

std::string systemVersionString() {
    utsname name{};
    // If uname fails, the system version is recorded as an empty string.
    if (uname(&name) != 0) return "";
    return name.release;
}

} // namespace

std::shared_ptr<WDStartEditing> WDStartEditing::startEditing() {
    auto change = std::make_shared<WDStartEditing>();
    change->deviceID = WDActiveState::sharedInstance().deviceID();
    change->deviceModel = UIDeviceHardware::platform();
    change->historyVersion = std::string(kHistoryVersion);
    change->systemVersion = systemVersionString();
    return change;
}

bool WDStartEditing::canPlayHistoryVersion(const std::string& version) {
    const auto mine = versionNumbers(kHistoryVersion);
    const auto theirs = versionNumbers(version);
    if (!mine || !theirs) return false;
    // Compares major, then minor, then patch. Against 1.0.7, a recorded 1.0.7 or 0.9.9 plays, and
    // 1.0.8 or 1.1.0 does not.
    if ((*mine)[0] != (*theirs)[0]) return (*mine)[0] > (*theirs)[0];
    if ((*mine)[1] != (*theirs)[1]) return (*mine)[1] > (*theirs)[1];
    return (*mine)[2] >= (*theirs)[2];
}

void WDStartEditing::encodeWithWDCoder(WDCoder& coder, bool deep) const {
    WDSimpleDocumentChange::encodeWithWDCoder(coder, deep);
    coder.encodeString(view(deviceID), "deviceID");
    coder.encodeString(view(deviceModel), "deviceModel");
    coder.encodeString(view(historyVersion), "historyVersion");
    coder.encodeString(view(systemVersion), "systemVersion");
    // An absent features array is handed to the coder as a null pointer.
    coder.encodeArray(features ? &*features : nullptr, "features");
}

void WDStartEditing::updateWithWDDecoder(WDDecoder& decoder, bool deep) {
    WDSimpleDocumentChange::updateWithWDDecoder(decoder, deep);
    deviceID = decoder.decodeStringForKey("deviceID");
    deviceModel = decoder.decodeStringForKey("deviceModel");
    historyVersion = decoder.decodeStringForKey("historyVersion");
    systemVersion = decoder.decodeStringForKey("systemVersion");
    features = decoder.decodeArrayForKey("features");
}

std::string WDStartEditing::description() const {
    return WDSimpleDocumentChange::description() + " deviceID:" + deviceID.value_or("(null)") +
           " deviceModel:" + deviceModel.value_or("(null)") +
           " historyVersion:" + historyVersion.value_or("(null)") +
           " systemVersion:" + systemVersion.value_or("(null)");
}

bool WDStartEditing::applyToPaintingAnimated(WDPainting&, int32_t, int32_t, bool) {
    // An absent history version becomes "", which versionNumbers refuses, so such a journal is not
    // played.
    return canPlayHistoryVersion(historyVersion.value_or(""));
}
