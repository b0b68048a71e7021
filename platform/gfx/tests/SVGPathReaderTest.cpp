/*
 * Checks SVGPathReader, which turns SVG path data, or the path elements of a document, into a
 * Path; results are compared with Paths built directly. It covers absolute and relative commands,
 * compact numbers and implicit repeats, and where a subpath restarts after a close. It also covers
 * coded errors whose description names an offset, and a length limit on the text. read asserts
 * success but returns an empty Path on failure, so a bad parse fails the comparison instead of
 * dereferencing an error. expected replays PathElements through Path's own drawing calls.
 */
#include "platform/gfx/SVGPathReader.h"

#include <gtest/gtest.h>

#include <string>

namespace gfx {
namespace {

using Type = PathElementType;

Path read(std::string_view data) {
    auto path = SVGPathReader::pathFromData(data);
    EXPECT_TRUE(path) << (path ? "" : path.error().description());
    return path ? *path : Path();
}

// Each element type maps to its Path call, so both sides of a comparison are built the same way.
Path expected(std::initializer_list<PathElement> elements) {
    Path path;
    for (const auto& e : elements) {
        switch (e.type) {
        case Type::MoveToPoint:
            path.moveTo(e.points[0]);
            break;
        case Type::AddLineToPoint:
            path.lineTo(e.points[0]);
            break;
        case Type::AddQuadCurveToPoint:
            path.quadCurveTo(e.points[0], e.points[1]);
            break;
        case Type::AddCurveToPoint:
            path.curveTo(e.points[0], e.points[1], e.points[2]);
            break;
        case Type::CloseSubpath:
            path.closeSubpath();
            break;
        }
    }
    return path;
}

// Unused point slots stay default-constructed.
PathElement move(double x, double y) { return {Type::MoveToPoint, {Point(x, y), {}, {}}}; }
PathElement line(double x, double y) { return {Type::AddLineToPoint, {Point(x, y), {}, {}}}; }
PathElement quad(Point c, Point e) { return {Type::AddQuadCurveToPoint, {c, e, {}}}; }
PathElement cubic(Point a, Point b, Point e) { return {Type::AddCurveToPoint, {a, b, e}}; }
PathElement closing() { return {Type::CloseSubpath, {}}; }

TEST(SVGPathReaderTest, AbsoluteAndRelativeFormsDrawTheSameOutline) {
    struct Case {
        const char* absolute;
        const char* relative;
        Path outline;
    };
    // Relative m10 20 l20 20 reaches (30, 40), h20 moves x to 50 and v20 y to 60. For S, the
    // previous second control (10, 10) mirrored about the current point (10, 0) gives (10, -10).
    const Case cases[] = {
        {"M10 20 L30 40 H50 V60 Z", "m10 20 l20 20 h20 v20 z",
         expected({move(10, 20), line(30, 40), line(50, 40), line(50, 60), closing()})},
        {"M0 0 C10 0 20 10 20 20", "m0 0 c10 0 20 10 20 20",
         expected({move(0, 0), cubic({10, 0}, {20, 10}, {20, 20})})},
        {"M5 5 Q10 0 15 5", "m5 5 q5 -5 10 0", expected({move(5, 5), quad({10, 0}, {15, 5})})},
        // S mirrors the previous cubic's second control about the current point.
        {"M0 0 C0 10 10 10 10 0 S20 -10 20 0", "m0 0 c0 10 10 10 10 0 s10 -10 10 0",
         expected({move(0, 0), cubic({0, 10}, {10, 10}, {10, 0}),
                   cubic({10, -10}, {20, -10}, {20, 0})})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.absolute);
        EXPECT_EQ(read(c.absolute), c.outline);
        EXPECT_EQ(read(c.relative), c.outline);
    }
}

TEST(SVGPathReaderTest, CompactNumbersAndImplicitRepeats) {
    struct Case {
        const char* data;
        Path outline;
    };
    // In m1 2 3 4 5 6 later pairs are relative lines: (1, 2) + (3, 4) = (4, 6), then (9, 12). In
    // .5.5 a second point starts a new number, and h1 2 3 takes x to 2, 4, 7. After L5 5, s5 5 10
    // 0 starts its first control at (5, 5), puts the second at (10, 10) and ends at (15, 5).
    const Case cases[] = {
        // Pairs after a move are lines; relative after a relative move.
        {"M1,2 3,4 5,6", expected({move(1, 2), line(3, 4), line(5, 6)})},
        {"m1 2 3 4 5 6", expected({move(1, 2), line(4, 6), line(9, 12)})},
        // Signs and second points end a number; exponents are numbers.
        {"M-1-2L.5.5 1e1-2E-1", expected({move(-1, -2), line(0.5, 0.5), line(10, -0.2)})},
        {"M+1 +2h1 2 3", expected({move(1, 2), line(2, 2), line(4, 2), line(7, 2)})},
        {"  \n\tM 0,0 V 5 , 10 ", expected({move(0, 0), line(0, 5), line(0, 10)})},
        // S after anything but a cubic starts from the current point.
        {"M0 0 Q5 5 10 0 S20 5 20 0",
         expected({move(0, 0), quad({5, 5}, {10, 0}), cubic({10, 0}, {20, 5}, {20, 0})})},
        {"M0 0 L5 5 s5 5 10 0",
         expected({move(0, 0), line(5, 5), cubic({5, 5}, {10, 10}, {15, 5})})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(read(c.data), c.outline);
    }
}

TEST(SVGPathReaderTest, AfterACloseTheNextSubpathStartsWhereTheClosedOneDid) {
    // After the first z the current point is back at (10, 10), so l-5 0 begins with a move there
    // and ends at (5, 10); after the second z, m5 5 goes from (10, 10) to (15, 15).
    EXPECT_EQ(read("M10 10 l10 0 0 10 z l-5 0 z m5 5 l1 1"),
              expected({move(10, 10), line(20, 10), line(20, 20), closing(), move(10, 10),
                        line(5, 10), closing(), move(15, 15), line(16, 16)}));
    EXPECT_EQ(read("M0 0 L1 1 Z M4 4 L5 5 z"),
              expected({move(0, 0), line(1, 1), closing(), move(4, 4), line(5, 5), closing()}));
    // Empty text, or separators alone, give an empty path rather than an error.
    EXPECT_TRUE(read("").isEmpty());
    EXPECT_TRUE(read(" , ").isEmpty());
}

TEST(SVGPathReaderTest, BadDataIsAClearError) {
    struct Case {
        const char* data;
        int code;
    };
    // A and T are not read and answer UnknownCommand, as do numbers after Z, which takes none. In
    // the S cases every written coordinate is finite but the mirrored control is not: 2 × 1e308 −
    // (−1e308) = 3e308, then 2 × 1e308 − 3, both beyond the largest double.
    const Case cases[] = {
        {"L1 1", SVGPathReader::NoStartingMove},
        {"10 10", SVGPathReader::NoStartingMove},
        {"M1", SVGPathReader::MissingCoordinate},
        {"M1 1 L2", SVGPathReader::MissingCoordinate},
        {"M1 1 C1 2 3 4 5", SVGPathReader::MissingCoordinate},
        {"M1 1 L2 x", SVGPathReader::MissingCoordinate},
        {"M1 1 L-. 2", SVGPathReader::MissingCoordinate},
        {"M1 1 A1 1 0 0 1 5 5", SVGPathReader::UnknownCommand},
        {"M1 1 T5 5", SVGPathReader::UnknownCommand},
        {"M1 1 Z 3 4", SVGPathReader::UnknownCommand},
        {"M1 1 L2 2 #", SVGPathReader::UnknownCommand},
        {"M1e999 0", SVGPathReader::NotFinite},
        {"M1e308 0 l1e308 0", SVGPathReader::NotFinite},
        // Each point in range, the reflected control point of S beyond it.
        {"M0 0 C0 0 -1e308 0 1e308 0 S0 0 0 0", SVGPathReader::NotFinite},
        {"m1 1 C1 2 3 4 1e308 0 s1 1 -1e308 0", SVGPathReader::NotFinite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        auto path = SVGPathReader::pathFromData(c.data);
        ASSERT_FALSE(path);
        EXPECT_EQ(path.error().domain, SVGPathReader::kErrorDomain);
        EXPECT_EQ(path.error().code, c.code) << path.error().description();
        // Every error's description must mention the offset.
        EXPECT_NE(path.error().description().find("offset"), std::string::npos)
            << path.error().description();
    }
}

TEST(SVGPathReaderTest, ADocumentGivesItsPathElementsInOrder) {
    // pathway is not a path and is passed over; the last path has spaces around its equals sign,
    // single quotes and a closing tag; both paths join in document order.
    const std::string document = R"(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20">
  <pathway d="M9 9"/>
  <path id="a" fill="red" d="M0 0 L10 0 L10 10 Z"/>
  <path
     d = 'm20 20 h5'></path>
</svg>)";
    auto path = SVGPathReader::pathFromDocument(document);
    ASSERT_TRUE(path) << path.error().description();
    EXPECT_EQ(*path, expected({move(0, 0), line(10, 0), line(10, 10), closing(), move(20, 20),
                               line(25, 20)}));

    // A d on another element, or a path without d, gives NoPath; an error inside d keeps its own
    // code, and an unterminated document fails.
    EXPECT_EQ(SVGPathReader::pathFromDocument("<svg><rect d=\"M0 0\"/></svg>").error().code,
              SVGPathReader::NoPath);
    EXPECT_EQ(SVGPathReader::pathFromDocument("<svg><path id=\"M0 0\"/></svg>").error().code,
              SVGPathReader::NoPath);
    EXPECT_EQ(SVGPathReader::pathFromDocument("<path d=\"M0 0 L\"/>").error().code,
              SVGPathReader::MissingCoordinate);
    EXPECT_FALSE(SVGPathReader::pathFromDocument("<path d=\"M0 0"));
}

// Before, 50 MB of path data took seconds and gigabytes; text past the
// limit is refused before a number of it is read.
TEST(SVGPathReaderTest, TextPastTheLimitIsRefusedUnread) {
    std::string data = "M0 0";
    // " L1 1" is appended while it fits, then spaces pad the text to exactly kMostTextBytes.
    while (data.size() + 5 <= SVGPathReader::kMostTextBytes)
        data += " L1 1";
    data.resize(SVGPathReader::kMostTextBytes, ' ');
    EXPECT_TRUE(SVGPathReader::pathFromData(data)) << "at the limit";
    // One byte more gives TooLong, whether as bare data or inside a document attribute.
    data += ' ';
    EXPECT_EQ(SVGPathReader::pathFromData(data).error().code, SVGPathReader::TooLong);
    EXPECT_EQ(SVGPathReader::pathFromDocument("<path d=\"" + data + "\"/>").error().code,
              SVGPathReader::TooLong);
}

} // namespace
} // namespace gfx
