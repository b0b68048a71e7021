/*
 * Reports once, then from cache, whether AVX2 and FMA are both available.
 */
#include "engine/WideLanes.h"

bool processorHasWideLanes() {
#if defined(__x86_64__)
    static const bool available = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return available;
#else
    return false;
#endif
}
