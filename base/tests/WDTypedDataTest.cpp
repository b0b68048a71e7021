#include "base/WDTypedData.h"

#include "document/DataEncodings.h"

#include <gtest/gtest.h>

namespace {

TEST(WDTypedData, UncompressedDataIsTheStoredObject) {
    auto bytes = std::make_shared<const sys::Data>(sys::Data{1, 2, 3});
    auto typed = WDTypedData::dataMediaType(bytes, std::string("image/png"));
    EXPECT_EQ(typed->data(), bytes);
    EXPECT_FALSE(typed->compress());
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
    EXPECT_NE(first, second);
    EXPECT_LT(first->size(), bytes->size());
    EXPECT_EQ(decompress(*first), *bytes);
    EXPECT_EQ(typed->isSaved(), 2);
    EXPECT_EQ(typed->uuid(), "layer");
}

TEST(WDTypedData, CompressLeavesEmptyAndMissingPayloadsAlone) {
    auto empty = std::make_shared<const sys::Data>();
    auto typed =
        WDTypedData::dataMediaTypeCompressUuidIsSaved(empty, std::nullopt, true, std::nullopt, 0);
    EXPECT_EQ(typed->data(), empty);
    typed->setData(nullptr);
    EXPECT_EQ(typed->data(), nullptr);
}

} // namespace
