/*
 * Caches shadow textures under a key made of every numeric value of a shape, and holds them
 * weakly, so an entry outlives its texture only until prune. find gives nullptr for a shape that
 * cannot be keyed, for an unknown key or for a texture no shadow owns any more, and keep
 * overwrites whatever a key held.
 */
#include "platform/ui/SharedShadows.h"

#include <algorithm>
#include <cmath>

namespace ui {

std::optional<SharedShadows::Key> SharedShadows::keyOf(const Shape& shape) {
    const Key key{shape.bounds.minX(),   shape.bounds.minY(), shape.bounds.width(),
                  shape.bounds.height(), shape.radius,        shape.corner,
                  shape.scale,           shape.colour.red,    shape.colour.green,
                  shape.colour.blue,     shape.colour.alpha};
    // The map orders keys by comparing doubles, and a NaN compares false with everything, which
    // would break that ordering, so such shapes get no key.
    if (!std::all_of(key.begin(), key.end(), [](double v) { return std::isfinite(v); }))
        return std::nullopt;
    return key;
}

SharedShadows::Texture SharedShadows::find(const Shape& shape) const {
    const auto key = keyOf(shape);
    if (!key) return nullptr;
    const auto found = textures_.find(*key);
    // lock yields nullptr once the last owner has let go; the expired entry stays in the map until
    // prune removes it.
    return found == textures_.end() ? nullptr : found->second.lock();
}

void SharedShadows::keep(const Shape& shape, const Texture& texture) {
    if (auto key = keyOf(shape)) textures_[*key] = texture;
}

void SharedShadows::prune() {
    std::erase_if(textures_, [](const auto& entry) { return entry.second.expired(); });
}

} // namespace ui
