/*
 * Writes and reads version 7 tar archives of flat files. writeTarToFile calls writeTarToStream,
 * which gets each entry's bytes through writeNamed and bytesFor and then writes it with writeFile
 * and prepareHeader. Each entry is a 512-byte header, the bytes and zero padding, and two zero
 * blocks close the archive. The file form writes a temporary sibling, syncs it, renames it over
 * the target and syncs the folder. On the read side, readTar and readTarFromStream loop over
 * readEntryFrom, and readPlacementFrom is the header-only variant; both use readHeader to check
 * the checksum, name, type and size before they touch any entry bytes.
 */
#include "document/WDTar.h"

#include "platform/sys/DurableFiles.h"
#include "platform/sys/FileIO.h"
#include "platform/sys/Paths.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Byte offsets and widths of the header fields used here; the mode, owner and group fields between
// them are eight bytes each.
constexpr size_t kNameOffset = 0, kNameWidth = 100;
constexpr size_t kModeOffset = 100;
constexpr size_t kOwnerOffset = 108;
constexpr size_t kGroupOffset = 116;
constexpr size_t kSizeOffset = 124, kSizeWidth = 12;
constexpr size_t kTimeOffset = 136, kTimeWidth = 12;
constexpr size_t kChecksumOffset = 148, kChecksumWidth = 8;
constexpr size_t kTypeOffset = 156;
// Eleven octal digits and the NUL fit the size and time fields.
constexpr uint64_t kMaxFieldValue = (uint64_t(1) << 33) - 1;

sys::Error tarError(const std::string& name, std::string message) {
    // With an empty name the message stands alone; otherwise reason reads, for example, "a.png:
    // not a plain file name", while message keeps the bare text.
    std::string said = name.empty() ? message : name + ": " + message;
    sys::Error error = sys::Error::make("WDTar", 1, said);
    error.userInfo["reason"] = std::move(said);
    error.userInfo["message"] = std::move(message);
    error.userInfo["name"] = name;
    return error;
}

void setError(std::optional<sys::Error>* out, sys::Error error) {
    // The out-pointer may be null, and then the error is dropped.
    if (out) *out = std::move(error);
}

size_t paddingFor(uint64_t size) {
    // Zeros needed to reach the next block. A size of 700 needs 512 - 188 = 324, and a size of
    // 1024 needs 0 because of the outer modulo.
    return size_t((WDTar::kBlockSize - size % WDTar::kBlockSize) % WDTar::kBlockSize);
}

void putText(WDTar::Header& header, size_t offset, const char* text) {
    // The NUL is not copied; prepareHeader zero-fills the header first, so the byte after the text
    // is already zero.
    std::memcpy(header.data() + offset, text, std::strlen(text));
}

// 256 plus every byte outside the checksum field: the sum with the field
// counted as eight spaces.
unsigned checksumOf(const WDTar::Header& header) {
    unsigned sum = 256;
    for (size_t i = 0; i < header.size(); ++i)
        if (i < kChecksumOffset || i >= kChecksumOffset + kChecksumWidth) sum += header[i];
    return sum;
}

// An octal number: optional leading spaces, digits, then a NUL, a space or
// the end of the field. Anything else (including GNU's base-256 form) is
// refused.
std::optional<uint64_t> readOctal(const WDTar::Header& header, size_t offset, size_t width) {
    size_t i = offset;
    const size_t end = offset + width;
    while (i < end && header[i] == ' ')
        ++i;
    uint64_t value = 0;
    size_t digits = 0;
    for (; i < end && header[i] >= '0' && header[i] <= '7'; ++i, ++digits) {
        // Refuses the value before the next shift would lose high bits.
        if (value > (UINT64_MAX >> 3)) return std::nullopt;
        value = (value << 3) | uint64_t(header[i] - '0');
    }
    if (digits == 0) return std::nullopt;
    // Checked only when the digits stop before the field ends: "0000644\0" passes and "12a" is
    // refused.
    if (i < end && header[i] != 0 && header[i] != ' ') return std::nullopt;
    return value;
}

bool hasWhiteSpace(const std::string& name) {
    return std::any_of(name.begin(), name.end(),
                       [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

// The entry's bytes: the provider's, else the base folder's regular file of
// that name, else none. A file that exists but cannot be read is an error:
// leaving it out would lose it without notice.
sys::Expected<std::optional<std::string>>
bytesFor(const std::string& name, const WDTar::FileMap* files, const fs::path& baseURL) {
    if (files) {
        auto found = files->find(name);
        // A provider that yields no data, or a null provider, falls back to the file in baseURL.
        if (found != files->end() && found->second) {
            if (auto data = found->second->data())
                return std::optional<std::string>(std::string(data->begin(), data->end()));
        }
    }
    // Only a plain file name is joined to baseURL; provider bytes skip this check, and
    // prepareHeader checks the name later anyway.
    if (!sys::Paths::isPlainFileName(name)) return tarError(name, "not a plain file name");
    const fs::path file = baseURL / name;
    struct stat status {};
    // Only a regular file of the folder itself: a link could carry any file
    // of the user's into the archive.
    if (::lstat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::optional<std::string>();
    auto bytes = sys::FileIO::read(file);
    if (!bytes) return bytes.error();
    return std::optional<std::string>(std::move(*bytes));
}

std::optional<sys::Error> writeNamed(sys::OutputStream& stream, const std::string& name,
                                     const WDTar::FileMap* files, const fs::path& baseURL,
                                     int64_t time) {
    auto bytes = bytesFor(name, files, baseURL);
    if (!bytes) return bytes.error();
    // A name found nowhere is skipped without an error.
    if (!*bytes) return std::nullopt;
    const std::string& data = **bytes;
    return WDTar::writeFile(std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()),
                            stream, name, time);
}

} // namespace

std::optional<sys::Error> WDTar::prepareHeader(Header& header, const std::string& filename,
                                               uint64_t size, int64_t time) {
    // Checked first so that the copy below fits the 100-byte field and leaves its last byte zero.
    if (filename.size() > kMaxNameLength) return tarError(filename, "name longer than 99 bytes");
    if (!sys::Paths::isPlainFileName(filename) || hasWhiteSpace(filename))
        return tarError(filename, "not a plain file name");
    // Keeps the size to eleven octal digits, so snprintf fits it and its NUL in the 13-byte buffer
    // and the field's twelfth byte stays zero.
    if (size > kMaxFieldValue) return tarError(filename, "too large for the archive");
    header.fill(0);
    std::memcpy(header.data() + kNameOffset, filename.data(), filename.size());
    putText(header, kModeOffset, "644");
    putText(header, kOwnerOffset, "0");
    putText(header, kGroupOffset, "0");
    char number[kSizeWidth + 1];
    std::snprintf(number, sizeof number, "%lo", static_cast<unsigned long>(size));
    putText(header, kSizeOffset, number);
    // A time before the epoch is written as 0, and one past the field's limit as the limit.
    const uint64_t seconds = std::clamp<int64_t>(time, 0, int64_t(kMaxFieldValue));
    std::snprintf(number, sizeof number, "%lo", static_cast<unsigned long>(seconds));
    putText(header, kTimeOffset, number);
    // A zero type byte marks a regular file; readHeader accepts it as well as '0'.
    header[kTypeOffset] = 0;
    char checksum[kChecksumWidth + 1];
    // The sum leaves out the still-zero checksum field. It is written as six octal digits, then a
    // NUL and a space, and the mask keeps it to six digits.
    std::snprintf(checksum, sizeof checksum, "%06o", checksumOf(header) & 0777777u);
    std::memcpy(header.data() + kChecksumOffset, checksum, 6);
    header[kChecksumOffset + 6] = 0;
    header[kChecksumOffset + 7] = ' ';
    return std::nullopt;
}

std::optional<sys::Error> WDTar::writeFile(std::span<const uint8_t> data, sys::OutputStream& stream,
                                           const std::string& name, int64_t time) {
    Header header;
    // A refused header writes nothing, so the stream stays on a block boundary.
    if (auto refused = prepareHeader(header, name, data.size(), time)) return refused;
    if (auto failure = stream.write(header)) return failure;
    if (auto failure = stream.write(data)) return failure;
    return stream.writeZeros(paddingFor(data.size()));
}

std::optional<sys::Error> WDTar::writeTarToStream(sys::OutputStream& stream, const FileMap* files,
                                                  const fs::path& baseURL,
                                                  const std::vector<std::string>& order) {
    const int64_t time = int64_t(std::time(nullptr));
    for (const std::string& name : order)
        if (auto failure = writeNamed(stream, name, files, baseURL, time)) return failure;
    if (files) {
        for (const auto& [name, provider] : *files) {
            // Names already written from order are skipped here, so no entry is written twice.
            if (std::find(order.begin(), order.end(), name) != order.end()) continue;
            if (auto failure = writeNamed(stream, name, files, baseURL, time)) return failure;
        }
    }
    // Two zero blocks end the archive; the reader takes each one's empty name as an end record.
    return stream.writeZeros(2 * kBlockSize);
}

std::optional<sys::Error> WDTar::writeTarToFile(const fs::path& file, const FileMap* files,
                                                const fs::path& baseURL,
                                                const std::vector<std::string>& order) {
    const fs::path temporary = sys::DurableFiles::temporarySibling(file);
    auto opened = sys::FileOutputStream::open(temporary, sys::FileOutputStream::Mode::Exclusive);
    if (!opened) return opened.error();
    auto& stream = **opened;
    std::optional<sys::Error> failure = writeTarToStream(stream, files, baseURL, order);
    // Sync, close and rename each count only when every earlier step succeeded.
    if (!failure) failure = stream.sync();
    // The stream is closed even after a failure, but a close error is kept only if nothing failed
    // before it.
    if (auto closed = stream.close(); !failure) failure = closed;
    if (!failure && ::rename(temporary.c_str(), file.c_str()) != 0)
        failure = sys::Error::make("FileIO", errno, "cannot replace " + file.string());
    if (failure) {
        ::unlink(temporary.c_str());
        return failure;
    }
    // The rename itself reaches the disk with the folder.
    return sys::DurableFiles::syncFolder(file.parent_path().empty() ? fs::path(".")
                                                                    : file.parent_path());
}

namespace {

// The next header: its entry's name and size, an empty name for the end
// records, or nothing with the reason in `error`. The stream stands at the
// entry's bytes, whose size (and padding) is checked to lie within it.
std::optional<std::pair<std::string, uint64_t>> readHeader(sys::InputStream& stream,
                                                           std::optional<sys::Error>* error) {
    WDTar::Header header;
    if (stream.remaining() < WDTar::kBlockSize) {
        setError(error, tarError("", "the archive ends inside a header"));
        return std::nullopt;
    }
    if (auto failure = stream.readExactly(header)) {
        setError(error, *failure);
        return std::nullopt;
    }

    size_t nameLength = 0;
    // The name ends at its first NUL or white space, or after 100 bytes when the field is full.
    while (nameLength < kNameWidth && header[kNameOffset + nameLength] != 0 &&
           !std::isspace(header[kNameOffset + nameLength]))
        ++nameLength;
    std::string name(reinterpret_cast<const char*>(header.data()) + kNameOffset, nameLength);
    // A header whose name starts with NUL or white space, such as a zero end block, counts as the
    // end before any checksum check.
    if (name.empty()) return std::pair{std::string(), uint64_t(0)};

    const auto stored = readOctal(header, kChecksumOffset, kChecksumWidth);
    // The stored octal value must equal the sum computed the way the writer does.
    if (!stored || *stored != checksumOf(header)) {
        sys::Error mismatch = tarError(name, "");
        mismatch.userInfo["description"] = name + ": the header's checksum does not match";
        mismatch.userInfo["reason"] = mismatch.userInfo["description"];
        setError(error, std::move(mismatch));
        return std::nullopt;
    }
    // Entries become files of one folder: nothing may name a path.
    if (!sys::Paths::isPlainFileName(name)) {
        setError(error, tarError(name, "not a plain file name"));
        return std::nullopt;
    }
    if (header[kTypeOffset] != 0 && header[kTypeOffset] != '0') {
        setError(error, tarError(name, "not a regular file"));
        return std::nullopt;
    }
    const auto size = readOctal(header, kSizeOffset, kSizeWidth);
    if (!size) {
        setError(error, tarError(name, "the size is not an octal number"));
        return std::nullopt;
    }
    // Checked before anything is allocated: the size must lie within the
    // rest of the archive, padding included.
    const uint64_t padding = paddingFor(*size);
    // Written so it cannot overflow: the size is tested against the remaining bytes, then the
    // padding against what is left after it. With 1000 bytes left, a size of 700 needs 324 bytes
    // of padding and fails, because 324 > 300.
    if (*size > stream.remaining() || padding > stream.remaining() - *size) {
        setError(error, tarError(name, "the archive ends inside the entry"));
        return std::nullopt;
    }
    return std::pair{std::move(name), *size};
}

} // namespace

bool WDTar::readEntryFrom(sys::InputStream& stream, Entries& into,
                          std::optional<sys::Error>* error) {
    auto header = readHeader(stream, error);
    if (!header) return false;
    auto& [name, size] = *header;
    // An end record succeeds and adds nothing; the caller keeps reading while bytes remain, so the
    // second zero block is read the same way.
    if (name.empty()) return true;
    sys::Data data(static_cast<size_t>(size));
    if (auto failure = stream.readExactly(data)) {
        setError(error, *failure);
        return false;
    }
    if (auto failure = stream.skip(paddingFor(size))) {
        setError(error, *failure);
        return false;
    }
    // A repeated name replaces the earlier entry's bytes.
    into.insert_or_assign(name, std::move(data));
    return true;
}

bool WDTar::readPlacementFrom(sys::InputStream& stream, std::vector<Placement>& into,
                              std::optional<sys::Error>* error) {
    auto header = readHeader(stream, error);
    if (!header) return false;
    auto& [name, size] = *header;
    if (name.empty()) return true;
    // The position just after the header, where the entry's bytes begin.
    const uint64_t offset = stream.position();
    // This sum cannot overflow, because readHeader bounded the size and the padding by the bytes
    // remaining.
    if (auto failure = stream.skip(size + paddingFor(size))) {
        setError(error, *failure);
        return false;
    }
    into.push_back({std::move(name), offset, size});
    return true;
}

std::optional<WDTar::Entries> WDTar::readTarFromStream(sys::InputStream& stream,
                                                       std::optional<sys::Error>* error) {
    Entries entries;
    // Reads until the stream runs out, so bytes after the end blocks are parsed as further
    // headers.
    while (stream.hasBytesAvailable())
        if (!readEntryFrom(stream, entries, error)) return std::nullopt;
    // A success clears any error left from an earlier call.
    if (error) error->reset();
    return entries;
}

std::optional<WDTar::Entries> WDTar::readTar(const fs::path& file,
                                             std::optional<sys::Error>* error) {
    auto stream = sys::FileInputStream::open(file);
    if (!stream) {
        setError(error, stream.error());
        return std::nullopt;
    }
    return readTarFromStream(**stream, error);
}

std::optional<sys::Data> WDTar::readEntry(const std::string& name, const fs::path& tar) {
    // Reads the whole archive to keep one entry, and discards any error.
    auto entries = readTar(tar, nullptr);
    if (!entries) return std::nullopt;
    auto found = entries->find(name);
    if (found == entries->end()) return std::nullopt;
    return std::move(found->second);
}
