#pragma once

#include <cstdint>

// What an adjustment's iteration target talks to: a graph node (extra
// passes per stream) or a process (extra passes over the whole graph).
class GPUImageRenderFilterDelegate {
public:
    virtual ~GPUImageRenderFilterDelegate() = default;
    virtual void filterSetIteraNum(int32_t iteraNum) = 0;
};
