#pragma once

// What the PSD writer takes from a painting: each layer's straight pixels
// (row 0 = the painting's top edge), opacity, blend mode, visibility and
// alpha lock, bottom first, and the painting flattened over white. Main
// thread (the pixels are read from GL).

#include "document/WDPSDWriter.h"

class WDPainting;

[[nodiscard]] WDPSDWriter::Source psdSourceWithPainting(WDPainting& painting);
