#pragma once

#include <memory>

class WDProperty;

// The owner of a parameter (a brush or a stamp generator), told of every
// change of the parameter's value. Parameters hold their delegate weakly.
class WDPropertyDelegate {
public:
    virtual ~WDPropertyDelegate() = default;
    virtual void propertyChanged(const std::shared_ptr<WDProperty>& property) = 0;
};
