#pragma once

// What a pen-path row reports, with the row's path.

#include <memory>

class WDCompoundPath;

class WDPenPathLayerDelegate {
public:
    virtual ~WDPenPathLayerDelegate() = default;
    virtual void pathMore(const std::shared_ptr<WDCompoundPath>& path) = 0;
    virtual void willDeletePenPathLayer(const std::shared_ptr<WDCompoundPath>& path) = 0;
};
