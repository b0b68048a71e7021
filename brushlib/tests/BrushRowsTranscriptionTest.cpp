// A second transcription of chosen definitions, typed separately from the
// rows: each is built, run through its passes on a real brush, and every
// value the pass sets is compared with what is typed here. Values are those
// the brush holds after clamping.

#include "base/WDColor.h"
#include "brush/WDBrush.h"
#include "brushlib/PXBrushDefinition.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Values = std::vector<std::pair<std::string, double>>;

// One expected definition, filled by aggregate initialisation in member order. Trailing members
// with defaults can be left out, so a row may stop after its dry pass.
struct Told {
    const char* className;
    // Compared with the generator's brushType(). Rows such as PXSmudge also list it as a dry-pass
    // value read back from the brush.
    int32_t brushType;
    int32_t toolType;
    int32_t subType;
    // nullopt means the generator's name() must also be an empty optional, as for PXShapeBrush,
    // PXSmear and PXText.
    std::optional<std::string> name;
    // Compared as a whole vector, so order and repeats matter. PXCumao names "brush_mosaic.2"
    // twice, and the generator must report it twice.
    std::vector<std::string> images;
    // Tap image names, compared the same way. An empty list means the generator must report none.
    std::vector<std::string> taps;
    std::array<float, 3> size;    // minimum, maximum, value
    std::array<float, 3> opacity; // minimum, maximum, value
    // This field and the next three are optional image names. nullopt requires the generator to
    // return an empty optional.
    std::optional<std::string> icon;
    std::optional<std::string> selectedIcon;
    std::optional<std::string> preview;
    std::optional<std::string> design;
    // RGBA compared component by component within 1e-6. nullopt means defaultColor() must be null.
    std::optional<std::array<float, 4>> colour;
    // nullopt means the generator's statusKey() must be empty, as for PXSmear and PXGangbiAll.
    std::optional<std::string> statusKey;
    float paintSize; // the size the passes run at
    // Values expected right after configureBrush. Each key must appear in readers().
    Values dry;
    // This field and the next two are expected after the wet, wet-screen and noise passes. All
    // three passes run on every row, and an empty list only means nothing is checked after that
    // pass. A row that types a noise list but no wet lists writes {} placeholders, as PXFenbi and
    // PXSmudge do.
    Values wet = {};
    Values wetScreen = {};
    Values noise = {};
};

// Maps each key used in the tables to an accessor that returns a double, so bool flags read back
// as 0 or 1. The function-local static is built once on first use. "jitter" reads
// rotationalScatter and "scatter" reads positionalScatter. spacingMin and spacingMax read the
// spacing property's bounds. pressMin and pressMax read the generator's pressLimit, not the brush.
const std::map<std::string, std::function<double(const WDBrush&)>>& readers() {
    static const std::map<std::string, std::function<double(const WDBrush&)>> table = {
        {"weight", [](const WDBrush& b) { return b.weight()->value(); }},
        {"intensity", [](const WDBrush& b) { return b.intensity()->value(); }},
        {"angle", [](const WDBrush& b) { return b.angle()->value(); }},
        {"spacing", [](const WDBrush& b) { return b.spacing()->value(); }},
        {"jitter", [](const WDBrush& b) { return b.rotationalScatter()->value(); }},
        {"scatter", [](const WDBrush& b) { return b.positionalScatter()->value(); }},
        {"sizeScatter", [](const WDBrush& b) { return b.sizeScatter()->value(); }},
        {"angleDynamics", [](const WDBrush& b) { return b.angleDynamics()->value(); }},
        {"weightDynamics", [](const WDBrush& b) { return b.weightDynamics()->value(); }},
        {"intensityDynamics", [](const WDBrush& b) { return b.intensityDynamics()->value(); }},
        {"limitPaintWeight", [](const WDBrush& b) { return b.limitPaintWeight()->value(); }},
        {"endingWeightDynamics",
         [](const WDBrush& b) { return b.endingWeightDynamics()->value(); }},
        {"spaceDynamics", [](const WDBrush& b) { return b.spaceDynamics()->value(); }},
        {"spacingMin", [](const WDBrush& b) { return b.spacing()->minimumValue(); }},
        {"spacingMax", [](const WDBrush& b) { return b.spacing()->maximumValue(); }},
        {"pressMin", [](const WDBrush& b) { return b.generator()->pressLimit()->minimumValue(); }},
        {"pressMax", [](const WDBrush& b) { return b.generator()->pressLimit()->maximumValue(); }},
        {"brushType", [](const WDBrush& b) { return b.brushType(); }},
        {"alpha", [](const WDBrush& b) { return b.alpha(); }},
        {"wet", [](const WDBrush& b) { return b.wet(); }},
        {"configureWeight", [](const WDBrush& b) { return b.configureWeight(); }},
        {"weightScale1", [](const WDBrush& b) { return b.weightScale1(); }},
        {"weightScale2", [](const WDBrush& b) { return b.weightScale2(); }},
        {"dryEdge", [](const WDBrush& b) { return b.dryEdge(); }},
        {"edgeMode", [](const WDBrush& b) { return b.edgeMode(); }},
        {"maskWet", [](const WDBrush& b) { return b.maskWet(); }},
        {"oilMode0", [](const WDBrush& b) { return b.oilMode0(); }},
        {"oilMode1", [](const WDBrush& b) { return b.oilMode1(); }},
        {"isWetBrush", [](const WDBrush& b) { return b.isWetBrush(); }},
        {"isShuiCaiBrush", [](const WDBrush& b) { return b.isShuiCaiBrush(); }},
        {"isPencil", [](const WDBrush& b) { return b.isPencil(); }},
        {"smudge", [](const WDBrush& b) { return b.smudge(); }},
        {"isOilBrush", [](const WDBrush& b) { return b.isOilBrush(); }},
        {"isColorBrush", [](const WDBrush& b) { return b.isColorBrush(); }},
        {"isNoiseBrush", [](const WDBrush& b) { return b.isNoiseBrush(); }},
        {"isTapStamps", [](const WDBrush& b) { return b.isTapStamps(); }},
        {"trueBlit", [](const WDBrush& b) { return b.trueBlit(); }},
        {"maskAlpha", [](const WDBrush& b) { return b.maskAlpha(); }},
        {"isDip", [](const WDBrush& b) { return b.isDip(); }},
        {"isCrayon", [](const WDBrush& b) { return b.isCrayon(); }},
        {"isuAngle", [](const WDBrush& b) { return b.isuAngle(); }},
        {"isuWeight", [](const WDBrush& b) { return b.isuWeight(); }},
    };
    return table;
}

// The flags and scalars a pass leaves alone keep the brush's base values
// unless an earlier pass set them; these are checked after the dry pass
// for every field the dry pass does not list.
const std::map<std::string, double>& baseValues() {
    // Every key here must also be a readers() key, because the check reads it with at(), which
    // throws std::out_of_range for an unknown key. Most flags are 0, but alpha, maskWet,
    // weightScale1, weightScale2, spaceDynamics and pressMax are 1.
    static const std::map<std::string, double> table = {
        {"sizeScatter", 0},
        {"limitPaintWeight", 0},
        {"endingWeightDynamics", 0},
        {"spaceDynamics", 1},
        {"alpha", 1},
        {"wet", 0},
        {"configureWeight", 0},
        {"weightScale1", 1},
        {"weightScale2", 1},
        {"dryEdge", 0},
        {"edgeMode", 0},
        {"maskWet", 1},
        {"oilMode0", 0},
        {"oilMode1", 0},
        {"isWetBrush", 0},
        {"isShuiCaiBrush", 0},
        {"isPencil", 0},
        {"smudge", 0},
        {"isOilBrush", 0},
        {"isColorBrush", 0},
        {"isNoiseBrush", 0},
        {"isTapStamps", 0},
        {"trueBlit", 0},
        {"maskAlpha", 0},
        {"isDip", 0},
        {"isCrayon", 0},
        {"isuAngle", 0},
        {"isuWeight", 0},
        {"pressMin", 0},
        {"pressMax", 1},
    };
    return table;
}

// Checks each listed key against the brush within 1e-5. The pass name and key are attached to any
// failure.
void expectValues(const WDBrush& brush, const Values& values, const std::string& where) {
    for (const auto& [key, expected] : values) {
        const auto reader = readers().find(key);
        // An unknown key is a fatal failure, which returns only from this helper. The remaining
        // keys of that pass are skipped, but the test goes on to the later passes.
        ASSERT_NE(reader, readers().end()) << key;
        // The tolerance absorbs float storage of decimal values. For example, 0.3 held as a float
        // differs from 0.3 by about 1e-8.
        EXPECT_NEAR(reader->second(brush), expected, 1e-5) << where << " " << key;
    }
}

// Tap list written once and used by the PXWritingHv row.
const std::vector<std::string> kEightTaps = {"WK0", "WK1", "WK2", "WK3",
                                             "WK4", "WK5", "WK6", "Ekat02"};
// A grey of about 0.3176 per channel. PXCumao and PXDashLine type the same value out as
// 0.3176471f.
constexpr float k81 = 81.0f / 255.0f;

// clang-format off
const std::vector<Told> kTold = {
    // Named writing brushes.
    {"PXGrainPencil", 1, 0, 2, "Pencil", {"pencil.6", "grain-pencil"}, {}, {1, 70, 3}, {0, 1, 1},
     "b_pencil", "b_pencil", "writing5", "bg_grain_pencil", std::array{k81, k81, k81, 1.0f},
     "Pencil_UseNumber", 70,
     {{"intensity", 1}, {"angle", 0}, {"spacing", 0.3}, {"jitter", 0.4}, {"scatter", 0.1},
      {"angleDynamics", 0.9}, {"weightDynamics", 0.25}, {"intensityDynamics", -0.9},
      {"isPencil", 1}, {"weight", 70}, {"isTapStamps", 1}}},
    {"PXGangbi", 140, 0, 2, "Pen", {"gangbi10"}, {}, {5, 20, 16}, {0, 1, 1}, "water_dry",
     "water_wet", "writing0", "bg_pen", std::array{0.0f, 0.0f, 0.0f, 1.0f}, "PenDry_UseNumber", 16,
     {{"intensity", 1}, {"angle", 0}, {"spacing", 0.2}, {"jitter", 0}, {"scatter", 0},
      {"angleDynamics", 0.4}, {"weightDynamics", -1.4}, {"intensityDynamics", -0.8},
      {"weight", 16}, {"alpha", 1}, {"isTapStamps", 1}, {"limitPaintWeight", 0.28}}},
    {"PXMakerOne", 41, 0, 2, "Marker Dry", {"marker_wet6", "pencil.5"}, {}, {3, 150, 90},
     {0, 1, 1}, "water_dry", "water_wet", "writing3", "bg_marker",
     std::array{1.0f, 0.0f, 0.0f, 1.0f}, "MarkerDry_UseNumber", 100,
     {{"intensity", 0.4}, {"angle", 0}, {"spacing", 0.1}, {"jitter", 0.4}, {"scatter", 0.9},
      {"angleDynamics", 0}, {"weightDynamics", 0}, {"intensityDynamics", 0}, {"weight", 50},
      {"wet", 1}, {"isWetBrush", 1}, {"isShuiCaiBrush", 1}, {"maskAlpha", 1},
      {"configureWeight", 100}, {"weightScale1", 1}, {"weightScale2", 1.5}},
     {{"intensity", 1}, {"angle", 0}, {"spacing", 0.05}, {"jitter", 0}, {"scatter", 0},
      {"angleDynamics", 0}, {"weightDynamics", 0.4}, {"intensityDynamics", -0.95},
      {"weight", 100}, {"alpha", 1}},
     {{"intensity", 1}, {"angle", 0}, {"spacing", 0.02}, {"jitter", 0.02}, {"scatter", 1},
      {"angleDynamics", 1}, {"weightDynamics", 0}, {"intensityDynamics", 0.5}, {"weight", 100},
      {"alpha", 0.9}, {"wet", 0.12}}},
    {"PXCrayon", 149, 0, 2, "Crayon", {"inksplat04", "grain-pencil"}, {}, {3, 24, 12}, {0, 1, 1},
     "b_crayon", "b_crayon", "writing35", std::nullopt,
     std::array{3.0f / 255, 0.0f, 145.0f / 255, 1.0f}, "WaterBrushDry_UseNumber", 20,
     {{"intensity", 1}, {"angle", 0}, {"spacing", 0.1}, {"jitter", 1}, {"scatter", 0.2},
      {"angleDynamics", 0}, {"weightDynamics", 0}, {"intensityDynamics", -0.1}, {"weight", 20},
      {"isWetBrush", 0}, {"isShuiCaiBrush", 0}, {"sizeScatter", 0.95}, {"configureWeight", 90},
      {"weightScale1", 1}, {"weightScale2", 1.5}, {"dryEdge", 0.3}},
     {{"intensity", 0.4}, {"spacing", 0.2}, {"jitter", 0.4}, {"scatter", 0.6},
      {"angleDynamics", 1}, {"intensityDynamics", -0.1}, {"weight", 20}},
     {{"intensity", 1}, {"angle", 1}, {"spacing", 0.6}, {"jitter", 0}, {"scatter", 0},
      {"angleDynamics", 0}, {"weight", 30}, {"alpha", 0.8}, {"wet", 0.14}, {"isWetBrush", 1},
      {"isShuiCaiBrush", 1}}},
    {"PXFenbi", 70, 0, 2, "Chalk", {"fenbi.12", "fenbi.13"}, {}, {5, 80, 25}, {0, 1, 1}, "b_fenbi",
     "b_fenbi", "writing4", "bg_fenbi", std::array{0.0f, 0.0f, 0.0f, 1.0f}, "Chalk_UseNumber", 40,
     {{"intensity", 1}, {"angle", 0}, {"spacing", 0.2}, {"jitter", 0.3}, {"scatter", 0.4},
      {"angleDynamics", 1}, {"weightDynamics", 0.35}, {"intensityDynamics", -0.5}, {"weight", 40},
      {"isuAngle", 1}, {"isuWeight", 1}, {"isNoiseBrush", 1}, {"isTapStamps", 1},
      {"configureWeight", 80}, {"weightScale1", 1}, {"weightScale2", 1}},
     {}, {},
     {{"intensity", 1}, {"angle", 45}, {"spacing", 0.4}, {"jitter", 0.9}, {"scatter", 0.4},
      {"angleDynamics", 1}, {"weightDynamics", 0.3}, {"intensityDynamics", -0.5}, {"weight", 40},
      {"alpha", 1}}},
    // Writing series.
    {"PXWritingPi", 1100, 0, 2, "Dry Colour", {"paint9", "pencil17"}, {"WK7", "PaintMat3"},
     {5, 6, 6}, {0, 1, 1}, "b_watercolor", "b_watercolor", "writing6", "bg_watercolor",
     std::array{0.0f, 0.0f, 0.0f, 1.0f}, "WaterBrushDry_UseNumber", 6,
     {{"intensity", 0.8}, {"angle", 0}, {"spacing", 0.4}, {"jitter", 0.9}, {"scatter", 0.02},
      {"angleDynamics", 1}, {"weightDynamics", 0}, {"intensityDynamics", 0}, {"weight", 6},
      {"isWetBrush", 1}, {"isShuiCaiBrush", 1}, {"pressMin", 0.15}, {"pressMax", 0.5},
      {"spaceDynamics", 1}, {"configureWeight", 90}, {"weightScale1", 1}, {"weightScale2", 1.4},
      {"dryEdge", 0.83}, {"edgeMode", 19}, {"maskAlpha", 1}, {"maskWet", 0.7}},
     {{"intensity", 0.9}, {"angle", 0}, {"spacing", 0.1}, {"jitter", 0.9}, {"scatter", 0.03},
      {"angleDynamics", 1}, {"weightDynamics", -0.1}, {"intensityDynamics", -0.8}, {"weight", 6},
      {"isWetBrush", 1}, {"isShuiCaiBrush", 1}, {"alpha", 1}, {"wet", 0}},
     {{"intensity", 1}, {"angle", 0}, {"spacing", 0.3}, {"jitter", 1}, {"scatter", 0.1},
      {"angleDynamics", 1}, {"weightDynamics", -0.2}, {"intensityDynamics", -0.8},
      {"weight", 6 * 1.4}, {"alpha", 1}, {"wet", 0}}},
    {"PXWritingMi", 1200, 0, 2, "Dry Colour", {"pencil.2", "WK32"}, {"WK7", "PaintMat3"},
     {2, 130, 70}, {0, 1, 1}, "b_watercolor", "b_watercolor", "writing12", "bg_watercolor",
     std::array{0.0f, 0.0f, 0.0f, 1.0f}, "WaterBrushDry_UseNumber", 130,
     {{"intensity", 0.8}, {"spacing", 0.4}, {"jitter", 0.9}, {"scatter", 0.02}, {"weight", 130},
      {"spaceDynamics", 0.8}, {"pressMin", 0}, {"pressMax", 2}, {"dryEdge", 0.9},
      {"edgeMode", 19}, {"weightScale2", 1.4}},
     {{"intensity", 1}, {"spacing", 0.1}, {"jitter", 0.02}, {"scatter", 0.07},
      {"weightDynamics", 0}, {"intensityDynamics", -1}, {"alpha", 1}, {"wet", 0.6},
      {"weight", 130}},
     {{"spacing", 0.3}, {"jitter", 1}, {"scatter", 0.1}, {"weightDynamics", -0.2},
      {"intensityDynamics", -0.8}, {"wet", 0}, {"weight", 182}}},
    {"PXWritingHv", 1219, 0, 2, "Dry Colour", {"WK0", "pencil.2"}, kEightTaps, {6, 130, 70},
     {0, 1, 1}, "b_watercolor", "b_watercolor", "writing31", "bg_watercolor",
     std::array{0.0f, 0.0f, 0.0f, 1.0f}, "WaterBrushDry_UseNumber", 130,
     {{"intensity", 0.4}, {"angle", 0}, {"spacing", 0.1}, {"jitter", 0.4}, {"scatter", 0.15},
      {"angleDynamics", 0}, {"isNoiseBrush", 0}, {"weightScale2", 1}, {"dryEdge", 0},
      {"configureWeight", 90}, {"weight", 130}},
     {{"intensity", 1}, {"spacing", 0.3}, {"jitter", 1}, {"scatter", 0}, {"angleDynamics", 1},
      {"weight", 130}},
     {{"spacing", 0.1}, {"jitter", 1}, {"scatter", 0.05}, {"intensityDynamics", -0.5},
      {"wet", 0.9}, {"weight", 130}},
     {{"intensity", 1}, {"angle", 0}, {"spacing", 0.4}, {"jitter", 0}, {"scatter", 0},
      {"angleDynamics", 1}, {"weightDynamics", 0}, {"intensityDynamics", 0}, {"weight", 130},
      {"alpha", 1}, {"wet", 0}}},
    {"PXWritingBii", 1221, 0, 2, "Dense Wool", {"xianwei"}, {}, {1, 100, 25}, {0, 1, 1},
     "b_xianwei", "b_xianwei", "writing33", "bg_shuixing", std::array{0.0f, 0.0f, 0.0f, 1.0f},
     "Shuixing_UseNumber", 25,
     {{"intensity", 0.2}, {"angle", 0}, {"spacing", 0}, {"jitter", 0}, {"scatter", 0.6},
      {"angleDynamics", 1}, {"weightDynamics", 0}, {"intensityDynamics", 0.9}, {"alpha", 1},
      {"weight", 25}, {"configureWeight", 0}, {"weightScale1", 1}, {"isWetBrush", 0}},
     {{"intensity", 1}, {"scatter", 0.8}, {"intensityDynamics", -0.6}, {"alpha", 0.8},
      {"wet", 1}, {"weight", 25}},
     {{"intensity", 0.4}, {"scatter", 0.8}, {"intensityDynamics", 0.9}, {"alpha", 1},
      {"wet", 1}, {"weight", 25}}},
    // Named watercolour and paint brushes.
    {"PXWatercolorDry", 151, 0, 1, "Watercolor Dry", {"Paint.fill.3", "brush_mosaic.2"}, {},
     {3, 150, 90}, {0, 1, 1}, "water_dry", "water_wet", "watercolor0", std::nullopt,
     std::array{0.0f, 0.0f, 1.0f, 1.0f}, "WaterBrushDry_UseNumber", 150,
     {{"intensity", 0.4}, {"angle", 0}, {"spacing", 0.1}, {"jitter", 0.4}, {"scatter", 0.15},
      {"angleDynamics", 0}, {"weightDynamics", 0}, {"intensityDynamics", 0}, {"weight", 150},
      {"isWetBrush", 1}, {"isShuiCaiBrush", 1}, {"configureWeight", 90}, {"weightScale1", 1},
      {"weightScale2", 1.5}, {"dryEdge", 0.3}},
     {{"intensity", 1}, {"spacing", 0.2}, {"jitter", 1}, {"scatter", 0.1}, {"weight", 150},
      {"alpha", 1}, {"wet", 0}},
     {{"intensity", 1}, {"spacing", 0.1}, {"jitter", 0.6}, {"scatter", 1},
      {"intensityDynamics", 0.5}, {"weight", 225}, {"alpha", 0.8}, {"wet", 0.14}}},
    {"PXWaterColorWet", 152, 0, 1, "Watercolor Wet", {"Paint.fill.4", "Brush.spray.small"}, {},
     {6, 90, 70}, {0, 1, 1}, "water_wet", "water_wet", "watercolor1", std::nullopt,
     std::array{0.0f, 0.0f, 1.0f, 1.0f}, "WaterBrushWet_UseNumber", 70,
     {{"intensity", 1}, {"spacing", 0}, {"wet", 0.14}, {"isWetBrush", 1}, {"isShuiCaiBrush", 0},
      {"configureWeight", 70}, {"weightScale1", 1}, {"weightScale2", 1.75}, {"weight", 70}},
     {{"spacing", 0.1}, {"jitter", 0.4}, {"scatter", 0.15}, {"wet", 0}, {"weight", 70},
      {"isShuiCaiBrush", 0}},
     {{"spacing", 0}, {"jitter", 1}, {"scatter", 1}, {"intensityDynamics", 0.6}, {"alpha", 0.3},
      {"wet", 0.14}, {"weight", 122.5}, {"isShuiCaiBrush", 0}}},
    {"PXPlaydoh", 2010, 0, 1, "Colorful Mud", {"playdoh", "playdoh_alpha", "playdoh_mask"}, {},
     {6, 70, 40}, {0, 1, 1}, "b_playdoh", "b_playdoh", "watercolor32", "bg_playdoh",
     std::array{1.0f, 0.0f, 0.0f, 1.0f}, "Playdoh_UseNumber", 40,
     {{"intensity", 1}, {"spacing", 0.2}, {"angleDynamics", 1}, {"weightDynamics", -0.6},
      {"intensityDynamics", -0.1}, {"isTapStamps", 1}, {"limitPaintWeight", 0},
      {"endingWeightDynamics", -2}, {"weight", 40}}},
    // Watercolour series.
    {"PXWatercolorDi", 1310, 0, 1, "Dry Colour", {"maobi.2", "pencil.16"}, {"WK7", "PaintMat3"},
     {6, 130, 70}, {0, 1, 1}, "b_watercolor", "b_watercolor", "watercolor15", "bg_watercolor",
     std::array{0.0f, 0.0f, 1.0f, 1.0f}, "WaterBrushDry_UseNumber", 130,
     {{"intensity", 0.8}, {"angle", 30}, {"spacing", 0.7}, {"jitter", 0.2}, {"scatter", 0.1},
      {"angleDynamics", 1}, {"weightDynamics", 0}, {"intensityDynamics", 0}, {"weight", 130},
      {"isWetBrush", 1}, {"isShuiCaiBrush", 1}, {"configureWeight", 90}, {"weightScale1", 1},
      {"weightScale2", 1.4}, {"dryEdge", 0.4}, {"edgeMode", 15}, {"maskAlpha", 1},
      {"maskWet", 0.7}},
     {{"intensity", 1}, {"angle", 0}, {"spacing", 0.2}, {"jitter", 1}, {"scatter", 0.05},
      {"angleDynamics", 1}, {"weightDynamics", 0.2}, {"intensityDynamics", 0}, {"weight", 130},
      {"alpha", 1}, {"wet", 0}},
     {{"intensity", 1}, {"angle", 0}, {"spacing", 0.3}, {"jitter", 1}, {"scatter", 0.01},
      {"angleDynamics", 1}, {"weightDynamics", 0}, {"intensityDynamics", 0.6}, {"weight", 182},
      {"alpha", 1}, {"wet", 0.4}}},
    {"PXWatercolorRi", 1305, 0, 1, "Dry Colour", {"WK13", "pencil.16"}, {"WK7", "PaintMat3"},
     {6, 130, 70}, {0, 1, 1}, "b_watercolor", "b_watercolor", "watercolor10", "bg_watercolor",
     std::array{0.0f, 0.0f, 1.0f, 1.0f}, "WaterBrushDry_UseNumber", 70,
     {{"angle", 30}, {"dryEdge", 0.4}, {"edgeMode", 15}},
     {{"angle", 0}, {"spacing", 0.05}, {"jitter", 0.05}, {"scatter", 0.12},
      {"weightDynamics", 0.2}, {"weight", 70}},
     {{"spacing", 0.3}, {"wet", 0.4}, {"weight", 98}}},
    // Its edge threshold is 0.62, not 0.9, which no single stroke reached
    // (see its row).
    {"PXWatercolorZii", 1326, 0, 1, "Dry Colour", {"paint9", "pencil17"}, {"WK7", "PaintMat3"},
     {3, 130, 70}, {0, 1, 1}, "b_watercolor", "b_watercolor", "watercolor2", "bg_watercolor",
     std::array{0.0f, 0.0f, 1.0f, 1.0f}, "WaterBrushDry_UseNumber", 3,
     {{"intensity", 0.8}, {"angle", 0}, {"spacing", 0.4}, {"jitter", 0.9}, {"scatter", 0.02},
      {"pressMin", 0.5}, {"pressMax", 0.9}, {"dryEdge", 0.62}, {"edgeMode", 19}, {"weight", 3}},
     {{"intensity", 0.9}, {"spacing", 0.3}, {"weightDynamics", -0.4}, {"weight", 3}},
     {{"wet", 0.2}, {"weight", 4.2}}},
    // Air and powder brushes.
    {"PXPowderi", 1000, 0, 3, "Dry Colour", {"pencil.2", "brush_mosaic.2"}, {"WK7", "PaintMat3"},
     {2, 130, 70}, {0, 1, 1}, "b_watercolor", "b_watercolor", "air0", "bg_watercolor",
     std::array{0.0f, 0.0f, 0.4f, 1.0f}, "WaterBrushDry_UseNumber", 70,
     {{"intensity", 0.8}, {"angle", 0}, {"spacing", 0.9}, {"jitter", 0.9}, {"scatter", 0.02},
      {"angleDynamics", 1}, {"weightDynamics", 0}, {"intensityDynamics", 0}, {"weight", 70},
      {"isWetBrush", 1}, {"isShuiCaiBrush", 1}, {"pressMin", 0}, {"pressMax", 0.3},
      {"configureWeight", 90}, {"weightScale1", 1}, {"weightScale2", 1.4}, {"dryEdge", 0.8},
      {"edgeMode", 19}, {"maskAlpha", 1}, {"maskWet", 0.7}},
     {{"intensity", 1}, {"angle", 0}, {"spacing", 0.3}, {"jitter", 1}, {"scatter", 0.03},
      {"angleDynamics", 1}, {"spaceDynamics", 0}, {"weightDynamics", 0},
      {"intensityDynamics", -0.2}, {"weight", 70}, {"alpha", 1}, {"wet", 0}},
     {{"intensity", 1}, {"angle", 0}, {"spacing", 0.4}, {"jitter", 1}, {"scatter", 0.1},
      {"angleDynamics", 1}, {"spaceDynamics", 0.2}, {"weightDynamics", 0},
      {"intensityDynamics", -1}, {"weight", 98}, {"alpha", 1}, {"wet", 0}}},
    {"PXPengqiang", 31, 0, 3, "Air Brush Wet", {"Brush.spray.small"}, {}, {10, 340, 240},
     {0, 1, 0.5}, "water_dry", "water_wet", "air12", "bg_penqiang",
     std::array{0.0f, 0.0f, 0.4f, 1.0f}, "AirBrush_UseNumber", 240,
     {{"intensity", 0.4}, {"angle", 0}, {"spacing", 0.3}, {"jitter", 1}, {"scatter", 0.1},
      {"angleDynamics", 0}, {"weightDynamics", 0}, {"intensityDynamics", 0}, {"weight", 240},
      {"alpha", 0.5}, {"isWetBrush", 0}, {"isShuiCaiBrush", 0}, {"isTapStamps", 1}}},
    // Pattern brushes.
    {"PXPattern0", 800, 0, 4, "Pattern 1", {"shuixingbi2", "pattern0"}, {}, {5, 130, 50},
     {0, 1, 1}, "b_pattern4", "b_pattern4", "b_pattern0", "pattern0",
     std::array{1.0f, 0.0f, 1.0f, 1.0f}, "Shuixing_UseNumber", 50,
     {{"intensity", 1}, {"angle", 0}, {"spacing", 0}, {"jitter", 0}, {"scatter", 0},
      {"angleDynamics", 1}, {"weightDynamics", 0}, {"intensityDynamics", 0}, {"alpha", 1},
      {"weight", 50}, {"isTapStamps", 1}, {"trueBlit", 1}}},
    {"PXPattern47", 847, 0, 4, "Pattern 48", {"shuixingbi2", "pattern47"}, {}, {5, 130, 50},
     {0, 1, 1}, "b_pattern4", "b_pattern4", "b_pattern47", "pattern47",
     std::array{1.0f, 0.0f, 1.0f, 1.0f}, "Shuixing_UseNumber", 130,
     {{"angleDynamics", 1}, {"weight", 130}, {"isTapStamps", 1}, {"trueBlit", 1}}},
    // Tool brushes.
    {"PXSmudge", 61, 2, 0, "Smudge", {"Brush.acrylic.2"}, {}, {5, 80, 40}, {0, 0.1f, 0.05f},
     "b_smudge", "b_smudge", "smudge0", "bg_smudge", std::array{0.0f, 0.0f, 1.0f, 1.0f},
     "Smudge_UseNumber", 40,
     {{"brushType", 61}, {"intensity", 1}, {"angle", 0}, {"spacing", 0.05}, {"spacingMin", 0},
      {"spacingMax", 0.1}, {"jitter", 0}, {"scatter", 0}, {"angleDynamics", 1},
      {"weightDynamics", 0}, {"intensityDynamics", 0}, {"isWetBrush", 0}, {"smudge", 1},
      {"alpha", 1}, {"weight", 40}, {"weightScale1", 1}, {"weightScale2", 1.5}},
     {}, {},
     {{"intensity", 1}, {"angle", 90}, {"spacing", 0}, {"angleDynamics", 0}, {"weight", 40},
      {"isNoiseBrush", 0}, {"alpha", 0.9}, {"wet", 0.2}}},
    {"PXScissor", 2040, 3, 0, "Cutter", {"Brush.acrylic.2"}, {}, {5, 30, 15}, {0, 1, 1},
     "scissor_off", "scissor_on", "scissor_preview", "bg_fenbi",
     std::array{184.0f / 255, 0.0f, 7.0f / 255, 1.0f}, "Chalk_UseNumber", 15,
     {{"intensity", 1}, {"angle", 0}, {"spacing", 1}, {"jitter", 0}, {"scatter", 0},
      {"angleDynamics", 0}, {"weight", 10}, {"isWetBrush", 0}, {"isDip", 0}, {"isCrayon", 0},
      {"isColorBrush", 0}}},
    {"PXColorFill", 2002, 3, 0, "Fill Bucket", {}, {}, {0.001f, 1, 0.01f}, {0, 1, 0},
     "colorfill_off", "colorfill_on", "colorfill_preview", "bg_pen",
     std::array{0.0f, 0.0f, 0.0f, 1.0f}, "PenDry_UseNumber", 0.01f,
     {{"intensity", 1}, {"angle", 0}, {"spacing", 0}, {"angleDynamics", 0},
      {"limitPaintWeight", 0}, {"alpha", 1}, {"weight", 1}}},
    {"PXShapeBrush", 2060, 4, 0, std::nullopt, {}, {}, {1, 80, 6}, {0, 1, 1}, "sticker0",
     "sticker0", std::nullopt, std::nullopt, std::array{0.0f, 0.0f, 1.0f, 1.0f},
     "Shape_UseNumber", 30,
     {{"intensity", 1}, {"angle", 0}, {"spacing", 0.1}, {"jitter", 0.02}, {"scatter", 0.07},
      {"angleDynamics", 1}, {"weightDynamics", 0.05}, {"intensityDynamics", 0}, {"weight", 6},
      {"isWetBrush", 0}, {"isDip", 0}, {"isCrayon", 0}, {"isColorBrush", 0}}},
    {"PXCumao", 147, 0, 0, "Rough Wool", {"brush_mosaic.2", "brush_mosaic.2"}, {}, {20, 200, 60},
     {0, 1, 1}, "b_cumao", "b_cumao", std::nullopt, "bg_shuixing",
     std::array{0.3176471f, 0.3176471f, 0.3176471f, 1.0f}, "Shuixing_UseNumber", 200,
     {{"intensity", 0.2}, {"scatter", 0.6}, {"intensityDynamics", 0.9}, {"alpha", 1},
      {"isWetBrush", 1}, {"isShuiCaiBrush", 1}, {"maskAlpha", 1}, {"configureWeight", 90},
      {"weightScale1", 1}, {"weightScale2", 1}, {"weight", 200}},
     {{"intensity", 1}, {"spacing", 0.1}, {"jitter", 0}, {"scatter", 0.8},
      {"intensityDynamics", -0.4}, {"alpha", 0.8}, {"wet", 1}, {"weight", 200}},
     {{"intensity", 0.4}, {"spacing", 0.2}, {"scatter", 0.6}, {"intensityDynamics", 0.8},
      {"alpha", 1}, {"wet", 1}, {"weight", 200}}},
    // Stored-only wet watercolours.
    {"PXWatercolorWeti", 153, 0, 0, "Dry Colour", {"Paint.fill.4.blur", "PaintMat3"}, {},
     {6, 130, 70}, {0, 1, 1}, "b_watercolor", "b_watercolor", std::nullopt, "bg_watercolor",
     std::array{0.9411765f, 0.6784314f, 0.0f, 1.0f}, "WaterBrushDry_UseNumber", 100,
     {{"intensity", 0.4}, {"angle", 0}, {"spacing", 0.1}, {"jitter", 0.4}, {"scatter", 0.15},
      {"angleDynamics", 0}, {"weight", 100}, {"isWetBrush", 1}, {"isShuiCaiBrush", 1},
      {"configureWeight", 90}, {"weightScale1", 1}, {"weightScale2", 1.5}, {"dryEdge", 1}},
     {{"intensity", 1}, {"spacing", 0.2}, {"jitter", 1}, {"scatter", 0.1}, {"weight", 100},
      {"alpha", 1}, {"wet", 0}},
     {{"spacing", 0.05}, {"jitter", 1}, {"scatter", 0.2}, {"intensityDynamics", 0.5},
      {"weight", 150}, {"alpha", 0.6}, {"wet", 0.14}}},
    {"PXWatercolorWetvi", 158, 0, 0, "Dry Colour", {"watercolor_w7", "PaintMat3"}, {}, {4, 30, 15},
     {0, 1, 1}, "b_watercolor", "b_watercolor", std::nullopt, "bg_watercolor",
     std::array{0.9411765f, 0.6784314f, 0.0f, 1.0f}, "WaterBrushDry_UseNumber", 30,
     {{"weightScale2", 1.3}, {"dryEdge", 0}, {"weight", 30}},
     {{"spacing", 0.2}, {"jitter", 1}, {"scatter", 0.2}, {"angleDynamics", 1},
      {"weightDynamics", -1}, {"weight", 30}},
     {{"angle", 0}, {"spacing", 0.05}, {"jitter", 0.1}, {"scatter", 0}, {"weightDynamics", -1},
      {"weight", 39}, {"wet", 0.8}}},
    {"PXWatercolorWetvvviii", 170, 0, 0, "Dry Colour", {"brush_mosaic.2", "PaintMat3"},
     {"WK7", "WK8"}, {6, 130, 70}, {0, 1, 1}, "b_watercolor", "b_watercolor", std::nullopt,
     "bg_watercolor", std::array{0.0f, 0.0f, 1.0f, 1.0f}, "WaterBrushDry_UseNumber", 70,
     {{"intensity", 0.8}, {"angle", 30}, {"spacing", 0.7}, {"maskAlpha", 1}, {"edgeMode", 12},
      {"configureWeight", 90}, {"isWetBrush", 1}, {"isShuiCaiBrush", 1}},
     {{"spacing", 0}, {"scatter", 0.02}, {"weightDynamics", -1}, {"intensityDynamics", -0.3}},
     {{"spacing", 0.2}, {"scatter", 0.2}, {"wet", 0}, {"weight", 98}}},
    // Other stored-only definitions.
    {"PXSmear", 60, 0, 0, std::nullopt, {"Brush.acrylic.2"}, {}, {1, 100, 20}, {0, 1, 1},
     "Scrivlet.tool.smudge@3x", "Scrivlet.tool.Smudge.on@3x", std::nullopt, std::nullopt,
     std::nullopt, std::nullopt, 77,
     {{"intensity", 1}, {"angle", 0}, {"spacing", 0.3}, {"jitter", 0}, {"scatter", 0},
      {"angleDynamics", 1}, {"weight", 77}, {"isWetBrush", 0}, {"smudge", 1}, {"alpha", 0.4},
      {"configureWeight", 42}, {"weightScale1", 1}, {"weightScale2", 1.5}},
     {}, {},
     {{"intensity", 1}, {"angle", 90}, {"spacing", 0}, {"weight", 42}, {"isNoiseBrush", 1},
      {"alpha", 0.9}, {"wet", 0.2}}},
    {"PXMakerTwo", 41, 0, 0, "Maker Two", {"Big.flat", "paint.08", "Brush.small.11"}, {},
     {10, 100, 30}, {0, 1, 1}, "Scrivlet.tool.pen.ink02.off@3x", "Scrivlet.tool.pen.ink02.on@3x",
     std::nullopt, std::nullopt, std::nullopt, std::nullopt, 50,
     {{"intensity", 0.4}, {"spacing", 0.1}, {"jitter", 0.4}, {"scatter", 0.15}, {"weight", 65},
      {"isWetBrush", 1}, {"isShuiCaiBrush", 1}, {"isNoiseBrush", 1}, {"maskAlpha", 1},
      {"configureWeight", 80}, {"weightScale1", 1}, {"weightScale2", 1.5}},
     {{"intensity", 1}, {"spacing", 0}, {"weightDynamics", 0.3}, {"weight", 50},
      {"isColorBrush", 1}, {"alpha", 1}},
     {{"spacing", 0.1}, {"jitter", 0.02}, {"scatter", 0.6}, {"intensityDynamics", -0.3},
      {"weight", 50}, {"alpha", 0.9}, {"wet", 0.8}},
     {{"spacing", 0.05}, {"jitter", 1}, {"scatter", 0}, {"intensityDynamics", 0.7},
      {"weight", 50}, {"alpha", 0.9}, {"wet", 0.8}}},
    {"PXGangbiAll", 142, 0, 0, "Pen", {}, {}, {1, 100, 20}, {0, 1, 1}, "b_ben", "b_ben",
     std::nullopt, "bg_pen", std::array{0.0f, 0.0f, 0.0f, 1.0f}, std::nullopt, 20,
     {{"intensity", 1}, {"angle", 0}, {"spacing", 0.1}, {"jitter", 0.02}, {"scatter", 0.07},
      {"angleDynamics", 1}, {"weightDynamics", 0.05}, {"intensityDynamics", 0}, {"weight", 40},
      {"isWetBrush", 0}, {"isDip", 0}}},
    {"PXOilBrushi", 300, 0, 0, "Dry Colour", {"WK16"}, {}, {4, 90, 70}, {0, 1, 1}, "b_acrylic",
     "b_acrylic", std::nullopt, "bg_acrylic", std::array{0.9411765f, 0.6784314f, 0.0f, 1.0f},
     "WaterBrushDry_UseNumber", 70,
     {{"spacing", 0.1}, {"angleDynamics", 1}, {"alpha", 1}, {"isOilBrush", 1}, {"oilMode0", 2},
      {"oilMode1", 3}, {"weight", 70}}},
    {"PXDashLine", 2004, 3, 0, "Dense Wool", {"shuixingbi2"}, {}, {1, 100, 3}, {0.1f, 0.9f, 0.6f},
     "b_xianwei", "b_xianwei", "writing10", "bg_shuixing",
     std::array{0.3176471f, 0.3176471f, 0.3176471f, 1.0f}, "Shuixing_UseNumber", 3,
     {{"intensity", 1}, {"spacing", 0}, {"angleDynamics", 1}, {"alpha", 1}, {"isTapStamps", 0},
      {"weight", 3}}},
    {"PXText", 2070, 0, 0, std::nullopt, {"Brush.acrylic.2"}, {}, {1, 100, 20}, {0, 1, 1},
     "Scrivlet.tool.pen.ink02.off@3x", "Scrivlet.tool.pen.ink02.on@3x", std::nullopt,
     std::nullopt, std::array{0.0f, 0.0f, 1.0f, 1.0f}, std::nullopt, 20,
     {{"spacing", 0.1}, {"weight", 40}, {"isCrayon", 0}, {"isColorBrush", 0}}},
};
// clang-format on

// Rows whose dry pass is typed here only in part.
const std::set<std::string> kPartlyTyped = {
    "PXWritingMi",       "PXWritingHv",     "PXWatercolorZii",      "PXWatercolorRi", "PXPattern47",
    "PXWatercolorWetvi", "PXPlaydoh",       "PXOilBrushi",          "PXDashLine",     "PXText",
    "PXCumao",           "PXWaterColorWet", "PXWatercolorWetvvviii"};

// The fixture adds nothing. Each Told in kTold becomes one test case through GetParam().
class BrushRowsTranscriptionTest : public ::testing::TestWithParam<Told> {};

} // namespace

// Checks the generator's identity and resources, then runs the four passes in a fixed order on the
// same brush. Each pass's expected values therefore describe the brush as left by every earlier
// pass. Only keys a pass lists are checked after it, so a value an earlier pass set and a later
// pass leaves alone is not re-checked.
TEST_P(BrushRowsTranscriptionTest, RowMatchesTheSecondTranscription) {
    const Told& told = GetParam();
    // A class name with no definition gives a null generator, and the ASSERT stops the case before
    // anything is dereferenced.
    auto generator = PXBrushDefinition::generatorWithClassName(told.className);
    ASSERT_TRUE(generator);
    // This and the next two lines compare plain integers. For example, PXScissor expects toolType
    // 3 and subType 0.
    EXPECT_EQ(generator->brushType(), told.brushType);
    EXPECT_EQ(generator->toolType(), told.toolType);
    EXPECT_EQ(generator->subType(), told.subType);
    // Optional against optional, so a row with nullopt passes only if the generator also has no
    // name.
    EXPECT_EQ(generator->name(), told.name);
    EXPECT_EQ(generator->imageNames(), told.images);
    EXPECT_EQ(generator->tapImageNames(), told.taps);
    // Dereferenced without a check, so every definition must supply a size property. Its minimum,
    // maximum and value are compared against size[0], size[1] and size[2].
    const auto& size = *generator->brushSizeProperty();
    EXPECT_FLOAT_EQ(size.minimumValue(), told.size[0]);
    EXPECT_FLOAT_EQ(size.maximumValue(), told.size[1]);
    EXPECT_FLOAT_EQ(size.value(), told.size[2]);
    // Same layout for opacity. For example, PXSmudge expects 0, 0.1 and 0.05.
    const auto& opacity = *generator->brushAlphaProperty();
    EXPECT_FLOAT_EQ(opacity.minimumValue(), told.opacity[0]);
    EXPECT_FLOAT_EQ(opacity.maximumValue(), told.opacity[1]);
    EXPECT_FLOAT_EQ(opacity.value(), told.opacity[2]);
    EXPECT_EQ(generator->iconImageName(), told.icon);
    EXPECT_EQ(generator->iconImageSelectedName(), told.selectedIcon);
    EXPECT_EQ(generator->previewName(), told.preview);
    EXPECT_EQ(generator->designImage(), told.design);
    EXPECT_EQ(generator->statusKey(), told.statusKey);
    // No row types a selected colour, so every generator is expected to start without one.
    EXPECT_EQ(generator->selectedColor(), nullptr);
    // Checked channel by channel within 1e-6. For example, PXCrayon's blue is 145/255, about
    // 0.5686.
    if (told.colour) {
        ASSERT_TRUE(generator->defaultColor());
        EXPECT_NEAR(generator->defaultColor()->red(), (*told.colour)[0], 1e-6);
        EXPECT_NEAR(generator->defaultColor()->green(), (*told.colour)[1], 1e-6);
        EXPECT_NEAR(generator->defaultColor()->blue(), (*told.colour)[2], 1e-6);
        EXPECT_NEAR(generator->defaultColor()->alpha(), (*told.colour)[3], 1e-6);
    } else {
        EXPECT_EQ(generator->defaultColor(), nullptr);
    }

    // A fresh brush per row, sized to paintSize before any pass. The weights typed for that row
    // are values the brush reads after running at that size. For example, PXGangbi runs at 16 and
    // expects weight 16.
    auto brush = WDBrush::brushWithGenerator(generator);
    brush->sizeProperty()->setValue(told.paintSize);
    // Dry pass. Its typed values are checked first, then the unlisted base values.
    generator->configureBrush(*brush);
    expectValues(*brush, told.dry, "dry");
    // After the dry pass only, every base key the row's dry list leaves out must read its base
    // value. For example, PXGrainPencil does not list alpha, so alpha must read 1.
    for (const auto& [key, base] : baseValues()) {
        // A linear search over the dry pairs. The init-capture gives the lambda a reference to the
        // structured binding key.
        const bool listed =
            std::any_of(told.dry.begin(), told.dry.end(),
                        [&key = key](const auto& value) { return value.first == key; });
        // Rows typed here in part list only what they check; for the others
        // every flag and scalar not listed keeps the brush's base value.
        if (!listed && !kPartlyTyped.contains(told.className)) {
            // The tolerance here is 1e-6, tighter than the 1e-5 used for listed values.
            EXPECT_NEAR(readers().at(key)(*brush), base, 1e-6) << "dry leaves " << key;
        }
    }
    // The wet pass starts from the brush the dry pass left. Wet-screen weights typed in the rows
    // equal paintSize times the weightScale2 the dry list gives. For example, PXWatercolorDry runs
    // at 150 with weightScale2 1.5 and expects 225 after the wet-screen pass, and PXWritingPi
    // expects 6 × 1.4 = 8.4.
    generator->configureWetBrush(*brush);
    expectValues(*brush, told.wet, "wet");
    generator->configureWetScreenBrush(*brush);
    expectValues(*brush, told.wetScreen, "wet screen");
    // The noise pass comes last, so its values can differ from the wet passes' values for the same
    // key. For example, PXSmudge expects angle 90 here.
    generator->configureNoiseBrush(*brush);
    expectValues(*brush, told.noise, "noise");
}

// Each case is named after its class name, so class names in kTold must be unique and usable as
// test names. PXMakerOne and PXMakerTwo share brushType 41 but get distinct names.
INSTANTIATE_TEST_SUITE_P(Told, BrushRowsTranscriptionTest, ::testing::ValuesIn(kTold),
                         [](const auto& info) { return std::string(info.param.className); });
