#pragma once

// Whether the processor-side rasters may take eight pixels (or taps) at a
// time: the processor has AVX2 and fused multiply-adds as single
// instructions. Asked of the processor once; false off x86-64.
[[nodiscard]] bool processorHasWideLanes();
