// Feeds arbitrary bytes to the PSD checking routine: it may only answer or
// throw its "Invalid PSD" failure, never read past the end.

#include "document/WDPSDWriter.h"
#include "platform/sys/Exception.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        WDPSDWriter::validatePSD(std::span(data, size));
    } catch (const sys::Exception& failure) {
        if (failure.name() != "Invalid PSD") __builtin_trap();
    }
    return 0;
}
