// Key and smooth buffers, strip and ribbon vertices: pure arithmetic.

#include "StrokeTestSupport.h"

#include "base/UnseededRandom.h"
#include "engine/StampVertices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace stroketest;

// Two nodes 10 px apart with weight 34 and spacing 0.1 should give a smooth point at every whole x
// and keys at 0, 4 and 8. Those keys are where the walked distance first reaches 3.4 past the
// previous key: 4 is the first whole x past 3.4, and 8 the first past 4 + 3.4 = 7.4. Evenly spaced
// multiples of 3.4 would instead give 0, 4 and 7.
TEST(StampBuffers, TheUnitLayPutsAStampOnEveryPixelAndKeysAtTheSpacing) {
    // Key spacing 34 × 0.1 = 3.4.
    auto path = makePath({{0, 0, 1}, {10, 0, 1}}, makeBrush({.weight = 34, .spacing = 0.1f}));
    // A fixed seed keeps the lay repeatable from run to run.
    WDRandom random(1);
    path->skflatten(random);
    // Both buffers are dereferenced below, so stop here if either is null.
    ASSERT_TRUE(path->smoothPoints() && path->kpoints());
    std::vector<double> smooth, keys;
    for (const auto& p : *path->smoothPoints())
        smooth.push_back(p->x);
    for (const auto& p : *path->kpoints())
        keys.push_back(p->x);
    EXPECT_EQ(smooth, (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(keys, (std::vector<double>{0, 4, 8}));
    // The buffers hold shared pointers, so this compares object identity. The key at x 4 must be
    // the very object held in the smooth buffer, not a copy.
    EXPECT_EQ((*path->kpoints())[1], (*path->smoothPoints())[4]) << "one shared point object";
    EXPECT_EQ(path->smoothPressures()->size(), 11u);
    // After skflatten the stamp list pointer is null, and the lay lives in the key buffer.
    EXPECT_EQ(path->stampPoints(), nullptr) << "the stamp lists became the key buffer";
    EXPECT_FLOAT_EQ(path->endPressure(), 1);

    // Filled once only.
    const auto before = path->kpoints();
    path->skflatten(random);
    EXPECT_EQ(path->kpoints(), before);
}

// One node at pressure 0.3. The keys step 4 (20 × 0.2) from 45 to give 45, 49 and 53. The end at
// 55 is only 2 past the last key, yet it is still appended as the final key and shares the smooth
// point object.
TEST(StampBuffers, AOneNodeDabAlwaysEndsOnAKeyStamp) {
    std::vector<uint32_t> sequence = {0, 50};
    std::size_t next = 0;
    // The index is clamped, so once the two values run out the last one (50) repeats for every
    // later draw.
    setUnseededRandomSource([&] { return sequence[std::min(next++, sequence.size() - 1)]; });
    // h = 10, φ = 0, e = 5: the unit lay runs from (45, 50) to (55, 50).
    auto path = makePath({{50, 50, 0.3f}}, makeBrush({.weight = 20, .spacing = 0.2f}));
    WDRandom random(1);
    path->skflatten(random);
    // The default source is restored before any ASSERT can return early, so a failure here cannot
    // leave the fake source installed for later tests.
    setUnseededRandomSource({});
    // Eleven smooth points at 1 px steps cover the 10 px lay from 45 to 55.
    ASSERT_EQ(path->smoothPoints()->size(), 11u);
    EXPECT_DOUBLE_EQ(path->smoothPoints()->front()->x, 45);
    std::vector<double> keys;
    for (const auto& p : *path->kpoints())
        keys.push_back(p->x);
    EXPECT_EQ(keys, (std::vector<double>{45, 49, 53, 55}));
    EXPECT_EQ(path->kpoints()->back(), path->smoothPoints()->back());
}

// kflatten writes keys only and leaves the smooth buffer empty. A second call gives the same three
// keys (step 40 × 0.1 = 4 over 10 px) rather than six, so it refills the buffer instead of
// appending to it.
TEST(StampBuffers, KflattenRefillsTheKeysEveryTime) {
    auto brush = makeBrush({.weight = 40, .intensity = 0.6f, .spacing = 0.1f});
    auto path = makePath({{0, 0, 1}, {10, 0, 1}}, brush);
    WDRandom random(1);
    path->kflatten(random);
    EXPECT_EQ(path->kpoints()->size(), 3u);
    EXPECT_TRUE(path->smoothPoints()->empty());
    path->kflatten(random);
    EXPECT_EQ(path->kpoints()->size(), 3u);

    // With the unseeded source fixed at 500, the one-node dab lays ten keys. The checks pin alpha
    // 0.3 (0.6 × 0.5) and size 24 (40 × 0.6).
    setUnseededRandomSource([] { return 500u; });
    auto dab = makePath({{0, 0, 1}}, brush);
    dab->kflatten(random);
    // The source is restored before the ASSERT, as in the dab test above.
    setUnseededRandomSource({});
    ASSERT_EQ(dab->kpoints()->size(), 10u);
    EXPECT_FLOAT_EQ(dab->kalphas()->front(), 0.3f);
    EXPECT_FLOAT_EQ(dab->ksizes()->front(), 24);
    // φ = 500 mod 6 = 2 ÷ 6 rad; offsets run 0..1, here 0.5.
    EXPECT_NEAR(dab->kpoints()->front()->x, 24 * std::cos(2.0 / 6) * 0.5, 1e-4);
}

TEST(StampBuffers, StripsJoinStampsWithRepeatedVertices) {
    WDStrokePoints points = {std::make_shared<gfx::Point>(10, 10),
                             std::make_shared<gfx::Point>(20.5, 10)};
    WDStrokeNumbers sizes = {4, 3}, angles = {0, float(std::numbers::pi / 4)}, alphas = {1, 0.5f};
    // One stamp gives four vertices of five floats each: x, y, u, v and alpha. The size 4 square
    // about (10, 10) spans 8 to 12, with its corners in strip order.
    const auto one = stampStrip(points, sizes, angles, alphas, 0, 1, false);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->vertices.size(), 4u * 5);
    EXPECT_EQ(one->vertices,
              (std::vector<float>{8, 8, 0, 0, 1, 12, 8, 1, 0, 1, 8, 12, 0, 1, 1, 12, 12, 1, 1, 1}));
    EXPECT_EQ(one->bounds, gfx::Rect(8, 8, 4, 4));
    const auto two = stampStrip(points, sizes, angles, alphas, 0, 2, false);
    ASSERT_TRUE(two);
    // Two stamps take 4 + 2 + 4 vertices. The two repeated vertices make degenerate triangles that
    // join the quads into one strip.
    EXPECT_EQ(two->vertices.size(), 10u * 5);
    // The last vertex of stamp 0 and the first of stamp 1 are repeated.
    EXPECT_EQ(std::vector<float>(two->vertices.begin() + 15, two->vertices.begin() + 20),
              std::vector<float>(two->vertices.begin() + 20, two->vertices.begin() + 25));
    // Floats 25 to 30 are vertex 5, the first corner of stamp 1, and they repeat as vertex 6.
    EXPECT_EQ(std::vector<float>(two->vertices.begin() + 25, two->vertices.begin() + 30),
              std::vector<float>(two->vertices.begin() + 30, two->vertices.begin() + 35));
    // The turned square of stamp 1 spans ±1.5√2 about (20.5, 10), made integral.
    EXPECT_EQ(two->bounds, gfx::Rect(8, 7, 15, 6));
    // With centres on, each vertex carries seven floats instead of five. Float 4 of the first
    // vertex is 10, the first stamp's centre coordinate.
    const auto scrap = stampStrip(points, sizes, angles, alphas, 0, 2, true);
    ASSERT_TRUE(scrap);
    EXPECT_EQ(scrap->vertices.size(), 10u * 7);
    EXPECT_EQ(scrap->vertices[4], 10) << "the stamp centre rides along";
    // Starting at 1 with count 2 would need index 2 of two-element lists, so no strip is returned.
    EXPECT_FALSE(stampStrip(points, sizes, angles, alphas, 1, 2, false)) << "past the lists";
}

TEST(StampBuffers, IndexedQuadsMakeTheStripsOwnTrianglesInOrder) {
    WDStrokePoints points = {std::make_shared<gfx::Point>(10, 10), nullptr,
                             std::make_shared<gfx::Point>(20.5, 10.25),
                             std::make_shared<gfx::Point>(33, 7)};
    WDStrokeNumbers sizes = {4, 3, 5.5f, 0}, angles = {0, 0.3f, float(std::numbers::pi / 4), 2},
                    alphas = {1, 0.5f, 0.25f, 0.75f};
    for (const bool withCentres : {false, true}) {
        SCOPED_TRACE(withCentres);
        const auto strip = stampStrip(points, sizes, angles, alphas, 0, 4, withCentres);
        ASSERT_TRUE(strip);
        // The 99 must not survive the call: the buffer has to be overwritten, not appended to.
        std::vector<float> quads = {99}; // overwritten, not appended to
        const auto bounds =
            stampQuadVertices(points, sizes, angles, alphas, 0, 4, withCentres, quads);
        ASSERT_TRUE(bounds);
        EXPECT_EQ(*bounds, strip->bounds);
        const auto per = std::size_t(strip->floatsPerVertex);
        // Four stamps, four corners each, with nothing repeated between them.
        ASSERT_EQ(quads.size(), 4 * 4 * per);
        // The 7s must be replaced as well: the result has exactly six indices per stamp.
        std::vector<uint32_t> indices = {7, 7, 7};
        stampTriangleIndices(4, indices);
        ASSERT_EQ(indices.size(), 4u * 6);
        const auto vertex = [per](const std::vector<float>& v, std::size_t i) {
            return std::vector<float>(v.begin() + long(i * per), v.begin() + long((i + 1) * per));
        };
        // Strip triangle j is (j, j+1, j+2), with the first two swapped when
        // j is odd; stamp k's own two start at 6k, the rest join stamps.
        for (std::size_t k = 0; k < 4; ++k) {
            for (std::size_t t = 0; t < 2; ++t) {
                const std::size_t j = 6 * k + t;
                // For example, j = 1 gives (2, 1, 3) and j = 6 gives (6, 7, 8). Stamp 1 starts at
                // 6 because stamp 0 uses four strip vertices plus two joining ones.
                const std::size_t strips[3] = {j + (j & 1), j + 1 - (j & 1), j + 2};
                for (std::size_t c = 0; c < 3; ++c)
                    EXPECT_EQ(vertex(quads, indices[6 * k + 3 * t + c]),
                              vertex(strip->vertices, strips[c]))
                        << "stamp " << k << " triangle " << t << " corner " << c;
            }
        }
    }
    // Start 2 with count 3 needs index 4 of four-element lists. The call fails and leaves the
    // buffer exactly as it was.
    std::vector<float> untouched = {1};
    EXPECT_FALSE(stampQuadVertices(points, sizes, angles, alphas, 2, 3, false, untouched))
        << "past the lists";
    EXPECT_EQ(untouched, std::vector<float>{1});
}

TEST(StampBuffers, TheRibbonRunsOutAlongTheRightAndBackAlongTheLeft) {
    WDStrokePoints points = {std::make_shared<gfx::Point>(50, 50),
                             std::make_shared<gfx::Point>(60, 50)};
    // Both stamps have size 10 and angle 0, and the run heads along +x.
    WDStrokeNumbers angles = {0, 0}, sizes = {10, 10}, alphas = {0.5f, 0.25f};
    // Each list's x marks which list it is (0 to 5), and its y marks the stamp (1 or 2), so every
    // vertex's texture pair shows where it came from.
    std::vector<gfx::Point> inl = {{0, 1}, {0, 2}}, ins = {{1, 1}, {1, 2}}, inr = {{2, 1}, {2, 2}};
    std::vector<gfx::Point> outl = {{3, 1}, {3, 2}}, outs = {{4, 1}, {4, 2}},
                            outr = {{5, 1}, {5, 2}};
    WDStrokeNumbers ina = {0.1f, 0.2f}, outa = {0.3f, 0.4f};
    const auto ribbon =
        oilRibbon(points, angles, sizes, alphas, inl, ins, inr, outl, outs, outr, ina, outa);
    ASSERT_TRUE(ribbon);
    // Eight vertices of ten floats: four per stamp, laid out right and centre going out, then
    // centre and left coming back.
    ASSERT_EQ(ribbon->vertices.size(), 8u * 10);
    struct Expect {
        float x, y, inU, inV;
    };
    // right 0, centre 0, right 1, centre 1, centre 1, left 1, centre 0, left 0
    const Expect order[8] = {{50, 45, 2, 1}, {50, 50, 1, 1}, {60, 45, 2, 2}, {60, 50, 1, 2},
                             {60, 50, 1, 2}, {60, 55, 0, 2}, {50, 50, 1, 1}, {50, 55, 0, 1}};
    for (int i = 0; i < 8; ++i) {
        const float* v = ribbon->vertices.data() + i * 10;
        EXPECT_FLOAT_EQ(v[0], order[i].x) << i;
        EXPECT_FLOAT_EQ(v[1], order[i].y) << i;
        EXPECT_FLOAT_EQ(v[2], order[i].inU) << i;
        EXPECT_FLOAT_EQ(v[3], order[i].inV) << i;
    }
    const float* first = ribbon->vertices.data();
    // The float 5 checked here equals half the size 10.
    EXPECT_FLOAT_EQ(first[4], 5);
    // Floats 6 to 9 of the first vertex carry ina[0], outa[0] and stamp 0's alpha 0.5, which the
    // last two floats both hold.
    EXPECT_FLOAT_EQ(first[6], 0.1f);
    EXPECT_FLOAT_EQ(first[7], 0.3f);
    EXPECT_FLOAT_EQ(first[8], 0.5f);
    EXPECT_FLOAT_EQ(first[9], 0.5f);
    EXPECT_EQ(ribbon->bounds, gfx::Rect(50, 45, 10, 10));
    // A short list limits the ribbon instead of being read past.
    ina.pop_back();
    // With ina cut to one entry, the ribbon holds one stamp instead of two.
    EXPECT_EQ(oilRibbon(points, angles, sizes, alphas, inl, ins, inr, outl, outs, outr, ina, outa)
                  ->stampCount,
              1u);
}

} // namespace
