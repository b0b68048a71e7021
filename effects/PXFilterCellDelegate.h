#pragma once

// Told by an effect list cell when the user lets go of its slider. The
// operation is optional.

class PXFilterCellDelegate {
public:
    virtual ~PXFilterCellDelegate() = default;

    virtual void filterSliderChanged(float value) { (void)value; }
};
