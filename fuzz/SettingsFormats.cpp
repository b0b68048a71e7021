// Feeds arbitrary text to the readers of the formats the settings and the
// painting library keep on disk: XML property lists, JSON and strings tables.
// Whatever a reader accepts must survive being written and read again.

#include "platform/sys/JSON.h"
#include "platform/sys/PropertyList.h"
#include "platform/sys/StringsTable.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto plist = sys::PropertyList::parse(text); plist.ok()) {
        if (auto written = sys::PropertyList::write(*plist); written.ok()) {
            auto again = sys::PropertyList::parse(*written);
            if (!again.ok() || !(*again == *plist)) __builtin_trap();
        }
    }
    if (auto json = sys::JSON::parse(text); json.ok()) {
        if (auto written = sys::JSON::write(*json); written.ok()) {
            if (!sys::JSON::parse(*written).ok()) __builtin_trap();
        }
    }
    (void)sys::parseStringsTable(text);
    return 0;
}
