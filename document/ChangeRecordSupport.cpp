/*
 * Provides the helpers that change records share. Most take an area flag that switches between the
 * painting's layer list with its undo manager and its area list with the area undo manager, so one
 * record can serve both. The helpers find, insert and activate targets, name the open undo step,
 * build localised names, count fade steps and compute the eased display transform of an animated
 * transform. They also map whole-layer operation codes to words and undo action keys.
 */
#include "document/ChangeRecordSupport.h"

#include "base/GeometryUtilities.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "platform/sys/Localized.h"
#include "platform/sys/Paths.h"
#include "platform/sys/UndoManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace changes {

// The area flag picks which lookup is used. A UUID present only in the other list gives no match.
std::shared_ptr<WDLayer> target(const WDPainting& painting, const std::string& uuid, bool area) {
    return area ? painting.areaWithUUID(uuid) : painting.layerWithUUID(uuid);
}

uint64_t targetCount(const WDPainting& painting, bool area) {
    return area ? painting.areas().size() : painting.layers().size();
}

// The index is found by pointer identity in the chosen list. Areas are activated by an int32_t
// index and layers by a uint64_t index.
void activateTarget(WDPainting& painting, const std::shared_ptr<WDLayer>& target, bool area) {
    if (!target) return;
    const auto& list = area ? painting.areas() : painting.layers();
    const auto found = std::find(list.begin(), list.end(), target);
    if (found == list.end()) return;
    const auto index = uint64_t(found - list.begin());
    if (area)
        painting.activateAreaAtIndex(int32_t(index));
    else
        painting.activateLayerAtIndex(index);
}

sys::UndoManager* undoManagerFor(const WDPainting& painting, bool area) {
    return area ? painting.areaUndoManager() : painting.undoManager();
}

void nameUndoStep(sys::UndoManager* manager, const std::string& name) {
    // A grouping level of 0 means no undo group is open, so the name is skipped rather than set on
    // the last finished step.
    if (!manager || manager->groupingLevel() == 0) return;
    manager->setActionName(name);
}

std::string localizedName(std::string_view key) { return sys::localized(key); }

// For example, opacity 0.456 becomes 45.6, rounds to 46, and fills "Layer Opacity: %d%%" as "Layer
// Opacity: 46%".
std::string layerOpacityName(float opacity) {
    // The format comes from a table: fill its "%d" and "%%" by hand instead
    // of handing it to printf.
    const std::string format = sys::localized("Layer Opacity: %d%%");
    const long percent = std::lround(double(opacity) * 100.0);
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        // A '%' that is the last character, or is followed by anything other than 'd' or '%', is
        // copied as it stands.
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == 'd') {
                out += std::to_string(percent);
                ++i;
                continue;
            }
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

// Uses one step per 0.03 of change, regardless of sign. For example, 0.5 gives 16, since 0.5 /
// 0.03 ≈ 16.7 is truncated.
int32_t fadeSteps(float amount) {
    const float steps = std::fabs(amount) / 0.03f;
    // NaN, infinity and counts too large for int32_t give 0 steps.
    if (!std::isfinite(steps) || steps >= 2147483647.0f) return 0;
    return int32_t(steps);
}

// Checks the capacity before inserting. The index is clamped to the list size, so index 99 with 3
// layers inserts at 3, the end. The new target is then made active.
bool insertTarget(WDPainting& painting, const std::shared_ptr<WDLayer>& layer, uint64_t index,
                  bool area) {
    if (!layer) return false;
    if (area ? !painting.canAddArea() : !painting.canAddLayer()) return false;
    const uint64_t at = std::min(index, targetCount(painting, area));
    if (area) {
        painting.insertArea(layer, at);
        painting.activateAreaAtIndex(int32_t(at));
    } else {
        painting.insertLayer(layer, at);
        painting.activateLayerAtIndex(at);
    }
    return true;
}

std::shared_ptr<WDLayer> insertNewTarget(WDPainting& painting, const std::string& uuid,
                                         uint64_t index, bool area) {
    // Refuses a UUID that cannot be a plain file name or that is already used in that list, so no
    // duplicate target is created.
    if (!sys::Paths::isPlainFileName(uuid) || target(painting, uuid, area)) return nullptr;
    auto layer = WDLayer::createWithUUID(uuid);
    layer->setArea(area);
    // The area flag and the painting link are set before insertion. If the list is full, the new
    // layer is dropped and nullptr is returned.
    layer->setPainting(std::static_pointer_cast<WDPainting>(painting.shared_from_this()));
    return insertTarget(painting, layer, index, area) ? layer : nullptr;
}

// Splits T into its rotation angle, taken from (a, b), the length of (a, b) as a uniform scale,
// and the shift of the centre that T causes. Each is scaled by the eased fraction m. At m = 0 the
// result is the identity; at m = 1 it rotates and scales by the full amounts about the centre and
// applies the full shift. For example, T = scale 2 with centre (100, 100) gives length 2 and a
// shift of (100, 100). At m = 0.5 that becomes a factor of 1.5 and a shift of (50, 50).
gfx::AffineTransform animatedTransform(const gfx::AffineTransform& t, gfx::Point centre,
                                       float eased) {
    const double m = eased;
    const double angle = std::atan2(t.b, t.a);
    double length = std::sqrt(t.a * t.a + t.b * t.b);
    // A NaN a or b would make the length NaN. It becomes 0, so the factor stays finite.
    if (std::isnan(length)) length = 0;
    const double movedX = t.a * centre.x + t.c * centre.y + t.tx - centre.x;
    const double movedY = t.b * centre.x + t.d * centre.y + t.ty - centre.y;
    const double factor = 1 + m * (length - 1);
    // Each step is appended the usual way: the last one acts on the point first.
    return gfx::AffineTransform::identity()
        .translated(centre.x, centre.y)
        .translated(m * movedX, m * movedY)
        .rotated(m * angle)
        .scaled(factor, factor)
        .translated(-centre.x, -centre.y);
}

void applyTransformStep(WDPainting& painting, WDLayer& layer, const gfx::AffineTransform& transform,
                        int32_t step, int32_t of, bool undoable) {
    // A step count of 0 or less is treated as already finished, with an eased fraction of 1.
    const float eased = sineEase(of > 0 ? float(step) / float(of) : 1.0f);
    layer.setClipWhenTransformed(true);
    layer.setTransform(animatedTransform(transform, painting.center(), eased));
    // Only when step equals of is the display transform reset to the identity and T applied to the
    // pixels through transformUndoBits. Earlier steps change only what is shown.
    if (step == of) {
        layer.setTransform(gfx::AffineTransform::identity());
        layer.transformUndoBits(transform, undoable);
    }
}

namespace {
// Both tables are indexed by the same operation code, so code 0 is "merge" with the action "Merge
// Down". They must stay in the same order and have six entries each.
constexpr std::array<const char*, 6> kWords = {"merge",  "clear",           "desaturate",
                                               "invert", "flip horizontal", "flip vertical"};
constexpr std::array<const char*, 6> kActions = {"Merge Down",        "Clear Layer",
                                                 "Desaturate",        "Invert Color",
                                                 "Flip Horizontally", "Flip Vertically"};
} // namespace

std::string operationWord(int32_t operation) {
    // Any code outside 0 to 5 gives "unknown"; operationActionKey gives an empty key instead.
    return operation >= 0 && operation < 6 ? kWords[size_t(operation)] : "unknown";
}

std::string_view operationActionKey(int32_t operation) {
    return operation >= 0 && operation < 6 ? kActions[size_t(operation)] : "";
}

bool isFinite(const gfx::AffineTransform& t) {
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           std::isfinite(t.tx) && std::isfinite(t.ty);
}

// Writes the six matrix values in %g form into a 160-character buffer. snprintf cuts off any
// longer text.
std::string transformText(const gfx::AffineTransform& t) {
    char text[160];
    std::snprintf(text, sizeof text, "[%g, %g, %g, %g, %g, %g]", t.a, t.b, t.c, t.d, t.tx, t.ty);
    return text;
}

} // namespace changes
