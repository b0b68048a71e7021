#include "brushlib/BrushDefinitionClasses.h"

#include "brushlib/BrushRows.h"
#include "brushlib/PXBrushDefinition.h"
#include "platform/sys/ClassRegistry.h"

#include <mutex>

void registerBrushDefinitionClasses() {
    // call_once registers each row only once, even across repeated or concurrent calls.
    static std::once_flag once;
    std::call_once(once, [] {
        auto& registry = sys::ClassRegistry::shared();
        for (const auto& row : BrushRows::all()) {
            // The pointer stays valid because the rows live in a static table for the whole
            // process.
            const BrushRow* bound = &row;
            registry.registerClass(row.className,
                                   [bound] { return PXBrushDefinition::generatorWithRow(*bound); });
        }
    });
}
