#pragma once

// Byte buffers the size of a whole layer or picture, filled soon after they
// are made. Their memory is asked for in huge pages where the system offers
// them and made resident in one call, so that the first fill does not take
// one page fault per 4 KiB: on some machines (virtual ones above all) those
// faults cost more than decoding or reading back the layer itself.

#include "platform/sys/Value.h"

#include <cstddef>

namespace sys {

// `size` zero bytes.
[[nodiscard]] Data largeData(size_t size);

} // namespace sys
