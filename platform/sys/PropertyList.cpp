/*
 * Reads and writes XML property lists as Value trees. The Reader walks one text with a single
 * position, going from readValue into readArray and readDictionary with a depth count; it records
 * only the first failure message and where it happened, and read() turns that into an Error with a
 * line number. The Writer emits the XML header and plist element, then writes the tree with tab
 * indentation, refusing any nesting the reader would refuse. Both directions share the UTF-8 and
 * XML character check, the conversion between the fixed date text and Unix time, and the number
 * parsing and formatting.
 */
#include "platform/sys/PropertyList.h"

#include "platform/sys/Base64.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace sys {

namespace {

// Error domain for both directions: parse failures use code 1, write failures code 2.
constexpr const char* kDomain = "PropertyList";

// ---- Text helpers ----------------------------------------------------------

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Strips only the four XML whitespace characters; used on integer, real and date text before they
// are parsed.
std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Whether text is well-formed UTF-8 without characters XML 1.0 forbids
// (controls other than tab, line feed and carriage return).
bool isXmlText(std::string_view text) {
    // Walks byte by byte: ASCII bytes are checked against the forbidden controls, and a lead byte
    // tells how many continuation bytes follow and which of its bits start the code point.
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<uint8_t>(text[i]);
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
            ++i;
            continue;
        }
        int extra = 0;
        uint32_t code = 0;
        // Lead patterns 110xxxxx, 1110xxxx and 11110xxx mean 1, 2 and 3 continuation bytes; a lone
        // continuation byte or a byte of 0xF8 and above is refused.
        if ((c & 0xE0) == 0xC0)
            extra = 1, code = c & 0x1F;
        else if ((c & 0xF0) == 0xE0)
            extra = 2, code = c & 0x0F;
        else if ((c & 0xF8) == 0xF0)
            extra = 3, code = c & 0x07;
        else
            return false;
        // The whole sequence must fit: at i=5 with extra=2, bytes 6 and 7 must exist, so i+extra
        // must be below the size.
        if (i + static_cast<std::size_t>(extra) >= text.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<uint8_t>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms are refused: C0 80 decodes to 0, below the two-byte minimum 0x80. Values
        // above 0x10FFFF and the surrogate range are refused as well.
        static constexpr uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (code < minimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        if (code == 0xFFFE || code == 0xFFFF) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// The caller must pass a valid code point; readEntity only calls this after its allowed-range
// check. For example, 0xE9 becomes C3 A9.
void appendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// ---- Dates -----------------------------------------------------------------

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Moves the start of the year to March so that a leap day falls at the end of the year. For
    // 1970-01-01: y=1969, era 4, yoe 369, doy 306, doe 135080, and 4*146097+135080-719468 = 0.
    y -= m <= 2;
    // Floors the division for negative years, so years -400 to -1 all land in era -1.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of daysFromCivil: 719468 is the number of days from 0000-03-01 to 1970-01-01, so z
// becomes a count from that March.
void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days counted so far within the 400-year era, so that dividing by 365
    // gives the year of the era.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March, so mp 10 and 11 are January and February of the next year,
    // which is why y is then raised by one.
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

// Needs exactly count ASCII digits starting at at, with no sign; it answers false when the text is
// too short.
bool readDigits(std::string_view text, std::size_t at, std::size_t count, unsigned& out) {
    if (at + count > text.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return true;
}

// Accepts only the 20-character UTC form. Fractional seconds and zone offsets do not match and
// give nullopt.
std::optional<Date> parseDate(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SSZ
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    unsigned year, month, day, hour, minute, second;
    if (!readDigits(text, 0, 4, year) || !readDigits(text, 5, 2, month) ||
        !readDigits(text, 8, 2, day) || !readDigits(text, 11, 2, hour) ||
        !readDigits(text, 14, 2, minute) || !readDigits(text, 17, 2, second))
        return std::nullopt;
    // Day is checked only against 31. daysFromCivil counts past the end of a month, so 2021-02-30
    // gives the same instant as 2021-03-02. A second of 60 carries into the next minute.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    const int64_t days = daysFromCivil(year, month, day);
    // Example: 2001-01-01T00:00:00Z is day 11323, so unix = 11323*86400 = 978307200.
    const double unix =
        static_cast<double>(days) * 86400.0 + hour * 3600.0 + minute * 60.0 + second;
    return Date::fromUnixTime(unix);
}

std::optional<std::string> formatDate(Date date) {
    const double unix = std::floor(date.unixTime());
    // Years 0000 to 9999 only, the range the four-digit form can hold.
    if (!(unix >= -62167219200.0 && unix <= 253402300799.0)) return std::nullopt;
    const auto seconds = static_cast<int64_t>(unix);
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    // Integer division truncates toward zero, so -1 s first gives days 0 and rest -1. The
    // correction turns this into day -1 and rest 86399, which is 1969-12-31T23:59:59Z.
    if (rest < 0) rest += 86400, --days;
    int64_t year;
    unsigned month, day;
    civilFromDays(days, year, month, day);
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ",
                  static_cast<long long>(year), month, day, static_cast<long long>(rest / 3600),
                  static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
    return std::string(buffer);
}

// ---- Numbers ---------------------------------------------------------------

std::optional<Value> parseInteger(std::string_view text) {
    // The leading '+' is removed because from_chars does not take it. Signed parsing comes first,
    // so negative values and values up to INT64_MAX become int64. 18446744073709551615 is out of
    // range there and is then read as uint64. Any trailing junk fails both attempts.
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    const char* end = text.data() + text.size();
    int64_t value = 0;
    auto result = std::from_chars(text.data(), end, value);
    if (result.ec == std::errc() && result.ptr == end) return Value(value);
    uint64_t big = 0;
    result = std::from_chars(text.data(), end, big);
    if (result.ec == std::errc() && result.ptr == end) return Value(big);
    return std::nullopt;
}

// The special words are matched without regard to case, so "NaN", "INF" and "-Infinity" are
// accepted. Everything else goes through from_chars and must be used up completely.
std::optional<double> parseReal(std::string_view text) {
    text = trim(text);
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    if (lower == "nan") return std::numeric_limits<double>::quiet_NaN();
    if (lower == "inf" || lower == "+inf" || lower == "infinity" || lower == "+infinity")
        return std::numeric_limits<double>::infinity();
    if (lower == "-inf" || lower == "-infinity") return -std::numeric_limits<double>::infinity();
    // The '+' is stripped only after the special words are checked, because "+inf" and "+infinity"
    // are matched as whole words above.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

// to_chars without a precision writes the shortest text that reads back as the same value, so
// parseReal restores it exactly. NaN and the infinities are written as words that parseReal
// accepts.
template <typename Real> std::string formatReal(Real value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "+infinity" : "-infinity";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// ---- Reading ---------------------------------------------------------------

class Reader {
public:
    // Holds only a view of the text, so the text must outlive the Reader. The limits are copied.
    Reader(std::string_view text, const PropertyList::ParseLimits& limits)
        : text_(text), limits_(limits) {}

    // An optional UTF-8 byte-order mark is skipped. The rest is then checked once as UTF-8 XML
    // text before any parsing, so the later steps can copy bytes without checking them again.
    Expected<Value> read() {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
        if (!isXmlText(text_.substr(pos_))) return fail("text is not UTF-8 XML");
        if (!skipMisc()) return error();
        std::string name;
        bool empty = false;
        if (!readStartTag(name, empty)) return error();
        Value result;
        // The root may be a plist element around exactly one value, or a bare value element.
        // Either way that value is read at depth 1.
        if (name == "plist") {
            if (empty) return fail("empty plist");
            if (!skipMisc()) return error();
            std::string inner;
            bool innerEmpty = false;
            if (!readStartTag(inner, innerEmpty) || !readValue(inner, innerEmpty, 1, result))
                return error();
            if (!skipMisc() || !readEndTag("plist")) return error();
        } else if (!readValue(name, empty, 1, result)) {
            return error();
        }
        if (!skipMisc()) return error();
        // Only whitespace, comments and processing instructions may follow the root; anything else
        // fails here.
        if (pos_ != text_.size()) return fail("unexpected content after the property list");
        return result;
    }

private:
    // Uses the first recorded message. Its line number is 1 plus the count of line feeds before
    // the failure position.
    Error error() const {
        return Error::make(kDomain, 1,
                           "line " + std::to_string(lineAt(failedAt_)) + ": " + message_);
    }

    Error fail(std::string message) {
        setFailure(std::move(message));
        return error();
    }

    // Keeps only the first message, because the callers above only pass false back up and must not
    // hide the real cause. It always answers false, so callers can write `return setFailure(...)`.
    bool setFailure(std::string message) {
        if (message_.empty()) {
            message_ = std::move(message);
            failedAt_ = pos_;
        }
        return false;
    }

    [[nodiscard]] std::size_t lineAt(std::size_t at) const {
        at = std::min(at, text_.size());
        return 1 + static_cast<std::size_t>(std::count(text_.begin(), text_.begin() + at, '\n'));
    }

    bool startsWith(std::string_view prefix) const {
        return text_.substr(pos_, prefix.size()) == prefix;
    }

    void skipSpace() {
        while (pos_ < text_.size() && isSpace(text_[pos_]))
            ++pos_;
    }

    // On success pos_ moves past the terminator. When the terminator is missing, pos_ stays put
    // and the failure is recorded there.
    bool skipPast(std::string_view terminator, const char* what) {
        const std::size_t found = text_.find(terminator, pos_);
        if (found == std::string_view::npos) return setFailure(std::string("unterminated ") + what);
        pos_ = found + terminator.size();
        return true;
    }

    // Whitespace, comments, processing instructions and the DOCTYPE.
    bool skipMisc() {
        for (;;) {
            skipSpace();
            if (startsWith("<!--")) {
                if (!skipPast("-->", "comment")) return false;
            } else if (startsWith("<?")) {
                if (!skipPast("?>", "processing instruction")) return false;
            } else if (startsWith("<!DOCTYPE")) {
                if (!skipDoctype()) return false;
            } else {
                return true;
            }
        }
    }

    // Starts just past the 9 characters of "<!DOCTYPE". An internal subset in brackets or a quoted
    // string may contain '>', so only a '>' outside both of them ends the declaration.
    bool skipDoctype() {
        int brackets = 0;
        char quote = 0;
        for (pos_ += 9; pos_ < text_.size(); ++pos_) {
            const char c = text_[pos_];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                --brackets;
            } else if (c == '>' && brackets <= 0) {
                ++pos_;
                return true;
            }
        }
        return setFailure("unterminated DOCTYPE");
    }

    // "<name attributes>" or "<name attributes/>".
    bool readStartTag(std::string& name, bool& empty) {
        if (pos_ >= text_.size() || text_[pos_] != '<' || startsWith("</"))
            return setFailure("expected an element");
        ++pos_;
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !isSpace(text_[pos_]) && text_[pos_] != '>' &&
               text_[pos_] != '/')
            ++pos_;
        name = std::string(text_.substr(start, pos_ - start));
        if (name.empty()) return setFailure("element without a name");
        char quote = 0;
        for (; pos_ < text_.size(); ++pos_) {
            const char c = text_[pos_];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                empty = pos_ > start && text_[pos_ - 1] == '/';
                ++pos_;
                return true;
            } else if (c == '<') {
                break;
            }
        }
        return setFailure("unterminated <" + name + ">");
    }

    // Allows whitespace before '>', as in "</dict >". A longer name such as "</dictx>" fails at
    // the '>' check.
    bool readEndTag(std::string_view name) {
        const std::string expected = "</" + std::string(name);
        if (!startsWith(expected)) return setFailure("expected " + expected + ">");
        pos_ += expected.size();
        skipSpace();
        if (pos_ >= text_.size() || text_[pos_] != '>')
            return setFailure("expected " + expected + ">");
        ++pos_;
        return true;
    }

    // pos_ is on '&', and the ';' must come within 12 characters. The five predefined entities and
    // numeric character references are understood.
    bool readEntity(std::string& out) {
        const std::size_t end = text_.find(';', pos_);
        if (end == std::string_view::npos || end - pos_ > 12) return setFailure("bad entity");
        const std::string_view entity = text_.substr(pos_ + 1, end - pos_ - 1);
        if (entity == "lt")
            out += '<';
        else if (entity == "gt")
            out += '>';
        else if (entity == "amp")
            out += '&';
        else if (entity == "quot")
            out += '"';
        else if (entity == "apos")
            out += '\'';
        else if (entity.size() > 1 && entity[0] == '#') {
            // "#x41" is read as hex and "#65" as decimal. A capital 'X' takes the decimal path and
            // fails.
            const bool hex = entity[1] == 'x';
            const std::string_view digits = entity.substr(hex ? 2 : 1);
            uint32_t code = 0;
            auto result =
                std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            if (digits.empty() || result.ec != std::errc() ||
                result.ptr != digits.data() + digits.size())
                return setFailure("bad character reference");
            // This is the same set of characters isXmlText allows, so a reference cannot bring in
            // what raw text may not contain.
            const bool allowed =
                code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
                (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
            if (!allowed) return setFailure("character reference to a forbidden character");
            appendUtf8(out, code);
        } else {
            return setFailure("unknown entity &" + std::string(entity) + ";");
        }
        pos_ = end + 1;
        return true;
    }

    // The character data of a leaf element up to its end tag, with entities
    // and CDATA sections resolved and line ends normalised as XML does.
    bool readText(std::string_view name, std::string& out) {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '<') {
                if (startsWith("<![CDATA[")) {
                    const std::size_t start = pos_ + 9;
                    if (!skipPast("]]>", "CDATA section")) return false;
                    // pos_ now sits after "]]>", so the content ends 3 bytes before it. It is
                    // copied as is, with no entities resolved.
                    out.append(text_.substr(start, pos_ - 3 - start));
                } else if (startsWith("<!--")) {
                    if (!skipPast("-->", "comment")) return false;
                } else {
                    return readEndTag(name);
                }
            } else if (c == '&') {
                if (!readEntity(out)) return false;
            } else if (c == '\r') {
                out += '\n';
                ++pos_;
                if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
            } else {
                out += c;
                ++pos_;
            }
        }
        return setFailure("unterminated <" + std::string(name) + ">");
    }

    // Depth is checked before anything else. true and false accept both "<true/>" and
    // "<true></true>". An empty tag on any other leaf gives empty text: "<string/>" becomes "",
    // while "<integer/>" fails as a bad integer.
    bool readValue(const std::string& name, bool empty, int depth, Value& out) {
        if (depth > PropertyList::kMaxDepth) return setFailure("nesting too deep");
        if (name == "true" || name == "false") {
            if (!empty && !readEndTag(name)) return false;
            out = Value(name == "true");
            return true;
        }
        if (name == "array") return readArray(empty, depth, out);
        if (name == "dict") return readDictionary(empty, depth, out);

        std::string text;
        if (!empty && !readText(name, text)) return false;
        if (name == "string") {
            if (!checkString(text)) return false;
            out = Value(std::move(text));
        } else if (name == "integer") {
            auto number = parseInteger(text);
            if (!number) return setFailure("bad integer \"" + text + "\"");
            out = std::move(*number);
        } else if (name == "real") {
            auto number = parseReal(text);
            if (!number) return setFailure("bad real \"" + text + "\"");
            out = Value(*number);
        } else if (name == "data") {
            auto bytes = base64Decode(text);
            if (!bytes) return setFailure("bad base64 data");
            out = Value(std::move(*bytes));
        } else if (name == "date") {
            // Trimmed here because parseDate needs exactly 20 characters; parseInteger and
            // parseReal trim for themselves.
            auto date = parseDate(trim(text));
            if (!date) return setFailure("bad date \"" + text + "\"");
            out = Value(*date);
        } else {
            return setFailure("unknown element <" + name + ">");
        }
        return true;
    }

    // Comments and whitespace may sit between the elements. The entry limit is checked after each
    // element has been parsed, so a list may hold at most mostEntries elements.
    bool readArray(bool empty, int depth, Value& out) {
        Array array;
        if (!empty) {
            for (;;) {
                if (!skipMisc()) return false;
                if (startsWith("</")) break;
                std::string name;
                bool childEmpty = false;
                Value element;
                if (!readStartTag(name, childEmpty) ||
                    !readValue(name, childEmpty, depth + 1, element))
                    return false;
                if (array.size() >= limits_.mostEntries) return tooManyEntries();
                array.push_back(std::move(element));
            }
            if (!readEndTag("array")) return false;
        }
        out = Value(std::move(array));
        return true;
    }

    // Each entry must be a <key> element followed by one value element. The limit is checked
    // before the value is read, so a list past the limit fails at the extra key.
    bool readDictionary(bool empty, int depth, Value& out) {
        Dictionary dictionary;
        if (!empty) {
            for (;;) {
                if (!skipMisc()) return false;
                if (startsWith("</")) break;
                std::string name;
                bool keyEmpty = false;
                if (!readStartTag(name, keyEmpty)) return false;
                if (name != "key") return setFailure("expected <key>, found <" + name + ">");
                std::string key;
                if (!keyEmpty && !readText("key", key)) return false;
                if (!checkString(key)) return false;
                // Same bound as for arrays: the entry that would make the count exceed mostEntries
                // is refused.
                if (dictionary.size() >= limits_.mostEntries) return tooManyEntries();
                if (!skipMisc()) return false;
                bool childEmpty = false;
                Value element;
                if (!readStartTag(name, childEmpty) ||
                    !readValue(name, childEmpty, depth + 1, element))
                    return false;
                dictionary.set(std::move(key), std::move(element));
            }
            if (!readEndTag("dict")) return false;
        }
        out = Value(std::move(dictionary));
        return true;
    }

    // The length is measured in bytes of UTF-8, not in characters.
    bool checkString(const std::string& text) {
        if (text.size() <= limits_.longestString) return true;
        return setFailure("a string longer than " + std::to_string(limits_.longestString) +
                          " bytes");
    }

    bool tooManyEntries() {
        return setFailure("more than " + std::to_string(limits_.mostEntries) +
                          " entries in one array or dictionary");
    }

    std::string_view text_;
    PropertyList::ParseLimits limits_;
    std::size_t pos_ = 0;
    std::string message_;
    std::size_t failedAt_ = 0;
};

// ---- Writing ---------------------------------------------------------------

class Writer {
public:
    // Writes the root at indentation 0. A failure discards the partial text and answers code 2
    // with the recorded message.
    Expected<std::string> write(const Value& value) {
        out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
               "<plist version=\"1.0\">\n";
        if (!writeValue(value, 0)) return Error::make(kDomain, 2, message_);
        out_ += "</plist>\n";
        return std::move(out_);
    }

private:
    bool fail(std::string message) {
        message_ = std::move(message);
        return false;
    }

    void indent(int depth) { out_.append(static_cast<std::size_t>(depth), '\t'); }

    // The text is checked first, so the output always passes the reader's whole-text check. Quotes
    // are not escaped because text is only ever written as element content.
    bool writeEscaped(std::string_view text) {
        if (!isXmlText(text)) return fail("string is not UTF-8 XML text");
        for (char c : text) {
            switch (c) {
            case '&':
                out_ += "&amp;";
                break;
            case '<':
                out_ += "&lt;";
                break;
            case '>':
                out_ += "&gt;";
                break;
            // Kept as a reference: a bare carriage return would read back as a line feed.
            case '\r':
                out_ += "&#13;";
                break;
            default:
                out_ += c;
            }
        }
        return true;
    }

    // escapedText is inserted as it stands, so callers pass only text without markup characters:
    // digits, real text, base64 or a date.
    bool leaf(const char* name, std::string_view escapedText, int depth) {
        indent(depth);
        out_ += '<';
        out_ += name;
        out_ += '>';
        out_ += escapedText;
        out_ += "</";
        out_ += name;
        out_ += ">\n";
        return true;
    }

    bool writeValue(const Value& value, int depth) {
        // The reader counts the outermost element as depth 1; refuse what it
        // would refuse, so that a written list always reads back.
        if (depth + 1 > PropertyList::kMaxDepth) return fail("nesting too deep");
        switch (value.type()) {
        case Value::Type::Bool:
            indent(depth);
            out_ += *value.boolValue() ? "<true/>\n" : "<false/>\n";
            return true;
        case Value::Type::Number:
            switch (*value.numberKind()) {
            case Value::NumberKind::Int32:
            case Value::NumberKind::Int64:
                return leaf("integer", std::to_string(*value.int64Value()), depth);
            case Value::NumberKind::UInt32:
            case Value::NumberKind::UInt64:
                return leaf("integer", std::to_string(*value.uint64Value()), depth);
            case Value::NumberKind::Float:
                return leaf("real", formatReal(*value.floatValue()), depth);
            case Value::NumberKind::Double:
                return leaf("real", formatReal(*value.doubleValue()), depth);
            }
            // Reached only if the number kind is none of the six listed above.
            return false;
        case Value::Type::String:
            indent(depth);
            out_ += "<string>";
            if (!writeEscaped(*value.string())) return false;
            out_ += "</string>\n";
            return true;
        case Value::Type::Data:
            return leaf("data", base64Encode(*value.data()), depth);
        case Value::Type::Date: {
            auto text = formatDate(*value.dateValue());
            if (!text) return fail("date out of range");
            return leaf("date", *text, depth);
        }
        case Value::Type::Array: {
            const Array& array = *value.array();
            indent(depth);
            if (array.empty()) {
                out_ += "<array/>\n";
                return true;
            }
            out_ += "<array>\n";
            for (const Value& element : array)
                if (!writeValue(element, depth + 1)) return false;
            indent(depth);
            out_ += "</array>\n";
            return true;
        }
        case Value::Type::Dictionary: {
            const Dictionary& dictionary = *value.dictionary();
            indent(depth);
            if (dictionary.empty()) {
                out_ += "<dict/>\n";
                return true;
            }
            out_ += "<dict>\n";
            // Keys are written in the dictionary's own iteration order, each escaped and checked
            // like a string.
            for (const auto& [key, element] : dictionary) {
                indent(depth + 1);
                out_ += "<key>";
                if (!writeEscaped(key)) return false;
                out_ += "</key>\n";
                if (!writeValue(element, depth + 1)) return false;
            }
            indent(depth);
            out_ += "</dict>\n";
            return true;
        }
        default:
            break;
        }
        // Any value type without a case above ends here, and the message names that type.
        return fail(std::string("a property list cannot hold a ") + typeName(value.type()));
    }

    std::string out_;
    std::string message_;
};

} // namespace

// Uses the default ParseLimits.
Expected<Value> PropertyList::parse(std::string_view xml) { return Reader(xml, {}).read(); }

Expected<Value> PropertyList::parse(std::string_view xml, const ParseLimits& limits) {
    return Reader(xml, limits).read();
}

Expected<std::string> PropertyList::write(const Value& value) { return Writer().write(value); }

} // namespace sys
