/*
 * Fills the shared class registry with a factory for each stored class of the brush model, keyed
 * by class name. The entries are the property, the brush, the stamp generator base and fourteen
 * generator kinds, so fifteen generator entries in all. Registration happens once per process,
 * however often and from however many threads registerBrushClasses is called.
 */
#include "brush/BrushClasses.h"

#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "brush/WDStampGenerator.h"
#include "brush/generators/WDBristleGenerator.h"
#include "brush/generators/WDCirclesGenerator.h"
#include "brush/generators/WDCrossHatchGenerator.h"
#include "brush/generators/WDMosaicGenerator.h"
#include "brush/generators/WDPolygonGenerator.h"
#include "brush/generators/WDRectGenerator.h"
#include "brush/generators/WDRoundGenerator.h"
#include "brush/generators/WDSpiralGenerator.h"
#include "brush/generators/WDSplatGenerator.h"
#include "brush/generators/WDSplotchGenerator.h"
#include "brush/generators/WDSquareBristleGenerator.h"
#include "brush/generators/WDStarGenerator.h"
#include "brush/generators/WDVerticalBristleGenerator.h"
#include "brush/generators/WDZigZagGenerator.h"
#include "platform/sys/ClassRegistry.h"

#include <mutex>

namespace {

// The key comes from a default-built T's own className, so it always matches what an instance of T
// reports. The factory returns T as a WDStampGenerator through its create template.
template <typename T> void registerGenerator(sys::ClassRegistry& registry) {
    registry.registerClass(T().className(), [] { return WDStampGenerator::create<T>(); });
}

} // namespace

void registerBrushClasses() {
    // std::call_once runs the lambda only once; a concurrent caller blocks until that run ends, so
    // no caller returns before the registry is filled.
    static std::once_flag once;
    std::call_once(once, [] {
        auto& registry = sys::ClassRegistry::shared();
        registry.registerClass("WDProperty", [] { return WDProperty::property(); });
        registry.registerClass("WDBrush", [] { return WDBrush::create(); });
        registerGenerator<WDStampGenerator>(registry);
        registerGenerator<WDRoundGenerator>(registry);
        registerGenerator<WDZigZagGenerator>(registry);
        registerGenerator<WDSquareBristleGenerator>(registry);
        registerGenerator<WDSplotchGenerator>(registry);
        registerGenerator<WDRectGenerator>(registry);
        registerGenerator<WDMosaicGenerator>(registry);
        registerGenerator<WDSpiralGenerator>(registry);
        registerGenerator<WDCrossHatchGenerator>(registry);
        registerGenerator<WDVerticalBristleGenerator>(registry);
        registerGenerator<WDStarGenerator>(registry);
        registerGenerator<WDBristleGenerator>(registry);
        registerGenerator<WDPolygonGenerator>(registry);
        registerGenerator<WDCirclesGenerator>(registry);
        registerGenerator<WDSplatGenerator>(registry);
    });
}
