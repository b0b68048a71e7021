/*
 * Maps a hardware model identifier to a type code and a model name through a fixed table searched
 * front to back. Each row lists one or more identifiers that share one entry, so a lookup compares
 * the given text with every identifier of a row before moving on to the next row. The first exact
 * match wins. Text that matches no row gets type 0 and "Simulator", the same entry the row for the
 * simulator identifiers gives.
 */
#include "base/DeviceModelTable.h"

#include <initializer_list>

namespace {

// One table row: every identifier in the list answers with the same type and description. The
// views and the description point at string literals, so the table owns no strings.
struct Row {
    std::initializer_list<std::string_view> identifiers;
    int32_t type;
    const char* description;
};

// Within a family the codes run on in table order; the exceptions (two
// watch rows sharing 42, the two iPhone 6 models swapped, the iPad jump to
// 114) are as the codes were handed out.
const Row kRows[] = {
    {{"i386", "x86_64"}, 0, "Simulator"},
    {{"AirPods1,1"}, 60, "AirPods"},
    {{"AppleTV2,1"}, 1, "Apple TV 2"},
    {{"AppleTV3,1", "AppleTV3,2"}, 2, "Apple TV 3"},
    {{"AppleTV5,3"}, 3, "Apple TV 4"},
    {{"AppleTV6,2"}, 4, "Apple TV 4K"},
    {{"Watch1,1", "Watch1,2"}, 40, "Apple Watch (1st generation)"},
    {{"Watch2,6"}, 41, "Apple Watch Series 1"},
    {{"Watch2,7"}, 42, "Apple Watch Series 1"},
    {{"Watch2,3", "Watch2,4"}, 42, "Apple Watch Series 2"},
    {{"Watch3,1", "Watch3,2", "Watch3,3", "Watch3,4"}, 43, "Apple Watch Series 3"},
    {{"AudioAccessory1,1"}, 61, "HomePod"},
    {{"iPod1,1"}, 70, "iPod touch"},
    {{"iPod2,1"}, 71, "iPod touch (2nd generation)"},
    {{"iPod3,1"}, 72, "iPod touch (3rd generation)"},
    {{"iPod4,1"}, 73, "iPod touch (4th generation)"},
    {{"iPod5,1"}, 74, "iPod touch (5th generation)"},
    {{"iPod7,1"}, 75, "iPod touch (6th generation)"},
    {{"iPad1,1"}, 100, "iPad"},
    {{"iPad2,1", "iPad2,2", "iPad2,3", "iPad2,4"}, 101, "iPad 2"},
    {{"iPad3,1", "iPad3,2", "iPad3,3"}, 102, "iPad (3rd generation)"},
    {{"iPad3,4", "iPad3,5", "iPad3,6"}, 103, "iPad (4th generation)"},
    {{"iPad4,1", "iPad4,2", "iPad4,3"}, 104, "iPad Air"},
    {{"iPad5,3", "iPad5,4"}, 105, "iPad Air 2"},
    {{"iPad6,7", "iPad6,8"}, 106, "iPad Pro (12.9-inch)"},
    {{"iPad6,3", "iPad6,4"}, 107, "iPad Pro (9.7-inch)"},
    {{"iPad6,11", "iPad6,12"}, 108, "iPad (5th generation)"},
    {{"iPad7,1", "iPad7,2"}, 109, "iPad Pro (12.9-inch) (2nd generation)"},
    {{"iPad7,3", "iPad7,4"}, 110, "iPad Pro (10.5-inch)"},
    {{"iPad7,5", "iPad7,6"}, 114, "iPad (6th generation)"},
    {{"iPad2,5", "iPad2,6", "iPad2,7"}, 115, "iPad mini"},
    {{"iPad4,4", "iPad4,5", "iPad4,6"}, 116, "iPad mini 2"},
    {{"iPad4,7", "iPad4,8", "iPad4,9"}, 117, "iPad mini 3"},
    {{"iPad5,1", "iPad5,2"}, 118, "iPad mini 4"},
    {{"iPhone1,1"}, 150, "iPhone 1G"},
    {{"iPhone1,2"}, 151, "iPhone 3G"},
    {{"iPhone2,1"}, 152, "iPhone 3GS"},
    {{"iPhone3,1", "iPhone3,2"}, 153, "iPhone 4"},
    {{"iPhone4,1"}, 154, "iPhone 4S"},
    {{"iPhone5,1", "iPhone5,2"}, 155, "iPhone 5"},
    {{"iPhone5,3", "iPhone5,4"}, 156, "iPhone 5c"},
    {{"iPhone6,1", "iPhone6,2"}, 157, "iPhone 5s"},
    {{"iPhone7,1"}, 159, "iPhone 6 Plus"},
    {{"iPhone7,2"}, 158, "iPhone 6"},
    {{"iPhone8,1"}, 160, "iPhone 6s"},
    {{"iPhone8,2"}, 161, "iPhone 6s Plus"},
    {{"iPhone8,4"}, 162, "iPhone SE"},
    {{"iPhone9,1", "iPhone9,3"}, 163, "iPhone 7"},
    {{"iPhone9,2", "iPhone9,4"}, 164, "iPhone 7 Plus"},
    {{"iPhone10,1", "iPhone10,4"}, 165, "iPhone 8"},
    {{"iPhone10,2", "iPhone10,5"}, 166, "iPhone 8 Plus"},
    {{"iPhone10,3", "iPhone10,6"}, 167, "iPhone X"},
    {{"iPhone11,8"}, 168, "iPhone XR"},
    {{"iPhone11,2"}, 169, "iPhone XS"},
    {{"iPhone11,4", "iPhone11,6"}, 170, "iPhone XS Max"},
};

} // namespace

// A linear scan in table order with exact, case-sensitive comparison. A prefix such as a family
// name without its numbers matches nothing.
DeviceModelEntry deviceModelEntryForIdentifier(std::string_view identifier) {
    for (const Row& row : kRows)
        for (std::string_view known : row.identifiers)
            if (known == identifier) return {row.type, row.description};
    // The fallback equals the simulator row's entry, so a caller cannot tell an unknown model from
    // the simulator by the entry alone.
    return {0, "Simulator"};
}
