#pragma once

// Stateless helpers of the interface: short tips in a HUD, one-colour
// images, text filters, date texts, two sorts and the ordering of lines,
// the font list, language tests, JSON texts, text measuring and the device
// model.

#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/sys/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ProgressHUD;

class ShowTool {
public:
    ShowTool() = delete;

    // Seconds a tip stays before it fades.
    static constexpr double kTipDuration = 1.0;

    // A HUD shown on the application's key window (on nothing when there is
    // no window yet), its details in the bold system font of size 16.
    static std::shared_ptr<ProgressHUD> NewHUD();
    // A tip with the "HUD-done" or "HUD-error" picture that hides itself
    // after a second.
    static std::shared_ptr<ProgressHUD> showTipHUD(std::string_view text, bool success);
    static void showTipHUDWithTitle(const std::shared_ptr<ProgressHUD>& hud, std::string_view text,
                                    bool success);

    // A 1 × 1 image of the colour.
    [[nodiscard]] static gfx::ImagePtr createImageWithColor(const gfx::Color& color);
    // The ellipse inscribed in an image of the size (points, at the
    // screen's scale) filled with the colour; the corners stay clear.
    [[nodiscard]] static gfx::ImagePtr createOvalImageWithColor(const gfx::Color& color,
                                                                gfx::Size size);

    // Only ASCII letters, digits and "_" (the empty text too).
    [[nodiscard]] static bool isInLegal(std::string_view text);
    // The text without its characters beyond ASCII.
    [[nodiscard]] static std::string exceptUNASCII(std::string_view text);

    // The date moved on by the local zone's offset from UTC at that date.
    [[nodiscard]] static sys::Date getNowDateFromatUTCDate(sys::Date date);
    // "yyyy-MM-dd HH:mm:ss" in the local zone, both ways.
    [[nodiscard]] static std::optional<sys::Date> dateFromString(std::string_view text);
    [[nodiscard]] static std::string dateOfString(sys::Date date);
    // "yyyy-MM-dd'T'HH:mm:ssZ" read, "yyyy-MM-dd HH:mm:ss" written, local.
    [[nodiscard]] static std::optional<std::string>
    getLocalDateFormateUTCDate(std::string_view text);

    // Ascending by the integer before the first ","; ties keep their order.
    [[nodiscard]] static std::vector<std::string> SortOfLines(std::vector<std::string> lines);
    // Descending; ties keep their order.
    [[nodiscard]] static std::vector<double> SortOfNums(std::vector<double> numbers);
    // For each line (start and end as point texts "{x, y}"), "position,kind":
    // kind 0 for an upright line, 1 otherwise, and its place among the lines
    // of its kind across the picture.
    [[nodiscard]] static std::vector<std::string>
    getLinesRelations(const std::vector<std::vector<std::string>>& lines);

    // Prints every font family and its faces to standard output.
    static void getFontNames();
    [[nodiscard]] static std::string getSystemLanguage();
    [[nodiscard]] static bool isUseZhHans();

    // Pretty-printed JSON; nothing when the value has no JSON form.
    [[nodiscard]] static std::optional<std::string> dictionaryToJson(const sys::Value& value);
    // An object or array read from the text; a fragment or bad text is
    // logged and gives nothing.
    [[nodiscard]] static std::optional<sys::Value>
    dictionaryWithJsonString(const std::optional<std::string>& text);
    [[nodiscard]] static std::optional<sys::Data> toJSONData(const sys::Value& value);
    [[nodiscard]] static std::optional<std::string> toJSONString(const sys::Value& value);
    // Any JSON value, fragments allowed.
    [[nodiscard]] static std::optional<sys::Value> toArrayOrNSDictionaryWith(std::string_view text);
    [[nodiscard]] static std::optional<sys::Value> toArrayOrNSDictionary(const sys::Data& bytes);

    // The size the text takes laid out in the font within the size, the
    // last visible line cut.
    [[nodiscard]] static gfx::Size getTextSize(std::string_view text, const gfx::Font& font,
                                               gfx::Size bounds);
    [[nodiscard]] static std::string getDeviceModel();
};
