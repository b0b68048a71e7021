#include "platform/sys/StringsTable.h"

#include <algorithm>

namespace sys {

namespace {

class StringsParser {
public:
    explicit StringsParser(std::string_view text) : text_(text) {}

    Expected<StringsTable> parse() {
        StringsTable table;
        for (;;) {
            if (!skipSpaceAndComments()) return error();
            // Reaching the end between entries is success, so an empty or comment-only text gives
            // an empty table.
            if (pos_ >= text_.size()) return table;
            std::string key, value;
            if (!readQuoted(key)) return error();
            if (!skipSpaceAndComments() || !expect('=')) return error();
            if (!skipSpaceAndComments() || !readQuoted(value)) return error();
            if (!skipSpaceAndComments() || !expect(';')) return error();
            table[std::move(key)] = std::move(value);
        }
    }

private:
    Error error() const {
        const auto line =
            1 +
            std::count(text_.begin(),
                       text_.begin() + static_cast<std::ptrdiff_t>(std::min(pos_, text_.size())),
                       '\n');
        return Error::make("Strings", 1, "line " + std::to_string(line) + ": " + message_);
    }

    bool fail(std::string message) {
        message_ = std::move(message);
        return false;
    }

    bool skipSpaceAndComments() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++pos_;
            } else if (text_.substr(pos_, 2) == "//") {
                const std::size_t end = text_.find('\n', pos_);
                // A // comment runs through its newline, or to the end of the text when none
                // follows.
                pos_ = end == std::string_view::npos ? text_.size() : end + 1;
            } else if (text_.substr(pos_, 2) == "/*") {
                const std::size_t end = text_.find("*/", pos_ + 2);
                // Only an unclosed block comment fails here; reaching the end of the text simply
                // ends the loop with success.
                if (end == std::string_view::npos) return fail("unterminated comment");
                pos_ = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    bool expect(char c) {
        if (pos_ >= text_.size() || text_[pos_] != c)
            return fail(std::string("expected '") + c + "'");
        ++pos_;
        return true;
    }

    bool readQuoted(std::string& out) {
        if (!expect('"')) return false;
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '"') return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the last character falls out of the loop and is reported as an
            // unterminated string.
            if (pos_ >= text_.size()) break;
            const char escaped = text_[pos_++];
            // The recognised escapes are \n, \t, \" and \\; anything else is an error.
            switch (escaped) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                return fail(std::string("unknown escape \\") + escaped);
            }
        }
        return fail("unterminated string");
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string message_;
};

} // namespace

Expected<StringsTable> parseStringsTable(std::string_view text) {
    return StringsParser(text).parse();
}

} // namespace sys
