#include "platform/ui/SharedShadows.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace ui {
namespace {

using Shape = SharedShadows::Shape;

TEST(SharedShadowsTest, OnlyShadowsMadeAlikeShareAPicture) {
    SharedShadows shared;
    const Shape tile{{0, 0, 307, 307}, 3, 0, 2, {0, 0, 0, 1}};
    // Names of 0 own nothing, so no GL context is needed.
    auto picture = std::make_shared<gles::TextureName>();
    shared.keep(tile, picture);
    EXPECT_EQ(shared.find(tile), picture);

    Shape other = tile;
    const std::function<void(Shape&)> changes[] = {
        [](Shape& s) { s.bounds.size.width = 306; },
        [](Shape& s) { s.bounds.origin.y = 0.5; },
        [](Shape& s) { s.radius = 4; },
        [](Shape& s) { s.corner = 8; },
        [](Shape& s) { s.scale = 1; },
        [](Shape& s) { s.colour.alpha = 0.5; },
        [](Shape& s) { s.colour.red = 1; },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        other = tile;
        changes[i](other);
        EXPECT_EQ(shared.find(other), nullptr) << i;
    }

    // A shape that is not finite is never shared.
    Shape broken = tile;
    broken.radius = std::numeric_limits<double>::quiet_NaN();
    shared.keep(broken, picture);
    EXPECT_EQ(shared.find(broken), nullptr);

    // Once no shadow uses it, the picture is gone and forgotten.
    picture.reset();
    EXPECT_EQ(shared.find(tile), nullptr);
    EXPECT_EQ(shared.size(), 1u);
    shared.prune();
    EXPECT_EQ(shared.size(), 0u);
}

} // namespace
} // namespace ui
