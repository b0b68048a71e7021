/*
 * Writes coded objects as JSON text and reads them back. Each encode method appends to text_ after
 * writeKey, which adds the separating comma. An object is written as a dictionary whose "type"
 * member names its class, followed by the members it encodes itself. Data over 256 bytes, and
 * every data provider, goes to the files_ map under a unique side-file name, and the text refers
 * to it by "src". Reading parses the text, runs checkStoredLimits over the whole tree before
 * rebuilding anything, then rebuilds bottom-up: typed dictionaries become colours, geometry, data
 * or counted sets, and any other type is created from the class registry and filled through
 * WDDictionaryDecoder. Outputs wait for dispatched work first.
 */
#include "document/WDJSONCoder.h"

#include "base/WDColor.h"
#include "base/WDTypedData.h"
#include "document/CodedClasses.h"
#include "document/CoderNumbers.h"
#include "document/DataEncodings.h"
#include "document/DecodeJoin.h"
#include "document/PaintingFileLimits.h"
#include "document/WDCoding.h"
#include "document/WDCodingProgress.h"
#include "document/WDDictionaryDecoder.h"
#include "engine/WDPainting.h"
#include "platform/sys/ClassRegistry.h"
#include "platform/sys/CountedSet.h"
#include "platform/sys/Exception.h"
#include "platform/sys/JSON.h"
#include "platform/sys/Paths.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr const char* kQueueLabel = "com.Quorvel.queue.WDDictionaryDecoder";
// Data of at most 256 bytes is written inline as base64; anything longer becomes a side file.
constexpr size_t kLargestInlineData = 256;
// The most additions one counted set is rebuilt with, over all its members
// (a count above what is left is read as what is left), so that a damaged
// file cannot make a set spin through billions of additions.
constexpr int32_t kLargestSetCount = 1 << 16;

// What one read may rebuild, checked on the parsed text before anything in
// it is rebuilt (and so before any side file is inflated). A painting holds
// at most its layers and its areas; nothing else holds canvas-sized pixels.
struct StoredArrayLimit {
    std::string_view className;
    std::string_view key;
    size_t most;
};
// A limit applies only when a dictionary's type, after old names are mapped, equals className and
// its key member is an array.
constexpr StoredArrayLimit kStoredArrayLimits[] = {
    {"WDPainting", "layers", WDPainting::kMaxLayers},
    {"WDPainting", "areas", WDPainting::kMaxAreas},
    // Members and counts alternate.
    {"NSCountedSet", "objects", 2 * PaintingFileLimits::kMostCountedSetEntries},
};
// Counted over the whole parsed tree, not per painting, against the combined layer and area
// maximum.
constexpr std::string_view kPixelClasses[] = {"WDLayer", "WDArea"};
constexpr size_t kMostPixelObjects = WDPainting::kMaxLayers + WDPainting::kMaxAreas;

struct MediaTypeExtension {
    std::string_view mediaType;
    std::string_view extension;
};
// Used in both directions. An unknown media type maps to an empty extension, and an unknown name
// suffix maps to no type.
constexpr std::array<MediaTypeExtension, 4> kExtensions{{{"image/jpeg", ".jpg"},
                                                         {"image/png", ".png"},
                                                         {"image/svg", ".svg"},
                                                         {"application/json", ".json"}}};

// Old class names that stored paintings may still hold.
std::string_view currentClassName(std::string_view name) {
    // Applied both in the limit check and before the registry lookup, so old names are limited and
    // created like current ones.
    if (name == "PXWet") return "PXWaterColorWet";
    if (name == "PXShuicai") return "PXWatercolorDry";
    if (name == "PXShuicaiEdge") return "PXWatercolorWeti";
    return name;
}

// Keys become file names: anything that could leave the folder is replaced.
std::string plainNameFrom(std::string_view text) {
    // For example "a/b" becomes "a_b". Only slashes and NUL bytes are replaced.
    std::string name(text);
    for (char& c : name)
        if (c == '/' || c == '\0') c = '_';
    // Falls back to "data" for names that would refer to the folder itself or its parent.
    if (name.empty() || name == "." || name == "..") name = "data";
    return name;
}

void appendFixed(std::string& text, double value) {
    // Large enough for fixed notation of any finite double: about 309 integer digits plus six
    // decimals. For example 1.5 gives "1.500000".
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    text.append(buffer, result.ptr);
}

void appendGeneral(std::string& text, double value) {
    // Six significant digits: 0.1f widened to double prints "0.1", and 1234567 prints
    // "1.23457e+06".
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    text.append(buffer, result.ptr);
}

float memberFloat(const sys::Dictionary& members, std::string_view key, float fallback) {
    // The fallback applies whenever coderNumber yields no number, such as a missing member or a
    // string.
    const std::optional<double> number = coderNumber(members.get(key));
    return number ? static_cast<float>(*number) : fallback;
}

} // namespace

WDJSONCoder::WDJSONCoder(std::shared_ptr<WDCodingProgress> progress)
    : progress_(std::move(progress)) {}

// Blocks until dispatched work ends, so no queued task outlives text_ or files_.
WDJSONCoder::~WDJSONCoder() { waitForQueue(); }

// --- Writing -------------------------------------------------------------

void WDJSONCoder::writeKey(CoderKey key) {
    // Array elements and the root object are written with no key.
    if (!key) return;
    // A member right after '{' is the first one, so it gets no comma; every later member does.
    // Arrays write their own commas.
    if (text_.empty() || text_.back() != '{') text_.push_back(',');
    writeQuoted(*key);
    text_.push_back(':');
}

void WDJSONCoder::writeQuoted(std::string_view string) {
    text_.push_back('"');
    for (const char c : string) {
        switch (c) {
        case '"':
            text_ += "\\\"";
            break;
        case '\\':
            text_ += "\\\\";
            break;
        case '\n':
            text_ += "\\n";
            break;
        case '\r':
            text_ += "\\r";
            break;
        case '\t':
            text_ += "\\t";
            break;
        case '\b':
            text_ += "\\b";
            break;
        case '\f':
            text_ += "\\f";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                text_ += escape;
            } else {
                text_.push_back(c);
            }
        }
    }
    text_.push_back('"');
}

// A member of a typed geometry or colour object, "%g" of the value. JSON has
// no form for infinities and NaN: those are written null.
void WDJSONCoder::writeNumberG(std::string_view name, double value) {
    writeKey(name);
    if (!std::isfinite(value)) {
        text_ += "null";
        return;
    }
    appendGeneral(text_, value);
}

void WDJSONCoder::encodeArray(const sys::Array* array, CoderKey key) {
    writeKey(key);
    if (!array) {
        text_ += "null";
        return;
    }
    // Each element counts as one unit of progress, and the total is clamped to what an int32 can
    // hold.
    if (progress_)
        progress_->addToTotal(static_cast<int32_t>(std::min<size_t>(array->size(), INT32_MAX)));
    text_.push_back('[');
    bool first = true;
    for (const sys::Value& element : *array) {
        if (!first) text_.push_back(',');
        first = false;
        encodeUnknown(element, std::nullopt);
        if (progress_) progress_->completeOne();
    }
    text_.push_back(']');
}

void WDJSONCoder::encodeBoolean(bool value, CoderKey key) {
    writeKey(key);
    text_ += value ? "true" : "false";
}

void WDJSONCoder::encodeColor(const std::shared_ptr<const WDColor>& color, CoderKey key) {
    writeKey(key);
    if (!color) {
        text_ += "null";
        return;
    }
    text_ += "{";
    encodeString("color", "type");
    const float red = color->red(), green = color->green(), blue = color->blue();
    // Zero components and full alpha are left out, matching rebuildColor's defaults (0 for r, g
    // and b, 1 for a). Opaque red is written {"type":"color","r":1}.
    if (red > 0) writeNumberG("r", red);
    if (green > 0) writeNumberG("g", green);
    if (blue > 0) writeNumberG("b", blue);
    if (color->alpha() < 1) writeNumberG("a", color->alpha());
    text_ += "}";
}

void WDJSONCoder::encodeCountedSet(const sys::CountedSet* set, CoderKey key) {
    writeKey(key);
    if (!set) {
        text_ += "null";
        return;
    }
    // Members and counts alternate: a set holding A three times and B twice writes objects
    // [A,3,B,2].
    sys::Array objects;
    for (const auto& member : set->allObjects()) {
        objects.emplace_back(member);
        objects.emplace_back(static_cast<int64_t>(set->countFor(*member)));
    }
    text_ += "{";
    encodeString("NSCountedSet", "type");
    encodeArray(&objects, "objects");
    text_ += "}";
}

std::string WDJSONCoder::sideFileName(CoderKey key, std::string_view extension) const {
    return uniqueFilenameWithPrefix(plainNameFrom(key.value_or("data")), extension);
}

void WDJSONCoder::encodeData(const sys::Data* data, CoderKey key,
                             std::optional<std::string_view> mediaType) {
    writeKey(key);
    if (!data) {
        text_ += "null";
        return;
    }
    text_ += "{";
    encodeString("data", "type");
    // Inline form: base64 text, with any line breaks in it turned into separate strings in an
    // array that rebuildData joins again with '\n'.
    if (data->size() <= kLargestInlineData) {
        encodeString("base64", "encoding");
        if (mediaType) encodeString(*mediaType, "content-type");
        writeKey("data");
        text_.push_back('[');
        const std::string base64 = base64EncodedString(*data);
        size_t start = 0;
        // When find returns npos, substr takes the rest of the string, so the last line is written
        // and the loop stops.
        while (true) {
            const size_t end = base64.find('\n', start);
            if (start > 0) text_.push_back(',');
            writeQuoted(std::string_view(base64).substr(start, end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        text_.push_back(']');
    } else {
        // The bytes are copied into the map. With no or an unknown media type the name has no
        // extension, e.g. "data" or "data2".
        const std::string name = sideFileName(key, extensionForType(mediaType.value_or("")));
        files_[name] = WDTypedData::dataMediaType(
            std::make_shared<const sys::Data>(*data),
            mediaType ? std::optional<std::string>(std::string(*mediaType)) : std::nullopt);
        encodeString("binary", "encoding");
        if (mediaType) encodeString(*mediaType, "content-type");
        encodeString(name, "src");
    }
    text_ += "}";
}

void WDJSONCoder::encodeDataProvider(const std::shared_ptr<WDDataProvider>& provider,
                                     CoderKey key) {
    writeKey(key);
    if (!provider) {
        text_ += "null";
        return;
    }
    const std::optional<std::string> mediaType = provider->mediaType();
    const std::string extension = extensionForType(mediaType.value_or(""));
    const std::optional<std::string> uuid = provider->uuid();
    // The provider's uuid plus extension is used as the file name only if it is a plain file name;
    // otherwise a unique name is built from the key. Two providers with the same uuid share one
    // name, and the later one replaces the earlier in the map.
    std::string name = uuid && sys::Paths::isPlainFileName(*uuid + extension)
                           ? *uuid + extension
                           : sideFileName(key, extension);
    files_[name] = provider;
    text_ += "{";
    encodeString("data", "type");
    encodeString("binary", "encoding");
    if (mediaType) encodeString(*mediaType, "content-type");
    encodeString(name, "src");
    text_ += "}";
}

void WDJSONCoder::encodeDictionary(const sys::Dictionary* dictionary, CoderKey key) {
    writeKey(key);
    if (!dictionary) {
        text_ += "null";
        return;
    }
    if (progress_)
        progress_->addToTotal(
            static_cast<int32_t>(std::min<size_t>(dictionary->size(), INT32_MAX)));
    text_.push_back('{');
    for (const auto& [member, value] : *dictionary) {
        encodeUnknown(value, member);
        if (progress_) progress_->completeOne();
    }
    text_.push_back('}');
}

void WDJSONCoder::encodeFloat(float value, CoderKey key) {
    writeKey(key);
    // JSON cannot hold infinities or NaN, so they are written null; finite values use fixed
    // notation with six decimals.
    if (!std::isfinite(value)) {
        text_ += "null";
        return;
    }
    appendFixed(text_, value);
}

void WDJSONCoder::encodeDouble(double value, CoderKey key) {
    writeKey(key);
    if (!std::isfinite(value)) {
        text_ += "null";
        return;
    }
    appendFixed(text_, value);
}

void WDJSONCoder::encodeInteger(int64_t value, CoderKey key) {
    writeKey(key);
    // Only the low 32 bits are kept, read as signed: 2^32 + 5 writes 5, and 0xFFFFFFFF writes -1.
    text_ += std::to_string(static_cast<int32_t>(static_cast<uint32_t>(value)));
}

void WDJSONCoder::encodeObject(const std::shared_ptr<const sys::Object>& object, CoderKey key,
                               bool deep) {
    // Only objects that implement WDCoding are written; any other object, and null, is written
    // null.
    const auto* coding = dynamic_cast<const WDCoding*>(object.get());
    writeKey(key);
    if (!coding) {
        text_ += "null";
        return;
    }
    text_ += "{";
    // The type member comes first; the object then writes its own members through this same coder,
    // nested inside the braces.
    encodeString(object->className(), "type");
    coding->encodeWithWDCoder(*this, deep);
    text_ += "}";
}

void WDJSONCoder::encodePoint(gfx::Point point, CoderKey key) {
    writeKey(key);
    text_ += "{";
    encodeString("point", "type");
    writeNumberG("x", point.x);
    writeNumberG("y", point.y);
    text_ += "}";
}

void WDJSONCoder::encodeRect(const gfx::Rect& rect, CoderKey key) {
    writeKey(key);
    text_ += "{";
    encodeString("rect", "type");
    writeNumberG("x", rect.origin.x);
    writeNumberG("y", rect.origin.y);
    writeNumberG("w", rect.size.width);
    writeNumberG("h", rect.size.height);
    text_ += "}";
}

void WDJSONCoder::encodeSize(gfx::Size size, CoderKey key) {
    writeKey(key);
    text_ += "{";
    encodeString("size", "type");
    writeNumberG("w", size.width);
    writeNumberG("h", size.height);
    text_ += "}";
}

void WDJSONCoder::encodeString(std::optional<std::string_view> string, CoderKey key) {
    writeKey(key);
    if (!string) {
        text_ += "null";
        return;
    }
    writeQuoted(*string);
}

void WDJSONCoder::encodeTransform(const gfx::AffineTransform& t, CoderKey key) {
    writeKey(key);
    text_ += "{";
    encodeString("transform", "type");
    writeNumberG("a", t.a);
    writeNumberG("b", t.b);
    writeNumberG("c", t.c);
    writeNumberG("d", t.d);
    writeNumberG("tx", t.tx);
    writeNumberG("ty", t.ty);
    text_ += "}";
}

void WDJSONCoder::encodeUnknown(const sys::Value& value, CoderKey key) {
    switch (value.type()) {
    case sys::Value::Type::String:
        encodeString(*value.string(), key);
        return;
    case sys::Value::Type::Array:
        encodeArray(value.array(), key);
        return;
    case sys::Value::Type::Dictionary:
        encodeDictionary(value.dictionary(), key);
        return;
    case sys::Value::Type::Bool:
        encodeBoolean(*value.boolValue(), key);
        return;
    case sys::Value::Type::Number: {
        // 1 and 0 are written true and false, whatever their kind.
        const double number = value.doubleValue().value_or(0);
        // Reals are narrowed to float before writing, so a double 0.1 is written 0.100000.
        // Unsigned values go through int64 and then keep their low 32 bits.
        if (number == 1 || number == 0)
            encodeBoolean(number == 1, key);
        else if (value.isReal())
            encodeFloat(static_cast<float>(number), key);
        else if (value.numberKind() == sys::Value::NumberKind::UInt64)
            encodeInteger(static_cast<int64_t>(*value.uint64Value()), key);
        else
            encodeInteger(*value.int64Value(), key);
        return;
    }
    case sys::Value::Type::Data:
        encodeData(value.data(), key, std::nullopt);
        return;
    case sys::Value::Type::Object: {
        const auto object = value.object();
        // Checked in order: coded objects (always deep), then data providers, then counted sets.
        // Any other object is written null.
        if (dynamic_cast<const WDCoding*>(object.get()))
            encodeObject(object, key, true);
        else if (auto provider = std::dynamic_pointer_cast<WDDataProvider>(object))
            encodeDataProvider(provider, key);
        else if (auto set = std::dynamic_pointer_cast<sys::CountedSet>(object))
            encodeCountedSet(set.get(), key);
        else
            encodeObject(nullptr, key, true);
        return;
    }
    case sys::Value::Type::Point: {
        const auto p = *value.pointValue();
        encodePoint({p.x, p.y}, key);
        return;
    }
    case sys::Value::Type::Size: {
        const auto s = *value.sizeValue();
        encodeSize({s.width, s.height}, key);
        return;
    }
    case sys::Value::Type::Rect: {
        const auto r = *value.rectValue();
        encodeRect({r.origin.x, r.origin.y, r.size.width, r.size.height}, key);
        return;
    }
    case sys::Value::Type::Transform: {
        const auto t = *value.transformValue();
        encodeTransform({t.a, t.b, t.c, t.d, t.tx, t.ty}, key);
        return;
    }
    case sys::Value::Type::Null:
    case sys::Value::Type::Date:
        // No typed form: written null so that the text stays valid JSON.
        writeKey(key);
        text_ += "null";
        return;
    }
}

// --- Output --------------------------------------------------------------

void WDJSONCoder::dispatch(std::function<void()> work) {
    // The queue and the group are created on first use; a coder that never dispatches never waits
    // on anything.
    if (!queue_) {
        queue_ = std::make_unique<sys::SerialQueue>(kQueueLabel);
        group_ = std::make_unique<sys::TaskGroup>();
    }
    group_->async(*queue_, std::move(work));
}

void WDJSONCoder::waitForQueue() {
    if (group_) group_->wait();
}

sys::Data WDJSONCoder::jsonData() {
    // Waiting first means the text includes whatever dispatched work appended.
    waitForQueue();
    return sys::Data(text_.begin(), text_.end());
}

std::string WDJSONCoder::jsonString() {
    waitForQueue();
    return text_;
}

WDJSONCoder::FileMap WDJSONCoder::binaryData() {
    // A copy of the map, taken after dispatched work ends.
    waitForQueue();
    return files_;
}

WDJSONCoder::FileMap WDJSONCoder::dataWithRootNamed(const std::string& name) {
    // The map is copied only after dispatched work has finished: a side file
    // that such work adds must not be missing from the map while the text
    // names it.
    const sys::Data text = jsonData();
    FileMap files = files_;
    // The root text is added under the given name and replaces any side file already stored under
    // that name.
    files[name] = WDTypedData::dataMediaType(std::make_shared<const sys::Data>(text),
                                             std::string("application/json"));
    return files;
}

std::string WDJSONCoder::extensionForType(std::string_view mediaType) {
    for (const auto& entry : kExtensions)
        if (entry.mediaType == mediaType) return std::string(entry.extension);
    return {};
}

std::optional<std::string> WDJSONCoder::typeForExtension(std::string_view name) {
    // A case-sensitive suffix match: "a.png" gives "image/png", but "a.PNG" gives nothing.
    for (const auto& entry : kExtensions)
        if (name.ends_with(entry.extension)) return std::string(entry.mediaType);
    return std::nullopt;
}

std::string WDJSONCoder::uniqueFilenameWithPrefix(std::string_view prefix,
                                                  std::string_view extension) const {
    std::string name = std::string(prefix) + std::string(extension);
    // Numbering starts at 2: "data.png", then "data2.png", then "data3.png", skipping names
    // already in files_.
    for (int number = 2; files_.contains(name); ++number)
        name = std::string(prefix) + std::to_string(number) + std::string(extension);
    return name;
}

std::string WDJSONCoder::description() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return std::string("<WDJSONCoder: ") + address + ">: " + text_;
}

// --- Reading -------------------------------------------------------------

sys::Value WDJSONCoder::reconstruct(const sys::Value& value, const FileMap* binary) {
    // Rebuilds bottom-up. Values other than dictionaries and arrays come back unchanged.
    if (const auto* dictionary = value.dictionary())
        return reconstructDictionary(*dictionary, binary);
    if (const auto* array = value.array()) return reconstructArray(*array, binary);
    return value;
}

sys::Array WDJSONCoder::reconstructArray(const sys::Array& array, const FileMap* binary) {
    if (progress_)
        progress_->addToTotal(static_cast<int32_t>(std::min<size_t>(array.size(), INT32_MAX)));
    sys::Array rebuilt;
    rebuilt.reserve(array.size());
    for (const sys::Value& element : array) {
        rebuilt.push_back(reconstruct(element, binary));
        if (progress_) progress_->completeOne();
    }
    return rebuilt;
}

namespace {

sys::Value rebuildCountedSet(const sys::Dictionary& members) {
    auto set = std::make_shared<sys::CountedSet>();
    const sys::Value objects = members.get("objects");
    if (const auto* pairs = objects.array()) {
        int32_t left = kLargestSetCount;
        // The i + 1 bound drops a trailing member that has no count. The loop also stops once the
        // budget is spent.
        for (size_t i = 0; i + 1 < pairs->size() && left > 0; i += 2) {
            auto member = (*pairs)[i].object();
            // A member that is not an object is skipped together with its count, and uses none of
            // the budget.
            if (!member) continue;
            // Counts are capped by what is left. A negative or unreadable count adds nothing. With
            // pairs [A,70000,B,5], A is added 65536 times, the budget reaches 0, and B is never
            // added.
            const int32_t count = std::min(coderInteger((*pairs)[i + 1]).value_or(0), left);
            for (int32_t n = 0; n < count; ++n)
                set->add(member);
            left -= std::max(count, 0);
        }
    }
    return sys::Value(set);
}

// Walks parsed text before anything in it is rebuilt, and refuses a stored
// object whose arrays hold more than its class can, and more pixel-holding
// objects than one read may rebuild.
void checkStoredLimits(const sys::Value& value, size_t& pixelObjects) {
    if (const auto* array = value.array()) {
        for (const auto& element : *array)
            checkStoredLimits(element, pixelObjects);
        return;
    }
    const auto* dictionary = value.dictionary();
    if (!dictionary) return;
    const auto* type = dictionary->find("type");
    // Only string type names are checked; a dictionary with any other type is just searched
    // deeper.
    if (const auto* name = type ? type->string() : nullptr) {
        const std::string_view className = currentClassName(*name);
        for (const auto& limit : kStoredArrayLimits) {
            if (limit.className != className) continue;
            const auto* member = dictionary->find(limit.key);
            const auto* array = member ? member->array() : nullptr;
            if (array && array->size() > limit.most)
                throw sys::Exception(
                    "Error in JSON data",
                    std::string(className) + " holds " + std::to_string(array->size()) + " " +
                        std::string(limit.key) + ", more than " + std::to_string(limit.most));
        }
        // Incremented for every WDLayer or WDArea anywhere in the tree, so the check throws at the
        // first object past the combined maximum.
        if (std::find(std::begin(kPixelClasses), std::end(kPixelClasses), className) !=
                std::end(kPixelClasses) &&
            ++pixelObjects > kMostPixelObjects)
            throw sys::Exception("Error in JSON data", "more layers than a painting can hold");
    }
    // Members are searched too, so limited objects nested anywhere are found before reconstruction
    // starts.
    for (const auto& [key, member] : *dictionary)
        checkStoredLimits(member, pixelObjects);
}

void checkStoredLimits(const sys::Value& parsed) {
    size_t pixelObjects = 0;
    checkStoredLimits(parsed, pixelObjects);
}

sys::Value rebuildColor(const sys::Dictionary& members) {
    const float red = WDColor::clampedComponent(memberFloat(members, "r", 0));
    const float green = WDColor::clampedComponent(memberFloat(members, "g", 0));
    const float blue = WDColor::clampedComponent(memberFloat(members, "b", 0));
    // Missing colour members default to 0, alpha to 1, so a colour written by encodeColor comes
    // back with the same components.
    const float alpha = WDColor::clampedComponent(memberFloat(members, "a", 1));
    return sys::Value(WDColor::colorWithRed(red, green, blue, alpha));
}

sys::Value rebuildData(const sys::Dictionary& members, const WDJSONCoder::FileMap* binary) {
    const sys::Value lines = members.get("data");
    // An inline "data" member wins over "src". Array entries that are not strings still add a line
    // break and nothing else.
    if (!lines.isNull()) {
        std::string text;
        if (const auto* array = lines.array()) {
            for (size_t i = 0; i < array->size(); ++i) {
                if (i > 0) text.push_back('\n');
                if (const auto* line = (*array)[i].string()) text += *line;
            }
        } else if (const auto* line = lines.string()) {
            text = *line;
        }
        return sys::Value(dataFromBase64String(text));
    }
    const std::optional<std::string> mediaType = members.get("content-type").stringValue();
    const std::optional<std::string> source = members.get("src").stringValue();
    // A side file is looked up only if a file map was given and src is a plain file name.
    // Otherwise the result is empty data tagged with any content-type.
    if (binary && source && sys::Paths::isPlainFileName(*source)) {
        const auto found = binary->find(*source);
        if (found != binary->end() && found->second) return sys::Value(found->second);
    }
    return sys::Value(WDTypedData::dataMediaType(std::make_shared<const sys::Data>(), mediaType));
}

// Within a joined read the object's hand-offs (a layer's pixels) keep running
// while the next objects are read; the reader joins them all once.
sys::Value rebuildStoredObject(std::string_view typeName, sys::Dictionary members,
                               const std::shared_ptr<WDCodingProgress>& progress,
                               const std::shared_ptr<DecodeJoin>& join) {
    registerCodedClasses();
    const std::string name(currentClassName(typeName));
    auto& registry = sys::ClassRegistry::shared();
    // An unregistered type, or a registered class that is not WDCoding, throws "Unknown Class".
    std::shared_ptr<sys::Object> object =
        registry.isRegistered(name) ? registry.create(name) : nullptr;
    auto* coding = dynamic_cast<WDCoding*>(object.get());
    if (!coding)
        throw sys::Exception("Unknown Class", "Type is not supported: " + std::string(typeName));
    WDDictionaryDecoder decoder(std::move(members), progress, join);
    coding->updateWithWDDecoder(decoder, true);
    // Outside a joined read the decoder's own queued work is waited for here, so the object is
    // complete when returned.
    if (!join) decoder.waitForQueue();
    return sys::Value(object);
}

} // namespace

sys::Value WDJSONCoder::reconstructDictionary(const sys::Dictionary& dictionary,
                                              const FileMap* binary) {
    if (progress_)
        progress_->addToTotal(static_cast<int32_t>(std::min<size_t>(dictionary.size(), INT32_MAX)));
    std::optional<std::string> typeName;
    sys::Dictionary members;
    // Members are rebuilt before the type is acted on, so nested objects exist when the parent is
    // created.
    for (const auto& [key, value] : dictionary) {
        if (key == "type") {
            // A type that is not a name names no class.
            const auto* name = value.string();
            typeName = name ? *name : std::string("(") + sys::typeName(value.type()) + ")";
        } else {
            members.set(key, reconstruct(value, binary));
        }
        if (progress_) progress_->completeOne();
    }
    // A dictionary without a type member stays a plain dictionary of rebuilt values.
    if (!typeName) return sys::Value(std::move(members));
    const auto p = [&](std::string_view key) {
        return static_cast<double>(memberFloat(members, key, 0));
    };
    // Built-in type names are matched before the registry, so a class registered as "color" or
    // "data" would never be created from stored text.
    if (*typeName == "NSCountedSet") return rebuildCountedSet(members);
    if (*typeName == "color") return rebuildColor(members);
    if (*typeName == "data") return rebuildData(members, binary);
    if (*typeName == "point") return sys::Value(sys::Point{p("x"), p("y")});
    if (*typeName == "rect") return sys::Value(sys::Rect{{p("x"), p("y")}, {p("w"), p("h")}});
    if (*typeName == "size") return sys::Value(sys::Size{p("w"), p("h")});
    if (*typeName == "transform")
        return sys::Value(sys::Transform{p("a"), p("b"), p("c"), p("d"), p("tx"), p("ty")});
    // The current read's join is passed on, so the object's handed-off work is joined when
    // reconstructJoined finishes.
    return rebuildStoredObject(*typeName, std::move(members), progress_, readJoin_);
}

std::optional<sys::Data> WDJSONCoder::dataFrom(const sys::Value& value) {
    if (const auto* data = value.data()) return *data;
    if (auto provider = value.objectAs<WDDataProvider>()) {
        // A provider whose data() yields nothing counts as no data, like a value that is neither
        // data nor a provider.
        if (auto bytes = provider->data()) return *bytes;
    }
    return std::nullopt;
}

sys::Value WDJSONCoder::decodeText(std::string_view text) {
    auto parsed = sys::JSON::parse(text);
    if (!parsed) throw sys::Exception("Error in JSON data", parsed.error().reason());
    // Runs on the whole parse before any object is created.
    checkStoredLimits(*parsed);
    // No file map is passed: "binary" data entries here rebuild as empty data.
    return reconstructJoined(*parsed, nullptr);
}

sys::Value WDJSONCoder::decodeRoot(std::string_view rootName, const FileMap& files) {
    const auto found = files.find(rootName);
    // A missing root entry, or one whose provider yields no bytes, ends in the same "no root file"
    // error.
    const auto bytes = found != files.end() && found->second ? found->second->data() : nullptr;
    if (!bytes) throw sys::Exception("Error in JSON data", "no root file " + std::string(rootName));
    auto parsed = PaintingFileLimits::parseRoot(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!parsed) throw sys::Exception("Error in JSON data", parsed.error().reason());
    checkStoredLimits(*parsed);
    return reconstructJoined(*parsed, &files);
}

sys::Value WDJSONCoder::reconstructJoined(const sys::Value& value, const FileMap* binary) {
    // A fresh join for each read, used by every stored object rebuilt during it.
    readJoin_ = std::make_shared<DecodeJoin>();
    // Also when the read fails: nothing handed off outlives it.
    struct Join {
        std::shared_ptr<DecodeJoin>& join;
        ~Join() {
            // The destructor runs on return and on a throw, so every handed-off task has finished
            // before the result or the exception leaves.
            join->wait();
            join.reset();
        }
    } scope{readJoin_};
    return reconstruct(value, binary);
}

std::shared_ptr<sys::Object> WDJSONCoder::copy(const std::shared_ptr<const sys::Object>& object,
                                               bool deep) {
    // A full round trip through text and side files: the copy shares no state with the original,
    // except what the stored members themselves refer to.
    WDJSONCoder writer;
    writer.encodeObject(object, std::nullopt, deep);
    const FileMap files = writer.dataWithRootNamed("root.json");
    WDJSONCoder reader;
    return reader.decodeRoot("root.json", files).object();
}

void WDJSONCoder::update(sys::Object& target, const sys::Object& source) {
    auto* coding = dynamic_cast<WDCoding*>(&target);
    const auto* sourceCoding = dynamic_cast<const WDCoding*>(&source);
    // Nothing happens unless both objects implement WDCoding.
    if (!coding || !sourceCoding) return;
    WDJSONCoder coder;
    coder.text_ += "{";
    coder.encodeString(source.className(), "type");
    // A shallow encode (deep false), written by hand instead of through encodeObject.
    sourceCoding->encodeWithWDCoder(coder, false);
    coder.text_ += "}";
    auto parsed = sys::JSON::parse(coder.jsonString());
    if (!parsed) throw sys::Exception("Error in JSON data", parsed.error().reason());
    sys::Dictionary members;
    if (const auto* dictionary = parsed->dictionary()) {
        for (const auto& [key, value] : *dictionary)
            if (key != "type") members.set(key, coder.reconstruct(value, nullptr));
    }
    WDDictionaryDecoder decoder(std::move(members), coder.progress());
    // No join is used here, so the decoder's queued work is waited for directly.
    coding->updateWithWDDecoder(decoder, false);
    decoder.waitForQueue();
}
