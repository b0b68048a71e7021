#pragma once

// A key and an object, one entry of a PXItems list.

#include "platform/sys/Object.h"
#include "platform/sys/Value.h"

#include <cstdint>
#include <optional>
#include <string>

class PXItem : public sys::Object {
public:
    PXItem() = default;
    PXItem(sys::Value object, std::optional<std::string> key)
        : object_(std::move(object)), key_(std::move(key)) {}

    [[nodiscard]] std::string className() const override { return "PXItem"; }

    [[nodiscard]] const sys::Value& object() const { return object_; }
    void setObject(sys::Value object) { object_ = std::move(object); }
    [[nodiscard]] const std::optional<std::string>& key() const { return key_; }
    void setKey(std::optional<std::string> key) { key_ = std::move(key); }
    // The number the key begins with; 0 when it does not begin with one.
    [[nodiscard]] int64_t intKey() const;

private:
    sys::Value object_;
    std::optional<std::string> key_;
};
