/*
 * Records which layer was active around each outermost undo group, so that undo and redo also
 * restore the active layer, and sends undo and redo to the manager of the current tool.
 * registerForUndoNotifications subscribes to the main undo manager's group-open, group-close, undo
 * and redo notifications. undoGroupOpened pushes an entry holding the selection before the change
 * under "undo", and undoGroupClosed adds the selection after it under "redo". didUndo restores the
 * top entry's "undo" side and moves the entry to the redo stack; didRedo does the reverse.
 * undoNesting_ counts nested groups so that only the outermost group records.
 */
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "engine/WDPaintingActiveState.h"
#include "engine/WDPaintingNotifications.h"
#include "platform/sys/Log.h"

namespace {
constexpr const char* kActiveLayerKey = "WDSelectionStateActiveLayer";
}

void WDPainting::registerUndo(std::function<void(WDPainting&)> action) {
    // With no undo manager the action is dropped and nothing is registered.
    if (!undoManager_) return;
    // Steps hold the painting weakly: the history must not keep a closed
    // painting and its textures alive.
    std::weak_ptr<WDPainting> weak = self();
    undoManager_->registerUndo(this, [weak, action = std::move(action)] {
        // If the painting is gone by the time the step runs, the step does nothing.
        if (auto painting = weak.lock()) action(*painting);
    });
}

void WDPainting::registerForUndoNotifications() {
    // Re-registering starts from empty selection stacks, so entries recorded under an earlier
    // manager never pair with the new one's groups.
    undoSelectionStack_.clear();
    redoSelectionStack_.clear();
    undoObservations_.clear();
    if (!undoManager_) return;
    auto& center = sys::NotificationCenter::defaultCenter();
    // Only notifications sent by the painting's main undo manager are observed; the pen and area
    // managers record no selections.
    const void* sender = undoManager_.get();
    undoObservations_.push_back(center.observe(sys::NSUndoManagerDidOpenUndoGroupNotification,
                                               sender, [this](auto&) { undoGroupOpened(); }));
    undoObservations_.push_back(center.observe(sys::NSUndoManagerWillCloseUndoGroupNotification,
                                               sender, [this](auto&) { undoGroupClosed(); }));
    undoObservations_.push_back(center.observe(sys::NSUndoManagerDidUndoChangeNotification, sender,
                                               [this](auto&) { didUndo(); }));
    undoObservations_.push_back(center.observe(sys::NSUndoManagerDidRedoChangeNotification, sender,
                                               [this](auto&) { didRedo(); }));
}

sys::Dictionary WDPainting::selectionState() const {
    const auto active = activeLayer();
    // With no active layer the key holds an empty value, which restoreSelection reads as no layer.
    return sys::Dictionary{{kActiveLayerKey, active ? sys::Value(active->uuid()) : sys::Value()}};
}

void WDPainting::undoGroupOpened() {
    // Records only for the outermost group, only outside undo or redo replay and only with an
    // active layer; a newly recorded change empties the redo selections.
    if (undoNesting_ == 0 && !undoManager_->isUndoing() && !undoManager_->isRedoing() &&
        activeLayer()) {
        redoSelectionStack_.clear();
        undoSelectionStack_.push_back(sys::Dictionary{{"undo", sys::Value(selectionState())}});
    }
    // Counted even when nothing was recorded, so the matching close reaches zero only at the
    // outermost level.
    ++undoNesting_;
}

void WDPainting::undoGroupClosed() {
    // Decremented before the test: open, open (nesting 2), close gives 1 and records nothing, and
    // the last close gives 0 and records "redo".
    --undoNesting_;
    if (undoNesting_ == 0 && !undoManager_->isUndoing() && !undoManager_->isRedoing() &&
        activeLayer() && !undoSelectionStack_.empty())
        undoSelectionStack_.back().set("redo", sys::Value(selectionState()));
    // Set on every close, nested or not, so the flattened image is rebuilt after any grouped
    // change.
    flattenedIsDirty_ = true;
}

void WDPainting::restoreSelection(const sys::Dictionary& state, bool logMissing) {
    const auto uuid = state.get(kActiveLayerKey).stringValue();
    // A missing key, an empty value or an unknown uuid all give a null layer.
    auto layer = uuid ? userLayerWithUUID(*uuid) : nullptr;
    if (!layer) {
        // Undo logs a missing layer and leaves isWet_ as it was; redo clears isWet_ instead.
        if (logMissing)
            sys::log("Undo Error: layer null!");
        else
            isWet_ = false;
    } else {
        isWet_ = layer->isWet();
    }
    // Set even when null, so a failed restore leaves no layer active.
    setActiveLayer(layer);
    if (layer && layer->isWet())
        sys::NotificationCenter::defaultCenter().post(WDGestureEnded, nullptr);
}

void WDPainting::didUndo() {
    sys::Dictionary state;
    // A missing entry, key or dictionary leaves the state empty, which restores no active layer.
    if (!undoSelectionStack_.empty())
        if (const auto* value = undoSelectionStack_.back().find("undo"))
            if (const auto* entry = value->dictionary()) state = *entry;
    restoreSelection(state, true);
    if (!undoSelectionStack_.empty()) {
        // The entry moves to the redo stack, so the next redo finds it on top.
        redoSelectionStack_.push_back(undoSelectionStack_.back());
        undoSelectionStack_.pop_back();
    }
    flattenedIsDirty_ = true;
}

void WDPainting::didRedo() {
    sys::Dictionary state;
    if (!redoSelectionStack_.empty())
        if (const auto* value = redoSelectionStack_.back().find("redo"))
            if (const auto* entry = value->dictionary()) state = *entry;
    restoreSelection(state, false);
    if (!redoSelectionStack_.empty()) {
        undoSelectionStack_.push_back(redoSelectionStack_.back());
        redoSelectionStack_.pop_back();
    }
    flattenedIsDirty_ = true;
}

void WDPainting::clearSelectionStack() {
    undoSelectionStack_.clear();
    redoSelectionStack_.clear();
    // The nesting count is reset as well, so a group left open does not stop the next outermost
    // group from recording.
    undoNesting_ = 0;
}

sys::UndoManager* WDPainting::managerForActiveTool() const {
    const auto& state = WDPaintingActiveState::shared();
    // A tool whose own manager is null falls back to the main manager.
    if (state.isToolPen() && penUndoManager()) return penUndoManager();
    if (state.isToolArea() && areaUndoManager()) return areaUndoManager();
    return undoManager();
}

bool WDPainting::canUndo() const {
    const auto* manager = managerForActiveTool();
    return manager && manager->canUndo();
}

bool WDPainting::canRedo() const {
    const auto* manager = managerForActiveTool();
    return manager && manager->canRedo();
}

void WDPainting::undo() {
    sys::logDebug("---undo...");
    // When the manager has nothing to undo, the call does nothing.
    if (auto* manager = managerForActiveTool(); manager && manager->canUndo()) manager->undo();
}

void WDPainting::redo() {
    sys::logDebug("---redo...");
    if (auto* manager = managerForActiveTool(); manager && manager->canRedo()) manager->redo();
}
