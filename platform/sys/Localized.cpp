/*
 * Looks up localized text in per-table strings files, keeping each parsed table in one
 * process-wide cache under a single mutex. localized() builds the table's path below the resources
 * folder and loads it through loadTable on first use. It answers the key itself when the table
 * name is not a plain file name, or when the file or the key is missing.
 */
#include "platform/sys/Localized.h"

#include "platform/sys/FileIO.h"
#include "platform/sys/Log.h"
#include "platform/sys/Paths.h"
#include "platform/sys/StringsTable.h"

#include <cerrno>
#include <map>
#include <mutex>

namespace sys {

namespace {

struct TableCache {
    std::mutex mutex;
    // By file path, so that a different resources folder reads afresh.
    std::map<std::string, StringsTable, std::less<>> tables;
};

TableCache& cache() {
    static TableCache instance;
    return instance;
}

StringsTable loadTable(const std::filesystem::path& file) {
    auto bytes = FileIO::read(file);
    if (!bytes) {
        // A missing file is the usual case of an untranslated table and stays silent. Either
        // failure here yields an empty table that localized() caches, so the file is not read
        // again.
        if (bytes.error().code != ENOENT)
            logf("Warning: cannot read %s: %s", file.c_str(), bytes.error().description().c_str());
        return {};
    }
    auto table = parseStringsTable(*bytes);
    if (!table) {
        logf("Warning: ignoring the damaged strings table %s: %s", file.c_str(),
             table.error().description().c_str());
        return {};
    }
    return std::move(*table);
}

} // namespace

std::string localized(std::string_view key, std::string_view table) {
    const std::string fileName = std::string(table) + ".strings";
    if (!Paths::isPlainFileName(fileName)) return std::string(key);
    const std::filesystem::path file = Paths::resources() / fileName;

    TableCache& tables = cache();
    std::lock_guard lock(tables.mutex);
    auto found = tables.tables.find(file.string());
    if (found == tables.tables.end())
        found = tables.tables.emplace(file.string(), loadTable(file)).first;
    auto entry = found->second.find(std::string(key));
    return entry == found->second.end() ? std::string(key) : entry->second;
}

} // namespace sys
