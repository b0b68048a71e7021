#pragma once

// What the change records share: finding their layer or area, naming the
// undo step, the fade step counts and the animated transform.

#include "platform/gfx/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class WDPainting;
class WDLayer;
namespace sys {
class UndoManager;
}

namespace changes {

// A layer (area NO) or selection area (area YES) of the painting, by UUID.
[[nodiscard]] std::shared_ptr<WDLayer> target(const WDPainting& painting, const std::string& uuid,
                                              bool area);
[[nodiscard]] uint64_t targetCount(const WDPainting& painting, bool area);
// Activates the target by its index in its list; nothing when it is missing.
void activateTarget(WDPainting& painting, const std::shared_ptr<WDLayer>& target, bool area);
// The manager the records of layers (area NO) or areas name their steps on.
[[nodiscard]] sys::UndoManager* undoManagerFor(const WDPainting& painting, bool area);

// Names the open undo step with the localised key. A record that registered
// nothing this turn has no open step, and must never rename an older one.
void nameUndoStep(sys::UndoManager* manager, const std::string& name);
[[nodiscard]] std::string localizedName(std::string_view key);
// The localised "Layer Opacity: %d%%", opacity × 100 rounded half away from zero.
[[nodiscard]] std::string layerOpacityName(float opacity);

// Fade steps: a change of opacity every 0.03, truncated, in single precision.
[[nodiscard]] int32_t fadeSteps(float amount);

// A new empty layer or area with the UUID, of the painting, inserted at the
// smaller of index and the count and activated. nullptr (nothing inserted)
// when the UUID cannot name a file or the list is full.
std::shared_ptr<WDLayer> insertNewTarget(WDPainting& painting, const std::string& uuid,
                                         uint64_t index, bool area);
// Inserts the given layer or area the same way; NO when the list is full.
bool insertTarget(WDPainting& painting, const std::shared_ptr<WDLayer>& layer, uint64_t index,
                  bool area);

// The display transform of step s of n of an animated transform towards T:
// rotation, uniform scale and the move of the painting's centre, eased.
[[nodiscard]] gfx::AffineTransform animatedTransform(const gfx::AffineTransform& transform,
                                                     gfx::Point centre, float eased);
// One step of an animated layer or area transform; the last one transforms
// the pixels for good.
void applyTransformStep(WDPainting& painting, WDLayer& layer, const gfx::AffineTransform& transform,
                        int32_t step, int32_t of, bool undoable);

// Words of the six whole-layer operations, "unknown" for any other value.
[[nodiscard]] std::string operationWord(int32_t operation);
[[nodiscard]] std::string_view operationActionKey(int32_t operation);

[[nodiscard]] bool isFinite(const gfx::AffineTransform& transform);
[[nodiscard]] std::string transformText(const gfx::AffineTransform& transform);

} // namespace changes
