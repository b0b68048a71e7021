#pragma once

// Told by a page of the paged brush chooser which brush the user chose.

#include <memory>

class WDBrush;

class PXBrushCellDelegate {
public:
    virtual ~PXBrushCellDelegate() = default;
    virtual void didSelectWithBrush(const std::shared_ptr<WDBrush>& brush) = 0;
};
