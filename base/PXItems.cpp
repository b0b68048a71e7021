/*
 * Builds a flat list of key-object items from alternating arguments and searches it linearly by
 * key.
 */
#include "base/PXItems.h"

// Arguments [a, "k1", b, "k2", c] make the items (a, k1), (b, k2) and (c, no key).
PXItems::PXItems(const std::vector<sys::Value>& objectsAndKeys) {
    std::shared_ptr<PXItem> current;
    for (const sys::Value& argument : objectsAndKeys) {
        if (!current) {
            current = std::make_shared<PXItem>();
            current->setObject(argument);
            continue;
        }
        // A key that is not text reads as no key.
        current->setKey(argument.stringValue());
        items_.push_back(std::move(current));
        current.reset();
    }
    if (current) items_.push_back(std::move(current));
}

std::optional<sys::Value> PXItems::objectForKey(std::string_view key) const {
    for (const auto& item : items_)
        if (item->key() && *item->key() == key) return item->object();
    return std::nullopt;
}
