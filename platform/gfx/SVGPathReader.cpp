/*
 * Turns SVG path data into a Path, and a document's path elements into one joined Path. A Scanner
 * walks the text, skipping spaces and commas, and hands out command letters and numbers.
 * pathFromData carries the current point, the subpath start, the closed state and the last cubic
 * control from command to command, and issues moveTo, lineTo, curveTo, quadCurveTo and
 * closeSubpath. pathFromDocument finds each path tag's d attribute by plain text search and feeds
 * it to pathFromData. Every failure carries a code in the reader's domain and, mostly, a byte
 * offset.
 */
#include "platform/gfx/SVGPathReader.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace gfx {

namespace {

// Every error below goes through here, so all share SVGPathReader's domain.
sys::Error failure(int code, std::string description) {
    return sys::Error::make(SVGPathReader::kErrorDomain, code, std::move(description));
}

// Whitespace and the comma; the grammar lets a comma stand wherever whitespace may.
bool isSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == ',';
}

// Scans numbers and command letters; commas count as spaces.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    void skipSeparators() {
        while (at_ < text_.size() && isSeparator(text_[at_]))
            ++at_;
    }
    // Separators are skipped first, so trailing spaces or commas count as the end.
    [[nodiscard]] bool atEnd() {
        skipSeparators();
        return at_ >= text_.size();
    }
    [[nodiscard]] std::size_t position() const { return at_; }
    // Past the end this answers '\0', which is neither a letter nor a number start for the
    // callers.
    [[nodiscard]] char peek() {
        skipSeparators();
        return at_ < text_.size() ? text_[at_] : '\0';
    }
    // Does no skipping or bounds check, so it relies on a peek just before having skipped
    // separators and seen a character.
    char take() { return text_[at_++]; }
    // A lone sign or point passes here; number() then answers nothing for it.
    [[nodiscard]] bool startsNumber() {
        const char c = peek();
        return c == '+' || c == '-' || c == '.' || std::isdigit(static_cast<unsigned char>(c));
    }

    // One number in the path grammar: "1.5.5" is 1.5 then .5, "1-2" is 1 then
    // -2. Answers nothing when no number starts here.
    std::optional<double> number() {
        skipSeparators();
        const std::size_t start = at_;
        std::size_t end = at_;
        auto digits = [&] {
            const std::size_t from = end;
            while (end < text_.size() && std::isdigit(static_cast<unsigned char>(text_[end])))
                ++end;
            return end > from;
        };
        // An optional sign, digits, then an optional fraction. At least one digit is needed on one
        // side of the point, so "." or "-" alone gives nothing.
        if (end < text_.size() && (text_[end] == '+' || text_[end] == '-')) ++end;
        bool any = digits();
        if (end < text_.size() && text_[end] == '.') {
            ++end;
            any = digits() || any;
        }
        if (!any) return std::nullopt;
        // An exponent is taken only when a digit follows the e and its optional sign. With "2e"
        // the number ends at 2 and the e is left for the command scan.
        if (end < text_.size() && (text_[end] == 'e' || text_[end] == 'E')) {
            std::size_t exponent = end + 1;
            if (exponent < text_.size() && (text_[exponent] == '+' || text_[exponent] == '-'))
                ++exponent;
            if (exponent < text_.size() &&
                std::isdigit(static_cast<unsigned char>(text_[exponent]))) {
                end = exponent;
                digits();
            }
        }
        // from_chars takes no leading '+'.
        const std::size_t from = text_[start] == '+' ? start + 1 : start;
        double value = 0;
        const auto [ptr, error] = std::from_chars(text_.data() + from, text_.data() + end, value);
        // Digits too large for a double, such as 1e999, come back as infinity with the text
        // consumed. The caller then reports NotFinite rather than a missing number.
        if (error != std::errc() || ptr != text_.data() + end) {
            at_ = end;
            return std::numeric_limits<double>::infinity();
        }
        at_ = end;
        return value;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

std::string at(std::size_t position) { return " at offset " + std::to_string(position); }

sys::Error tooLong(std::size_t size) {
    return failure(SVGPathReader::TooLong, "the path text is " + std::to_string(size) +
                                               " bytes, more than " +
                                               std::to_string(SVGPathReader::kMostTextBytes));
}

} // namespace

sys::Expected<Path> SVGPathReader::pathFromData(std::string_view data) {
    // The size limit is checked before any scanning.
    if (data.size() > kMostTextBytes) return tooLong(data.size());
    Scanner scanner(data);
    Path path;
    // Empty data, or data that is only separators, gives an empty path rather than an error.
    if (scanner.atEnd()) return path;
    if (scanner.peek() != 'M' && scanner.peek() != 'm')
        return failure(NoStartingMove, "path data must begin with a move" + at(scanner.position()));

    Point current{0, 0};
    Point subpathStart{0, 0};
    // The second control point of the last cubic, for S; none after any
    // other command, when S takes the current point instead.
    Point lastCubicControl;
    bool afterCubic = false;
    // True after Z until the next move or drawing command, so repeated Zs close only once.
    bool closed = false;
    // The last command letter read. It is reused when numbers follow with no letter, which repeats
    // the command.
    char command = 0;

    // A missing number (MissingCoordinate) is told apart from an overflowing one (NotFinite); both
    // are reported at the offset where the read began.
    auto read = [&](double& value) -> std::optional<sys::Error> {
        const std::size_t where = scanner.position();
        const auto number = scanner.number();
        if (!number)
            return failure(MissingCoordinate,
                           std::string("command ") + command + " lacks a number" + at(where));
        if (!std::isfinite(*number)) return failure(NotFinite, "number out of range" + at(where));
        value = *number;
        return std::nullopt;
    };
    // Relative points are offset from the current point before the command, not from earlier
    // points of the same command. Because that sum can overflow, the result is checked again.
    auto readPoint = [&](Point& p, bool relative) -> std::optional<sys::Error> {
        if (auto error = read(p.x)) return error;
        if (auto error = read(p.y)) return error;
        if (relative) p = {p.x + current.x, p.y + current.y};
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return failure(NotFinite, "coordinate out of range" + at(scanner.position()));
        return std::nullopt;
    };
    // A drawing command right after a close starts its subpath where the
    // closed one started.
    auto reopen = [&] {
        if (closed) path.moveTo(subpathStart);
        closed = false;
    };

    while (!scanner.atEnd()) {
        bool repeated = false;
        if (std::isalpha(static_cast<unsigned char>(scanner.peek()))) {
            command = scanner.take();
        } else if (command == 0 || command == 'Z' || command == 'z' || !scanner.startsNumber()) {
            return failure(UnknownCommand, std::string("unexpected '") + scanner.peek() + "'" +
                                               at(scanner.position()));
        } else {
            repeated = true;
        }
        // Lower case marks relative coordinates; the switch matches the upper-case letter.
        const bool relative = std::islower(static_cast<unsigned char>(command));
        switch (std::toupper(static_cast<unsigned char>(command))) {
        case 'M': {
            Point p;
            if (auto error = readPoint(p, relative)) return *error;
            // Further pairs after a move are lines.
            if (repeated) {
                reopen();
                path.lineTo(p);
            } else {
                path.moveTo(p);
                // Only an explicit move sets the subpath start, so Z and reopen return there.
                subpathStart = p;
                closed = false;
            }
            current = p;
            afterCubic = false;
            break;
        }
        case 'L': {
            Point p;
            if (auto error = readPoint(p, relative)) return *error;
            reopen();
            path.lineTo(p);
            current = p;
            afterCubic = false;
            break;
        }
        case 'H':
        case 'V': {
            const bool horizontal = std::toupper(static_cast<unsigned char>(command)) == 'H';
            double value = 0;
            if (auto error = read(value)) return *error;
            Point p = current;
            (horizontal ? p.x : p.y) =
                value + (relative ? (horizontal ? current.x : current.y) : 0);
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return failure(NotFinite, "coordinate out of range" + at(scanner.position()));
            reopen();
            path.lineTo(p);
            current = p;
            afterCubic = false;
            break;
        }
        case 'C': {
            Point c1, c2, end;
            if (auto error = readPoint(c1, relative)) return *error;
            if (auto error = readPoint(c2, relative)) return *error;
            if (auto error = readPoint(end, relative)) return *error;
            reopen();
            path.curveTo(c1, c2, end);
            current = end;
            // Kept so that a following S can reflect it.
            lastCubicControl = c2;
            afterCubic = true;
            break;
        }
        case 'S': {
            Point c2, end;
            if (auto error = readPoint(c2, relative)) return *error;
            if (auto error = readPoint(end, relative)) return *error;
            // Reflects the last cubic's second control point through the current point. With
            // control (4, 1) and current (5, 2), c1 is (6, 3); after any other command c1 is the
            // current point.
            const Point c1 = afterCubic ? Point{2 * current.x - lastCubicControl.x,
                                                2 * current.y - lastCubicControl.y}
                                        : current;
            reopen();
            path.curveTo(c1, c2, end);
            current = end;
            lastCubicControl = c2;
            afterCubic = true;
            break;
        }
        case 'Q': {
            Point control, end;
            if (auto error = readPoint(control, relative)) return *error;
            if (auto error = readPoint(end, relative)) return *error;
            reopen();
            path.quadCurveTo(control, end);
            current = end;
            // A quadratic clears afterCubic, so an S after it starts from the current point.
            afterCubic = false;
            break;
        }
        case 'Z':
            // The current point returns to the subpath start, so a relative command after Z is
            // measured from there.
            if (!closed) path.closeSubpath();
            closed = true;
            current = subpathStart;
            afterCubic = false;
            break;
        // Any other letter is refused at its own offset; position() has already moved past it.
        default:
            return failure(UnknownCommand, std::string("unknown command '") + command + "'" +
                                               at(scanner.position() - 1));
        }
    }
    // Points derived from the ones read must be finite too: an S's reflected
    // control point doubles a coordinate and can leave the range.
    for (const auto& element : path.elements())
        for (int i = 0; i < element.pointCount(); ++i)
            if (!std::isfinite(element.points[i].x) || !std::isfinite(element.points[i].y))
                return failure(NotFinite,
                               "a point of the path is out of range" + at(scanner.position()));
    return path;
}

sys::Expected<Path> SVGPathReader::pathFromDocument(std::string_view document) {
    // The whole document has the same size cap as path data.
    if (document.size() > kMostTextBytes) return tooLong(document.size());
    Path joined;
    bool found = false;
    std::size_t from = 0;
    // Each "<path" is examined in turn, and the search resumes at the end of its tag.
    while ((from = document.find("<path", from)) != std::string_view::npos) {
        from += 5;
        // "<pathway" is another element.
        if (from < document.size() && !std::isspace(static_cast<unsigned char>(document[from])) &&
            document[from] != '/' && document[from] != '>')
            continue;
        // A tag with no closing '>' ends the search; paths already found are kept.
        const std::size_t close = document.find('>', from);
        if (close == std::string_view::npos) break;
        const std::string_view tag = document.substr(from, close - from);
        // The d attribute: " d=" with either quote, not the tail of another name.
        std::size_t at = 0;
        while ((at = tag.find("d", at)) != std::string_view::npos) {
            // The 'd' must begin the tag text or follow whitespace, so the d in "id=" is passed
            // over.
            const bool starts = at == 0 || std::isspace(static_cast<unsigned char>(tag[at - 1]));
            std::size_t equals = at + 1;
            while (equals < tag.size() && std::isspace(static_cast<unsigned char>(tag[equals])))
                ++equals;
            if (starts && equals < tag.size() && tag[equals] == '=') {
                std::size_t quote = equals + 1;
                while (quote < tag.size() && std::isspace(static_cast<unsigned char>(tag[quote])))
                    ++quote;
                // Only a quoted value counts, and it ends at the next quote of the same kind.
                if (quote < tag.size() && (tag[quote] == '"' || tag[quote] == '\'')) {
                    const std::size_t end = tag.find(tag[quote], quote + 1);
                    if (end == std::string_view::npos)
                        return failure(MissingCoordinate, "unterminated d attribute");
                    auto path = pathFromData(tag.substr(quote + 1, end - quote - 1));
                    // The first d value whose data fails ends the whole read with that error.
                    if (!path) return path.error();
                    joined.addPath(*path);
                    found = true;
                    // Only the first d attribute of a tag is used.
                    break;
                }
            }
            ++at;
        }
        from = close;
    }
    // A d attribute with empty data still counts as found, giving an empty path rather than
    // NoPath.
    if (!found) return failure(NoPath, "no <path d=\"…\"> element");
    return joined;
}

} // namespace gfx
