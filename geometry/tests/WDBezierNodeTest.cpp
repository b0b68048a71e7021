/*
 * Exercises Bezier nodes. Each node is an anchor with in and out handles stored as 3D points whose
 * z carries pressure, plus a reflection mode derived from how the two handles lie. The tests cover
 * handle edits under each mode, nearness tests at a given zoom, and equality, copying and
 * transforms. They also cover JSON coding: key order, round trip, and rejection of non-finite
 * numbers. Every node is built through the static factories.
 */
#include "geometry/WDBezierNode.h"

#include "document/WDJSONCoder.h"
#include "geometry/GeometryCodedClasses.h"
#include "platform/sys/Exception.h"

#include <gtest/gtest.h>

namespace {

// Builds a node from plain 2D points.
std::shared_ptr<WDBezierNode> node(gfx::Point in, gfx::Point anchor, gfx::Point out) {
    return WDBezierNode::bezierNodeWithCGInPoint(in, anchor, out);
}

// Uses float comparison, so z pressures such as 0.4 match after the float storage.
void expectPoint(const WD3DPoint& p, double x, double y, double z) {
    EXPECT_FLOAT_EQ(p.x(), x);
    EXPECT_FLOAT_EQ(p.y(), y);
    EXPECT_FLOAT_EQ(p.z(), z);
}

TEST(WDBezierNodeTest, ConstructionAndDerivedMode) {
    auto single = WDBezierNode::bezierNodeWithAnchorPoint(WD3DPoint(1, 2, 0.5f));
    EXPECT_EQ(single->reflectionMode(), 0);
    EXPECT_FALSE(single->hasInPoint());
    EXPECT_FALSE(single->hasOutPoint());
    EXPECT_NE(single->inPoint(), single->anchorPoint()) << "three separate copies";
    single->updateReflectMode();
    EXPECT_EQ(single->reflectionMode(), 1) << "no handles: the cosine is not a number";

    // Around an anchor at the origin: opposite handles of equal length give mode 0, and lengths
    // 10.05 against 10 still count as equal within 0.1. Opposite handles of 5 against 10 give mode
    // 2. Perpendicular handles, or an in handle lying on the anchor, give mode 1.
    struct Case {
        const char* what;
        gfx::Point in, out;
        int32_t mode;
    } cases[] = {
        {"mirrored", {-10, 0}, {10, 0}, 0}, {"lengths within 0.1", {-10.05, 0}, {10, 0}, 0},
        {"reversed", {-5, 0}, {10, 0}, 2},  {"independent", {0, 10}, {10, 0}, 1},
        {"one handle", {0, 0}, {10, 0}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(node(c.in, {0, 0}, c.out)->reflectionMode(), c.mode) << c.what;
}

TEST(WDBezierNodeTest, HandlesAndPressure) {
    auto n = WDBezierNode::bezierNodeWithAnchorPoint(WD3DPoint(0, 0, 0.5f));
    n->setInPressure(0.7f);
    EXPECT_TRUE(n->hasInPoint()) << "pressure counts";
    EXPECT_FALSE(n->hasOutPoint());

    // A shared point changes where it is shared.
    auto shared = WD3DPoint::pointWithX(3, 4, 0);
    n->setOutPoint(shared);
    EXPECT_EQ(n->outPoint(), shared);
    n->setOutPressure(0.25f);
    EXPECT_FLOAT_EQ(shared->z(), 0.25f);

    auto plain = WDBezierNode::bezierNodeWithCGAnchorPoint({0, 0});
    // Replacing the anchor point with setAnchorPoint leaves the collapsed handles at the origin.
    // This contrasts with moveTo, which carries the handles along.
    plain->setAnchorPoint(WD3DPoint::pointWithX(5, 0, 0));
    expectPoint(*plain->inPoint(), 0, 0, 0);
    expectPoint(*plain->outPoint(), 0, 0, 0);
    EXPECT_EQ(plain->reflectionMode(), 1);
}

TEST(WDBezierNodeTest, DropAndChopHandles) {
    auto n = node({-10, 0}, {0, 0}, {5, 5});
    // Mode 2 with an out handle at (5,5): dropping the in handle turns the mode into 1. The node
    // whose out point sits on the anchor keeps mode 2 instead.
    n->setReflectionMode(2);
    auto withoutOut = WDBezierNode::bezierNodeWithCGInPoint({-10, 0}, {0, 0}, {0, 0});
    withoutOut->setReflectionMode(2);
    withoutOut->dropInHandle();
    EXPECT_EQ(withoutOut->reflectionMode(), 2) << "no out handle: mode kept";
    n->dropInHandle();
    EXPECT_EQ(n->reflectionMode(), 1);
    EXPECT_FALSE(n->hasInPoint());

    // With no handle to remove, chopHandles returns the very same node, whereas chopOutHandle
    // returns a new node.
    EXPECT_EQ(withoutOut->chopHandles(), withoutOut) << "nothing to remove";
    auto chopped = n->chopOutHandle();
    EXPECT_NE(chopped, n);
    EXPECT_FALSE(chopped->hasOutPoint());
    n->dropHandles();
    EXPECT_EQ(n->reflectionMode(), 0);
}

TEST(WDBezierNodeTest, ChangeControlHandle) {
    // Codes 1, 2 and 3 edit the in handle, the anchor and the out handle. Every case starts from
    // in (−5,0), anchor (0,0) and out (3,4). Mirrored, the out moved to (10,0) puts the in at
    // (−10,0). Reversed, the out moved to (0,10) puts the in opposite at its old length, (0,−5). A
    // target of (5,0) matches that length, so the mode becomes 0. Moving the anchor by (1,1)
    // shifts both handles.
    struct Case {
        const char* what;
        int32_t code, mode;
        gfx::Point target;
        gfx::Point in, anchor, out;
        int32_t endMode;
    } cases[] = {
        {"out, mirrored", 3, 0, {10, 0}, {-10, 0}, {0, 0}, {10, 0}, 0},
        {"in, mirrored", 1, 0, {0, 4}, {0, 4}, {0, 0}, {0, -4}, 0},
        {"out, reversed keeps the in length", 3, 2, {0, 10}, {0, -5}, {0, 0}, {0, 10}, 2},
        {"out, reversed equal lengths become mirrored", 3, 2, {5, 0}, {-5, 0}, {0, 0}, {5, 0}, 0},
        {"in onto the anchor, reversed", 1, 2, {0, 0}, {0, 0}, {0, 0}, {3, 4}, 1},
        {"out, independent", 3, 1, {0, 7}, {-5, 0}, {0, 0}, {0, 7}, 1},
        {"anchor moves the handles along", 2, 1, {1, 1}, {-4, 1}, {1, 1}, {4, 5}, 1},
        {"other code edits nothing", 7, 1, {9, 9}, {-5, 0}, {0, 0}, {3, 4}, 1},
    };
    for (const auto& c : cases) {
        auto n = WDBezierNode::bezierNodeWithInPoint(WD3DPoint(-5, 0, 0.3f), WD3DPoint(0, 0, 0.6f),
                                                     WD3DPoint(3, 4, 0.9f));
        n->changeControlHandleToPointReflectionMode(c.code, c.target, c.mode);
        SCOPED_TRACE(c.what);
        // The expectations put the handles' z at 0 in every case. The anchor keeps 0.6 unless code
        // 2 replaces it with the 2D target.
        expectPoint(*n->inPoint(), c.in.x, c.in.y, 0);
        expectPoint(*n->outPoint(), c.out.x, c.out.y, 0);
        EXPECT_FLOAT_EQ(n->anchorPoint()->x(), c.anchor.x);
        EXPECT_FLOAT_EQ(n->anchorPoint()->y(), c.anchor.y);
        EXPECT_FLOAT_EQ(n->anchorPoint()->z(), c.code == 2 ? 0.0f : 0.6f);
        EXPECT_EQ(n->reflectionMode(), c.endMode);
    }
}

TEST(WDBezierNodeTest, MoveControlHandleLeavesTheReceiver) {
    auto n = node({-5, 0}, {0, 0}, {5, 0});
    // The edit lands on a returned node: the out handle moves to (0,8) under mode 0 and mirrors
    // the in to (0,−8), while the receiver still has its out at (5,0).
    auto moved = n->moveControlHandle(3, {0, 8}, 0);
    expectPoint(*moved->inPoint(), 0, -8, 0);
    expectPoint(*n->outPoint(), 5, 0, 0);
    auto viaIn = n->setInPointReflectionMode({3, 0}, 1);
    expectPoint(*viaIn->inPoint(), -3, 0, 0);
    expectPoint(*viaIn->outPoint(), 5, 0, 0);
    auto anchorCode = n->moveControlHandle(2, {9, 9}, 0);
    EXPECT_TRUE(anchorCode->isEqual(*n));
}

TEST(WDBezierNodeTest, NearTests) {
    auto n = WDBezierNode::bezierNodeWithInPoint(WD3DPoint(-10, 0, 0), WD3DPoint(0, 0, 0.5f),
                                                 WD3DPoint(10, 0, 0));
    EXPECT_TRUE(n->isNearToAnchor({0, 0}, 1)) << "0.5 < 8";
    EXPECT_FALSE(n->isNearToAnchor({0, 0}, 20)) << "0.5 > 0.4";
    // At zoom 1 the out handle (10,0) counts as near from 7 units away but not from 8.
    EXPECT_TRUE(n->isNearToOutHandle({10, 7}, 1));
    EXPECT_FALSE(n->isNearToOutHandle({10, 8}, 1));
    // The mirror of the out handle (10,0) is (−10,0), and the probe is 3 units from it.
    EXPECT_TRUE(n->isNearAtTheMirrorPointOfOutPoint({-10, 3}, 1));

    EXPECT_TRUE(n->isNearAtTheReversePointOfOutPoint({-20, 0.5}));
    EXPECT_FALSE(n->isNearAtTheReversePointOfOutPoint({-2, 0})) << "probe 2 points away";
    auto shortHandle = node({-2, 0}, {0, 0}, {2, 0});
    EXPECT_FALSE(shortHandle->isNearAtTheReversePointOfInPoint({30, 0})) << "handle of length 2";
    // The probe (−3,4) is 5 from the anchor, so the reverse point lies 5 along the ray opposite
    // the out handle, at (−5,0).
    const gfx::Point reverse = n->theReversePointOfOutPointNearAt({-3, 4});
    EXPECT_NEAR(reverse.x, -5, 1e-6);
    EXPECT_NEAR(reverse.y, 0, 1e-6);
}

TEST(WDBezierNodeTest, EqualityCopyAndTransform) {
    auto a = node({-1, 0}, {0, 0}, {1, 0});
    auto b = node({-1, 0}, {0, 0}, {1, 0});
    b->setSelected(true);
    EXPECT_TRUE(a->isEqual(*b)) << "selection is not compared";
    b->setReflectionMode(1);
    EXPECT_FALSE(a->isEqual(*b));

    // Selecting the node again also selects both handles.
    b->setSelected(false);
    b->setSelected(true);
    EXPECT_TRUE(b->inSelected() && b->outSelected());
    b->setTestHandlerMirror(true);
    // The copy keeps selection but not the mirror test flag, and it holds its own anchor object.
    auto copy = b->copyNode();
    EXPECT_TRUE(copy->isEqual(*b));
    EXPECT_TRUE(copy->selected());
    EXPECT_FALSE(copy->testHandlerMirror());
    EXPECT_NE(copy->anchorPoint(), b->anchorPoint());

    auto moved = a->transform(gfx::AffineTransform::translation(5, 0));
    expectPoint(*moved->anchorPoint(), 5, 0, 0);
    // moveTo shifts the handles by the anchor's offset, so in (−1,0) moves to (1,2) and out to
    // (3,2), and all three take the new z of 0.4.
    a->moveTo(WD3DPoint::pointWithX(2, 2, 0.4f));
    expectPoint(*a->inPoint(), 1, 2, 0.4);
    expectPoint(*a->outPoint(), 3, 2, 0.4);
}

TEST(WDBezierNodeTest, CodedFormKeyOrderAndRoundTrip) {
    registerGeometryCodedClasses();
    auto n = WDBezierNode::bezierNodeWithInPoint(WD3DPoint(-1, 2, 0.25f), WD3DPoint(3, 4, 0.5f),
                                                 WD3DPoint(5, 6, 1));
    n->setReflectionMode(2);
    n->setInSelected(true);
    WDJSONCoder coder;
    coder.encodeObject(n, std::nullopt, false);
    const std::string text = coder.jsonString();
    const char* keys[] = {"\"in\"",
                          "\"anchor\"",
                          "\"out\"",
                          "\"in-pressure\"",
                          "\"anchor-pressure\"",
                          "\"out-pressure\"",
                          "\"reflectionMode\"",
                          "\"selected\"",
                          "\"inSelected\"",
                          "\"outSelected\""};
    // Each search starts at the previous match, so the keys must appear in exactly this order.
    size_t at = 0;
    for (const char* key : keys) {
        const size_t found = text.find(key, at);
        ASSERT_NE(found, std::string::npos) << key << " in order in " << text;
        at = found;
    }

    WDJSONCoder reader;
    auto back = reader.decodeText(text).objectAs<WDBezierNode>();
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqual(*n));
    // These handles are not opposite each other, so the decoded 2 comes from the stored key.
    EXPECT_EQ(back->reflectionMode(), 2) << "stored mode, not derived";
    EXPECT_TRUE(back->inSelected());
    // inSelected survives decoding without the node itself being selected.
    EXPECT_FALSE(back->selected());
}

TEST(WDBezierNodeTest, DecodingRejectsCoordinatesThatAreNotFinite) {
    registerGeometryCodedClasses();
    const char* texts[] = {
        R"({"type":"WDBezierNode","anchor":{"type":"point","x":"nan","y":0}})",
        R"({"type":"WDBezierNode","in":{"type":"point","x":0,"y":1e300}})",
        R"({"type":"WDBezierNode","out-pressure":"inf"})",
    };
    for (const char* text : texts) {
        WDJSONCoder reader;
        // Each of these texts must throw rather than yield a node.
        EXPECT_THROW((void)reader.decodeText(text), sys::Exception) << text;
    }
    WDJSONCoder reader;
    // A node with no keys decodes to an anchor at the origin with mode 0.
    auto empty = reader.decodeText(R"({"type":"WDBezierNode"})").objectAs<WDBezierNode>();
    ASSERT_TRUE(empty);
    expectPoint(*empty->anchorPoint(), 0, 0, 0);
    EXPECT_EQ(empty->reflectionMode(), 0);
}

} // namespace
