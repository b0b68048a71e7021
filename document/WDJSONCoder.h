#pragma once

// The typed JSON writer, and the reconstruction that reads its text back.
// A write produces the JSON text and a map of side files (file name to data
// provider) for payloads too large to inline.

#include "document/WDCoder.h"
#include "document/WDDataProvider.h"
#include "platform/sys/SerialQueue.h"
#include "platform/sys/TaskGroup.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class DecodeJoin;

class WDJSONCoder : public WDCoder {
public:
    using FileMap = std::map<std::string, std::shared_ptr<WDDataProvider>, std::less<>>;

    WDJSONCoder() = default;
    explicit WDJSONCoder(std::shared_ptr<WDCodingProgress> progress);
    ~WDJSONCoder() override;
    WDJSONCoder(const WDJSONCoder&) = delete;
    WDJSONCoder& operator=(const WDJSONCoder&) = delete;

    void encodeArray(const sys::Array* array, CoderKey key) override;
    void encodeBoolean(bool value, CoderKey key) override;
    void encodeColor(const std::shared_ptr<const WDColor>& color, CoderKey key) override;
    void encodeCountedSet(const sys::CountedSet* set, CoderKey key) override;
    void encodeData(const sys::Data* data, CoderKey key,
                    std::optional<std::string_view> mediaType) override;
    void encodeDataProvider(const std::shared_ptr<WDDataProvider>& provider, CoderKey key) override;
    void encodeDictionary(const sys::Dictionary* dictionary, CoderKey key) override;
    void encodeFloat(float value, CoderKey key) override;
    void encodeDouble(double value, CoderKey key) override;
    void encodeInteger(int64_t value, CoderKey key) override;
    void encodeObject(const std::shared_ptr<const sys::Object>& object, CoderKey key,
                      bool deep) override;
    void encodePoint(gfx::Point point, CoderKey key) override;
    void encodeRect(const gfx::Rect& rect, CoderKey key) override;
    void encodeSize(gfx::Size size, CoderKey key) override;
    void encodeString(std::optional<std::string_view> string, CoderKey key) override;
    void encodeTransform(const gfx::AffineTransform& transform, CoderKey key) override;
    void encodeUnknown(const sys::Value& value, CoderKey key) override;

    [[nodiscard]] std::shared_ptr<WDCodingProgress> progress() const override { return progress_; }
    void dispatch(std::function<void()> work) override;
    void waitForQueue();

    // The text written so far, once dispatched work has finished.
    [[nodiscard]] sys::Data jsonData();
    [[nodiscard]] std::string jsonString();
    [[nodiscard]] FileMap binaryData();
    // The side files plus the root text under `name` ("application/json").
    [[nodiscard]] FileMap dataWithRootNamed(const std::string& name);

    // ".jpg", ".png", ".svg", ".json"; empty for any other media type.
    [[nodiscard]] static std::string extensionForType(std::string_view mediaType);
    [[nodiscard]] static std::optional<std::string> typeForExtension(std::string_view name);
    // prefix + extension, else prefix + 2, 3, ... + extension: the first name
    // not yet in this write's side-file map.
    [[nodiscard]] std::string uniqueFilenameWithPrefix(std::string_view prefix,
                                                       std::string_view extension) const;
    [[nodiscard]] std::string description() const;

    // Reading. Raises sys::Exception "Unknown Class" for a type outside the
    // class registry and "Error in JSON data" for text that is not JSON.
    [[nodiscard]] sys::Value reconstruct(const sys::Value& value, const FileMap* binary);
    [[nodiscard]] sys::Array reconstructArray(const sys::Array& array, const FileMap* binary);
    [[nodiscard]] sys::Value reconstructDictionary(const sys::Dictionary& dictionary,
                                                   const FileMap* binary);
    // Both refuse ("Error in JSON data"), before anything is rebuilt, text
    // that holds more layers or areas than a painting can.
    [[nodiscard]] sys::Value decodeRoot(std::string_view rootName, const FileMap& files);
    // Parses a JSON text and rebuilds it without side files.
    [[nodiscard]] sys::Value decodeText(std::string_view text);
    // Bytes of plain data or of a data provider; nothing for anything else.
    [[nodiscard]] static std::optional<sys::Data> dataFrom(const sys::Value& value);

    // A new object of the same class, written and read back; the copy shares
    // the source's data providers.
    [[nodiscard]] static std::shared_ptr<sys::Object>
    copy(const std::shared_ptr<const sys::Object>& object, bool deep);
    // The target takes the source's shallow state and keeps its own heavy parts.
    static void update(sys::Object& target, const sys::Object& source);

private:
    void writeKey(CoderKey key);
    void writeQuoted(std::string_view text);
    void writeNumberG(std::string_view name, double value);
    std::string sideFileName(CoderKey key, std::string_view extension) const;
    // reconstruct() of a whole read, whose hand-offs are joined once at its end.
    sys::Value reconstructJoined(const sys::Value& value, const FileMap* binary);

    FileMap files_;
    std::string text_;
    std::shared_ptr<WDCodingProgress> progress_;
    // Made together on the first dispatch.
    std::unique_ptr<sys::SerialQueue> queue_;
    std::unique_ptr<sys::TaskGroup> group_;
    // The hand-offs of the read in progress, if any.
    std::shared_ptr<DecodeJoin> readJoin_;
};
