/*
 * Makes every change-record class rebuildable by name. Each class is entered into the shared class
 * registry under its own className, with a factory that creates a fresh default instance. The list
 * covers the layer and area edits, adjustments, fills, images, paths and the undo, redo and clear
 * records. A stored journal entry therefore names its class and the registry can create an empty
 * record of it for decoding.
 */
#include "document/ChangeRecordClasses.h"

#include "document/WDAddArea.h"
#include "document/WDAddImage.h"
#include "document/WDAddLayer.h"
#include "document/WDAddPath.h"
#include "document/WDAnyChange.h"
#include "document/WDChangeColorBalance.h"
#include "document/WDChangeHueSaturation.h"
#include "document/WDChangeOpacity.h"
#include "document/WDClearUndoStack.h"
#include "document/WDDeleteArea.h"
#include "document/WDDeleteLayer.h"
#include "document/WDDuplicateArea.h"
#include "document/WDDuplicateLayer.h"
#include "document/WDFillColor.h"
#include "document/WDModifyArea.h"
#include "document/WDModifyLayer.h"
#include "document/WDRedoChange.h"
#include "document/WDReorderAreas.h"
#include "document/WDReorderLayers.h"
#include "document/WDStartEditing.h"
#include "document/WDTransformArea.h"
#include "document/WDTransformLayer.h"
#include "document/WDUndoChange.h"
#include "document/WDUpdateArea.h"
#include "document/WDUpdateLayer.h"
#include "platform/sys/ClassRegistry.h"

namespace {

// Builds a throwaway T only to read its className, so each registered record must be
// default-constructible. Each factory call returns a new shared instance.
template <typename T> void registerRecord(sys::ClassRegistry& registry) {
    registry.registerClass(T().className(), [] { return std::make_shared<T>(); });
}

} // namespace

// Registers 25 record classes, one call each. Any new record type must be added here, or its
// journal entries cannot be rebuilt.
void registerChangeRecordClasses() {
    auto& registry = sys::ClassRegistry::shared();
    registerRecord<WDAddLayer>(registry);
    registerRecord<WDDeleteLayer>(registry);
    registerRecord<WDDuplicateLayer>(registry);
    registerRecord<WDReorderLayers>(registry);
    registerRecord<WDModifyLayer>(registry);
    registerRecord<WDTransformLayer>(registry);
    registerRecord<WDUpdateLayer>(registry);
    registerRecord<WDChangeOpacity>(registry);
    registerRecord<WDChangeHueSaturation>(registry);
    registerRecord<WDChangeColorBalance>(registry);
    registerRecord<WDFillColor>(registry);
    registerRecord<WDAddImage>(registry);
    registerRecord<WDAddArea>(registry);
    registerRecord<WDDeleteArea>(registry);
    registerRecord<WDDuplicateArea>(registry);
    registerRecord<WDReorderAreas>(registry);
    registerRecord<WDModifyArea>(registry);
    registerRecord<WDTransformArea>(registry);
    registerRecord<WDUpdateArea>(registry);
    registerRecord<WDStartEditing>(registry);
    registerRecord<WDUndoChange>(registry);
    registerRecord<WDRedoChange>(registry);
    registerRecord<WDClearUndoStack>(registry);
    registerRecord<WDAnyChange>(registry);
    registerRecord<WDAddPath>(registry);
}
