/*
 * Tests a payload holder that stores bytes with a media type, a uuid, a saved state and a compress
 * flag. Uncompressed payloads come back as the very same shared object. Compressed payloads come
 * back as a new buffer on each data() call, either compressed on demand or taken from what
 * compressAhead stored. compressAhead also drops the original payload.
 */
#include "base/WDTypedData.h"

#include "document/DataEncodings.h"

#include <gtest/gtest.h>

namespace {

TEST(WDTypedData, UncompressedDataIsTheStoredObject) {
    auto bytes = std::make_shared<const sys::Data>(sys::Data{1, 2, 3});
    auto typed = WDTypedData::dataMediaType(bytes, std::string("image/png"));
    EXPECT_EQ(typed->data(), bytes);
    EXPECT_FALSE(typed->compress());
    // With only data and a media type given, isSaved is 0 and uuid is empty.
    EXPECT_EQ(typed->isSaved(), 0);
    EXPECT_FALSE(typed->uuid());
    EXPECT_EQ(typed->mediaType(), "image/png");
}

TEST(WDTypedData, CompressedDataIsAFreshGzipCopyEachTime) {
    auto bytes = std::make_shared<const sys::Data>(sys::Data(1000, 7));
    auto typed = WDTypedData::dataMediaTypeCompressUuidIsSaved(
        bytes, std::string("image/x-daubery-layer"), true, std::string("layer"), 2);
    auto first = typed->data();
    auto second = typed->data();
    ASSERT_TRUE(first);
    // The two calls must return different buffers, so callers cannot rely on pointer identity. The
    // 1000 repeated bytes must also shrink.
    EXPECT_NE(first, second);
    EXPECT_LT(first->size(), bytes->size());
    EXPECT_EQ(decompress(*first), *bytes);
    EXPECT_EQ(typed->isSaved(), 2);
    EXPECT_EQ(typed->uuid(), "layer");
}

TEST(WDTypedData, CompressingAheadAnswersTheSameGzipAndLetsThePayloadGo) {
    sys::Data pattern(300000);
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = uint8_t(i * 7 % 251 < 90 ? 0 : i % 13);
    auto bytes = std::make_shared<const sys::Data>(pattern);
    const std::weak_ptr<const sys::Data> payload = bytes;
    auto typed = WDTypedData::dataMediaTypeCompressUuidIsSaved(
        std::move(bytes), std::string("image/x-daubery-layer"), true, std::string("layer"), 0);
    typed->compressAhead();
    typed->compressAhead(); // once is enough
    const auto first = typed->data();
    const auto second = typed->data();
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    // The precomputed result must equal compress applied to the pattern directly.
    EXPECT_EQ(*first, *compress(pattern));
    EXPECT_NE(first, second);
    EXPECT_EQ(*second, *first);
    EXPECT_EQ(decompress(*second), pattern);
    // After the payload is moved in and compressed ahead, nothing holds the original buffer any
    // more, so it has been freed.
    EXPECT_TRUE(payload.expired());

    // A new payload is compressed as it comes.
    typed->setData(std::make_shared<const sys::Data>(sys::Data(5000, 3)));
    EXPECT_EQ(decompress(*typed->data()), sys::Data(5000, 3));
}

TEST(WDTypedData, CompressingAheadLeavesUncompressedAndEmptyPayloadsAlone) {
    auto bytes = std::make_shared<const sys::Data>(sys::Data{1, 2, 3});
    auto plain = WDTypedData::dataMediaType(bytes, std::string("image/png"));
    plain->compressAhead();
    // On an uncompressed holder compressAhead does nothing: data() still returns the stored
    // object.
    EXPECT_EQ(plain->data(), bytes);
    auto empty = std::make_shared<const sys::Data>();
    auto typed =
        WDTypedData::dataMediaTypeCompressUuidIsSaved(empty, std::nullopt, true, std::nullopt, 0);
    typed->compressAhead();
    // An empty payload comes back unchanged even with compression on.
    EXPECT_EQ(typed->data(), empty);
}

TEST(WDTypedData, CompressLeavesEmptyAndMissingPayloadsAlone) {
    auto empty = std::make_shared<const sys::Data>();
    auto typed =
        WDTypedData::dataMediaTypeCompressUuidIsSaved(empty, std::nullopt, true, std::nullopt, 0);
    EXPECT_EQ(typed->data(), empty);
    typed->setData(nullptr);
    // A null payload comes back as null, not as a compressed empty buffer.
    EXPECT_EQ(typed->data(), nullptr);
}

} // namespace
