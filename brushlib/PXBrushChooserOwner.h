#pragma once

// What the brush choosers ask of the screen that opens them: they report
// the chosen brush after the active state has taken it, and then close
// themselves.

#include <cstdint>
#include <memory>

class WDBrush;

class PXBrushChooserOwner {
public:
    virtual ~PXBrushChooserOwner() = default;
    // The paged chooser's choice.
    virtual void didSelectBrush(const std::shared_ptr<WDBrush>& brush) = 0;
    // The list choosers' choice, with its row; the row is only informative,
    // so by default it is the same as choosing the brush.
    virtual void loadBrushPreview(const std::shared_ptr<WDBrush>& brush, int64_t /*index*/) {
        didSelectBrush(brush);
    }
};
