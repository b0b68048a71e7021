#pragma once

// The families of stamp tips the generator draws: each function makes one
// square grey plane (white ink on black) from a seed and a few settings, so
// that one family serves many named tips that still differ.

#include "tools/resgen/Field.h"

#include <cstdint>

namespace resgen {

// Graphite or powder pigment in a round or oval tip: a soft-edged shape
// filled with broken grain.
struct PencilSettings {
    float radius = 0.8f;   // of the half-side
    float hardness = 0.6f; // where the edge starts to fall off, as a share of the radius
    float density = 0.55f; // share of the tip the grain covers
    float grainCells = 64; // noise cells across the tip: higher is finer grain
    float aspect = 1;      // width over height
    float angle = 0;       // radians
};
[[nodiscard]] Field pencilTip(int size, uint32_t seed, const PencilSettings& settings);

// A drop of wet paint that dried: an irregular blot, paler inside, with the
// darker rim pigment leaves where the water stopped (brighter here, since
// white is ink).
struct BlotSettings {
    float radius = 0.7f;
    float wobble = 0.12f;    // irregularity of the outline
    float lobes = 3;         // scale of the outline's bumps
    float rim = 0.55f;       // strength of the rim
    float rimWidth = 0.035f; // share of the size
    float interior = 0.5f;   // level inside
    float mottling = 0.35f;  // blotchiness inside
    float softness = 0.01f;  // share of the size the outline takes to fade
    float aspect = 1;
};
[[nodiscard]] Field wetBlot(int size, uint32_t seed, const BlotSettings& settings);

// A splash: a central blot with droplets flung round it.
struct SplatterSettings {
    float radius = 0.38f;
    int drops = 40;
    float reach = 0.95f;    // farthest droplet, as a share of the half-side
    float dropSize = 0.05f; // largest droplet radius, share of the half-side
    float wobble = 0.25f;
};
[[nodiscard]] Field splatter(int size, uint32_t seed, const SplatterSettings& settings);

enum class BristleShape {
    Round,    // a round brush pressed flat
    Teardrop, // a pointed writing brush
    Flat,     // a wide flat brush
};

// Hair marks: many strands side by side inside the brush's outline, with
// gaps where the brush runs dry.
struct BristleSettings {
    BristleShape shape = BristleShape::Round;
    int strands = 90;
    float strandWidth = 0.012f; // share of the size
    float dryness = 0.2f;       // share of each strand broken into gaps
    float width = 0.8f;         // of the half-side
    float length = 0.85f;       // of the half-side
    float angle = 0;            // radians
    float fill = 0.35f;         // level between the strands
};
[[nodiscard]] Field bristleTip(int size, uint32_t seed, const BristleSettings& settings);

// Chalk or crayon on tooth: a rough-edged shape whose pigment sits only on
// the high points of the paper.
struct ChalkSettings {
    float radius = 0.75f;
    float aspect = 1;
    float roughness = 0.12f; // how far the edge breaks in
    float coverage = 0.55f;  // share of the paper's tooth that takes pigment
    float streak = 2.5f;     // stretch of the tooth along x
    float grainCells = 40;
};
[[nodiscard]] Field chalkTip(int size, uint32_t seed, const ChalkSettings& settings);

// Soft round falloff: exp(-(d/sigma)^power), faded to 0 at the edge.
struct SoftSettings {
    float sigma = 0.45f; // of the half-side
    float power = 2;
    float core = 0;  // radius of a solid centre, of the half-side
    float noise = 0; // strength of a faint cloudy texture
};
[[nodiscard]] Field softDisc(int size, uint32_t seed, const SoftSettings& settings);

// Hard shapes: a disc or a square with an antialiased or softened edge, and
// optionally a dry, broken border.
struct HardSettings {
    bool square = false;
    float extent = 0.9f;    // radius or half-side, of the half-side
    float softness = 0.01f; // of the size
    float corner = 0;       // corner radius of a square, of the half-side
    float dryEdge = 0;      // how much of the border breaks up
    float aspect = 1;
    float angle = 0;
};
[[nodiscard]] Field hardTip(int size, uint32_t seed, const HardSettings& settings);

// A felt marker's chisel: a rounded rectangle laid down evenly, a touch
// darker where the ink pools at its edges.
struct MarkerSettings {
    float width = 0.55f;
    float height = 0.85f;
    float corner = 0.25f;
    float rim = 0.25f;
    float interior = 0.8f;
    float streaks = 0.15f;
    float angle = 0;
};
[[nodiscard]] Field markerTip(int size, uint32_t seed, const MarkerSettings& settings);

// An airbrush's spray: fine droplets thinning out from the centre over a
// faint haze.
struct SpraySettings {
    int drops = 2500;
    float spread = 0.4f;     // standard deviation of the droplets, of the half-side
    float dropSize = 0.006f; // largest droplet radius, of the size
    float haze = 0.35f;
};
[[nodiscard]] Field sprayTip(int size, uint32_t seed, const SpraySettings& settings);

// Broken colour: irregular cells of differing strength with dark seams,
// under a soft round envelope.
struct MosaicSettings {
    int cells = 40;
    float seam = 0.02f;     // of the size
    float variance = 0.6f;  // spread of the cells' levels
    float envelope = 0.85f; // radius of the envelope, of the half-side
    float softness = 0.3f;  // how soft the envelope's edge is, of its radius
    float stretch = 1;      // cells stretched along y
};
[[nodiscard]] Field mosaicTip(int size, uint32_t seed, const MosaicSettings& settings);

// Loose fibres, curved, crossing each other inside a round outline.
struct FibreSettings {
    int fibres = 160;
    float curl = 0.6f;
    float width = 0.004f; // of the size
    float radius = 0.8f;
};
[[nodiscard]] Field fibreTip(int size, uint32_t seed, const FibreSettings& settings);

// A net of wavy crossing lines under a soft round envelope.
struct NetSettings {
    float spacing = 0.09f; // of the size
    float lineWidth = 0.012f;
    float wobble = 0.02f;
    float angle = 0.5f;
};
[[nodiscard]] Field netTip(int size, uint32_t seed, const NetSettings& settings);

// Dabs of thick paint: an irregular blot combed by bristle streaks, with
// ridges where the paint piled up at its edge.
struct DabSettings {
    float radius = 0.72f;
    float wobble = 0.15f;
    float streaks = 0.5f;
    float ridge = 0.3f;
    float angle = 0;
    float aspect = 1;
    float load = 0.75f; // opacity of the paint's body between the streaks
};
[[nodiscard]] Field paintDab(int size, uint32_t seed, const DabSettings& settings);

} // namespace resgen
