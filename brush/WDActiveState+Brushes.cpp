// The active state's brush side: the list and its lookups, the brush each
// mode paints with, the current brush of each tool button, selection,
// editing the list and what of it is kept in the user defaults.

#include "brush/WDActiveState.h"

#include "brush/BrushLibrarySeam.h"
#include "brush/WDActiveStatePaintingSeam.h"
#include "brush/WDBrush.h"
#include "brush/WDStampGenerator.h"
#include "canvas/WDTool.h"
#include "document/WDJSONCoder.h"
#include "engine/WDPaintingActiveState.h"
#include "geometry/PathBrushLookup.h"
#include "platform/sys/Log.h"
#include "platform/sys/UserDefaults.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Keys under which the brush list, the paint and erase brush positions, the last brush type of
// each mode and the current brush of each tool button are kept in the user defaults.
constexpr const char* kBrushesKey = "brushes";
constexpr const char* kPaintBrushIndexKey = "brush";
constexpr const char* kEraseBrushIndexKey = "eraser";
constexpr const char* kCurrentBrushTypeKey = "CurrentBrushType";
constexpr const char* kCurrentEraserTypeKey = "CurrentEraserType";
constexpr const char* kBasedBrushKey = "PXCurrentBasedBrushKey";
constexpr const char* kEraserBrushKey = "PXCurrentEraserBrushKey";
constexpr const char* kSmudgeBrushKey = "PXCurrentSmudgeBrushKey";
constexpr const char* kAssistToolKey = "PXCurrentAssistToolKey";

// Brush types used when nothing matching is stored or chosen: the pencil for the writing button
// and the paint slot, and one type each for the eraser, smudge and ruler buttons and the pattern
// group.
constexpr int32_t kPencilType = 1;
constexpr int32_t kEraserType = 2000;
constexpr int32_t kSmudgeType = 61;
constexpr int32_t kRulerType = 2080;
constexpr int32_t kPatternGroupType = 2082;

bool isOneOf(int32_t type, std::initializer_list<int32_t> types) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

// A brush without a generator counts as subtype 0, so brushesWithSubType(0) also collects such
// brushes.
int32_t generatorSubType(const WDBrush& brush) {
    return brush.generator() ? brush.generator()->subType() : 0;
}

} // namespace

// List and lookups -----------------------------------------------------------------------

void WDActiveState::setBrushes(std::shared_ptr<WDBrushList> brushes) {
    // A null list is replaced by an empty one, so brushes_ is never null and the other methods can
    // dereference it without a check.
    brushes_ = brushes ? std::move(brushes) : std::make_shared<WDBrushList>();
}

uint64_t WDActiveState::brushesCount() const { return brushes_->size(); }

// Any out-of-range position, including every position on an empty list, gives null instead of
// failing.
std::shared_ptr<WDBrush> WDActiveState::brushAtIndex(uint64_t index) const {
    return index < brushes_->size() ? (*brushes_)[index] : nullptr;
}

std::shared_ptr<WDBrush>
WDActiveState::brushWithID(const std::optional<std::string>& identifier) const {
    // The map holds list brushes added by mapBrushes and temporary ones added by
    // addTemporaryBrush; a missing or unknown identifier falls back to the first list brush, which
    // is null only when the list is empty.
    if (identifier) {
        const auto found = brushMap_.find(*identifier);
        if (found != brushMap_.end()) return found->second;
    }
    return brushAtIndex(0);
}

// Matches by pointer identity, not by type or uuid, and takes linear time in the list's length.
std::optional<uint64_t> WDActiveState::indexOf(const WDBrush* brush) const {
    if (!brush) return std::nullopt;
    for (size_t i = 0; i < brushes_->size(); ++i)
        if ((*brushes_)[i].get() == brush) return i;
    return std::nullopt;
}

// Gives kNotFound when there is no active brush or it is not in the list; addBrush relies on that
// value being larger than any valid position.
uint64_t WDActiveState::indexOfActiveBrush() { return indexOf(brush().get()).value_or(kNotFound); }

// Returns the first brush in list order whose type matches; later brushes of the same type are
// never returned.
std::shared_ptr<WDBrush> WDActiveState::brushWithType(int32_t type) const {
    for (const auto& brush : *brushes_)
        if (brush->brushType() == type) return brush;
    return nullptr;
}

// Keeps the first brush of the type in the given slot; a null result is not kept, so the lookup
// runs again on each call until such a brush exists.
std::shared_ptr<WDBrush> WDActiveState::cachedBrush(std::shared_ptr<WDBrush>& cache, int32_t type) {
    if (!cache) cache = brushWithType(type);
    return cache;
}

// Each getter below pairs one cache slot with one fixed brush type.
std::shared_ptr<WDBrush> WDActiveState::eraserBrush() { return cachedBrush(eraserBrush_, 2000); }
std::shared_ptr<WDBrush> WDActiveState::shapeBrush() { return cachedBrush(shapeBrush_, 2060); }
std::shared_ptr<WDBrush> WDActiveState::watercolorBrush() {
    return cachedBrush(watercolorBrush_, 150);
}
std::shared_ptr<WDBrush> WDActiveState::dryBrush() { return cachedBrush(dryBrush_, 151); }
std::shared_ptr<WDBrush> WDActiveState::wetBrush() { return cachedBrush(wetBrush_, 152); }
std::shared_ptr<WDBrush> WDActiveState::gangbiOneBrush() {
    return cachedBrush(gangbiOneBrush_, 140);
}
std::shared_ptr<WDBrush> WDActiveState::gangbiTwoBrush() {
    return cachedBrush(gangbiTwoBrush_, 141);
}
std::shared_ptr<WDBrush> WDActiveState::gangbiAllBrush() {
    return cachedBrush(gangbiAllBrush_, 142);
}
std::shared_ptr<WDBrush> WDActiveState::markerBrush() { return cachedBrush(markerBrush_, 40); }
std::shared_ptr<WDBrush> WDActiveState::markerOneBrush() {
    return cachedBrush(markerOneBrush_, 41);
}
std::shared_ptr<WDBrush> WDActiveState::markerWetBrush() {
    return cachedBrush(markerWetBrush_, 42);
}
std::shared_ptr<WDBrush> WDActiveState::penqiangBrush() { return cachedBrush(penqiangBrush_, 30); }
std::shared_ptr<WDBrush> WDActiveState::penqiangBrushWet() {
    return cachedBrush(penqiangBrushWet_, 31);
}
std::shared_ptr<WDBrush> WDActiveState::penqiangBrushDry() {
    return cachedBrush(penqiangBrushDry_, 32);
}

WDBrushList WDActiveState::brushesWithToolType(int32_t type) const {
    WDBrushList found;
    for (const auto& brush : *brushes_)
        if (brush->toolType() == type) found.push_back(brush);
    return found;
}

WDBrushList WDActiveState::brushesWithSubType(int32_t type) const {
    WDBrushList found;
    for (const auto& brush : *brushes_)
        if (generatorSubType(*brush) == type) found.push_back(brush);
    return found;
}

// The optional tells "not yet built" from "built but empty", so even an empty list is computed
// once and then kept.
const WDBrushList& WDActiveState::cachedToolList(std::optional<WDBrushList>& cache,
                                                 int32_t toolType) {
    if (!cache) cache = brushesWithToolType(toolType);
    return *cache;
}

const WDBrushList& WDActiveState::cachedGroupList(std::optional<WDBrushList>& cache,
                                                  int32_t subType) {
    if (!cache) cache = brushesWithSubType(subType);
    return *cache;
}

// Tool lists are grouped by toolType 0 to 3; the group lists after them are grouped by generator
// subtype.
const WDBrushList& WDActiveState::brushesTools() { return cachedToolList(brushesTools_, 0); }
const WDBrushList& WDActiveState::eraserTools() { return cachedToolList(eraserTools_, 1); }
const WDBrushList& WDActiveState::smudgeTools() { return cachedToolList(smudgeTools_, 2); }
const WDBrushList& WDActiveState::rulerTools() { return cachedToolList(rulerTools_, 3); }
const WDBrushList& WDActiveState::writingBrushes() { return cachedGroupList(writingBrushes_, 2); }
const WDBrushList& WDActiveState::watercolorBrushes() {
    return cachedGroupList(watercolorBrushes_, 1);
}
const WDBrushList& WDActiveState::airBrushes() { return cachedGroupList(airBrushes_, 3); }
const WDBrushList& WDActiveState::patternBrushes() { return cachedGroupList(patternBrushes_, 4); }

const WDBrushList& WDActiveState::maskBrushes() {
    // Emptiness is the "not built" marker here, so when no mosaic-pattern brush exists the list is
    // scanned again on every call.
    if (maskBrushes_.empty())
        for (const auto& brush : *brushes_)
            if (brush->generator() && brush->generator()->isMasaicPattern())
                maskBrushes_.push_back(brush);
    return maskBrushes_;
}

bool WDActiveState::isWetBrush(const WDBrush& brush) {
    // Membership in a fixed set of brush types, independent of the brush's generator.
    return isOneOf(brush.brushType(), {140, 141, 142, 150, 151, 152, 41, 42, 31});
}

// Maps a group member to the brush standing for its group: type 151 gives watercolorBrush() (type
// 150), 41 gives markerBrush() (type 40), a brush of subType 4 gives the first brush of type 2082,
// and any other brush comes back unchanged.
std::shared_ptr<WDBrush> WDActiveState::groupBrush(const std::shared_ptr<WDBrush>& brush) {
    if (!brush) return nullptr;
    const int32_t type = brush->brushType();
    if (isOneOf(type, {140, 141})) return gangbiAllBrush();
    if (isOneOf(type, {151, 152})) return watercolorBrush();
    if (isOneOf(type, {42, 41})) return markerBrush();
    if (brush->subType() == 4) return brushWithType(kPatternGroupType);
    return brush;
}

// Current brushes ------------------------------------------------------------------------

std::shared_ptr<WDBrush> WDActiveState::brush() {
    // Each mode has its own slot; when the current mode's slot is empty it takes and keeps the
    // other mode's brush and posts a change, and the result is null only when both slots are
    // empty.
    const bool erasing = eraseMode();
    std::shared_ptr<WDBrush>& mine = erasing ? eraseBrush_ : paintBrush_;
    if (!mine) {
        const std::shared_ptr<WDBrush>& other = erasing ? paintBrush_ : eraseBrush_;
        if (!other) return nullptr;
        mine = other;
        post(WDActiveBrushDidChange);
    }
    return mine;
}

void WDActiveState::stopObservingBrush(const std::shared_ptr<WDBrush>& brush) {
    // Also drops entries whose brush has been freed; the stored address lets a live brush be
    // matched by address.
    std::erase_if(brushObservations_, [&](const BrushObservation& entry) {
        return entry.brush.expired() || entry.address == brush.get();
    });
}

// Adds one observation for each of the two generator notifications sent by the brush; each is
// forwarded as WDActiveBrushDidChange, so listeners of the active brush also hear generator edits.
void WDActiveState::observeBrush(const std::shared_ptr<WDBrush>& brush) {
    auto& center = sys::NotificationCenter::defaultCenter();
    for (const char* name : {WDBrushGeneratorChanged, WDBrushGeneratorReplaced})
        brushObservations_.push_back(
            {brush, brush.get(), center.observe(name, brush.get(), [](const sys::Notification&) {
                 sys::NotificationCenter::defaultCenter().post(WDActiveBrushDidChange, nullptr);
             })});
}

void WDActiveState::makeBrushCurrent(const std::shared_ptr<WDBrush>& brush, bool setCurBrush,
                                     bool recordIndex) {
    // The old current brush is unobserved before its slot is overwritten below; calling brush()
    // here may itself fill an empty slot from the other mode and post a change.
    stopObservingBrush(this->brush());
    if (setCurBrush) curBrush_ = brush;
    // The pen and area tools stay active: choosing a brush while drawing a
    // path or an area must not end that work.
    if (!isToolPen() && !isToolArea()) setActiveTool(toolForBrush(brush));
    // Erase mode is read after the tool switch, so the slot written is the one for the mode that
    // switch leaves.
    const bool erasing = eraseMode();
    (erasing ? eraseBrush_ : paintBrush_) = brush;
    // Only selection by position passes recordIndex, which stores this mode's brush type and the
    // brush in use.
    if (recordIndex) rememberBrushType();
    observeBrush(brush);
    post(WDActiveBrushDidChange);
}

void WDActiveState::selectBrush(const std::shared_ptr<WDBrush>& brush) {
    // A null brush, or the brush that is already curBrush_, is ignored without any notification.
    if (!brush || brush == curBrush_) return;
    // A mosaic-pattern brush is also kept as the current mask brush.
    if (brush->generator() && brush->generator()->isMasaicPattern()) currentMaskBrush_ = brush;
    makeBrushCurrent(brush, true, false);
}

void WDActiveState::selectBrushWithType(int32_t type) {
    // Falls back to the first brush when no brush has the type and logs only when the list is
    // empty; this path leaves curBrush_ and the stored type unchanged.
    std::shared_ptr<WDBrush> brush = brushWithType(type);
    if (!brush) brush = brushAtIndex(0);
    if (!brush) {
        sys::logf("error: no brush to select: the brush list is empty");
        return;
    }
    makeBrushCurrent(brush, false, false);
}

void WDActiveState::selectBrushAtIndex(uint64_t index) {
    const std::shared_ptr<WDBrush> brush = brushAtIndex(index);
    if (!brush) {
        sys::logf("error: no brush at position %llu of %zu to select",
                  static_cast<unsigned long long>(index), brushes_->size());
        return;
    }
    // Passes recordIndex, so the chosen brush type is written to the user defaults; curBrush_
    // keeps its value.
    makeBrushCurrent(brush, false, true);
}

// Writes the current mode's brush type under the paint or eraser key, e.g. erasing with a
// type-2000 brush stores 2000 under CurrentEraserType, then records it as the brush in use and
// flushes; nothing is written when the slot is empty.
void WDActiveState::rememberBrushType() {
    const bool erasing = eraseMode();
    const std::shared_ptr<WDBrush>& current = erasing ? eraseBrush_ : paintBrush_;
    if (!current) return;
    auto& defaults = sys::UserDefaults::standard();
    defaults.setInteger(current->brushType(),
                        erasing ? kCurrentEraserTypeKey : kCurrentBrushTypeKey);
    rememberBrushInUse(*current);
    defaults.synchronize();
}

void WDActiveState::activateBrushTool() {
    // Does nothing while curBrush_ is null.
    if (curBrush_) setActiveTool(toolForBrush(curBrush_));
}

std::shared_ptr<WDBrush> WDActiveState::currentBasedBrush() const {
    // An unset button slot falls back to the first brush of its default type, and to null when the
    // list has none; the same holds for the three getters below.
    return currentBasedBrush_ ? currentBasedBrush_ : brushWithType(kPencilType);
}

std::shared_ptr<WDBrush> WDActiveState::currentEraserBrush() const {
    return currentEraserBrush_ ? currentEraserBrush_ : brushWithType(kEraserType);
}

std::shared_ptr<WDBrush> WDActiveState::currentSmudgeBrush() const {
    return currentSmudgeBrush_ ? currentSmudgeBrush_ : brushWithType(kSmudgeType);
}

std::shared_ptr<WDBrush> WDActiveState::currentAssistTool() const {
    return currentAssistTool_ ? currentAssistTool_ : brushWithType(kRulerType);
}

void WDActiveState::setCurrentToolBrush(std::shared_ptr<WDBrush>& slot,
                                        const std::shared_ptr<WDBrush>& brush, const char* key) {
    // Shared by the four button setters: the same brush again does nothing, the old brush is
    // deselected, and clearing the slot writes nothing, so the stored entry under the key stays.
    if (slot == brush) return;
    if (slot) slot->setSelected(false);
    slot = brush;
    if (!brush) return;
    brush->setSelected(true);
    auto& defaults = sys::UserDefaults::standard();
    // The whole brush dictionary is stored, while storedToolBrush reads back only its brushType.
    defaults.setDictionary(brush->dictionary(), key);
    defaults.synchronize();
}

void WDActiveState::setCurrentBasedBrush(const std::shared_ptr<WDBrush>& brush) {
    setCurrentToolBrush(currentBasedBrush_, brush, kBasedBrushKey);
}

void WDActiveState::setCurrentEraserBrush(const std::shared_ptr<WDBrush>& brush) {
    setCurrentToolBrush(currentEraserBrush_, brush, kEraserBrushKey);
}

void WDActiveState::setCurrentSmudgeBrush(const std::shared_ptr<WDBrush>& brush) {
    setCurrentToolBrush(currentSmudgeBrush_, brush, kSmudgeBrushKey);
}

void WDActiveState::setCurrentAssistTool(const std::shared_ptr<WDBrush>& brush) {
    setCurrentToolBrush(currentAssistTool_, brush, kAssistToolKey);
}

// Editing the list -----------------------------------------------------------------------

bool WDActiveState::canDeleteBrush() const { return brushes_->size() > 1; }

void WDActiveState::deleteActiveBrush() {
    // At least two brushes are needed so that one is left to select after the deletion.
    if (!canDeleteBrush()) return;
    const std::shared_ptr<WDBrush> doomed = brush();
    const std::optional<uint64_t> index = indexOf(doomed.get());
    if (!index) {
        sys::logf("error: the active brush is not in the brush list; nothing was deleted");
        return;
    }
    // Removes every occurrence of the pointer, not only the one at the found position.
    std::erase(*brushes_, doomed);
    // When both modes shared the deleted brush, only the current mode's slot is replaced by the
    // selection below, so the other mode's slot is cleared and will borrow on its next use.
    if (paintBrush_ == eraseBrush_) (eraseMode() ? paintBrush_ : eraseBrush_).reset();
    post(WDBrushDeletedNotification, {{"index", *index}});
    // The brush now at the deleted position is selected, or the last one: deleting position 4 of
    // five brushes leaves four and selects min(4, 3) = 3.
    selectBrushAtIndex(std::min<uint64_t>(*index, brushes_->size() - 1));
}

void WDActiveState::addBrush(const std::shared_ptr<WDBrush>& brush) {
    if (!brush) return;
    uint64_t index = indexOfActiveBrush();
    // Inserting at the active brush needs it in the list; otherwise the new
    // brush goes at the end.
    if (index > brushes_->size()) index = brushes_->size();
    // The new brush takes the active brush's position, moving that brush one place later, and is
    // then selected there.
    brushes_->insert(brushes_->begin() + static_cast<std::ptrdiff_t>(index), brush);
    post(WDBrushAddedNotification, {{"brush", sys::Value(brush)}, {"index", index}});
    selectBrushAtIndex(index);
}

void WDActiveState::moveBrushAtIndex(uint64_t from, uint64_t to) {
    const std::shared_ptr<WDBrush> moved = brushAtIndex(from);
    if (!moved) {
        sys::logf("error: no brush at position %llu of %zu to move",
                  static_cast<unsigned long long>(from), brushes_->size());
        return;
    }
    // After removal the list is one shorter, so a target equal to the new size means last: moving
    // from 0 to 4 in a five-brush list puts the brush at the end; no notification is posted and
    // the selection is unchanged.
    std::erase(*brushes_, moved);
    if (to > brushes_->size()) {
        sys::logf("error: cannot move a brush to position %llu of %zu; it goes last",
                  static_cast<unsigned long long>(to), brushes_->size());
        to = brushes_->size();
    }
    brushes_->insert(brushes_->begin() + static_cast<std::ptrdiff_t>(to), moved);
}

void WDActiveState::addTemporaryBrush(const std::shared_ptr<WDBrush>& brush) {
    // Temporary brushes can only be found by uuid through brushWithID; they are not put in the
    // list, counted or saved.
    if (brush) brushMap_[brush->uuid()] = brush;
}

// Canonical generators -------------------------------------------------------------------

const std::vector<std::string>& WDActiveState::stampClasses() {
    // Order matters: indexForGeneratorClass returns positions in this list.
    static const std::vector<std::string> classes = {"PXWritingPii", "PXMaobi", "PXShuixing",
                                                     "PXPengqiang", "PXEraser"};
    return classes;
}

uint64_t WDActiveState::indexForGeneratorClass(std::string_view className) {
    const auto& classes = stampClasses();
    const auto found = std::find(classes.begin(), classes.end(), className);
    // Gives kNotFound for a name that is not in the list.
    return found == classes.end() ? kNotFound : static_cast<uint64_t>(found - classes.begin());
}

void WDActiveState::setCanonicalGenerator(const std::shared_ptr<WDStampGenerator>& generator) {
    if (!generator) return;
    // Called to build the list when it is still empty; on an empty list the loop below would match
    // no class and log an error.
    canonicalGenerators();
    for (auto& canonical : canonicalGenerators_) {
        if (canonical->className() != generator->className()) continue;
        // An equal generator is left in place; a different one is replaced by the result of
        // copy().
        if (!canonical->isEqual(*generator))
            canonical = std::static_pointer_cast<WDStampGenerator>(generator->copy());
        return;
    }
    sys::logf("error: %s is not one of the canonical generator classes",
              generator->className().c_str());
}

// Persistence ----------------------------------------------------------------------------

void WDActiveState::saveBrushes() {
    auto& defaults = sys::UserDefaults::standard();
    // Each brush is encoded through the JSON coder into one data value under the brushes key.
    sys::Array array;
    array.reserve(brushes_->size());
    for (const auto& brush : *brushes_)
        array.push_back(sys::Value(brush));
    WDJSONCoder coder;
    coder.encodeArray(&array, std::nullopt);
    defaults.setData(coder.jsonData(), kBrushesKey);
    // The uuid map is refreshed from the list; entries of brushes no longer in the list stay.
    mapBrushes();
    // A null or unlisted brush is stored as kNotFound.
    const auto storedIndex = [&](const std::shared_ptr<WDBrush>& brush) {
        return static_cast<int64_t>(indexOf(brush.get()).value_or(kNotFound));
    };
    defaults.setInteger64(storedIndex(paintBrush_), kPaintBrushIndexKey);
    defaults.setInteger64(storedIndex(eraseBrush_), kEraseBrushIndexKey);
    defaults.synchronize();
}

void WDActiveState::mapBrushes() {
    // Adds or overwrites by uuid, so of two brushes with the same uuid the later one in the list
    // wins.
    for (const auto& brush : *brushes_)
        brushMap_[brush->uuid()] = brush;
}

void WDActiveState::configureBrushes() {
    // The catalogue's list is adopted and saved first; the paint and erase brushes are then picked
    // by the positions read from the defaults.
    initializeBrushesInCenter();
    mapBrushes();
    auto& defaults = sys::UserDefaults::standard();
    // Stored indices are read as 32-bit numbers, so the not-found marker
    // reads as negative; anything out of range means the first brush.
    const auto storedIndex = [&](const char* key) -> uint64_t {
        const int32_t index = defaults.integerForKey(key);
        // For example a stored 7 with five brushes gives position 0.
        return index < 0 || static_cast<uint64_t>(index) >= brushes_->size() ? 0 : index;
    };
    paintBrush_ = brushAtIndex(storedIndex(kPaintBrushIndexKey));
    eraseBrush_ = brushAtIndex(storedIndex(kEraseBrushIndexKey));
}

void WDActiveState::restorePaintAndEraseBrushes() {
    auto& defaults = sys::UserDefaults::standard();
    // A missing or unknown stored type falls through to the pencil, whose type is written back,
    // then to the first brush; curBrush_ follows the paint brush.
    paintBrush_ = brushWithType(defaults.integerForKey(kCurrentBrushTypeKey));
    if (!paintBrush_) {
        defaults.setInteger(kPencilType, kCurrentBrushTypeKey);
        paintBrush_ = brushWithType(kPencilType);
    }
    if (!paintBrush_) {
        paintBrush_ = brushAtIndex(0);
        if (paintBrush_) defaults.setInteger(paintBrush_->brushType(), kCurrentBrushTypeKey);
    }
    curBrush_ = paintBrush_;

    const int32_t eraserType = defaults.integerForKey(kCurrentEraserTypeKey);
    // A stored eraser type below zero or not less than the list's size is overwritten with the
    // eraser type; either way the erase slot takes the first brush of the eraser type.
    if (eraserType < 0 || static_cast<uint64_t>(eraserType) >= brushes_->size())
        defaults.setInteger(kEraserType, kCurrentEraserTypeKey);
    eraseBrush_ = brushWithType(kEraserType);
}

std::shared_ptr<WDBrush> WDActiveState::storedToolBrush(const char* key,
                                                        const WDBrushList& candidates) {
    // Only a dictionary with a numeric brushType counts, and the match is sought among the
    // candidates only, so a brush of that type outside them gives null.
    const sys::Value stored = sys::UserDefaults::standard().objectForKey(key);
    const sys::Dictionary* dictionary = stored.dictionary();
    const std::optional<int32_t> type =
        dictionary ? dictionary->get("brushType").int32Value() : std::nullopt;
    if (!type) return nullptr;
    for (const auto& brush : candidates)
        if (brush->brushType() == *type) return brush;
    return nullptr;
}

void WDActiveState::restoreToolBrushes() {
    auto& defaults = sys::UserDefaults::standard();
    // The writing brush the person chose last comes back; the pencil starts
    // a first launch (or stands in for a brush the list no longer has).
    const std::shared_ptr<WDBrush> pencil = brushWithType(kPencilType);
    // The stored brush must be a brush tool; otherwise the pencil is used when its subType is 2,
    // then the first writing brush, and with none of these the slot keeps its value.
    if (const auto stored = storedToolBrush(kBasedBrushKey, brushesTools()))
        setCurrentBasedBrush(stored);
    else if (pencil && pencil->subType() == 2)
        setCurrentBasedBrush(pencil);
    else if (!writingBrushes().empty())
        setCurrentBasedBrush(writingBrushes().front());

    const auto restore = [&](const char* key, const WDBrushList& candidates,
                             void (WDActiveState::*set)(const std::shared_ptr<WDBrush>&)) {
        const sys::Value stored = defaults.objectForKey(key);
        // Nothing stored gives the first candidate, and nothing at all when there are no
        // candidates.
        if (stored.isNull()) {
            if (!candidates.empty()) (this->*set)(candidates.front());
            return;
        }
        // A stored brush the list no longer has leaves the slot to the
        // getter's fallback.
        if (const auto brush = storedToolBrush(key, candidates)) (this->*set)(brush);
    };
    restore(kEraserBrushKey, eraserTools(), &WDActiveState::setCurrentEraserBrush);
    restore(kSmudgeBrushKey, smudgeTools(), &WDActiveState::setCurrentSmudgeBrush);
    restore(kAssistToolKey, rulerTools(), &WDActiveState::setCurrentAssistTool);
}

void WDActiveState::saveStatus() {
    auto& defaults = sys::UserDefaults::standard();
    for (const auto& brush : *brushes_) {
        const auto& generator = brush->generator();
        // Generators without a status key are skipped; each other one writes its use number under
        // its own key.
        if (generator && generator->statusKey())
            defaults.setInteger64(generator->useNumber(), *generator->statusKey());
    }
    defaults.synchronize();
}

// Every stroke path finds its brush here; a brush's identifier is its uuid.
void WDActiveState::installBrushServices() {
    setPathBrushLookup(
        [](const std::optional<std::string>& identifier) {
            // The lookup reads the shared instance on each call, so it uses whatever map and list
            // that instance holds at the time.
            return WDActiveState::sharedInstance().brushWithID(identifier);
        },
        [](const WDBrush& brush) { return std::optional<std::string>(brush.uuid()); });
    BrushLibrarySeam::setCanonicalGenerators(
        [] { return WDActiveState::sharedInstance().canonicalGenerators(); });
    // One seam object for every instance: a painting may be asking the seam
    // while a new instance starts and installs itself.
    static const auto seam = std::make_shared<WDActiveStatePaintingSeam>();
    // The seam is installed only when it is not already the shared one, so repeated calls leave it
    // in place.
    if (&WDPaintingActiveState::shared() != seam.get()) WDPaintingActiveState::install(seam);
}
