#pragma once

// What a layer row reports, each with the row's layer index. A delegate
// that leaves an operation alone receives nothing for that button.

#include <cstdint>

class PXLayerCellDelegate {
public:
    virtual ~PXLayerCellDelegate() = default;
    virtual void didShowLayer(bool /*visible*/, int64_t /*index*/) {}
    virtual void willDeleteLayer(int64_t /*index*/) {}
    virtual void didAddLayerBackground(int64_t /*index*/) {}
    virtual void didLayerSetting(int64_t /*index*/) {}
};
