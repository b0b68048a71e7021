#include "platform/sys/LargeData.h"

#include <sys/mman.h>

#include <cstdint>

namespace sys {

namespace {

constexpr uintptr_t kPage = 4096;
constexpr uintptr_t kHugePage = uintptr_t{2} << 20;

// The whole pages of [start, start + size) at the given alignment.
void advise(uintptr_t start, size_t size, uintptr_t alignment, int advice) {
    const uintptr_t first = (start + alignment - 1) & ~(alignment - 1);
    const uintptr_t last = (start + size) & ~(alignment - 1);
    if (last > first) (void)::madvise(reinterpret_cast<void*>(first), last - first, advice);
}

} // namespace

Data largeData(size_t size) {
    Data bytes;
    bytes.reserve(size);
    const auto start = reinterpret_cast<uintptr_t>(bytes.data());
    if (size >= kHugePage) {
        // Advice only: a system without huge pages, or an older kernel
        // without population, fills the buffer page by page as before.
        advise(start, size, kHugePage, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
        advise(start, size, kPage, MADV_POPULATE_WRITE);
#endif
    }
    bytes.resize(size);
    return bytes;
}

} // namespace sys
