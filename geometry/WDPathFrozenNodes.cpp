// Node lists frozen to temporary files while their path sits in the undo
// history, and the older flat node encodings.

#include "document/DataEncodings.h"
#include "document/WDJSONCoder.h"
#include "geometry/WDPath.h"
#include "platform/sys/Exception.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/JSON.h"
#include "platform/sys/Log.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/Paths.h"
#include "platform/sys/TaskGroup.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

// Atomic, so background freezes and main-thread writes that ask for names at once each get a
// distinct number.
std::atomic<uint32_t> frozenFileCounter{0};

// Allocated once and never freed. Every freeze adds its write to this one group, which
// waitForFrozenWrites blocks on.
sys::TaskGroup& frozenWrites() {
    static auto* group = new sys::TaskGroup();
    return *group;
}

sys::Array arrayOfNodes(const WDNodeList& nodes) {
    sys::Array array;
    array.reserve(nodes.size());
    for (const auto& node : nodes)
        array.emplace_back(node);
    return array;
}

// Returns nothing on success, or a description of the failure: compression failed, or the atomic
// write reported an error.
std::optional<std::string> writeCompressed(const std::string& path, const std::string& text) {
    const std::optional<sys::Data> packed = compress(sys::Data(text.begin(), text.end()));
    if (!packed) return "not compressed";
    if (auto error = sys::FileIO::writeAtomically(
            path, std::string_view(reinterpret_cast<const char*>(packed->data()), packed->size())))
        return error->description();
    return std::nullopt;
}

// The decompressed text of a file; none when it cannot be read or inflated.
std::optional<std::string> readDecompressed(const std::string& path) {
    sys::Expected<std::string> bytes = sys::FileIO::read(path);
    if (!bytes) return std::nullopt;
    const std::optional<sys::Data> text = decompress(sys::Data(bytes->begin(), bytes->end()));
    if (!text) return std::nullopt;
    return std::string(text->begin(), text->end());
}

// The nodes of a stored JSON array; an element that does not rebuild into a
// node is skipped.
std::shared_ptr<WDNodeList> nodesFromJSON(const sys::Value& root) {
    const sys::Array* array = root.array();
    // Null when the root is not an array, which callers log as not being a node list.
    if (!array) return nullptr;
    auto nodes = std::make_shared<WDNodeList>();
    nodes->reserve(array->size());
    WDJSONCoder reader;
    for (const sys::Value& element : *array) {
        // A reconstruct that throws costs only that element; the rest of the array is still read.
        try {
            if (auto node = reader.reconstruct(element, nullptr).objectAs<WDBezierNode>())
                nodes->push_back(std::move(node));
        } catch (const std::exception& error) {
            sys::logf("error: frozen node skipped: %s", error.what());
        }
    }
    return nodes;
}

// Thrown as a sys::Exception, so callers of the legacy decoders must be ready to catch it.
[[noreturn]] void rejectLegacy(const std::string& reason) {
    throw sys::Exception("Error in JSON data", "legacy nodes: " + reason);
}

std::vector<double> legacyNumbers(const sys::Array& numbers) {
    // Each node takes nine numbers: three points of x, y and z. A count such as 10 is rejected
    // before any value is read.
    if (numbers.size() % 9 != 0) rejectLegacy("not nine numbers a node");
    std::vector<double> values;
    values.reserve(numbers.size());
    for (const sys::Value& value : numbers) {
        // The coder writes 1 and 0 as true and false, so booleans count.
        const std::optional<double> number = value.doubleValue();
        // Values beyond the int32 range are rejected so that the int32 casts in decodeLegacyNodesB
        // stay defined; NaN and infinities are rejected too.
        if (!number || !std::isfinite(*number) || std::abs(*number) > 2147483647.0)
            rejectLegacy("a value is not a usable number");
        values.push_back(*number);
    }
    return values;
}

} // namespace

std::string WDPath::uniqueFilename() {
    char name[32];
    // The name is "pth_" plus the counter plus ".pth", for example "pth_7.pth" in the temporary
    // directory; 32 bytes hold the largest uint32 counter.
    std::snprintf(name, sizeof name, "pth_%u.pth", frozenFileCounter.fetch_add(1));
    return (sys::Paths::temporary() / name).string();
}

void WDPath::waitForFrozenWrites() { frozenWrites().wait(); }

void WDPath::freezen() {
    // A null or empty list has nothing to write and stays as it is.
    if (!nodes_ || nodes_->empty()) return;
    // The copies are what the background writes: the main thread may go on
    // editing the list it holds while the file is written.
    auto copies = copyOfNodeList(*nodes_);
    // Weak pointers keep the queued task from holding the path or its list alive. Whether they
    // still exist is checked on the main thread.
    std::weak_ptr<WDNodeList> frozenList = nodes_;
    std::weak_ptr<WDPath> weakPath = selfPath();
    frozenWrites().async(sys::Queue::global(sys::Queue::Priority::Low), [=] {
        std::string path;
        try {
            path = uniqueFilename();
            WDJSONCoder coder;
            const sys::Array array = arrayOfNodes(*copies);
            coder.encodeArray(&array, std::nullopt);
            // On any failure the task returns before reaching the main queue, so nodes_ is left in
            // place and no filename is recorded.
            if (auto error = writeCompressed(path, coder.jsonString())) {
                sys::logf("error: path nodes not frozen to %s: %s; kept in memory", path.c_str(),
                          error->c_str());
                return;
            }
        } catch (const std::exception& error) {
            sys::logf("error: path nodes not frozen: %s; kept in memory", error.what());
            return;
        }
        // Swapping the list for the file happens on the main thread, where the path's nodes_ and
        // cachedFilename_ are otherwise read and changed.
        sys::Queue::main().async([=] {
            const auto owner = weakPath.lock();
            const auto list = frozenList.lock();
            // Only the list that was written may go; a path that has moved
            // on to another list (or gone) does not need the file.
            if (!owner || !list || owner->nodes_ != list || owner->cachedFilename_) {
                std::error_code ignored;
                std::filesystem::remove(path, ignored);
                return;
            }
            // The filename is recorded before the list is dropped, so loadFromCache can bring the
            // nodes back.
            owner->cachedFilename_ = path;
            owner->nodes_.reset();
        });
    });
}

void WDPath::loadFromCache() {
    if (!cachedFilename_) return;
    const std::string path = *cachedFilename_;
    const std::optional<std::string> text = readDecompressed(path);
    // An unreadable file keeps cachedFilename_ set, so a later call can try again while nodes_
    // stays as it was.
    if (!text) {
        sys::logf("error: frozen path nodes in %s not readable; kept for later", path.c_str());
        return;
    }
    std::shared_ptr<WDNodeList> nodes;
    if (auto parsed = sys::JSON::parse(*text)) nodes = nodesFromJSON(*parsed);
    // When parsing fails, nodes_ becomes null, and the file is still removed and forgotten below.
    if (!nodes) sys::logf("error: frozen path nodes in %s are not a node list", path.c_str());
    nodes_ = std::move(nodes);
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    cachedFilename_.reset();
    invalidatePath();
}

void WDPath::encodeForPenPath() {
    WDJSONCoder coder;
    const sys::Dictionary data{{"closed", closed_}, {"nodes", arrayOfNodes(nodeRefs())}};
    coder.encodeDictionary(&data, std::nullopt);
    const std::string path = uniqueFilename();
    // The filename is recorded before writing and stays set after a successful round trip,
    // alongside the nodes read back.
    cachedFilename_ = path;
    if (auto error = writeCompressed(path, coder.jsonString())) {
        sys::logf("error: pen path nodes not written to %s: %s", path.c_str(), error->c_str());
        return;
    }
    // The nodes and closed flag just written are read back and replace the live ones, so the path
    // holds exactly what the file holds.
    const std::optional<std::string> text = readDecompressed(path);
    if (!text) return;
    try {
        WDJSONCoder reader;
        const sys::Value root = reader.decodeText(*text);
        const sys::Dictionary* read = root.dictionary();
        if (!read) return;
        const sys::Value stored = read->get("nodes");
        auto nodes = std::make_shared<WDNodeList>();
        if (const sys::Array* array = stored.array())
            for (const sys::Value& value : *array)
                if (auto node = value.objectAs<WDBezierNode>()) nodes->push_back(std::move(node));
        nodes_ = std::move(nodes);
        closed_ = read->get("closed").boolValue().value_or(false);
        invalidatePath();
    } catch (const std::exception& error) {
        sys::logf("error: pen path nodes in %s not read back: %s", path.c_str(), error.what());
    }
}

// Per node the numbers are in x, y, z, then anchor, then out. With relative set, anchor and out
// are offsets combined with in through add; in itself stays absolute.
std::shared_ptr<WDNodeList> WDPath::decodeLegacyNodesA(const sys::Array& numbers, bool relative) {
    const std::vector<double> v = legacyNumbers(numbers);
    auto nodes = std::make_shared<WDNodeList>();
    for (size_t i = 0; i < v.size(); i += 9) {
        const auto f = [&v, i](size_t k) { return static_cast<float>(v[i + k]); };
        const WD3DPoint in(f(0), f(1), f(2));
        WD3DPoint anchor(f(3), f(4), f(5)), out(f(6), f(7), f(8));
        if (relative) {
            anchor = *in.add(anchor);
            out = *in.add(out);
        }
        nodes->push_back(WDBezierNode::bezierNodeWithInPoint(in, anchor, out));
    }
    return nodes;
}

std::shared_ptr<WDNodeList> WDPath::decodeLegacyNodesB(const sys::Array& numbers) {
    const std::vector<double> v = legacyNumbers(numbers);
    auto nodes = std::make_shared<WDNodeList>();
    for (size_t i = 0; i < v.size(); i += 9) {
        const auto point = [&v, i](size_t k) {
            // The numbers are integers: x and y in hundredths, z in thousandths. The values 1234,
            // -50, 500 give (12.34, -0.5, 0.5). The cast truncates toward zero, so 12.7 reads as
            // 0.12.
            return WD3DPoint(static_cast<float>(static_cast<int32_t>(v[i + k]) / 100.0),
                             static_cast<float>(static_cast<int32_t>(v[i + k + 1]) / 100.0),
                             static_cast<float>(static_cast<int32_t>(v[i + k + 2]) / 1000.0));
        };
        nodes->push_back(WDBezierNode::bezierNodeWithInPoint(point(0), point(3), point(6)));
    }
    return nodes;
}
