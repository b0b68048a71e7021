#pragma once

// Operations on images: fitting, rounding, turning, shrinking, re-encoding,
// alpha tests, and the lookup of images that have a modern variant.

#include "platform/gfx/Context.h"
#include "platform/gfx/Image.h"

#include <string_view>

// Scaled to cover the rectangle and centred on it; nothing is clipped.
void drawToFillRect(gfx::Context& context, const gfx::Image& image, const gfx::Rect& rect);
// The image inside a rounded-rectangle clip, at scale 1; radius 0 gives the
// image itself, a negative radius max(0.08 × the shorter pixel side, 20).
[[nodiscard]] gfx::ImagePtr roundImage(const gfx::ImagePtr& image, double radius);
// Turned clockwise by quarterTurns (0 to 3) × 90 degrees, at scale 1.
[[nodiscard]] gfx::ImagePtr rotatedImage(const gfx::ImagePtr& image, int quarterTurns);
// The image itself when both sides fit; otherwise resized so that the longer
// side is maxDimension (in points).
[[nodiscard]] gfx::ImagePtr downsampleWithMaxDimension(const gfx::ImagePtr& image,
                                                       float maxDimension);
// Encoded as JPEG at the quality (0..1) and decoded again; nullptr when
// either step fails.
[[nodiscard]] gfx::ImagePtr JPEGify(const gfx::Image& image, float quality);
// The image drawn over a size at the scale with its caps kept: only the
// part between the insets stretches, as a stretchable image does.
[[nodiscard]] gfx::ImagePtr stretchedImage(const gfx::Image& image, gfx::Size size,
                                           const gfx::EdgeInsets& caps, double scale);
// Whether the pixel format carries alpha at all.
[[nodiscard]] bool hasAlpha(const gfx::Image& image);
// Whether some pixel is not fully opaque.
[[nodiscard]] bool reallyHasAlpha(const gfx::Image& image);

// The bundle image to use on this system: from system version 7 on the
// modern variant when the bundle has one ("-modern" before the extension:
// "button.png" has "button-modern.png", "button" has "button-modern"),
// else the image of the name itself.
[[nodiscard]] gfx::ImagePtr relevantImageNamed(std::string_view name);
