/*
 * Text helpers for UTF-8 strings. Most convert to UTF-16 first, so indices, lengths and
 * comparisons count UTF-16 code units. Case-insensitive searches fold only ASCII A–Z, and
 * character classes come from a fixed C.UTF-8 locale rather than the process locale. The same file
 * measures text and draws it through the gfx layer, keeping only whole lines within a height and
 * drawing in a vertically flipped context.
 */
#include "base/StringAdditions.h"

#include "platform/gfx/Context.h"
#include "platform/gfx/Text.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <limits>

#include <locale.h>
#include <wctype.h>

namespace {

// UTF-8 to UTF-16 and back; a malformed byte stands for itself (U+FFFD would
// lose the length correspondence the callers count on less than a byte does).
std::u16string toUTF16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        char32_t cp = c;
        size_t length = 1;
        // The lead byte sets the sequence length: four bytes with 3 payload bits, three with 4, or
        // two with 5. ASCII and stray continuation bytes stay single units.
        if (c >= 0xf0) {
            length = 4;
            cp = c & 0x07;
        } else if (c >= 0xe0) {
            length = 3;
            cp = c & 0x0f;
        } else if (c >= 0xc0) {
            length = 2;
            cp = c & 0x1f;
        }
        if (length > 1) {
            // A truncated sequence or a byte that is not a continuation byte falls back to the
            // lead byte alone. 0xC3 followed by 'A' gives U+00C3, then 'A'.
            bool valid = i + length <= text.size();
            for (size_t k = 1; valid && k < length; ++k) {
                const auto next = static_cast<unsigned char>(text[i + k]);
                if ((next & 0xc0) != 0x80)
                    valid = false;
                else
                    cp = (cp << 6) | (next & 0x3f);
            }
            if (!valid) {
                cp = c;
                length = 1;
            }
        }
        // Code points above the 16-bit range become a surrogate pair: U+1F600 minus 0x10000 is
        // 0xF600, giving 0xD83D and 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xd800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xdc00 + (cp & 0x3ff)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += length;
    }
    return out;
}

std::string toUTF8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // A pair is joined only when a high surrogate is directly followed by a low one; any other
        // surrogate is written on its own as a three-byte sequence.
        if (cp >= 0xd800 && cp < 0xdc00 && i + 1 < text.size() && text[i + 1] >= 0xdc00 &&
            text[i + 1] < 0xe000) {
            cp = 0x10000 + ((cp - 0xd800) << 10) + (text[i + 1] - 0xdc00);
            ++i;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xc0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xe0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
        } else {
            out.push_back(static_cast<char>(0xf0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
        }
    }
    return out;
}

// Only ASCII capitals fold, 'A' (65) to 'a' (97); every other unit is unchanged.
char16_t lower(char16_t c) { return c >= 'A' && c <= 'Z' ? static_cast<char16_t>(c + 32) : c; }

std::u16string lowered(std::u16string text) {
    for (auto& c : text)
        c = lower(c);
    return text;
}

// Character classes of the C.UTF-8 locale, whatever the process locale is.
locale_t classLocale() {
    // The locale is made once, on first use; if C.UTF-8 cannot be made, the plain C locale
    // supplies the classes.
    static const locale_t locale = [] {
        locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
        return made ? made : newlocale(LC_CTYPE_MASK, "C", nullptr);
    }();
    return locale;
}

bool isLetter(char16_t c) { return iswalpha_l(static_cast<wint_t>(c), classLocale()) != 0; }
bool isDigit(char16_t c) { return iswdigit_l(static_cast<wint_t>(c), classLocale()) != 0; }
bool isDecimalDigit(char16_t c) { return c >= '0' && c <= '9'; }
bool isNameCharacter(char16_t c) { return isLetter(c) || isDigit(c) || c == '_'; }

bool isBlank(char16_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isWhitespaceOrNewline(char16_t c) {
    // Next line, no-break space and the line and paragraph separators are listed outright, so they
    // count even when the locale does not class them as spaces.
    return isBlank(c) || c == 0x85 || c == 0xa0 || c == 0x2028 || c == 0x2029 ||
           iswspace_l(static_cast<wint_t>(c), classLocale()) != 0;
}

// Maps any comparison result to -1, 0 or 1.
int sign(int value) { return (value > 0) - (value < 0); }

long find(const std::u16string& text, const std::u16string& needle, size_t from = 0) {
    // An empty needle or a start past the end finds nothing.
    if (needle.empty() || from > text.size()) return -1;
    const size_t found = text.find(needle, from);
    return found == std::u16string::npos ? -1 : static_cast<long>(found);
}

} // namespace

int compareTo(std::string_view text, std::string_view other) {
    // The comparison is by UTF-16 code unit, so a supplementary character (surrogate 0xD8xx) sorts
    // before U+FF61, unlike in a bytewise UTF-8 comparison.
    return sign(toUTF16(text).compare(toUTF16(other)));
}

int compareToIgnoreCase(std::string_view text, std::string_view other) {
    return sign(lowered(toUTF16(text)).compare(lowered(toUTF16(other))));
}

bool contains(std::string_view text, std::string_view needle) {
    // Searches the UTF-8 bytes directly; an empty needle is never contained.
    return !needle.empty() && text.find(needle) != std::string_view::npos;
}

bool startsWith(std::string_view text, std::string_view needle) {
    return !needle.empty() && text.find(needle) == 0;
}

bool endsWith(std::string_view text, std::string_view needle) {
    const std::u16string t = toUTF16(text), n = toUTF16(needle);
    const long first = find(t, n);
    return first >= 0 && static_cast<size_t>(first) == t.size() - n.size();
}

long indexOf(std::string_view text, std::string_view needle) {
    // Case-insensitive for ASCII only; the answer is a UTF-16 index, or -1.
    return find(lowered(toUTF16(text)), lowered(toUTF16(needle)));
}

long indexOfStartingFrom(std::string_view text, std::string_view needle, long start) {
    // A negative start counts from 0; a start past the end gives -1 through find.
    if (start < 0) start = 0;
    return find(lowered(toUTF16(text)), lowered(toUTF16(needle)), static_cast<size_t>(start));
}

long lastIndexOf(std::string_view text, std::string_view needle) {
    const std::u16string t = toUTF16(text), n = toUTF16(needle);
    if (n.empty()) return -1;
    const size_t found = t.rfind(n);
    return found == std::u16string::npos ? -1 : static_cast<long>(found);
}

long lastIndexOfStartingFrom(std::string_view text, std::string_view needle, long start) {
    const std::u16string t = toUTF16(text), n = toUTF16(needle);
    if (n.empty() || start < 0 || static_cast<size_t>(start) > t.size()) return -1;
    const size_t found = t.rfind(n);
    if (found == std::u16string::npos || found < static_cast<size_t>(start)) return -1;
    return static_cast<long>(found);
}

std::string substringFromIndex(std::string_view text, long from, long to) {
    const std::u16string t = toUTF16(text);
    const auto size = static_cast<long>(t.size());
    // from is clamped into 0..size, and to into from..size. "hello" from 3 to 1 gives "" instead
    // of failing.
    from = std::clamp(from, 0L, size);
    to = std::clamp(to, from, size);
    return toUTF8(std::u16string_view(t).substr(from, to - from));
}

std::string trim(std::string_view text) {
    const std::u16string t = toUTF16(text);
    size_t begin = 0, end = t.size();
    // Leading and trailing whitespace is judged per UTF-16 unit, including the Unicode spaces
    // isWhitespaceOrNewline accepts.
    while (begin < end && isWhitespaceOrNewline(t[begin]))
        ++begin;
    while (end > begin && isWhitespaceOrNewline(t[end - 1]))
        --end;
    return toUTF8(std::u16string_view(t).substr(begin, end - begin));
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    return splitLimit(text, separator, 0);
}

std::vector<std::string> splitLimit(std::string_view text, std::string_view separator, int limit) {
    std::vector<std::string> pieces;
    // With no separator to split on, the text is one piece, and empty text gives no pieces.
    if (separator.empty()) {
        if (!text.empty()) pieces.emplace_back(text);
        return pieces;
    }
    std::string_view rest = text;
    size_t found;
    while ((found = rest.find(separator)) != std::string_view::npos &&
           (limit == 0 || static_cast<int>(pieces.size()) + 1 != limit)) {
        pieces.emplace_back(rest.substr(0, found));
        rest.remove_prefix(found + separator.size());
    }
    if (!rest.empty()) pieces.emplace_back(rest);
    return pieces;
}

std::string replace(std::string_view text, std::string_view needle, std::string_view replacement) {
    // An empty needle leaves the text unchanged.
    if (needle.empty()) return std::string(text);
    std::string out;
    size_t start = 0, found;
    // Matches are replaced left to right without overlap: "aaa" with "aa" replaced by "b" gives
    // "ba".
    while ((found = text.find(needle, start)) != std::string_view::npos) {
        out.append(text.substr(start, found - start));
        out.append(replacement);
        start = found + needle.size();
    }
    out.append(text.substr(start));
    return out;
}

std::vector<std::string> componentsSeparatedByWhitespaceAndNewline(std::string_view text) {
    std::vector<std::string> words;
    size_t start = 0;
    // Splits on ASCII blanks byte by byte. Runs of blanks collapse, so no empty words appear.
    auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    };
    while (start < text.size()) {
        while (start < text.size() && blank(text[start]))
            ++start;
        size_t end = start;
        while (end < text.size() && !blank(text[end]))
            ++end;
        if (end > start) words.emplace_back(text.substr(start, end - start));
        start = end;
    }
    return words;
}

bool isAlnum(std::string_view text) {
    const std::u16string t = toUTF16(text);
    // Empty text is not alphanumeric; letters and digits are judged by the C.UTF-8 classes.
    return !t.empty() &&
           std::all_of(t.begin(), t.end(), [](char16_t c) { return isLetter(c) || isDigit(c); });
}

bool isName(std::string_view text) {
    const std::u16string t = toUTF16(text);
    // Only an ASCII digit is barred as the first unit; letters from any script may follow or
    // begin.
    return !t.empty() && !isDecimalDigit(t.front()) &&
           std::all_of(t.begin(), t.end(), isNameCharacter);
}

std::optional<std::string> legalName(std::string_view text) {
    const std::u16string t = toUTF16(text);
    // The longest prefix of name characters is kept: "ab-c" gives "ab", and "9a" gives nothing.
    if (t.empty() || !(isLetter(t.front()) || t.front() == '_')) return std::nullopt;
    size_t end = 0;
    while (end < t.size() && isNameCharacter(t[end]))
        ++end;
    return toUTF8(std::u16string_view(t).substr(0, end));
}

int compareNumeric(std::string_view text, std::string_view other) {
    const std::u16string a = toUTF16(text), b = toUTF16(other);
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // Digit runs compare by value: "file9" is before "file10" because the runs have 1 and 2
        // digits. "007" and "7" are equal, and the comparison moves on.
        if (isDecimalDigit(a[i]) && isDecimalDigit(b[j])) {
            size_t iEnd = i, jEnd = j;
            while (iEnd < a.size() && isDecimalDigit(a[iEnd]))
                ++iEnd;
            while (jEnd < b.size() && isDecimalDigit(b[jEnd]))
                ++jEnd;
            // Compare the runs by value: skip leading zeros, then length, then digits.
            size_t iStart = i, jStart = j;
            // Stops one short of the run's end, so "000" keeps a single "0" to compare.
            while (iStart + 1 < iEnd && a[iStart] == '0')
                ++iStart;
            while (jStart + 1 < jEnd && b[jStart] == '0')
                ++jStart;
            const size_t iLength = iEnd - iStart, jLength = jEnd - jStart;
            if (iLength != jLength) return iLength < jLength ? -1 : 1;
            const int digits = a.compare(iStart, iLength, b, jStart, jLength);
            if (digits != 0) return sign(digits);
            i = iEnd;
            j = jEnd;
            continue;
        }
        // Outside digit runs, code units compare directly, so case matters.
        if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // When one text is a prefix of the other, the longer one sorts after.
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

bool ct(std::string_view text, std::string_view needle) { return contains(text, needle); }

namespace {

// Extra space between drawn lines, and how much taller than the point size
// a drawn line may be.
constexpr double kDrawnLineSpacing = 5;
constexpr double kDrawnLineExtra = 10;
// Stands in for an unlimited width: wider than any text is laid out.
constexpr double kUnlimitedWidth = 1e6;

double layoutWidth(double width) {
    if (std::isnan(width)) return kUnlimitedWidth;
    return std::clamp(width, 0.0, kUnlimitedWidth);
}

} // namespace

gfx::Size sizeWithConstrainedToSize(std::string_view text, gfx::Size size, const gfx::Font& font,
                                    float lineSpace) {
    if (text.empty()) return {};
    // Lines are as tall as the point size, never negative.
    const double lineHeight = std::max(font.pointSize(), 0.0);
    // A non-finite or negative spacing counts as none.
    const double spacing = std::isfinite(lineSpace) ? std::max<double>(lineSpace, 0) : 0;
    const gfx::Size laidOut = gfx::measureTextInWidth(
        text, font, layoutWidth(size.width), {.lineHeight = lineHeight, .lineSpacing = spacing});
    // Every line is exactly lineHeight tall, so the height counts lines;
    // only the whole lines that fit the height are kept.
    const double pitch = lineHeight + spacing;
    if (pitch <= 0 || !(laidOut.height > size.height)) return laidOut;
    const double room = std::max(size.height, 0.0);
    // n lines take n × h + (n - 1) × s, so n = floor((room + s) / (h + s)). With h 12, s 4 and
    // room 44 that is 3 lines, 44 tall. The small tolerance keeps an exact fit from rounding down.
    const double lines = std::floor((room + spacing) / pitch + 1e-9);
    // A height too small for one line gives the empty size.
    if (lines < 1) return {};
    return {laidOut.width, lines * lineHeight + (lines - 1) * spacing};
}

gfx::Size sizeWithConstrainedToWidth(std::string_view text, float width, const gfx::Font& font,
                                     float lineSpace) {
    // The largest double height means the text is never cut.
    return sizeWithConstrainedToSize(text, {width, std::numeric_limits<double>::max()}, font,
                                     lineSpace);
}

void drawInContextWithPositionAndFontAndTextColorAndHeightAndWidth(
    std::string_view text, gfx::Context& context, gfx::Point position, const gfx::Font& font,
    const gfx::Color& color, float height, float width) {
    const double pointSize = font.pointSize();
    const double boxHeight = pointSize + kDrawnLineExtra;
    // Lines are the font's own height, kept between the point size and the
    // box height.
    const double lineHeight =
        std::clamp(gfx::lineHeight(font), std::max(pointSize, 0.0), std::max(boxHeight, 0.0));
    // The two flips cancel, so any finite height places the text the same;
    // a non-finite one would leave the context unusable.
    const double areaHeight = std::isfinite(height) ? height : 0;
    // Saving and restoring keeps the fill colour and the flip from leaking into the caller's
    // context.
    context.save();
    context.setFillColor(color);
    // Draw in the drawing area turned upside down, which puts the box's
    // top edge at height - y; the text itself stays upright.
    context.translate(0, areaHeight);
    context.scaleBy(1, -1);
    const double boxWidth = std::isinf(width) && width > 0 ? kUnlimitedWidth : width;
    // With height 100, y 20 and a 14-point font, the box is 24 tall, so its flipped origin is at
    // 100 - 20 - 24 = 56. Overflow is cut at the tail.
    context.drawTextInRect(text,
                           {position.x, areaHeight - position.y - boxHeight, boxWidth, boxHeight},
                           font, gfx::TextAlignment::Left, gfx::TextTruncation::Tail,
                           {.lineHeight = lineHeight, .lineSpacing = kDrawnLineSpacing});
    context.restore();
}

void drawInContext(std::string_view text, gfx::Context& context, gfx::Point position,
                   const gfx::Font& font, const gfx::Color& color, float height) {
    drawInContextWithPositionAndFontAndTextColorAndHeightAndWidth(
        text, context, position, font, color, height, std::numeric_limits<float>::infinity());
}
