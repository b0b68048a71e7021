/*
 * Serialises an element tree recursively into one string, each tag on its own line. Attributes
 * come in insertion order with escaped values, followed by either the value as CDATA or the
 * children; an element with neither is self-closed.
 */
#include "legacy/WDXMLElement.h"

#include <algorithm>
#include <charconv>

namespace {

// Values are written inside double quotes, so escaping &, < and " is what keeps them inside the
// attribute.
std::string escapedAttribute(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// "]]>" would end the section early: each one is split between two sections.
std::string cdata(const std::string& value) {
    std::string out = "<![CDATA[";
    size_t from = 0;
    // Each "]]>" is cut after its "]]": "a]]>b" becomes <![CDATA[a]]]]><![CDATA[>b]]>.
    for (size_t at = value.find("]]>"); at != std::string::npos; at = value.find("]]>", from)) {
        out.append(value, from, at + 2 - from);
        out += "]]><![CDATA[";
        from = at + 2;
    }
    out.append(value, from, std::string::npos);
    out += "]]>";
    return out;
}

} // namespace

WDXMLElement::WDXMLElement(std::string name) : name_(std::move(name)) {}

std::shared_ptr<WDXMLElement> WDXMLElement::elementWithName(std::string name) {
    return std::make_shared<WDXMLElement>(std::move(name));
}

void WDXMLElement::setAttribute(const std::string& name, std::optional<std::string> value) {
    // The lookup is linear by name; an existing attribute keeps its position when its value
    // changes.
    auto found = std::find_if(attributes_.begin(), attributes_.end(),
                              [&](const auto& entry) { return entry.first == name; });
    if (!value) {
        if (found != attributes_.end()) attributes_.erase(found);
        return;
    }
    if (found != attributes_.end())
        found->second = std::move(*value);
    else
        attributes_.emplace_back(name, std::move(*value));
}

std::string WDXMLElement::formatFloat(float value) {
    char buffer[64];
    // As printf's "%g" in the C locale: six significant digits.
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, double(value), std::chars_format::general, 6);
    // On a conversion error the text is "0". 1234567.0f gives "1.23457e+06", and 0.1f, widened to
    // 0.100000001..., gives "0.1".
    if (error != std::errc()) return "0";
    return std::string(buffer, end);
}

void WDXMLElement::setAttributeFloatValue(const std::string& name, float value) {
    setAttribute(name, formatFloat(value));
}

void WDXMLElement::addChild(std::shared_ptr<WDXMLElement> child) {
    if (child) children_.push_back(std::move(child));
}

void WDXMLElement::write(std::string& out) const {
    // An empty value still counts as content and writes an empty CDATA section; a set value hides
    // any children.
    const bool content = value_.has_value() || !children_.empty();
    out += "<" + name_;
    for (const auto& [attribute, text] : attributes_)
        out += " " + attribute + "=\"" + escapedAttribute(text) + "\"";
    out += content ? ">\n" : "/>\n";
    if (!content) return;
    // The CDATA is followed directly by the closing tag, with no newline between them.
    if (value_)
        out += cdata(*value_);
    else
        for (const auto& child : children_)
            child->write(out);
    out += "</" + name_ + ">\n";
}

std::string WDXMLElement::XMLValue() const {
    std::string out;
    write(out);
    return out;
}
