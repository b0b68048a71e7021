#pragma once

#include <memory>

class WDProperty;

// The owner of a parameter (a brush or a stamp generator), told of every
// change of the parameter's value. Parameters hold their delegate weakly.
class WDPropertyDelegate {
public:
    virtual ~WDPropertyDelegate() = default;
    virtual void propertyChanged(const std::shared_ptr<WDProperty>& property) = 0;
    // The person is about to set the value by hand, in an editor. An owner
    // that sets its parameters up again from defaults keeps such a value.
    virtual void propertySetByPerson(const std::shared_ptr<WDProperty>& /*property*/) {}
};
