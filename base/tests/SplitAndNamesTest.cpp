/*
 * Tests splitting text by a separator with an optional limit, and picking an identifier prefix
 * from a name.
 */
#include "base/StringAdditions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Pieces = std::vector<std::string>;

TEST(SplitAndNames, SplitKeepsInnerEmptyPiecesAndDropsAnEmptyTail) {
    struct Case {
        const char* text;
        const char* separator;
        int limit;
        Pieces pieces;
    } cases[] = {
        {"a,,b", ",", 0, {"a", "", "b"}},
        {"a,b,", ",", 0, {"a", "b"}},
        {"a,b,c", ",", 2, {"a", "b,c"}},
        {"a,b,c,d", ",", 3, {"a", "b", "c,d"}},
        {"a,b,c", ",", 1, {"a,b,c"}},
        {",a", ",", 0, {"", "a"}},
        {",", ",", 0, {""}},
        {"", ",", 0, {}},
        {"abc", ",", 0, {"abc"}},
        {"a::b::", "::", 0, {"a", "b"}},
        {"a,b", ",", 5, {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" limit " << c.limit);
        // A limit of n gives at most n pieces, the last holding the rest unsplit; 0 means no
        // limit, and split behaves as splitLimit with 0. Empty pieces inside or in front are kept,
        // a single empty tail is dropped, and empty text gives no pieces.
        EXPECT_EQ(splitLimit(c.text, c.separator, c.limit), c.pieces);
        if (c.limit == 0) {
            EXPECT_EQ(split(c.text, c.separator), c.pieces);
        }
    }
}

TEST(SplitAndNames, LegalNameIsTheLongestIdentifierPrefix) {
    struct Case {
        const char* text;
        std::optional<std::string> legal;
        bool name;
    } cases[] = {
        {"texCoord[4]", "texCoord", false},
        {"9abc", std::nullopt, false},
        {"", std::nullopt, false},
        {"_tex0", "_tex0", true},
        {"0tex", std::nullopt, false},
        {"a b", "a", false},
        {"_", "_", true},
        {"u_color;", "u_color", false},
        {"[x]", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // legalName is the longest run from the start made of letters, digits and underscores,
        // provided it starts with a letter or underscore. isName holds only when that run is the
        // whole text.
        EXPECT_EQ(legalName(c.text), c.legal);
        EXPECT_EQ(isName(c.text), c.name);
    }
}

} // namespace
