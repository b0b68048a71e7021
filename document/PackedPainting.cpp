#include "document/PackedPainting.h"

#include "base/WDTypedData.h"
#include "document/DataEncodings.h"
#include "document/PaintingFileLimits.h"
#include "document/WDTar.h"
#include "engine/WDPainting.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace PackedPainting {

namespace {

constexpr const char* kRoot = "painting.json";

sys::Error refusal(std::string reason) {
    auto error = sys::Error::make("WDPaintingManager", 1, reason);
    error.userInfo["reason"] = std::move(reason);
    return error;
}

void setError(std::optional<sys::Error>* out, sys::Error error) {
    if (out) *out = std::move(error);
}

// The side file a stored data object names, if it names one.
const std::string* sideFileOf(const sys::Dictionary& members) {
    const auto* type = members.find("type");
    const auto* source = members.find("src");
    if (!type || !type->string() || *type->string() != "data") return nullptr;
    return source ? source->string() : nullptr;
}

void collectSideFiles(const sys::Value& value, std::vector<std::string>& into) {
    if (const auto* array = value.array()) {
        for (const auto& element : *array)
            collectSideFiles(element, into);
        return;
    }
    const auto* members = value.dictionary();
    if (!members) return;
    if (const auto* name = sideFileOf(*members)) into.push_back(*name);
    for (const auto& [key, member] : *members)
        collectSideFiles(member, into);
}

// The side file the root's member names, if any.
const std::string* rootSideFile(const sys::Dictionary& root, std::string_view key) {
    const auto* member = root.find(key);
    const auto* members = member ? member->dictionary() : nullptr;
    return members ? sideFileOf(*members) : nullptr;
}

// The painting's own size when it states one a painting can have, else the
// largest: its layers' limits follow from it.
std::pair<std::uint32_t, std::uint32_t> paintingSize(const sys::Dictionary& root) {
    constexpr std::uint32_t kLargest = WDPainting::kMaxSide;
    const auto* painting = root.find("painting");
    const auto* members = painting ? painting->dictionary() : nullptr;
    const auto* dimensions = members ? members->find("dimensions") : nullptr;
    const auto* size = dimensions ? dimensions->dictionary() : nullptr;
    const auto side = [&](const char* key) {
        const auto value = size ? size->get(key).doubleValue() : std::nullopt;
        if (!value || !std::isfinite(*value) || *value < 1 || *value > kLargest) return kLargest;
        return std::uint32_t(std::ceil(*value));
    };
    return {side("w"), side("h")};
}

std::uint64_t layerFileLimit(std::uint32_t width, std::uint32_t height) {
    return largestCompressedSize(std::size_t(width) * height * 4);
}

// Each file the painting uses, with the most bytes it may hold.
std::map<std::string, std::uint64_t> filesUsed(const sys::Value& parsed) {
    std::map<std::string, std::uint64_t> limits;
    const auto use = [&](const std::string& name, std::uint64_t limit) {
        const auto [at, added] = limits.emplace(name, limit);
        if (!added) at->second = std::min(at->second, limit);
    };
    use("thumbnail.jpg", PaintingFileLimits::kMostThumbnailBytes);
    use("history.json", PaintingFileLimits::kMostHistoryBytes);
    const auto* root = parsed.dictionary();
    if (!root) return limits;
    if (const auto* name = rootSideFile(*root, "thumbnail"))
        use(*name, PaintingFileLimits::kMostThumbnailBytes);
    if (const auto* name = rootSideFile(*root, "image"))
        use(*name, PaintingFileLimits::kMostPictureBytes);
    // Every other side file holds a layer's or an area's pixels.
    const auto [width, height] = paintingSize(*root);
    std::vector<std::string> named;
    collectSideFiles(parsed, named);
    for (const auto& name : named)
        limits.emplace(name, layerFileLimit(width, height));
    return limits;
}

std::optional<sys::Data> readPlaced(sys::InputStream& archive, const WDTar::Placement& placed,
                                    std::optional<sys::Error>* error) {
    sys::Data bytes(static_cast<std::size_t>(placed.size));
    auto failure = archive.seek(placed.offset);
    if (!failure) failure = archive.readExactly(bytes);
    if (failure) {
        setError(error, std::move(*failure));
        return std::nullopt;
    }
    return bytes;
}

} // namespace

std::uint64_t largestPainting(std::uint32_t width, std::uint32_t height) {
    return PaintingFileLimits::kMostRootBytes + 2 * PaintingFileLimits::kMostThumbnailBytes +
           PaintingFileLimits::kMostPictureBytes + PaintingFileLimits::kMostHistoryBytes +
           (WDPainting::kMaxLayers + WDPainting::kMaxAreas) * layerFileLimit(width, height);
}

std::optional<WDJSONCoder::FileMap> read(sys::InputStream& archive,
                                         std::optional<sys::Error>* error) {
    // The headers first, each entry's bytes passed over; the last entry of
    // a name stands, as it would on unpacking. Two empty blocks in a row end
    // the archive, as they end it for tar: what follows them (a file grown
    // by gigabytes of holes) is no part of it and is never read.
    std::vector<WDTar::Placement> placements;
    int emptyBlocks = 0;
    while (emptyBlocks < 2 && archive.hasBytesAvailable()) {
        const size_t before = placements.size();
        if (!WDTar::readPlacementFrom(archive, placements, error)) return std::nullopt;
        emptyBlocks = placements.size() == before ? emptyBlocks + 1 : 0;
        if (placements.size() > kMostEntries) {
            setError(error, refusal("the packed painting holds more than " +
                                    std::to_string(kMostEntries) + " files"));
            return std::nullopt;
        }
    }
    // A readable archive without a single file (nothing, or only its end
    // blocks) is as broken as a damaged one, and says so.
    if (placements.empty()) {
        setError(error, refusal("the packed painting holds no files"));
        return std::nullopt;
    }
    std::map<std::string, WDTar::Placement, std::less<>> entries;
    for (auto& placed : placements)
        entries.insert_or_assign(placed.name, std::move(placed));

    const auto root = entries.find(kRoot);
    if (root == entries.end()) {
        setError(error, refusal("the packed painting holds no painting.json"));
        return std::nullopt;
    }
    if (root->second.size > PaintingFileLimits::kMostRootBytes) {
        setError(error, refusal("its painting.json is larger than " +
                                std::to_string(PaintingFileLimits::kMostRootBytes) + " bytes"));
        return std::nullopt;
    }
    auto rootBytes = readPlaced(archive, root->second, error);
    if (!rootBytes) return std::nullopt;
    // Text that does not parse names nothing: the painting's own read
    // refuses it, with its reason.
    const auto parsed = PaintingFileLimits::parseRoot(
        std::string_view(reinterpret_cast<const char*>(rootBytes->data()), rootBytes->size()));
    const auto limits = parsed ? filesUsed(*parsed) : std::map<std::string, std::uint64_t>{};
    const auto [width, height] =
        parsed && parsed->dictionary()
            ? paintingSize(*parsed->dictionary())
            : std::pair{std::uint32_t(WDPainting::kMaxSide), std::uint32_t(WDPainting::kMaxSide)};

    std::vector<const WDTar::Placement*> wanted;
    std::uint64_t total = rootBytes->size();
    for (const auto& [name, limit] : limits) {
        const auto found = entries.find(name);
        if (found == entries.end() || found->first == kRoot || found->second.size > limit) continue;
        wanted.push_back(&found->second);
        total += found->second.size;
    }
    const std::uint64_t most = largestPainting(width, height);
    if (total > most) {
        setError(error, refusal("the files its painting.json names hold " + std::to_string(total) +
                                " bytes, more than a painting of its size can (" +
                                std::to_string(most) + ")"));
        return std::nullopt;
    }
    // In the order they lie in, each read once.
    std::sort(wanted.begin(), wanted.end(),
              [](const auto* a, const auto* b) { return a->offset < b->offset; });
    WDJSONCoder::FileMap files;
    const auto keep = [&files](const std::string& name, sys::Data bytes) {
        files[name] = WDTypedData::dataMediaType(
            std::make_shared<const sys::Data>(std::move(bytes)), std::nullopt);
    };
    keep(kRoot, std::move(*rootBytes));
    for (const auto* placed : wanted) {
        auto bytes = readPlaced(archive, *placed, error);
        if (!bytes) return std::nullopt;
        keep(placed->name, std::move(*bytes));
    }
    if (error) error->reset();
    return files;
}

std::optional<WDJSONCoder::FileMap> read(const std::filesystem::path& file,
                                         std::optional<sys::Error>* error) {
    auto stream = sys::FileInputStream::open(file);
    if (!stream) {
        setError(error, stream.error());
        return std::nullopt;
    }
    return read(**stream, error);
}

} // namespace PackedPainting
