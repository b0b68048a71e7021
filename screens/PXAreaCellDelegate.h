#pragma once

// What a selection row reports, each with the selection's index. A
// delegate that leaves an operation alone receives nothing for that button.

#include <cstdint>

class PXAreaCellDelegate {
public:
    virtual ~PXAreaCellDelegate() = default;
    virtual void willDeleteArea(int64_t /*index*/) {}
    virtual void didAreaOpts(int64_t /*index*/) {}
    virtual void didAreaMore(int64_t /*index*/) {}
};
