/*
 * Gathers interface helpers that share only the small parsers in the anonymous namespace. The date
 * functions read fixed-width fields with digits and literal and build a std::tm. mktime or timegm
 * then normalise it, and any day that rolled over is rejected; localText writes results back in
 * the local zone. getLinesRelations uses SortOfLines twice, first to rank lines within their kind
 * and then to restore input order. The JSON helpers go through sys::JSON, and the string forms are
 * built from toJSONData's pretty-printed bytes.
 */
#include "base/ShowTool.h"

#include "base/BundleImage.h"
#include "base/PreferredLanguages.h"
#include "base/ProgressHUD.h"
#include "base/StringAdditions.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/Text.h"
#include "platform/sys/JSON.h"
#include "platform/sys/Log.h"
#include "platform/sys/MachineInfo.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// The integer value of a text as a number reader takes it: leading blanks,
// an optional sign, then digits; 0 when there are none, clamped when too
// large.
long long integerValue(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i] - '0';
        // The check runs before multiplying, so value * 10 + digit never passes LLONG_MAX. Past
        // that point the sign picks the clamp: "-99999999999999999999" gives LLONG_MIN.
        if (value > (LLONG_MAX - digit) / 10) return negative ? LLONG_MIN : LLONG_MAX;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// Reads exactly `count` digits at `pos`.
std::optional<int> digits(std::string_view text, size_t& pos, size_t count) {
    // pos only moves on success, so a short text or a non-digit leaves it where it was.
    if (pos + count > text.size()) return std::nullopt;
    int value = 0;
    for (size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    pos += count;
    return value;
}

bool literal(std::string_view text, size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

// "yyyy-MM-dd" then `separator` then "HH:mm:ss" into broken-down time.
std::optional<std::tm> readDateTime(std::string_view text, size_t& pos, char separator) {
    std::tm parts{};
    auto year = digits(text, pos, 4);
    if (!year || !literal(text, pos, '-')) return std::nullopt;
    auto month = digits(text, pos, 2);
    if (!month || !literal(text, pos, '-')) return std::nullopt;
    auto day = digits(text, pos, 2);
    if (!day || !literal(text, pos, separator)) return std::nullopt;
    auto hour = digits(text, pos, 2);
    if (!hour || !literal(text, pos, ':')) return std::nullopt;
    auto minute = digits(text, pos, 2);
    if (!minute || !literal(text, pos, ':')) return std::nullopt;
    auto second = digits(text, pos, 2);
    if (!second) return std::nullopt;
    // Only ranges are checked here; a day beyond the month's length passes and is caught after
    // normalisation.
    if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 || *minute > 59 ||
        *second > 59)
        return std::nullopt;
    // std::tm counts years from 1900 and months from 0.
    parts.tm_year = *year - 1900;
    parts.tm_mon = *month - 1;
    parts.tm_mday = *day;
    parts.tm_hour = *hour;
    parts.tm_min = *minute;
    parts.tm_sec = *second;
    return parts;
}

// Whether normalising the time left the calendar day as written (no 31 June).
bool sameDay(const std::tm& written, const std::tm& normalised) {
    return written.tm_year == normalised.tm_year && written.tm_mon == normalised.tm_mon &&
           written.tm_mday == normalised.tm_mday;
}

std::string localText(double unixTime) {
    // floor rounds a negative fractional time down, so -0.5 becomes the second -1.
    const std::time_t seconds = static_cast<std::time_t>(std::floor(unixTime));
    std::tm parts{};
    if (::localtime_r(&seconds, &parts) == nullptr) return {};
    char text[64];
    // The formatted text is always 19 characters, well within the buffer.
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// "+0800", "-05:30" or "Z" into seconds east of UTC.
std::optional<long> zoneOffset(std::string_view text, size_t& pos) {
    if (literal(text, pos, 'Z')) return 0;
    if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return std::nullopt;
    const bool negative = text[pos++] == '-';
    auto hours = digits(text, pos, 2);
    if (!hours) return std::nullopt;
    // The colon is optional, so "+0530" and "+05:30" both read as 5 × 3600 + 30 × 60 = 19800
    // seconds.
    literal(text, pos, ':');
    auto minutes = digits(text, pos, 2);
    if (!minutes || *hours > 23 || *minutes > 59) return std::nullopt;
    const long offset = *hours * 3600L + *minutes * 60L;
    return negative ? -offset : offset;
}

// "{x, y}" into a point; the zero point for text that is not one.
gfx::Point pointFromText(const std::string& text) {
    double x = 0, y = 0;
    // The count covers only the two numbers, so a text missing its closing brace, like "{3, 4",
    // still reads as (3, 4).
    if (std::sscanf(text.c_str(), " { %lf , %lf }", &x, &y) != 2) return {};
    return {x, y};
}

} // namespace

std::shared_ptr<ProgressHUD> ShowTool::NewHUD() {
    std::shared_ptr<ui::Window> window = ui::Application::shared().keyWindow();
    auto hud = ProgressHUD::create(window);
    hud->setDetailsLabelFont(gfx::Font::boldSystemFont(16));
    hud->show(true);
    return hud;
}

std::shared_ptr<ProgressHUD> ShowTool::showTipHUD(std::string_view text, bool success) {
    auto hud = NewHUD();
    showTipHUDWithTitle(hud, text, success);
    return hud;
}

void ShowTool::showTipHUDWithTitle(const std::shared_ptr<ProgressHUD>& hud, std::string_view text,
                                   bool success) {
    // With no HUD there is nothing to configure, and the call does nothing.
    if (!hud) return;
    hud->setMode(ProgressHUD::Mode::CustomView);
    auto picture = std::make_shared<ui::ImageView>();
    picture->setImage(bundleImageNamed(success ? "HUD-done" : "HUD-error"));
    // The frame is sized only when the picture loaded; otherwise the view keeps its default frame.
    if (picture->image()) picture->setFrame({{0, 0}, picture->image()->size()});
    hud->setCustomView(picture);
    hud->setLabelText(std::string(text));
    hud->hideAfterDelay(true, kTipDuration);
}

gfx::ImagePtr ShowTool::createImageWithColor(const gfx::Color& color) {
    return gfx::Image::withColor(color.red, color.green, color.blue, color.alpha);
}

gfx::ImagePtr ShowTool::createOvalImageWithColor(const gfx::Color& color, gfx::Size size) {
    // Written as !(x > 0) so that NaN sizes are refused as well as zero and negative ones.
    if (!(size.width > 0) || !(size.height > 0)) return nullptr;
    auto context = gfx::Context::imageContext(size, ui::Screen::main().scale());
    context->setFillColor(color);
    context->fillPath(gfx::Path::ellipse({{0, 0}, size}));
    return context->makeImage();
}

bool ShowTool::isInLegal(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
}

std::string ShowTool::exceptUNASCII(std::string_view text) {
    std::string kept;
    for (char c : text)
        if (static_cast<unsigned char>(c) <= 127) kept.push_back(c);
    return kept;
}

sys::Date ShowTool::getNowDateFromatUTCDate(sys::Date date) {
    const std::time_t seconds = static_cast<std::time_t>(std::floor(date.unixTime()));
    std::tm parts{};
    if (::localtime_r(&seconds, &parts) == nullptr) return date;
    // tm_gmtoff is the local offset at that instant, so in a zone eight hours east 28800 seconds
    // are added.
    return {date.secondsSinceReferenceDate + static_cast<double>(parts.tm_gmtoff)};
}

std::optional<sys::Date> ShowTool::dateFromString(std::string_view text) {
    size_t pos = 0;
    auto parts = readDateTime(text, pos, ' ');
    // Any text after the seconds makes the whole text invalid.
    if (!parts || pos != text.size()) return std::nullopt;
    std::tm normalised = *parts;
    // -1 lets mktime work out whether daylight saving applies at that local time.
    normalised.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&normalised);
    // mktime answers -1 on failure. A 31st in a 30-day month normalises to the 1st of the next
    // month, which sameDay rejects.
    if (seconds == static_cast<std::time_t>(-1) || !sameDay(*parts, normalised))
        return std::nullopt;
    return sys::Date::fromUnixTime(static_cast<double>(seconds));
}

std::string ShowTool::dateOfString(sys::Date date) { return localText(date.unixTime()); }

std::optional<std::string> ShowTool::getLocalDateFormateUTCDate(std::string_view text) {
    size_t pos = 0;
    auto parts = readDateTime(text, pos, 'T');
    if (!parts) return std::nullopt;
    const auto offset = zoneOffset(text, pos);
    if (!offset || pos != text.size()) return std::nullopt;
    std::tm normalised = *parts;
    // timegm reads the fields as UTC. Subtracting the offset turns a "+0800" wall time into its
    // UTC instant, 28800 seconds earlier, which localText then shows in the local zone.
    const std::time_t utc = ::timegm(&normalised);
    if (!sameDay(*parts, normalised)) return std::nullopt;
    return localText(static_cast<double>(utc - *offset));
}

std::vector<std::string> ShowTool::SortOfLines(std::vector<std::string> lines) {
    auto key = [](const std::string& line) {
        // With no comma, find gives npos and the whole line is the key. integerValue stops at the
        // first non-digit, so "12.5,3" sorts as 12.
        return integerValue(std::string_view(line).substr(0, line.find(',')));
    };
    std::stable_sort(lines.begin(), lines.end(),
                     [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
    return lines;
}

std::vector<double> ShowTool::SortOfNums(std::vector<double> numbers) {
    // std::greater makes the order descending; the stable sort keeps equal values in input order.
    std::stable_sort(numbers.begin(), numbers.end(), std::greater<>());
    return numbers;
}

std::vector<std::string>
ShowTool::getLinesRelations(const std::vector<std::vector<std::string>>& lines) {
    std::vector<std::string> byKind[2];
    for (size_t i = 0; i < lines.size(); ++i) {
        const gfx::Point start = lines[i].size() > 0 ? pointFromText(lines[i][0]) : gfx::Point();
        const gfx::Point end = lines[i].size() > 1 ? pointFromText(lines[i][1]) : gfx::Point();
        // A line whose ends share x is kind 0 and is keyed by its x; every other line is kind 1,
        // keyed by its start y.
        const int kind = start.x == end.x ? 0 : 1;
        char key[64];
        // The key is printed with %f and the input index appended, such as "120.000000,3".
        // SortOfLines then orders by the integer part only.
        std::snprintf(key, sizeof key, "%f", kind == 0 ? start.x : start.y);
        byKind[kind].push_back(std::string(key) + "," + std::to_string(i));
    }
    std::vector<std::string> placed;
    for (int kind = 0; kind < 2; ++kind) {
        const std::vector<std::string> sorted = SortOfLines(byKind[kind]);
        for (size_t k = 0; k < sorted.size(); ++k) {
            // The original index follows the last comma, and k is the line's rank within its kind.
            const std::string index = sorted[k].substr(sorted[k].rfind(',') + 1);
            placed.push_back(index + "," + std::to_string(k) + "," + std::to_string(kind));
        }
    }
    std::vector<std::string> relations;
    for (const std::string& text : SortOfLines(placed))
        relations.push_back(text.substr(text.find(',') + 1));
    return relations;
}

void ShowTool::getFontNames() {
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoFontFamily** families = nullptr;
    int familyCount = 0;
    pango_font_map_list_families(map, &families, &familyCount);
    // The listing is copied so it can be sorted by family name; only the arrays returned by the
    // listing calls are released, with g_free.
    std::vector<PangoFontFamily*> sorted(families, families + familyCount);
    std::sort(sorted.begin(), sorted.end(), [](PangoFontFamily* a, PangoFontFamily* b) {
        return std::string_view(pango_font_family_get_name(a)) <
               std::string_view(pango_font_family_get_name(b));
    });
    for (PangoFontFamily* family : sorted) {
        const char* familyName = pango_font_family_get_name(family);
        std::printf("Family: %s \n", familyName);
        PangoFontFace** faces = nullptr;
        int faceCount = 0;
        pango_font_family_list_faces(family, &faces, &faceCount);
        for (int i = 0; i < faceCount; ++i)
            std::printf("\tFont: %s-%s \n", familyName, pango_font_face_get_face_name(faces[i]));
        g_free(faces);
    }
    g_free(families);
}

std::string ShowTool::getSystemLanguage() { return preferredLanguages().front(); }

// ct matches any non-empty substring, so "zh-Hans-CN" also counts.
bool ShowTool::isUseZhHans() { return ct(getSystemLanguage(), "zh-Hans"); }

std::optional<std::string> ShowTool::dictionaryToJson(const sys::Value& value) {
    return toJSONString(value);
}

std::optional<sys::Value>
ShowTool::dictionaryWithJsonString(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    auto parsed = sys::JSON::parse(*text);
    if (!parsed) {
        sys::logf("json解析失败：%s", parsed.error().description().c_str());
        return std::nullopt;
    }
    // Only an object or an array stands at the top; a bare fragment is an
    // error here.
    if (!parsed->isDictionary() && !parsed->isArray()) {
        // A parse that gives a bare string or number is logged in the same form as a failed parse
        // and gives nothing.
        sys::logf("json解析失败：%s",
                  sys::Error::make("JSON", 3840, "JSON text did not start with array or object")
                      .description()
                      .c_str());
        return std::nullopt;
    }
    return std::move(parsed).value();
}

std::optional<sys::Data> ShowTool::toJSONData(const sys::Value& value) {
    auto text = sys::JSON::write(value, true);
    // A write that fails or gives empty text both count as having no JSON form.
    if (!text || text->empty()) return std::nullopt;
    return sys::Data(text->begin(), text->end());
}

std::optional<std::string> ShowTool::toJSONString(const sys::Value& value) {
    auto data = toJSONData(value);
    if (!data) return std::nullopt;
    return std::string(data->begin(), data->end());
}

std::optional<sys::Value> ShowTool::toArrayOrNSDictionaryWith(std::string_view text) {
    return toArrayOrNSDictionary(sys::Data(text.begin(), text.end()));
}

std::optional<sys::Value> ShowTool::toArrayOrNSDictionary(const sys::Data& bytes) {
    // Empty bytes give nothing without calling the parser.
    if (bytes.empty()) return std::nullopt;
    auto parsed = sys::JSON::parse(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!parsed) return std::nullopt;
    return std::move(parsed).value();
}

gfx::Size ShowTool::getTextSize(std::string_view text, const gfx::Font& font, gfx::Size bounds) {
    gfx::Size size = gfx::measureTextInWidth(text, font, bounds.width);
    // For example, with 20-point lines and a bounding height of 50, two lines fit and the height
    // becomes 40. A font with no line height gives 0.
    if (size.height > bounds.height) {
        // Only whole lines that fit are laid out; the last of them is cut.
        const double line = gfx::lineHeight(font);
        const double lines = line > 0 ? std::floor(bounds.height / line) : 0;
        size.height = lines * line;
    }
    // The width is also capped, since the measured width may exceed the bounds.
    size.width = std::min(size.width, bounds.width);
    return size;
}

// This machine's model as its firmware names it, never the device profile's
// identifier, which only shapes the layouts.
std::string ShowTool::getDeviceModel() { return sys::MachineInfo::current().model; }
