// Where the active state meets the brush catalogue: the brush list it adopts
// at start-up, the count the brush bar shows, and the canonical generators
// random brushes are made on.

#include "brush/WDActiveState.h"

#include "brush/WDStampGenerator.h"
#include "brushlib/PXBrushesCenter.h"
#include "document/CodedClasses.h"
#include "platform/sys/ClassRegistry.h"
#include "platform/sys/Exception.h"
#include "platform/sys/Log.h"

void WDActiveState::initializeBrushesInCenter() {
    setBrushes(PXBrushesCenter::shareInstance().brushes());
    saveBrushes();
}

uint64_t WDActiveState::availableBrushNum() const {
    return static_cast<uint64_t>(PXBrushesCenter::shareInstance().availableBrushNum());
}

// Each made by its class name through the registry of stored classes, where
// the brush definitions are, and randomized once.
const std::vector<std::shared_ptr<WDStampGenerator>>& WDActiveState::canonicalGenerators() {
    if (!canonicalGenerators_.empty()) return canonicalGenerators_;
    registerCodedClasses();
    for (const std::string& name : stampClasses()) {
        std::shared_ptr<WDStampGenerator> generator;
        try {
            generator = std::dynamic_pointer_cast<WDStampGenerator>(
                sys::ClassRegistry::shared().create(name));
        } catch (const sys::Exception& error) {
            sys::logf("error: no canonical generator %s: %s", name.c_str(), error.reason().c_str());
        }
        if (!generator) continue;
        generator->randomize();
        canonicalGenerators_.push_back(std::move(generator));
    }
    return canonicalGenerators_;
}
