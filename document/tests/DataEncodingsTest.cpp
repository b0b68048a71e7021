/*
 * Tests the byte encodings the document layer uses. Base64 output is checked for 64-character
 * lines with no final line feed, and decoding for tolerance of line feeds, spaces and missing
 * padding. Gzip is checked for round trips, damaged input and output limits. The exact-size
 * inflation paths, in memory and from a file, are held to give what decompress() gives for each
 * kind of input. The file-size bound and lower-case hex output end the file.
 */
#include "document/DataEncodings.h"

#include "platform/sys/FileIO.h"
#include "platform/sys/Paths.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <numeric>

namespace {

// Bytes 0, 1, 2, … in order; past 255 the uint8_t value wraps to 0.
sys::Data sequence(size_t count) {
    sys::Data bytes(count);
    std::iota(bytes.begin(), bytes.end(), uint8_t{0});
    return bytes;
}

sys::Data textBytes(std::string_view text) { return sys::Data(text.begin(), text.end()); }

TEST(Base64, LinesOf64CharactersWithoutTrailingLineFeed) {
    // Each case gives an input length, the expected line count and how the last line must end.
    struct Case {
        size_t bytes;
        size_t lines;
        const char* lastLineEnd;
    } cases[] = {{0, 0, ""}, {16, 1, "=="}, {48, 1, ""}, {49, 2, "=="}, {96, 2, ""}, {100, 3, ""}};
    for (const auto& c : cases) {
        const std::string text = base64EncodedString(sequence(c.bytes));
        // Empty text has no lines; otherwise there is one line more than there are line feeds.
        size_t lines = text.empty() ? 0 : 1;
        for (const char ch : text)
            lines += ch == '\n';
        EXPECT_EQ(lines, c.lines) << c.bytes;
        EXPECT_FALSE(text.ends_with('\n'));
        // An empty lastLineEnd makes this check pass for any text.
        EXPECT_TRUE(text.ends_with(c.lastLineEnd)) << c.bytes;
    }
    EXPECT_EQ(base64EncodedString(sequence(48)).size(), 64u);
    const std::string two = base64EncodedString(sequence(49));
    // 49 bytes: 64 characters, one line feed, then one leftover byte as two characters plus "=="
    // for 4.
    EXPECT_EQ(two.size(), 64u + 1 + 4);
    // Three bytes make four characters with no padding; two bytes need one "=".
    EXPECT_EQ(base64EncodedString(textBytes("Man")), "TWFu");
    EXPECT_EQ(base64EncodedString(textBytes("Ma")), "TWE=");
}

TEST(Base64, DecodingSkipsLineFeedsAndPadding) {
    // Counts on both sides of the 48-byte line boundary, plus the empty input.
    for (size_t count : {0, 1, 2, 3, 47, 48, 49, 200}) {
        const sys::Data bytes = sequence(count);
        const std::string text = base64EncodedString(bytes);
        EXPECT_EQ(dataFromBase64String(text), bytes) << count;
        EXPECT_EQ(dataFromBase64String(text + "\n"), bytes) << count;
    }
    // A space inside the text is skipped, as line feeds are.
    EXPECT_EQ(dataFromBase64String("TW Fu"), textBytes("Man"));
    // Missing padding is accepted: three characters still carry two whole bytes.
    EXPECT_EQ(dataFromBase64String("TWE"), textBytes("Ma"));
    // One character cannot make a whole byte, so the answer is empty data.
    EXPECT_EQ(dataFromBase64String("T"), sys::Data{});
    // Bytes outside the base64 alphabet make the whole answer empty rather than a partial decode.
    EXPECT_EQ(dataFromBase64String("TWFu\xc3\xa9"), sys::Data{});
}

TEST(Gzip, RoundTripAndEmptyInput) {
    // Values 0 to 12 in a repeating pattern, so the data compresses well but is not all one value.
    sys::Data bytes(100000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 % 13);
    const auto compressed = compress(bytes);
    ASSERT_TRUE(compressed);
    ASSERT_GE(compressed->size(), 2u);
    EXPECT_EQ((*compressed)[0], 0x1f); // gzip wrapper
    EXPECT_EQ((*compressed)[1], 0x8b);
    EXPECT_EQ(decompress(*compressed), bytes);
    // Empty input gives empty data, not a gzip header, and empty data decompresses to empty.
    EXPECT_EQ(compress({}), sys::Data{});
    EXPECT_EQ(decompress({}), sys::Data{});
}

TEST(Gzip, DamagedInputDecompressesToNothing) {
    const sys::Data bytes = sequence(200);
    const sys::Data compressed = *compress(bytes);
    sys::Data truncated(compressed.begin(), compressed.begin() + compressed.size() / 2);
    sys::Data corrupted = compressed;
    corrupted[compressed.size() / 2] ^= 0xff;
    // The gzip trailer ends with the uncompressed length in its last four bytes, so size - 3 falls
    // inside that field.
    corrupted[compressed.size() - 3] ^= 0xff; // the length in the trailer
    // Damage of each kind makes decompress() answer nothing, not a partial result.
    EXPECT_FALSE(decompress(textBytes("not a compressed stream")));
    EXPECT_FALSE(decompress(truncated));
    EXPECT_FALSE(decompress(corrupted));
}

TEST(Gzip, OutputBeyondTheLimitIsRefused) {
    // One mebibyte of zeros: tiny once compressed, large once inflated.
    const sys::Data bomb(1 << 20, 0);
    const sys::Data compressed = *compress(bomb);
    EXPECT_LT(compressed.size(), 10000u);
    // A limit one byte below the output refuses it; a limit equal to the output accepts it.
    EXPECT_FALSE(decompress(compressed, bomb.size() - 1));
    EXPECT_EQ(decompress(compressed, bomb.size()), bomb);
    // The default limit admits one mebibyte.
    EXPECT_EQ(decompress(compressed), bomb);
}

// The exact-size paths are a faster way to the same answer: for every
// input, damaged and odd ones too, they give what decompress() gives, from
// bytes in memory and from a file.
TEST(Gzip, ExactInflationAnswersAsDecompressDoes) {
    // Multiplying the index and shifting gives bytes without a short repeat, so the stream has
    // real content.
    sys::Data varied(3 << 20); // larger than a huge page
    for (size_t i = 0; i < varied.size(); ++i)
        varied[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    const sys::Data gzip = *compress(varied);
    const sys::Data small = *compress(sequence(100));
    const sys::Data zeros = *compress(sys::Data(1 << 20, 0));

    // compress2 at level 1 writes the zlib wrapper, not gzip; compressBound sizes the buffer for
    // the worst case, and it is cut to the packed length afterwards.
    sys::Data zlibWrapped(compressBound(uLong(varied.size())));
    uLongf packed = uLongf(zlibWrapped.size());
    ASSERT_EQ(compress2(zlibWrapped.data(), &packed, varied.data(), uLong(varied.size()), 1), Z_OK);
    zlibWrapped.resize(packed);
    sys::Data trailing = small;
    for (const char c : std::string_view("junk after the stream"))
        trailing.push_back(uint8_t(c));
    sys::Data twoMembers = small;
    twoMembers.insert(twoMembers.end(), gzip.begin(), gzip.end());
    sys::Data lyingLength = gzip;
    // size - 2 is the third byte of the little-endian length field, so flipping its lowest bit
    // makes the stated length wrong by 65536.
    lyingLength[lyingLength.size() - 2] ^= 0x01;
    sys::Data corrupted = gzip;
    corrupted[gzip.size() / 2] ^= 0xff;
    // Dropping five bytes removes the whole stated length and one byte of the checksum before it.
    const sys::Data truncated(gzip.begin(), gzip.begin() + std::ptrdiff_t(gzip.size() - 5));

    struct Case {
        const char* name;
        sys::Data bytes;
        size_t limit;
    };
    const std::vector<Case> cases{
        {"gzip", gzip, kDefaultDecompressLimit},
        {"small gzip", small, kDefaultDecompressLimit},
        {"exactly at the limit", zeros, 1 << 20},
        {"one byte beyond the limit", zeros, (1 << 20) - 1},
        {"zlib wrapper", zlibWrapped, kDefaultDecompressLimit},
        {"bytes after the stream", trailing, kDefaultDecompressLimit},
        {"two members", twoMembers, kDefaultDecompressLimit},
        {"wrong length in the trailer", lyingLength, kDefaultDecompressLimit},
        {"corrupted", corrupted, kDefaultDecompressLimit},
        {"truncated", truncated, kDefaultDecompressLimit},
        {"not compressed", textBytes("not a compressed stream at all"), kDefaultDecompressLimit},
        {"empty", {}, kDefaultDecompressLimit},
    };
    const auto folder = sys::Paths::temporary() / "exact-inflation";
    std::filesystem::create_directories(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // decompress() is the reference; each case must match it both from memory and from a file.
        const auto expected = decompress(c.bytes, c.limit);
        EXPECT_EQ(decompressExactly(c.bytes, c.limit), expected);
        const auto file = folder / c.name;
        // writeAtomically answers an error only on failure, so false means the file was written.
        ASSERT_FALSE(sys::FileIO::writeAtomically(
            file, std::string_view(reinterpret_cast<const char*>(c.bytes.data()), c.bytes.size())));
        EXPECT_EQ(decompressFile(file, c.limit), expected);
    }
    EXPECT_EQ(decompressExactly(gzip), varied);
    EXPECT_FALSE(decompressFile(folder / "missing"));
    // A stream that inflates past what its trailer states stops there, even
    // below the caller's limit (before, it was inflated again up to it).
    sys::Data bomb = *compress(sys::Data(8 << 20, 0));
    // Writes 1 << 20 little-endian into the trailer (bytes 00 00 10 00) while the stream really
    // inflates to 8 MiB.
    for (int i = 0; i < 4; ++i)
        bomb[bomb.size() - 4 + i] = uint8_t((1u << 20) >> (8 * i));
    EXPECT_FALSE(decompressExactly(bomb, kDefaultDecompressLimit));
    const auto file = folder / "bomb";
    ASSERT_FALSE(sys::FileIO::writeAtomically(
        file, std::string_view(reinterpret_cast<const char*>(bomb.data()), bomb.size())));
    EXPECT_FALSE(decompressFile(file, kDefaultDecompressLimit));
}

// A file longer than the bytes it may inflate to could ever take
// compressed is refused before it is read, whatever it starts with; one
// byte shorter, it is read as ever (bytes after a stream are let pass).
TEST(DataEncodings, AFileLongerThanItsLimitCouldTakeCompressedIsRefusedUnread) {
    const size_t limit = 4096;
    const sys::Data inflated(1000, 7);
    // A thousand equal bytes compress to far less than the bound, so the padding below is mostly
    // zeros after a sound stream.
    const sys::Data packed = *compress(inflated);
    const auto folder = sys::Paths::temporary() / "compressed-bound";
    std::filesystem::create_directories(folder);
    const auto file = folder / "padded";
    for (const size_t size : {largestCompressedSize(limit), largestCompressedSize(limit) + 1}) {
        SCOPED_TRACE(size);
        ASSERT_FALSE(sys::FileIO::writeAtomically(
            file, std::string_view(reinterpret_cast<const char*>(packed.data()), packed.size())));
        // Extending with resize_file appends zero bytes after the stream.
        std::filesystem::resize_file(file, size);
        const auto result = decompressFile(file, limit);
        if (size > largestCompressedSize(limit))
            EXPECT_FALSE(result);
        else
            EXPECT_EQ(result, inflated);
    }
    // Neither level 1 nor stored blocks of the worst input come near it.
    sys::Data noise(limit);
    // A multiply-add step on the state, taking its top byte, gives input that compresses poorly.
    uint32_t state = 1;
    for (auto& byte : noise)
        byte = uint8_t((state = state * 1103515245u + 12345u) >> 24);
    EXPECT_LE(compress(noise)->size(), largestCompressedSize(limit));
}

TEST(Hexadecimal, TwoLowerCaseDigitsPerByte) {
    EXPECT_EQ(hexadecimalString({}), "");
    EXPECT_EQ(hexadecimalString({0x00, 0x0f, 0xab, 0xff}), "000fabff");
}

} // namespace
