#pragma once

// A brush as its stored definition makes it: the named definition's stamp
// generator, and a brush that generator has configured. Nothing when no
// definition has the name.

#include "brush/WDBrush.h"
#include "brushlib/PXBrushDefinition.h"

#include <memory>
#include <string_view>

namespace brushtest {

inline std::shared_ptr<WDBrush> definedBrush(std::string_view className) {
    auto generator = PXBrushDefinition::generatorWithClassName(className);
    if (!generator) return nullptr;
    auto brush = WDBrush::brushWithGenerator(generator);
    generator->configureBrush(*brush);
    return brush;
}

} // namespace brushtest
