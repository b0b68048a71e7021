#pragma once

// A small XML tree that writes itself as text: an element with a name,
// attributes in the order they were first set, child elements in order,
// and optionally a text value (which is written instead of the children).
// No reader, no document header, no indentation.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class WDXMLElement {
public:
    explicit WDXMLElement(std::string name);
    static std::shared_ptr<WDXMLElement> elementWithName(std::string name);

    [[nodiscard]] const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] const std::vector<std::pair<std::string, std::string>>& attributes() const {
        return attributes_;
    }
    // Replaces an earlier value in its place; nullopt removes the attribute.
    void setAttribute(const std::string& name, std::optional<std::string> value);
    // The number as "%g" writes it in the C locale.
    void setAttributeFloatValue(const std::string& name, float value);
    [[nodiscard]] const std::vector<std::shared_ptr<WDXMLElement>>& children() const {
        return children_;
    }
    void addChild(std::shared_ptr<WDXMLElement> child);
    void removeAllChildren() { children_.clear(); }
    [[nodiscard]] const std::optional<std::string>& value() const { return value_; }
    void setValue(std::optional<std::string> value) { value_ = std::move(value); }

    // The element and its subtree as text. Attribute values have &, < and
    // " escaped, and a value holding "]]>" is split over two CDATA
    // sections, so the text is always well formed.
    [[nodiscard]] std::string XMLValue() const;
    [[nodiscard]] std::string description() const { return XMLValue(); }

    // "%g" of the number widened to double, whatever the process's locale.
    [[nodiscard]] static std::string formatFloat(float value);

private:
    void write(std::string& out) const;

    std::string name_;
    std::vector<std::pair<std::string, std::string>> attributes_;
    std::vector<std::shared_ptr<WDXMLElement>> children_;
    std::optional<std::string> value_;
};
