/*
 * Names the undo step of an edit already made: applying it only succeeds, and endAnimation
 * localizes the stored or default name.
 */
#include "document/WDAnyChange.h"

#include "document/ChangeRecordSupport.h"
#include "engine/WDPainting.h"

std::shared_ptr<WDAnyChange> WDAnyChange::anyChangeWithActionName(std::string name) {
    auto change = std::make_shared<WDAnyChange>();
    change->actionName_ = std::move(name);
    return change;
}

std::string WDAnyChange::actionName() const { return actionName_.value_or("Any Action"); }

void WDAnyChange::endAnimation(WDPainting& painting) {
    changes::nameUndoStep(painting.undoManager(), changes::localizedName(actionName()));
}
