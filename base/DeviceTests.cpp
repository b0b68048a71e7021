/*
 * Answers questions about the running device from the main screen's profile, which is read again
 * at every call, and from the hardware identifier, whose capability answer is cached.
 * leadingInteger turns version and model-number text into integers for the version and resolution
 * tests.
 */
#include "base/DeviceTests.h"

#include "base/StringAdditions.h"
#include "base/UIDeviceHardware.h"

#include "platform/ui/Screen.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace {

// The leading integer of a text, after white space and an optional sign;
// 0 when there is none, and held at the int range rather than overflowing.
int leadingInteger(std::string_view text) {
    // For example, "  -7x" skips the spaces, reads the minus, stops at "x" and gives -7, while
    // "abc" gives 0.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = std::min(value * 10 + (text[i] - '0'), static_cast<long long>(INT_MAX) + 1);
    if (negative) return static_cast<int>(-value);
    return static_cast<int>(std::min(value, static_cast<long long>(INT_MAX)));
}

// A length in pixels, that is points times the screen scale.
constexpr double kLargestPartialRedrawSide = 1536;

} // namespace

int systemMajorVersion() { return leadingInteger(ui::Screen::main().systemVersion()); }

bool isSystemVersion7OrLater() { return systemMajorVersion() >= 7; }

bool isPhoneIdiom() {
    return ui::Screen::main().userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone;
}

bool isFourInchPhone() { return isPhoneIdiom() && ui::Screen::main().bounds().size.height == 568; }

DeviceClass deviceClass() {
    const ui::Screen& screen = ui::Screen::main();
    if (screen.userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad) return DeviceClass::Pad;
    const gfx::Size points = screen.bounds().size;
    // For example, a 320×568 point screen gives SmallPhone and a 375×667 one gives Phone.
    return std::min(points.width, points.height) < 321 ? DeviceClass::SmallPhone
                                                       : DeviceClass::Phone;
}

bool supportsPartialRedraw() {
    const ui::Screen& screen = ui::Screen::main();
    if (compareNumeric(screen.systemVersion(), "6.0") >= 0) return true;
    const double scale = static_cast<float>(screen.scale());
    const gfx::Size points = screen.bounds().size;
    // For example, a 1024×768 point screen at scale 2 is 2048 pixels on its longer side, which is
    // above 1536, so the answer is false.
    return std::max(points.width * scale, points.height * scale) <= kLargestPartialRedrawSide;
}

bool isHDCapableIdentifier(std::string_view identifier) {
    // The family is the text before the first digit, and the number is read up to the comma.
    // "iPhone4,1" gives family "iPhone" and 4, which passes the test number > 3.
    const std::string_view model = identifier.substr(0, identifier.find(','));
    size_t digits = 0;
    while (digits < model.size() && !std::isdigit(static_cast<unsigned char>(model[digits])))
        ++digits;
    const std::string_view family = model.substr(0, digits);
    const int number = leadingInteger(model.substr(digits));
    if (family == "iPhone") return number > 3;
    if (family == "iPod") return number > 4;
    if (family == "iPad") return number > 1;
    return false;
}

bool isHDCapableDevice() {
    // Because this is a function-local static, the identifier is read and tested on the first call
    // only.
    static const bool capable = isHDCapableIdentifier(UIDeviceHardware::platform());
    return capable;
}
