/*
 * Converts between JSON text and Value through nlohmann's ordered_json. Parsing feeds the
 * library's SAX events into ValueBuilder, which builds the Value directly while enforcing limits
 * on depth, string length and entry count. toJSON walks a Value recursively into an ordered_json
 * under the same depth limit, and write dumps the result. fromJSON dumps a json object to text and
 * parses it again through the same builder. Each failure becomes an Error in the domain "JSON"
 * whose reason repeats its description.
 */
#include "platform/sys/JSON.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace sys {

namespace {

constexpr const char* kDomain = "JSON";

// What is wrong is said as the reason as well: a person reads it as it is.
Error jsonError(int code, std::string description) {
    Error error = Error::make(kDomain, code, description);
    error.userInfo["reason"] = std::move(description);
    return error;
}

// The parser's message without the tag it starts with
// ("[json.exception.parse_error.101] "): the rest says what and where.
std::string parserMessage(const nlohmann::detail::exception& ex) {
    std::string message = ex.what();
    if (message.starts_with("[json.exception.")) {
        // A message is cut only when it starts with the tag and contains the closing "] ";
        // otherwise it is kept whole.
        const auto end = message.find("] ");
        if (end != std::string::npos) message.erase(0, end + 2);
    }
    return message;
}

Value integerValue(int64_t value) { return Value(value); }

// An unsigned value that fits in int64 is stored signed, so 5 becomes the same Value whichever way
// the parser reports it. Only values above INT64_MAX stay unsigned.
Value unsignedValue(uint64_t value) {
    if (value <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return Value(static_cast<int64_t>(value));
    return Value(value);
}

// Builds a Value straight from the parser's events, so that depth is
// checked before anything deep is built and no intermediate tree is made.
class ValueBuilder {
public:
    using json = nlohmann::ordered_json;

    explicit ValueBuilder(const JSON::ParseLimits& limits = {}) : limits_(limits) {}

    bool null() { return put(Value()); }
    bool boolean(bool value) { return put(Value(value)); }
    bool number_integer(json::number_integer_t value) { return put(integerValue(value)); }
    bool number_unsigned(json::number_unsigned_t value) { return put(unsignedValue(value)); }
    // The number's source text is ignored; only the parsed double is kept.
    bool number_float(json::number_float_t value, const std::string&) { return put(Value(value)); }
    bool string(std::string& value) {
        if (!acceptable(value)) return false;
        return put(Value(std::move(value)));
    }
    // A handler returning false stops sax_parse, which then answers false.
    bool binary(json::binary_t&) { return fail("binary values are not JSON"); }
    bool start_object(std::size_t) { return open(Value(Dictionary())); }
    bool key(std::string& key) {
        if (!acceptable(key)) return false;
        // One key slot per open container holds the key for the next put into that object. Each
        // new key overwrites the previous one.
        keys_.back() = std::move(key);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Value(Array())); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        return fail(parserMessage(ex));
    }

    [[nodiscard]] const std::optional<std::string>& failure() const { return failure_; }
    [[nodiscard]] Value takeResult() { return std::move(result_); }

private:
    // Keeps only the first reason; a later failure does not replace it.
    bool fail(std::string reason) {
        if (!failure_) failure_ = std::move(reason);
        return false;
    }

    bool acceptable(const std::string& text) {
        if (text.size() <= limits_.longestString) return true;
        return fail("a string longer than " + std::to_string(limits_.longestString) + " bytes");
    }

    // With no container open, the value is the whole document. Otherwise it goes into the
    // innermost container, under the last key if that container is an object.
    bool put(Value value) {
        if (stack_.empty()) {
            result_ = std::move(value);
            return true;
        }
        Value& container = stack_.back();
        // The count is raised before it is checked, so with mostEntries at 3 the fourth entry
        // fails.
        if (++counts_.back() > limits_.mostEntries)
            return fail("more than " + std::to_string(limits_.mostEntries) +
                        " entries in one array or object");
        if (Array* array = container.array())
            array->push_back(std::move(value));
        else
            container.dictionary()->set(keys_.back(), std::move(value));
        return true;
    }

    bool open(Value container) {
        // stack_ holds the open containers, so its size is the current depth. With kMaxDepth at N,
        // opening a container while N are already open fails.
        if (static_cast<int>(stack_.size()) >= JSON::kMaxDepth)
            return fail("nesting deeper than " + std::to_string(JSON::kMaxDepth));
        stack_.push_back(std::move(container));
        // keys_ and counts_ stay parallel to stack_, with one entry for each open container.
        keys_.emplace_back();
        counts_.push_back(0);
        return true;
    }

    bool close() {
        // A finished container is popped and put into its parent like a scalar, which also counts
        // it as one of the parent's entries.
        Value done = std::move(stack_.back());
        stack_.pop_back();
        keys_.pop_back();
        counts_.pop_back();
        return put(std::move(done));
    }

    JSON::ParseLimits limits_;
    std::vector<Value> stack_;
    std::vector<std::string> keys_;
    std::vector<std::size_t> counts_;
    Value result_;
    std::optional<std::string> failure_;
};

// A float written with the fewest digits that read back as the same float,
// so 0.1f is written 0.1 and not 0.100000001490116.
double shortestDouble(float value) {
    char buffer[32];
    // to_chars on a float gives the shortest text that reads back as that float. Reading that text
    // as a double turns 0.1f into 0.1. If to_chars fails, the plain widened value is kept.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    double result = value;
    if (ec == std::errc()) std::from_chars(buffer, end, result);
    return result;
}

// depth is the number of containers enclosing value; the top-level call passes 0.
Expected<nlohmann::ordered_json> convert(const Value& value, int depth) {
    using json = nlohmann::ordered_json;
    // The parser refuses a container that would make the nesting deeper
    // than kMaxDepth; refuse the same here, so that written text reads back.
    if (depth >= JSON::kMaxDepth && (value.isArray() || value.isDictionary()))
        return jsonError(2, "nesting deeper than " + std::to_string(JSON::kMaxDepth));
    switch (value.type()) {
    case Value::Type::Null:
        return json(nullptr);
    case Value::Type::Bool:
        return json(*value.boolValue());
    case Value::Type::Number: {
        // Integer kinds are widened to 64 bits. Signed and unsigned stay separate, so values above
        // INT64_MAX are written exactly.
        switch (*value.numberKind()) {
        case Value::NumberKind::Int32:
        case Value::NumberKind::Int64:
            return json(*value.int64Value());
        case Value::NumberKind::UInt32:
        case Value::NumberKind::UInt64:
            return json(*value.uint64Value());
        case Value::NumberKind::Float:
        case Value::NumberKind::Double:
            break;
        }
        const double real = *value.doubleValue();
        // JSON has no token for infinity or NaN, so such numbers are refused with code 3.
        if (!std::isfinite(real)) return jsonError(3, "JSON cannot hold an infinite or NaN number");
        if (value.numberKind() == Value::NumberKind::Float)
            return json(shortestDouble(*value.floatValue()));
        return json(real);
    }
    case Value::Type::String:
        return json(*value.string());
    case Value::Type::Array: {
        json result = json::array();
        for (const Value& element : *value.array()) {
            auto converted = convert(element, depth + 1);
            if (!converted) return converted.error();
            result.push_back(std::move(*converted));
        }
        return result;
    }
    case Value::Type::Dictionary: {
        json result = json::object();
        for (const auto& [key, element] : *value.dictionary()) {
            auto converted = convert(element, depth + 1);
            if (!converted) return converted.error();
            // ordered_json keeps keys in insertion order, so the output follows the dictionary's
            // own iteration order.
            result[key] = std::move(*converted);
        }
        return result;
    }
    default:
        break;
    }
    // Any Value type not handled above has no JSON form and is refused with code 3.
    return jsonError(3, std::string("JSON cannot hold a ") + typeName(value.type()));
}

} // namespace

Expected<Value> JSON::parse(std::string_view text) { return parse(text, ParseLimits{}); }

Expected<Value> JSON::parse(std::string_view text, const ParseLimits& limits) {
    ValueBuilder builder(limits);
    bool ok = false;
    try {
        // sax_parse drives the builder's handlers. Some parser failures arrive as exceptions
        // rather than through parse_error; both kinds end as code 1.
        ok = nlohmann::ordered_json::sax_parse(text, &builder);
    } catch (const nlohmann::json::exception& ex) {
        return jsonError(1, parserMessage(ex));
    }
    // A false result and a recorded failure both fail. The builder's reason is preferred over the
    // generic text.
    if (!ok || builder.failure()) return jsonError(1, builder.failure().value_or("malformed JSON"));
    return builder.takeResult();
}

Expected<nlohmann::ordered_json> JSON::toJSON(const Value& value) { return convert(value, 0); }

Expected<Value> JSON::fromJSON(const nlohmann::ordered_json& json) {
    ValueBuilder builder;
    bool ok = false;
    try {
        // Goes through text, so the same builder with default limits checks and converts the tree.
        // Here the library's full message, tag included, is kept on failure.
        ok = nlohmann::ordered_json::sax_parse(json.dump(), &builder);
    } catch (const nlohmann::json::exception& ex) {
        return jsonError(1, ex.what());
    }
    if (!ok || builder.failure()) return jsonError(1, builder.failure().value_or("malformed JSON"));
    return builder.takeResult();
}

Expected<std::string> JSON::write(const Value& value, bool pretty) {
    auto json = toJSON(value);
    if (!json) return json.error();
    try {
        // An indent of 2 pretty-prints with two spaces; -1 writes everything on one line.
        return json->dump(pretty ? 2 : -1);
    } catch (const nlohmann::json::exception& ex) {
        // Strings that are not valid UTF-8.
        return jsonError(4, ex.what());
    }
}

} // namespace sys
