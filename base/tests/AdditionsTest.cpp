/*
 * Pins the behaviour of the string and array helpers: searching, splitting, names the shader
 * parser accepts, numeric ordering and removal of equal neighbours.
 */
#include "base/ArrayAdditions.h"
#include "base/StringAdditions.h"
#include "base/WD3DPoint.h"

#include <gtest/gtest.h>

namespace {

TEST(StringAdditions, Searching) {
    // indexOf finds "B" in "abc" regardless of case, while lastIndexOf matches case exactly and
    // finds nothing.
    EXPECT_EQ(indexOf("abc", "B"), 1);
    EXPECT_EQ(lastIndexOf("abc", "B"), -1);
    EXPECT_EQ(indexOfStartingFrom("abcabc", "c", 4), 5);
    EXPECT_EQ(indexOfStartingFrom("abcabc", "x", 2), -1);
    // The last "a" at or after index 1 is the one at 3.
    EXPECT_EQ(lastIndexOfStartingFrom("abcabc", "a", 1), 3);
    // An empty needle matches nothing for startsWith, contains and ct.
    EXPECT_FALSE(startsWith("abc", ""));
    EXPECT_FALSE(contains("abc", ""));
    EXPECT_FALSE(ct("abc", ""));
    EXPECT_TRUE(startsWith("abc", "ab"));
    // endsWith is expected to answer false for "abab" and true for "cab".
    EXPECT_FALSE(endsWith("abab", "ab"));
    EXPECT_TRUE(endsWith("cab", "ab"));
    // Indices count UTF-16 units: "é" is one, "😀" two.
    EXPECT_EQ(indexOf("é😀x", "x"), 3);
    EXPECT_EQ(substringFromIndex("aé😀b", 1, 4), "é😀");
}

TEST(StringAdditions, SplittingAndWords) {
    using Pieces = std::vector<std::string>;
    EXPECT_EQ(split("a,,b", ","), (Pieces{"a", "", "b"}));
    // An empty trailing piece is dropped, while an empty inner piece is kept.
    EXPECT_EQ(split("a,b,", ","), (Pieces{"a", "b"}));
    EXPECT_EQ(splitLimit("a,b,c", ",", 2), (Pieces{"a", "b,c"}));
    EXPECT_EQ(componentsSeparatedByWhitespaceAndNewline("  a\tb\n\nc "), (Pieces{"a", "b", "c"}));
    EXPECT_EQ(replace("a-b-c", "-", "+"), "a+b+c");
    EXPECT_EQ(trim(" \n text \t"), "text");
}

TEST(StringAdditions, NamesForTheShaderParser) {
    EXPECT_TRUE(isName("_tex0"));
    EXPECT_FALSE(isName("0tex"));
    EXPECT_FALSE(isName("a b"));
    EXPECT_FALSE(isName(""));
    // legalName keeps the part before a bracket and answers nothing for a leading digit or an
    // empty string.
    EXPECT_EQ(legalName("texCoord[4]"), "texCoord");
    EXPECT_FALSE(legalName("9abc"));
    EXPECT_FALSE(legalName(""));
    EXPECT_TRUE(isAlnum("abc123"));
    EXPECT_FALSE(isAlnum("abc_"));
}

TEST(StringAdditions, Ordering) {
    // Digit runs compare by value, so 2 comes before 10, and a prefix sorts before its longer
    // string.
    EXPECT_EQ(compareNumeric("Painting 2", "Painting 10"), -1);
    EXPECT_EQ(compareNumeric("Painting 10", "Painting 10"), 0);
    EXPECT_EQ(compareNumeric("b", "a1"), 1);
    EXPECT_EQ(compareNumeric("a", "a1"), -1);
    EXPECT_EQ(compareTo("a", "b"), -1);
    EXPECT_EQ(compareToIgnoreCase("ABC", "abc"), 0);
}

TEST(ArrayAdditions, MapFilterAndNeighbours) {
    const std::vector<int> numbers{1, 1, 2, 1};
    EXPECT_EQ(arrayByRemovingDuplicateNeighbors(numbers), (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(map(numbers, [](int n) { return n * 2; }), (std::vector<int>{2, 2, 4, 2}));
    EXPECT_EQ(filter(numbers, [](int n) { return n > 1; }), (std::vector<int>{2}));

    // Objects are neighbours by equality, not identity.
    const std::vector<std::shared_ptr<WD3DPoint>> points{WD3DPoint::pointWithX(1, 1, 1),
                                                         WD3DPoint::pointWithX(1, 1, 1),
                                                         WD3DPoint::pointWithX(2, 2, 2)};
    EXPECT_EQ(arrayByRemovingDuplicateNeighbors(points).size(), 2u);
    const auto copies = arrayByReplicating(points[0], 3);
    ASSERT_EQ(copies.size(), 3u);
    // arrayByReplicating makes distinct objects, each equal to the original but never the same
    // pointer.
    EXPECT_NE(copies[0], points[0]);
    EXPECT_NE(copies[0], copies[1]);
    EXPECT_TRUE(copies[2]->isEqual(*points[0]));
}

} // namespace
