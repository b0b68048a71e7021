#pragma once

// A painting folder packed into one file: a tar archive in the first
// (version 7) layout, regular files only, no folders. The writer takes a
// file map (name to data provider) and the folder the map came from; the
// reader answers a map from entry name to bytes.
//
// Failures are errors of the domain "WDTar", code 1, naming the entry under
// "name" and saying what is wrong under "message"; failures of the file or
// stream underneath keep their own error.

#include "document/WDJSONCoder.h"
#include "platform/sys/Error.h"
#include "platform/sys/InputStream.h"
#include "platform/sys/OutputStream.h"
#include "platform/sys/Value.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

class WDTar {
public:
    using FileMap = WDJSONCoder::FileMap;
    using Entries = std::map<std::string, sys::Data, std::less<>>;
    using Header = std::array<uint8_t, 512>;

    static constexpr size_t kBlockSize = 512;
    // The name field holds 100 bytes, one of them the closing NUL.
    static constexpr size_t kMaxNameLength = 99;

    // Writes the whole archive: the names of `order` first, in that order,
    // then the map's other entries in its order, then two zero records. An
    // entry's bytes come from its provider, or from the file of that name in
    // `baseURL` when the provider has none (its side file is already saved);
    // a name found in neither is left out. Every entry shares one time, the
    // moment the archive is begun.
    static std::optional<sys::Error> writeTarToStream(sys::OutputStream& stream,
                                                      const FileMap* files,
                                                      const std::filesystem::path& baseURL,
                                                      const std::vector<std::string>& order);
    // The same into a file, which is replaced only once the archive is
    // complete on the disk: a failure leaves an earlier file as it was.
    static std::optional<sys::Error> writeTarToFile(const std::filesystem::path& file,
                                                    const FileMap* files,
                                                    const std::filesystem::path& baseURL,
                                                    const std::vector<std::string>& order);
    // One entry: header, bytes, zeros up to the next multiple of 512.
    static std::optional<sys::Error> writeFile(std::span<const uint8_t> data,
                                               sys::OutputStream& stream, const std::string& name,
                                               int64_t time);
    // Fills a header. Refuses a name the reader would not give back: longer
    // than kMaxNameLength bytes, not a plain file name, or with white space.
    static std::optional<sys::Error> prepareHeader(Header& header, const std::string& filename,
                                                   uint64_t size, int64_t time);

    // Every entry of the archive, or nothing with the reason in `error`.
    static std::optional<Entries> readTar(const std::filesystem::path& file,
                                          std::optional<sys::Error>* error);
    // The same from a stream, which is read to its end.
    static std::optional<Entries> readTarFromStream(sys::InputStream& stream,
                                                    std::optional<sys::Error>* error);
    // Reads one entry into `into`; false with the reason in `error`. A
    // header with an empty name (the end records) reads nothing more.
    static bool readEntryFrom(sys::InputStream& stream, Entries& into,
                              std::optional<sys::Error>* error);

    // Where an entry's bytes lie in the archive.
    struct Placement {
        std::string name;
        uint64_t offset = 0;
        uint64_t size = 0;
    };
    // As readEntryFrom, but only the header is read: the entry's place is
    // appended to `into` and its bytes are passed over unread.
    static bool readPlacementFrom(sys::InputStream& stream, std::vector<Placement>& into,
                                  std::optional<sys::Error>* error);
    // The bytes of one entry, or nothing; why is not reported.
    static std::optional<sys::Data> readEntry(const std::string& name,
                                              const std::filesystem::path& tar);
};
