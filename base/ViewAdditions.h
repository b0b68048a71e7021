#pragma once

// Operations on views: frame values one at a time, a centre that keeps the
// frame on whole points, and a picture of the view.

#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/ui/View.h"

[[nodiscard]] gfx::Point sharpCenter(const ui::View& view);
// Centres the view so that its frame's origin lands on whole points
// (halves rounded away from zero); the size stays.
void setSharpCenter(ui::View& view, gfx::Point center);

// An opaque picture of the view at the scale (pixels per point); nullptr
// when it cannot be rendered.
[[nodiscard]] gfx::ImagePtr imageForViewWithScale(ui::View& view, float scale);

// The rectangle's origin and width with the present frame height.
void setFramePreservingHeight(ui::View& view, const gfx::Rect& rect);

[[nodiscard]] float boundsWidth(const ui::View& view);
[[nodiscard]] float boundsHeight(const ui::View& view);
void setBoundsWidth(ui::View& view, float width);
void setBoundsHeight(ui::View& view, float height);

// The frame's values.
[[nodiscard]] float x(const ui::View& view);
[[nodiscard]] float y(const ui::View& view);
[[nodiscard]] float width(const ui::View& view);
[[nodiscard]] float height(const ui::View& view);
void setX(ui::View& view, float x);
void setY(ui::View& view, float y);
void setWidth(ui::View& view, float width);
void setHeight(ui::View& view, float height);
