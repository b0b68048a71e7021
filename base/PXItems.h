#pragma once

// An ordered list of key-object pairs, looked up by key.

#include "base/PXItem.h"

#include "platform/sys/Object.h"
#include "platform/sys/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PXItems : public sys::Object {
public:
    PXItems() = default;
    // Objects and keys in turn: object, key, object, key, …; an object left
    // without a key at the end becomes an item with no key.
    explicit PXItems(const std::vector<sys::Value>& objectsAndKeys);

    [[nodiscard]] std::string className() const override { return "PXItems"; }

    [[nodiscard]] const std::vector<std::shared_ptr<PXItem>>& items() const { return items_; }
    // The object of the first item with the key; nothing when none has it.
    [[nodiscard]] std::optional<sys::Value> objectForKey(std::string_view key) const;

private:
    std::vector<std::shared_ptr<PXItem>> items_;
};
