#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/gles/UniqueName.h"
#include "platform/ui/Colour.h"

#include <array>
#include <map>
#include <memory>
#include <optional>

namespace ui {

// The compositor's shadow pictures, shared by the views whose shadows are
// made alike (a grid's equal tiles): one blur and one upload for them all.
// A picture lives while a view's shadow uses it.
class SharedShadows {
public:
    using Texture = std::shared_ptr<gles::TextureName>;

    // What a shadow's picture is made from when no path shapes it.
    struct Shape {
        gfx::Rect bounds;
        double radius = 0;
        double corner = 0;
        double scale = 0;
        Colour colour;
    };

    // The picture made for an alike shadow that is still in use, if any.
    [[nodiscard]] Texture find(const Shape& shape) const;
    // Offers the picture made for a shape to later alike shadows.
    void keep(const Shape& shape, const Texture& texture);
    // Forgets the pictures no shadow uses any more.
    void prune();
    [[nodiscard]] size_t size() const { return textures_.size(); }

private:
    using Key = std::array<double, 11>;
    // None for a shape with a value that is not finite: it is not shared.
    static std::optional<Key> keyOf(const Shape& shape);
    std::map<Key, std::weak_ptr<gles::TextureName>> textures_;
};

} // namespace ui
