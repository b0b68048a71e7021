// Arbitrary text through the typed JSON reader (with every stored class
// registered: colours, paths and nodes, brushes and stamp generators), and
// what it rebuilds back through the writer. Bad input may raise the reader's named exceptions;
// anything else (a crash, a leak, a hang) is a fault.
#include "document/CodedClasses.h"
#include "document/WDJSONCoder.h"
#include "platform/sys/Exception.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    registerCodedClasses();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        WDJSONCoder reader;
        const sys::Value value = reader.decodeText(text);
        WDJSONCoder writer;
        writer.encodeUnknown(value, std::nullopt);
        (void)writer.jsonString();
        (void)writer.binaryData();
    } catch (const sys::Exception&) {
    }
    return 0;
}
