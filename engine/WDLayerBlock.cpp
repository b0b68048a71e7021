/*
 * Constructs a block from image bytes and a rectangle, giving it a fresh short UUID.
 */
#include "engine/WDLayerBlock.h"

#include "base/Identifiers.h"

WDLayerBlock::WDLayerBlock(sys::Data imageData, const gfx::Rect& rect)
    : uuid_(shortUUIDString()), imageData_(std::move(imageData)), center_(rect.center()),
      bound_(rect) {}
