/*
 * Covers WDPath construction, node access, copying, scaling and the JSON coded form. Paths are
 * built from rectangles, ovals, platform paths and node lists, then checked node by node. Encode
 * and decode round trips go through WDJSONCoder. Brushes resolve through the functions installed
 * with setPathBrushLookup, which TearDown clears because that state is shared and would otherwise
 * reach later tests.
 */
#include "geometry/WDPath.h"

#include "base/WDColor.h"
#include "brush/WDBrush.h"
#include "document/WDJSONCoder.h"
#include "geometry/GeometryCodedClasses.h"
#include "geometry/PathBrushLookup.h"
#include "platform/sys/Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

std::shared_ptr<WDBezierNode> corner(float x, float y, float z = 0) {
    return WDBezierNode::bezierNodeWithAnchorPoint(WD3DPoint(x, y, z));
}

std::shared_ptr<WDPath> pathOf(std::initializer_list<std::shared_ptr<WDBezierNode>> nodes) {
    return WDPath::pathWithNodes(std::make_shared<WDNodeList>(nodes));
}

// Returns the JSON text that the key-order and brush checks search with find.
std::string encoded(const std::shared_ptr<WDPath>& path) {
    WDJSONCoder coder;
    coder.encodeObject(path, std::nullopt, true);
    return coder.jsonString();
}

std::shared_ptr<WDPath> decoded(const std::string& text) {
    WDJSONCoder reader;
    return reader.decodeText(text).objectAs<WDPath>();
}

class WDPathTest : public ::testing::Test {
protected:
    // Registration lets the decoder map the "type" keys back to classes.
    void SetUp() override { registerGeometryCodedClasses(); }
    void TearDown() override { setPathBrushLookup(nullptr, nullptr); }
};

TEST_F(WDPathTest, IdentifiersComeFromOneCounter) {
    // Whatever uniqueIdendify returns, the paths created next take the values after it in turn.
    const int64_t next = WDPath::uniqueIdendify();
    auto a = WDPath::create();
    auto b = WDPath::pathWithNode(corner(0, 0));
    EXPECT_EQ(a->uuid(), next + 1);
    EXPECT_EQ(b->uuid(), next + 2);
    // An explicit identifier is used as given and leaves the counter untouched.
    auto kept = WDPath::pathWithUuid(77);
    EXPECT_EQ(kept->uuid(), 77);
    EXPECT_EQ(WDPath::create()->uuid(), next + 3) << "a given identifier takes no value";
    EXPECT_EQ(a->copyPath()->uuid(), a->uuid());
}

TEST_F(WDPathTest, RectangleAndOval) {
    auto rect = WDPath::pathWithRect({0, 0, 10, 5});
    ASSERT_EQ(rect->nodes()->size(), 4u);
    EXPECT_TRUE(rect->closed());
    const gfx::Point corners[] = {{0, 0}, {10, 0}, {10, 5}, {0, 5}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ((*rect->nodes())[i]->anchorPoint()->CGPoint(), corners[i]);
        EXPECT_FLOAT_EQ((*rect->nodes())[i]->anchorPressure(), 1);
    }
    EXPECT_EQ(WDPath::pathWithRect({0, 0, 10, 0})->nodes()->size(), 3u) << "last corner merged";
    EXPECT_EQ(WDPath::pathWithRect({0, 0, 0, 10})->nodes()->size(), 4u);

    auto oval = WDPath::pathWithOvalInRect({0, 0, 20, 10});
    ASSERT_EQ(oval->nodes()->size(), 4u);
    // 0.5522848 is the usual cubic Bézier handle length for a quarter ellipse, as a fraction of
    // the radius: 5 in y and 10 in x for this 20 × 10 oval. Nodes run (0, 5), (10, 0), (20, 5),
    // (10, 10), and each handle's pressure is 0 or 2 as listed.
    const float ky = 5 * 0.5522848f, kx = 10 * 0.5522848f;
    const struct {
        float ax, ay, ix, iy, iz, ox, oy, oz;
    } expected[] = {
        {0, 5, 0, 5 + ky, 2, 0, 5 - ky, 0},
        {10, 0, 10 - kx, 0, 0, 10 + kx, 0, 2},
        {20, 5, 20, 5 - ky, 0, 20, 5 + ky, 2},
        {10, 10, 10 + kx, 10, 2, 10 - kx, 10, 0},
    };
    for (size_t i = 0; i < 4; ++i) {
        const auto& n = *(*oval->nodes())[i];
        const auto& e = expected[i];
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(n.anchorPoint()->x(), e.ax);
        EXPECT_FLOAT_EQ(n.anchorPoint()->y(), e.ay);
        EXPECT_FLOAT_EQ(n.anchorPressure(), 1);
        EXPECT_FLOAT_EQ(n.inPoint()->x(), e.ix);
        EXPECT_FLOAT_EQ(n.inPoint()->y(), e.iy);
        EXPECT_FLOAT_EQ(n.inPressure(), e.iz);
        EXPECT_FLOAT_EQ(n.outPoint()->x(), e.ox);
        EXPECT_FLOAT_EQ(n.outPoint()->y(), e.oy);
        EXPECT_FLOAT_EQ(n.outPressure(), e.oz);
    }
    EXPECT_NEAR(oval->bounds().width(), 20, 1e-4) << "recomputed from the nodes";
}

TEST_F(WDPathTest, FromPlatformPath) {
    gfx::Path source;
    source.moveTo({0, 0});
    source.curveTo({1, 5}, {9, 5}, {10, 0});
    source.lineTo({10, -5});
    auto path = WDPath::pathWithCGPath(source);
    // The move and two segments give three nodes: the curve sets node 0's out-handle and node 1's
    // in-handle, and the line adds none.
    ASSERT_EQ(path->nodes()->size(), 3u);
    EXPECT_FALSE(path->closed());
    const auto& nodes = *path->nodes();
    EXPECT_EQ(nodes[0]->outPoint()->CGPoint(), gfx::Point(1, 5));
    EXPECT_EQ(nodes[1]->inPoint()->CGPoint(), gfx::Point(9, 5));
    EXPECT_FALSE(nodes[1]->hasOutPoint());
    EXPECT_FALSE(nodes[2]->hasOutPoint());

    gfx::Path loop;
    loop.moveTo({0, 0});
    loop.lineTo({10, 0});
    loop.lineTo({0, 0});
    loop.closeSubpath();
    auto closed = WDPath::pathWithCGPath(loop);
    EXPECT_TRUE(closed->closed());
    EXPECT_EQ(closed->nodes()->size(), 2u) << "the return to the start merges";

    // Elements after a merging close land in the merged list.
    loop.moveTo({20, 20});
    loop.lineTo({30, 20});
    auto more = WDPath::pathWithCGPath(loop);
    ASSERT_EQ(more->nodes()->size(), 4u);
    EXPECT_EQ((*more->nodes())[2]->anchorPoint()->CGPoint(), gfx::Point(20, 20));
    EXPECT_EQ((*more->nodes())[3]->anchorPoint()->CGPoint(), gfx::Point(30, 20));
}

TEST_F(WDPathTest, NodeAccess) {
    auto single = pathOf({corner(1, 1)});
    single->setClosedQuiet(true);
    // A path needs more than one node to count as closed, whatever its flag says.
    EXPECT_FALSE(single->isClosed());
    auto path = pathOf({corner(0, 0), corner(1, 0), corner(2, 0)});
    EXPECT_EQ(path->lastNode(), (*path->nodes())[2]);
    path->setClosed(true);
    EXPECT_EQ(path->lastNode(), (*path->nodes())[0]);
    // Index lookup wraps around the node count: 4 gives node 1 and -1 gives node 2.
    EXPECT_EQ(path->nodeAtIndex(4), (*path->nodes())[1]);
    EXPECT_EQ(path->nodeAtIndex(-1), (*path->nodes())[2]);
    // Nodes are matched by value, and on a closed path neighbours wrap: the node before the first
    // is the last, the one after the last is the first, and a node not in the path gives null.
    EXPECT_EQ(path->preNodeOfNode(*corner(0, 0)), (*path->nodes())[2]) << "found by value";
    EXPECT_EQ(path->nextNodeOfNode(*corner(2, 0)), (*path->nodes())[0]);
    EXPECT_EQ(path->nextNodeOfNode(*corner(5, 5)), nullptr);
    EXPECT_EQ(WDPath::create()->firstNode(), nullptr);

    path->setGoForward(true);
    path->setClosed(false);
    path->setGoForward(true);
    path->setClosed(true);
    EXPECT_FALSE(path->goForward()) << "closing clears goForward";
}

TEST_F(WDPathTest, SetNodesKeepsAnEqualList) {
    auto path = pathOf({corner(0, 0), corner(10, 0)});
    const auto list = path->nodes();
    const auto outline = path->pathRef();
    ASSERT_TRUE(outline);
    path->setNodes(std::make_shared<WDNodeList>(WDNodeList{corner(0, 0), corner(10, 0)}));
    // An equal list is ignored: the old list object and its cached outline both stay.
    EXPECT_EQ(path->nodes(), list);
    EXPECT_EQ(path->pathRef(), outline);

    auto other = std::make_shared<WDNodeList>(WDNodeList{corner(0, 0), corner(20, 0)});
    path->setNodes(other);
    EXPECT_EQ(path->nodes(), other) << "the list object itself is adopted";
    EXPECT_NE(path->pathRef(), outline);
}

TEST_F(WDPathTest, AddAnchorsKeepsTheCurve) {
    auto oval = WDPath::pathWithOvalInRect({0, 0, 40, 20});
    const auto before = oval->flattenedPoints();
    const float lengthBefore = static_cast<float>(oval->length());
    // Splitting each segment takes the oval from 4 to 8 nodes and changes its length by no more
    // than 1e-3.
    oval->addAnchors();
    ASSERT_EQ(oval->nodes()->size(), 8u);
    EXPECT_TRUE(oval->closed());
    EXPECT_NEAR(oval->length(), lengthBefore, 1e-3);
    const auto& added = *(*oval->nodes())[1];
    // The ellipse is centred at (20, 10) with semi-axes 20 and 10; doubling the y offset turns it
    // into a circle of radius 20, so each new anchor should sit 20 away.
    EXPECT_NEAR(std::hypot(added.anchorPoint()->x() - 20, (added.anchorPoint()->y() - 10) * 2), 20,
                0.05)
        << "the new anchor lies on the ellipse";

    auto open = WDPath::pathWithStart({0, 0}, {10, 0});
    open->addAnchors();
    ASSERT_EQ(open->nodes()->size(), 3u);
    // On an open two-node line only one segment splits, adding its midpoint (5, 0) with pressure
    // 1.
    EXPECT_EQ((*open->nodes())[1]->anchorPoint()->CGPoint(), gfx::Point(5, 0));
    EXPECT_FLOAT_EQ((*open->nodes())[1]->anchorPressure(), 1);

    open->flatten();
    // flatten leaves this all-straight path's node count unchanged.
    EXPECT_EQ(open->nodes()->size(), 3u);
}

TEST_F(WDPathTest, Copies) {
    auto path = pathOf({corner(0, 0), corner(1, 0), corner(2, 0)});
    path->setClosed(true);
    path->setSelected(true);
    path->setColor(WDColor::redColor());
    path->setTransform(gfx::AffineTransform::translation(1, 2));
    auto copy = path->copyPath();
    // copyPath keeps the identity, the geometry and the transform but builds new node objects and
    // drops the selection and the colour; reuseCopy keeps the selection.
    EXPECT_EQ(copy->uuid(), path->uuid());
    EXPECT_TRUE(copy->isEqualToPath(*path));
    EXPECT_NE((*copy->nodes())[0], (*path->nodes())[0]);
    EXPECT_EQ(copy->transform(), path->transform());
    EXPECT_FALSE(copy->selected());
    EXPECT_EQ(copy->color(), nullptr);
    EXPECT_TRUE(path->reuseCopy()->selected());

    for (const auto& node : *path->nodes())
        node->setSelected(true);
    EXPECT_TRUE(path->selectedCopy()->closed()) << "every node selected";
    (*path->nodes())[1]->setSelected(false);
    // With the middle node deselected, the copy holds the two selected nodes, is open and keeps
    // the uuid.
    auto some = path->selectedCopy();
    EXPECT_FALSE(some->closed());
    EXPECT_EQ(some->nodes()->size(), 2u);
    EXPECT_EQ(some->uuid(), path->uuid());

    auto open = pathOf({corner(0, 0), corner(1, 0)});
    for (const auto& node : *open->nodes())
        node->setSelected(true);
    EXPECT_FALSE(open->selectedCopy()->closed());

    // Deselecting the path also clears its long-press flag.
    path->setLongPress(true);
    path->setSelected(false);
    EXPECT_FALSE(path->longPress());
}

TEST_F(WDPathTest, ScaleRescalesTheNodes) {
    auto path = pathOf({corner(1, 2), corner(3, 4)});
    // setScale rescales node coordinates by the ratio to the current scale: going from 1 to 2 maps
    // (3, 4) to (6, 8), and going back to 1 halves them again.
    path->setScale(2);
    EXPECT_EQ((*path->nodes())[1]->anchorPoint()->CGPoint(), gfx::Point(6, 8));
    path->setScale(1);
    EXPECT_EQ((*path->nodes())[1]->anchorPoint()->CGPoint(), gfx::Point(3, 4));
    path->setScale(0);
    EXPECT_FLOAT_EQ(path->scale(), 1) << "a zero scale would lose the nodes";
}

TEST_F(WDPathTest, CodedFormKeyOrder) {
    auto path = pathOf({corner(0, 0, 0.5f), corner(10, 0)});
    path->setColor(WDColor::colorWithHue(0.5, 0.25, 0.75, 1));
    path->setScale(2);
    const std::string text = encoded(path);
    // The keys must appear in this order; each search starts at the previous match.
    const char* keys[] = {"\"color\"",  "\"brush-id\"",  "\"scale\"",
                          "\"closed\"", "\"transform\"", "\"cnodes\""};
    size_t at = 0;
    for (const char* key : keys) {
        const size_t found = text.find(key, at);
        ASSERT_NE(found, std::string::npos) << key << " in order in " << text;
        at = found;
    }
    // With no brush the key is still written, as null, while a scale of 1 is left out.
    EXPECT_NE(text.find("\"brush-id\":null"), std::string::npos);
    EXPECT_EQ(encoded(pathOf({corner(0, 0)})).find("\"scale\""), std::string::npos)
        << "scale 1 is not written";

    auto back = decoded(text);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqualToPath(*path));
    EXPECT_FLOAT_EQ(back->scale(), 2);
    EXPECT_EQ((*back->nodes())[1]->anchorPoint()->CGPoint(), gfx::Point(20, 0))
        << "stored coordinates are not rescaled";
    ASSERT_TRUE(back->color());
    EXPECT_TRUE(back->color()->isEqual(*WDColor::colorWithHue(0.5, 0.25, 0.75, 1)));
}

TEST_F(WDPathTest, DecodingWithoutScaleOrBrush) {
    auto path = pathOf({corner(0, 0), corner(10, 0)});
    path->setClosedQuiet(true);
    const std::string text = encoded(path);
    auto back = decoded(text);
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(back->scale(), 1);
    // Decoding assigns a new identifier rather than reading one back.
    EXPECT_NE(back->uuid(), path->uuid()) << "a fresh identifier";
    EXPECT_TRUE(back->closed());
    EXPECT_EQ(back->brush(), nullptr);

    // An object with only its type decodes to an empty path at scale 1.
    auto bare = decoded(R"({"type":"WDPath"})");
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->hasNodes());
    EXPECT_FLOAT_EQ(bare->scale(), 1);
}

TEST_F(WDPathTest, BrushesResolveThroughTheLookup) {
    // Two plain brushes: the path only passes them through the lookup.
    const std::shared_ptr<WDBrush> brushes[] = {WDBrush::create(), WDBrush::create()};
    const auto brushAt = [&](int i) { return brushes[i]; };
    std::map<const WDBrush*, std::string> names{{brushAt(0).get(), "first"},
                                                {brushAt(1).get(), "pencil"}};

    // Read before the brush side is ready: the identifier is kept and
    // written back unchanged.
    auto early = decoded(R"({"type":"WDPath","brush-id":"pencil","cnodes":[]})");
    ASSERT_TRUE(early);
    EXPECT_EQ(early->brushID(), std::optional<std::string>("pencil"));
    EXPECT_NE(encoded(early).find("\"brush-id\":\"pencil\""), std::string::npos);

    std::vector<std::optional<std::string>> asked;
    // The first function maps an identifier to a brush and the second maps a brush to its
    // identifier. Both capture locals of this test, so TearDown must remove them before those
    // locals go away.
    setPathBrushLookup(
        [&](const std::optional<std::string>& id) {
            asked.push_back(id);
            return id == std::optional<std::string>("pencil") ? brushAt(1) : brushAt(0);
        },
        [&](const WDBrush& brush) { return std::optional<std::string>(names[&brush]); });

    EXPECT_EQ(early->brush(), brushAt(1)) << "resolved on first use";
    auto unknown = decoded(R"({"type":"WDPath","brush-id":"nothing"})");
    EXPECT_EQ(unknown->brush(), brushAt(0)) << "the resolver falls back to its first brush";
    auto missing = decoded(R"({"type":"WDPath"})");
    EXPECT_EQ(missing->brush(), brushAt(0));
    // A path with no brush-id asks the resolver with an empty optional.
    EXPECT_EQ(asked.back(), std::nullopt);

    auto stroke = pathOf({corner(0, 0)});
    stroke->setBrush(brushAt(1));
    // Encoding names the brush through the identifier function, which gives "pencil" for
    // brushAt(1).
    EXPECT_NE(encoded(stroke).find("\"brush-id\":\"pencil\""), std::string::npos);
}

TEST_F(WDPathTest, ABrushWrittenBeforeTheBrushSideIsReadyKeepsItsIdentifier) {
    auto brush = WDBrush::create();
    auto stroke = pathOf({corner(0, 0)});
    stroke->setBrush(brush);
    // With no lookup installed, the brush's own uuid is written as its identifier.
    const std::string expected = "\"brush-id\":\"" + brush->uuid() + "\"";
    EXPECT_NE(encoded(stroke).find(expected), std::string::npos) << encoded(stroke);

    // An installed identifier function answers instead; removing it brings
    // the uuid back.
    setPathBrushLookup(nullptr, [](const WDBrush&) { return std::optional<std::string>("x"); });
    EXPECT_NE(encoded(stroke).find("\"brush-id\":\"x\""), std::string::npos);
    setPathBrushLookup(nullptr, nullptr);
    EXPECT_NE(encoded(stroke).find(expected), std::string::npos);
}

TEST_F(WDPathTest, DecodingRejectsDamagedData) {
    // Each text breaks one rule: nodes that are not node objects, a node of the wrong class, a NaN
    // scale, a scale of 1e300, an infinite transform entry, or an infinite coordinate.
    const char* texts[] = {
        R"({"type":"WDPath","cnodes":[1,2,3]})",
        R"({"type":"WDPath","cnodes":[{"type":"WDColor","h":0.5}]})",
        R"({"type":"WDPath","scale":"nan"})",
        R"({"type":"WDPath","scale":1e300})",
        R"({"type":"WDPath","transform":{"type":"transform","a":"inf"}})",
        R"({"type":"WDPath","cnodes":[{"type":"WDBezierNode","anchor":{"type":"point","x":"-inf"}}]})",
    };
    for (const char* text : texts) {
        WDJSONCoder reader;
        EXPECT_THROW((void)reader.decodeText(text), sys::Exception) << text;
    }
}

} // namespace
