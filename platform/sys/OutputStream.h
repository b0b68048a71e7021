#pragma once

#include "platform/sys/Error.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace sys {

// A destination of bytes on which a short write is an error: write() either
// takes every byte it is handed or answers why not. After a failure the
// stream refuses every later write with the same error, so a caller may check
// once at the end (error(), or the answer of close()).
class OutputStream {
public:
    virtual ~OutputStream() = default;

    std::optional<Error> write(std::span<const uint8_t> bytes);
    std::optional<Error> write(std::string_view bytes);
    // count zero bytes.
    std::optional<Error> writeZeros(size_t count);

    // The first failure, if any.
    [[nodiscard]] const std::optional<Error>& error() const { return error_; }

protected:
    // Takes all of the bytes or answers the failure.
    virtual std::optional<Error> writeAll(const uint8_t* bytes, size_t count) = 0;
    // Records a failure found outside write() (a flush, a close).
    std::optional<Error> fail(Error error);

private:
    std::optional<Error> error_;
};

// Bytes collected in memory.
class MemoryOutputStream final : public OutputStream {
public:
    [[nodiscard]] const std::vector<uint8_t>& data() const { return data_; }
    [[nodiscard]] std::vector<uint8_t> takeData() { return std::move(data_); }

protected:
    std::optional<Error> writeAll(const uint8_t* bytes, size_t count) override;

private:
    std::vector<uint8_t> data_;
};

// A file written through a buffer. Errors carry the errno of the failing call
// in the domain "FileIO".
class FileOutputStream final : public OutputStream {
public:
    enum class Mode {
        Truncate,  // made or emptied
        Exclusive, // made; an existing file is an error (EEXIST)
    };

    // The new file is readable by everyone and writable by its owner, as the
    // umask allows (0666 before it).
    static Expected<std::unique_ptr<FileOutputStream>> open(const std::filesystem::path& file,
                                                            Mode mode = Mode::Truncate);
    ~FileOutputStream() override;
    FileOutputStream(const FileOutputStream&) = delete;
    FileOutputStream& operator=(const FileOutputStream&) = delete;

    // Hands the buffered bytes to the system.
    std::optional<Error> flush();
    // Flushes, then waits until the file's bytes are on the disk (fsync).
    std::optional<Error> sync();
    // Flushes and closes; answers the first failure of the stream's life.
    // Later writes fail.
    std::optional<Error> close();

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

protected:
    std::optional<Error> writeAll(const uint8_t* bytes, size_t count) override;

private:
    FileOutputStream(int fd, std::filesystem::path path);
    std::optional<Error> writeToFile(const uint8_t* bytes, size_t count);

    int fd_;
    std::filesystem::path path_;
    std::vector<uint8_t> buffer_;
};

} // namespace sys
