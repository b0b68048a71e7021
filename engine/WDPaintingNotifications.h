/*
 * String constants name the notifications that the painting and its layers post. Each constant's
 * value spells its own identifier. Two inline helpers carry a rectangle through a sys::Value so
 * that it can travel in a notification's user info: boxedRect packs it and unboxedRect unpacks it.
 */
#pragma once

// The names of the notifications the painting and its layers post, and the
// boxing of rectangles into their user info.

#include "platform/gfx/Geometry.h"
#include "platform/sys/Value.h"

#include <string_view>

// The value equals the identifier, so an observer matching the literal name receives the same
// notification as one using the constant.
inline constexpr std::string_view WDStrokeAddedNotification = "WDStrokeAddedNotification";
inline constexpr std::string_view WDShapeStrokeAddedNotification = "WDShapeStrokeAddedNotification";
// Posted (no object) when a painting gesture starts and ends; the document
// skips autosave between them.
inline constexpr std::string_view WDGestureBegan = "WDGestureBegan";
inline constexpr std::string_view WDGestureEnded = "WDGestureEnded";
inline constexpr std::string_view WDLayerAddedNotification = "WDLayerAddedNotification";
inline constexpr std::string_view WDLayerDeletedNotification = "WDLayerDeletedNotification";
inline constexpr std::string_view WDActiveLayerChangedNotification =
    "WDActiveLayerChangedNotification";
inline constexpr std::string_view WDLayersReorderedNotification = "WDLayersReorderedNotification";
inline constexpr std::string_view WDAreaAddedNotification = "WDAreaAddedNotification";
inline constexpr std::string_view WDAreaDeletedNotification = "WDAreaDeletedNotification";
inline constexpr std::string_view WDAreaActiveNotification = "WDAreaActiveNotification";
inline constexpr std::string_view WDAreasReorderedNotification = "WDAreasReorderedNotification";
// The pen path code in WDPainting posts these with user info keys: Active carries "active",
// "index" and "oldIndex"; Added carries "penPath"; Deleted carries "index" and "penPath".
// Reordered is posted with no user info.
inline constexpr std::string_view WDCompoundPathAddedNotification =
    "WDCompoundPathAddedNotification";
inline constexpr std::string_view WDCompoundPathDeletedNotification =
    "WDCompoundPathDeletedNotification";
inline constexpr std::string_view WDCompoundPathActiveNotification =
    "WDCompoundPathActiveNotification";
inline constexpr std::string_view WDCompoundPathReorderedNotification =
    "WDCompoundPathReorderedNotification";

inline constexpr std::string_view WDLayerVisibilityChanged = "WDLayerVisibilityChanged";
inline constexpr std::string_view WDLayerLockedStatusChanged = "WDLayerLockedStatusChanged";
inline constexpr std::string_view WDLayerAlphaLockedStatusChanged =
    "WDLayerAlphaLockedStatusChanged";
inline constexpr std::string_view WDLayerBlendModeChanged = "WDLayerBlendModeChanged";
inline constexpr std::string_view WDLayerOpacityChanged = "WDLayerOpacityChanged";
inline constexpr std::string_view WDLayerTransformChangedNotification =
    "WDLayerTransformChangedNotification";
inline constexpr std::string_view WDLayerContentsChangedNotification =
    "WDLayerContentsChangedNotification";
inline constexpr std::string_view WDLayerThumbnailChangedNotification =
    "WDLayerThumbnailChangedNotification";
inline constexpr std::string_view WDLayerFilterUpdateNotification =
    "WDLayerFilterUpdateNotification";
inline constexpr std::string_view WDColorBalanceChanged = "WDColorBalanceChanged";
inline constexpr std::string_view WDHueSaturationChanged = "WDHueSaturationChanged";

// Copies origin and size field by field into a sys::Rect. unboxedRect reverses the copy, so a
// rectangle round-trips unchanged.
[[nodiscard]] inline sys::Value boxedRect(const gfx::Rect& rect) {
    return sys::Value(
        sys::Rect{{rect.origin.x, rect.origin.y}, {rect.size.width, rect.size.height}});
}

[[nodiscard]] inline gfx::Rect unboxedRect(const sys::Value& value) {
    const auto rect = value.rectValue();
    // A value that holds no rectangle reads as a default, empty gfx::Rect, so a missing entry
    // can't be told apart from a zero rectangle.
    if (!rect) return {};
    return {rect->origin.x, rect->origin.y, rect->size.width, rect->size.height};
}
