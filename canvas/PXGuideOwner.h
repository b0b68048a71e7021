#pragma once

// What a drawing guide asks of the screen that owns it: switching the guide
// off is choosing the "no assist tool" brush there, which hides both guides.

#include <memory>

class WDBrush;

class PXGuideOwner {
public:
    virtual ~PXGuideOwner() = default;
    virtual void didSelectBrush(const std::shared_ptr<WDBrush>& brush) = 0;
};
