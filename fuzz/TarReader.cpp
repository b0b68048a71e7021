// Feeds arbitrary bytes to the packed-painting archive reader. Whatever it
// accepts must hold only plain names and no more bytes than it was given,
// and what it reads must come back the same through the writer.

#include "document/WDTar.h"
#include "platform/sys/Paths.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sys::MemoryInputStream stream(std::span(data, size));
    std::optional<sys::Error> error;
    auto entries = WDTar::readTarFromStream(stream, &error);
    if (!entries) {
        if (!error) __builtin_trap();
        return 0;
    }
    size_t total = 0;
    bool writable = true;
    for (const auto& [name, bytes] : *entries) {
        if (!sys::Paths::isPlainFileName(name)) __builtin_trap();
        total += bytes.size();
        writable = writable && name.size() <= WDTar::kMaxNameLength;
    }
    if (total > size) __builtin_trap();
    if (!writable) return 0;

    // Round trip through the writer (no base folder to fall back on).
    sys::MemoryOutputStream out;
    WDTar::FileMap map;
    struct Bytes : WDDataProvider {
        explicit Bytes(std::shared_ptr<const sys::Data> d) : data_(std::move(d)) {}
        std::shared_ptr<const sys::Data> data() const override { return data_; }
        int32_t isSaved() const override { return 0; }
        std::optional<std::string> mediaType() const override { return std::nullopt; }
        std::optional<std::string> uuid() const override { return std::nullopt; }
        std::shared_ptr<const sys::Data> data_;
    };
    for (const auto& [name, bytes] : *entries)
        map[name] = std::make_shared<Bytes>(std::make_shared<const sys::Data>(bytes));
    if (WDTar::writeTarToStream(out, &map, "/nonexistent-base", {})) __builtin_trap();
    sys::MemoryInputStream again(out.data());
    auto reread = WDTar::readTarFromStream(again, &error);
    if (!reread || *reread != *entries) __builtin_trap();
    return 0;
}
