#pragma once

#include <memory>

class WDStampGenerator;

// The owner of a stamp generator (its brush), told whenever the generator's
// stamp changes. Generators hold their delegate weakly.
class WDGeneratorDelegate {
public:
    virtual ~WDGeneratorDelegate() = default;
    virtual void generatorChanged(const std::shared_ptr<WDStampGenerator>& generator) = 0;
};
