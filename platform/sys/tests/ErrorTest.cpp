/*
 * Checks that Expected holds either a value or an error, that Exception carries its name and
 * reason, and the order in which Error::reason picks its text.
 */
#include "platform/sys/Error.h"
#include "platform/sys/Exception.h"

#include <gtest/gtest.h>

TEST(Expected, HoldsValueOrError) {
    sys::Expected<int> good(42);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(*good, 42);

    sys::Expected<int> bad(sys::Error::make("WDTar", 1, "truncated archive"));
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().domain, "WDTar");
    EXPECT_EQ(bad.error().code, 1);
    // description joins domain, code and the stated text as "domain error code: text".
    EXPECT_EQ(bad.error().description(), "WDTar error 1: truncated archive");
}

TEST(Exception, CarriesNameAndReason) {
    try {
        throw sys::Exception("Unknown Class", "WDNothing");
    } catch (const sys::Exception& e) {
        EXPECT_EQ(e.name(), "Unknown Class");
        EXPECT_EQ(e.reason(), "WDNothing");
    }
}

TEST(Error, ReasonPrefersTheStatedReasonThenTheExceptionThenTheDescription) {
    sys::Error error = sys::Error::make("FileIO", 13, "cannot make x: Permission denied");
    EXPECT_EQ(error.reason(), "FileIO error 13: cannot make x: Permission denied");
    // userInfo entries take precedence over the description: an exception entry first, then a
    // reason entry over it.
    error.userInfo["exception"] = "Error in JSON data: no painting";
    EXPECT_EQ(error.reason(), "Error in JSON data: no painting");
    error.userInfo["reason"] = "Permission denied";
    EXPECT_EQ(error.reason(), "Permission denied");
    error.userInfo["reason"] = "";
    EXPECT_EQ(error.reason(), "Error in JSON data: no painting") << "an empty reason says nothing";
}
