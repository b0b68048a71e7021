/*
 * Gathers launch state and device facts. The last painting's name passes through to the
 * user-defaults helpers, and the first preferred language maps to a small code. A model identifier
 * is tested against a fixed list, and screen pixels come from the main screen's points and scale.
 * Memory figures are read from /proc/self/statm and /proc/meminfo and logged. The instance holds
 * only the iPad album orientation flag, and no other member uses instance state.
 */
#include "base/PXData.h"

#include "base/DeviceModel.h"
#include "base/LastOpenDocumentName.h"
#include "base/PreferredLanguages.h"

#include "platform/sys/Log.h"
#include "platform/sys/MachineInfo.h"
#include "platform/sys/Once.h"
#include "platform/ui/Screen.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// The resident bytes of this process, from /proc/self/statm.
std::optional<double> residentBytes(long pageSize) {
    // statm lists sizes in pages, and its second field is the resident set: 2500 resident pages at
    // a 4096-byte page give 10,240,000 bytes. An unreadable file or a non-positive page size
    // yields nothing.
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    if (!(statm >> size >> resident) || pageSize <= 0) return std::nullopt;
    return double(resident) * double(pageSize);
}

// The counters of /proc/meminfo in kilobytes, by name.
std::optional<std::map<std::string, double>> memoryCounters() {
    std::ifstream meminfo("/proc/meminfo");
    if (!meminfo) return std::nullopt;
    std::map<std::string, double> counters;
    std::string line;
    while (std::getline(meminfo, line)) {
        std::istringstream fields(line);
        std::string name;
        double kilobytes = 0;
        // A line such as "MemFree:  123456 kB" yields the name "MemFree" and 123456, leaving the
        // unit unread. Lines whose first word lacks the colon are skipped.
        if (fields >> name >> kilobytes && !name.empty() && name.back() == ':') {
            name.pop_back();
            counters[name] = kilobytes;
        }
    }
    // Without MemFree the whole file counts as unreadable.
    if (!counters.contains("MemFree")) return std::nullopt;
    return counters;
}

} // namespace

std::shared_ptr<PXData> PXData::Instance() {
    static sys::Once once;
    static std::shared_ptr<PXData> shared;
    // The first call creates the instance; later calls return the same one.
    once.call([] { shared = std::make_shared<PXData>(); });
    return shared;
}

std::optional<std::string> PXData::lastOpenDocumentName() const {
    return storedLastOpenDocumentName();
}

void PXData::setLastOpenDocumentName(std::optional<std::string> name) {
    storeLastOpenDocumentName(std::move(name));
}

int32_t PXData::localizeType() {
    const std::vector<std::string> languages = preferredLanguages();
    // front() has an entry to return because preferredLanguages falls back to "en" and so never
    // gives an empty list.
    const std::string& language = languages.front();
    if (languageHasPrefix(language, "en")) return 0;
    // Prefixes compare ignoring case, so "zh-Hans-CN" gives 1 and "zh-Hant-TW" gives 2. A bare
    // "zh" is shorter than either prefix and falls through to 0.
    if (languageHasPrefix(language, "zh-hans")) return 1;
    if (languageHasPrefix(language, "zh-hant")) return 2;
    if (languageHasPrefix(language, "ko")) return 4;
    if (languageHasPrefix(language, "ja")) return 3;
    return 0;
}

void PXData::printPlatform() {
    const sys::MachineInfo& machine = sys::MachineInfo::current();
    sys::logDebugf("platform: %s, %s", machine.model.c_str(), machine.system.c_str());
}

bool PXData::isIphoneTypeSupportedIdentifier(std::string_view identifier) {
    static constexpr std::string_view kSupported[] = {
        "iPhone6,1", "iPhone6,2", "iPhone7,1", "iPhone7,2", "iPhone8,1", "iPhone8,2", "iPhone8,4",
        "iPhone9,1", "iPhone9,2", "iPhone9,3", "iPhone9,4", "iPod7,1",   "iPad4,1",   "iPad4,2",
        "iPad4,3",   "iPad4,4",   "iPad4,5",   "iPad4,6",   "iPad4,7",   "iPad4,8",   "iPad4,9",
        "iPad5,1",   "iPad5,2",   "iPad5,3",   "iPad5,4",   "iPad6,3",   "iPad6,4",   "iPad6,5",
        "iPad6,7",   "iPad6,8",   "i386",      "x86_64",
    };
    // Every other identifier, the older models named as unsupported and
    // every later one alike, answers NO.
    for (std::string_view supported : kSupported)
        if (supported == identifier) return true;
    return false;
}

bool PXData::isIphoneTypeSupport() {
    return isIphoneTypeSupportedIdentifier(DeviceModel::identifier());
}

gfx::Size PXData::paintingSize() {
    const ui::Screen& screen = ui::Screen::main();
    const gfx::Size points = screen.bounds().size;
    // Points times scale: 375 × 667 points at scale 2 give 750 × 1334 pixels.
    return {points.width * screen.scale(), points.height * screen.scale()};
}

void PXData::logMemoryInfo() {
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pageSize <= 0) std::fputs("getting page size\n", stderr);
    const auto counters = memoryCounters();
    if (!counters) std::fputs("Failed to get VM statistics.\n", stderr);
    // A figure whose read failed is logged as 0.
    auto kilobytes = [&](const char* name) {
        if (!counters) return 0.0;
        auto found = counters->find(name);
        return found == counters->end() ? 0.0 : found->second;
    };
    // These are /proc/meminfo counters in kilobytes; Mlocked is the one logged as Wired.
    const double wired = kilobytes("Mlocked");
    const double active = kilobytes("Active");
    const double inactive = kilobytes("Inactive");
    const double free = kilobytes("MemFree");
    // Bytes over 1024, to match the kilobyte counters.
    const double resident = residentBytes(pageSize).value_or(0) / 1024;
    sys::logDebug("===================================================");
    // Total is the sum of the four counters above, not the MemTotal line.
    sys::logDebugf("Total:%.4lfKb", wired + active + inactive + free);
    sys::logDebugf("Wired:%.4lfKb", wired);
    sys::logDebugf("Active:%.4lfKb", active);
    sys::logDebugf("Inactive:%.4lfKb", inactive);
    sys::logDebugf("Free:%.4lfKb", free);
    sys::logDebugf("Resident:%.4lfKb", resident);
}

void PXData::logUsedMemory() {
    const auto resident = residentBytes(::sysconf(_SC_PAGESIZE));
    // Nothing is logged at all when the resident size cannot be read.
    if (!resident) return;
    sys::logDebug("==============================================");
    // Bytes over 1024 twice: 10,240,000 bytes log as 9.7656 Mb.
    sys::logDebugf("Usage: %.4lfMb", *resident / 1024 / 1024);
}
