/*
 * Fills the shared class registry, once per process, with every class that stored files may name.
 * This covers colours, geometry, brushes, the painting, layers, areas, adjustments, brush
 * definitions and the change records. It then installs the stroke and any-change recorders. All of
 * this runs inside one call_once, so calls after the first, from any thread, do nothing more.
 */
#include "document/CodedClasses.h"

#include "base/WDColor.h"
#include "brush/BrushClasses.h"
#include "brushlib/BrushDefinitionClasses.h"
#include "canvas/WDArea.h"
#include "document/ChangeRecordClasses.h"
#include "document/ChangeRecorders.h"
#include "engine/WDColorBalance.h"
#include "engine/WDHueSaturation.h"
#include "engine/WDLayer.h"
#include "engine/WDPainting.h"
#include "geometry/GeometryCodedClasses.h"
#include "platform/sys/ClassRegistry.h"

#include <mutex>

namespace {

template <typename T> void registerCoded(sys::ClassRegistry& registry) {
    registry.registerClass(T().className(), [] { return std::make_shared<T>(); });
}

} // namespace

void registerCodedClasses() {
    // Under call_once, a concurrent caller waits until the first call has finished, so no caller
    // sees a half-filled registry.
    static std::once_flag once;
    std::call_once(once, [] {
        auto& registry = sys::ClassRegistry::shared();
        registerCoded<WDColor>(registry);
        registerGeometryCodedClasses();
        registerBrushClasses();
        registerCoded<WDPainting>(registry);
        registerCoded<WDLayer>(registry);
        // Stored by an earlier design of selection areas.
        registerCoded<WDArea>(registry);
        registerCoded<WDHueSaturation>(registry);
        registerCoded<WDColorBalance>(registry);
        registerBrushDefinitionClasses();
        registerChangeRecordClasses();
        // Because this sits inside call_once, later calls do not reinstall the recorders. A test
        // that replaced them must call registerChangeRecorders directly.
        registerChangeRecorders();
    });
}
