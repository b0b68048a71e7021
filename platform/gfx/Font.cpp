#include "platform/gfx/Font.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <utility>

namespace gfx {

namespace {

// Characters go through unsigned char so that bytes above 127 are not passed to tolower as
// negative values.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Removes only the space character; tabs and other whitespace stay.
std::string withoutSpaces(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

// Platform families the interface names, and the installed family that
// stands in for each. Keys are lower case without spaces.
const std::pair<const char*, const char*> kStandIns[] = {
    {"system", "DejaVu Sans"},
    {"helvetica", "DejaVu Sans"},
    {"helveticaneue", "DejaVu Sans"},
    {"arial", "DejaVu Sans"},
    {"arialmt", "DejaVu Sans"},
    {"verdana", "DejaVu Sans"},
    {"avenir", "DejaVu Sans"},
    {"avenirnext", "DejaVu Sans"},
    {"gillsans", "DejaVu Sans"},
    {"trebuchetms", "DejaVu Sans"},
    {"courier", "DejaVu Sans Mono"},
    {"couriernew", "DejaVu Sans Mono"},
    {"menlo", "DejaVu Sans Mono"},
    {"monaco", "DejaVu Sans Mono"},
    {"times", "DejaVu Serif"},
    {"timesnewroman", "DejaVu Serif"},
    {"georgia", "DejaVu Serif"},
    {"palatino", "DejaVu Serif"},
    {"baskerville", "DejaVu Serif"},
    {"pingfangsc", "WenQuanYi Micro Hei"},
    {"pingfangtc", "WenQuanYi Micro Hei"},
    {"stheiti", "WenQuanYi Micro Hei"},
    {"heitisc", "WenQuanYi Micro Hei"},
    {"hiraginosansgb", "WenQuanYi Micro Hei"},
};

// Built once under call_once, so concurrent first calls do not race. Names are copied into strings
// before the font map is released, and the list is sorted and deduplicated.
const std::vector<std::string>& installedFamilies() {
    static std::once_flag once;
    static std::vector<std::string> families;
    std::call_once(once, [] {
        PangoFontMap* map = pango_cairo_font_map_new();
        PangoFontFamily** list = nullptr;
        int count = 0;
        pango_font_map_list_families(map, &list, &count);
        for (int i = 0; i < count; ++i)
            families.emplace_back(pango_font_family_get_name(list[i]));
        g_free(list);
        g_object_unref(map);
        std::sort(families.begin(), families.end());
        families.erase(std::unique(families.begin(), families.end()), families.end());
    });
    return families;
}

std::string installedFamilyNamed(const std::string& family) {
    const std::string key = lowered(withoutSpaces(family));
    for (const std::string& installed : installedFamilies())
        if (lowered(withoutSpaces(installed)) == key) return installed;
    for (const auto& [name, standIn] : kStandIns)
        if (key == name) return standIn;
    return {};
}

} // namespace

Font::Font(std::string name, std::string family, double size, int weight, bool italic)
    : name_(std::move(name)), family_(std::move(family)), size_(size), weight_(weight),
      italic_(italic) {}

Font Font::systemFont(double size) { return Font("System", kSystemFamily, size, 400, false); }

Font Font::boldSystemFont(double size) {
    return Font("System-Bold", kSystemFamily, size, 700, false);
}

// Example: "HelveticaNeue-Light" fails as a whole because the dash stays in the key. It then
// splits into "HelveticaNeue", which resolves through the table, and "light", giving weight 300.
Font Font::named(const std::string& name, double size) {
    // A whole installed family name wins over splitting off a style.
    std::string family = installedFamilyNamed(name);
    std::string style;
    if (family.empty()) {
        const size_t dash = name.find('-');
        if (dash != std::string::npos) {
            family = installedFamilyNamed(name.substr(0, dash));
            style = lowered(name.substr(dash + 1));
        }
    }
    if (family.empty()) return Font(name, kSystemFamily, size, 400, false);
    int weight = 400;
    // Checks run in order, so "semibold" contains "bold" and becomes 700, and "extralight" becomes
    // 300. "boldoblique" gives 700 and also sets italic.
    if (style.find("bold") != std::string::npos)
        weight = 700;
    else if (style.find("medium") != std::string::npos)
        weight = 500;
    else if (style.find("light") != std::string::npos)
        weight = 300;
    else if (style.find("thin") != std::string::npos)
        weight = 200;
    const bool italic =
        style.find("italic") != std::string::npos || style.find("oblique") != std::string::npos;
    return Font(name, family, size, weight, italic);
}

// Returns a copy of the cached, sorted list.
std::vector<std::string> Font::familyNames() { return installedFamilies(); }

// Keeps the name, family, weight and slant, and changes only the size.
Font Font::withSize(double size) const { return Font(name_, family_, size, weight_, italic_); }

} // namespace gfx
