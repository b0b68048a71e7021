#pragma once

// A brush definition as data: what the brush is (its identity, written into
// its generator when the generator is built) and how a brush on it is set up
// (each configure pass an ordered list of assignments). Order matters: a
// value is clamped by the range in force when it is set, and a later range
// change does not move it.

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

enum class BrushField : uint8_t {
    // The thirteen parameters.
    Weight,
    Intensity,
    Angle,
    Spacing,
    RotationalScatter,
    PositionalScatter,
    SizeScatter,
    AngleDynamics,
    WeightDynamics,
    IntensityDynamics,
    LimitPaintWeight,
    EndingWeightDynamics,
    SpaceDynamics,
    // Medium values.
    Alpha,
    Wet,
    ConfigureWeight,
    WeightScale1,
    WeightScale2,
    DryEdge,
    EdgeMode,
    MaskWet,
    OilMode0,
    OilMode1,
    // Kind flags: the value is 1 for on, 0 for off.
    IsWetBrush,
    IsShuiCaiBrush,
    IsPencil,
    Smudge,
    IsOilBrush,
    IsColorBrush,
    IsNoiseBrush,
    IsTapStamps,
    TrueBlit,
    MaskAlpha,
    IsDip,
    IsCrayon,
    IsuAngle,
    IsuWeight,
    // Steps that reach beyond the brush's own values.
    PressLimitMinimum, // of the generator's press-limit range
    PressLimitMaximum,
    SpacingMinimum, // of the brush's spacing range
    SpacingMaximum,
    BrushTypeFromGenerator, // the brush takes the generator's code
    ChalkColours,           // the definition's own colours change after its first pass
};

// Where an assigned value comes from.
enum class BrushSource : uint8_t {
    Constant,
    Size,                       // the brush's size value
    SizeTimesScale1,            // size × weightScale1
    SizeTimesScale2,            // size × weightScale2
    ConfigureWeightTimesScale1, // configureWeight × weightScale1
    Opacity,                    // the brush's opacity value
};

struct BrushAssignment {
    BrushField field;
    double value = 0;
    BrushSource source = BrushSource::Constant;
};

using BrushPass = std::vector<BrushAssignment>;

// A range set minimum, then maximum, then value; NaN leaves that part alone.
struct BrushRange {
    static constexpr double unset = std::numeric_limits<double>::quiet_NaN();
    double minimum = unset;
    double maximum = unset;
    double value = unset;
};

enum class BrushNaming : uint8_t {
    None,      // the generator carries no name
    Localized, // the localised text of nameKey
    Numbered,  // "%@ %d": the localised nameKey and patternNumber + 1
    Formatted, // "%@": the localised nameKey
    Literal,   // nameKey as it stands, in every language
};

struct BrushRow {
    std::string className;
    int32_t brushType = -1;
    int32_t toolType = 0;
    int32_t subType = 0;
    BrushNaming naming = BrushNaming::None;
    std::string nameKey;
    int32_t patternNumber = 0;
    std::vector<std::string> imageNames;
    std::vector<std::string> tapImageNames;
    std::optional<std::string> imageType;
    std::optional<std::string> shaderName;
    BrushRange size;
    BrushRange opacity;
    std::optional<std::string> icon;
    std::optional<std::string> selectedIcon;
    std::optional<std::string> previewName;
    std::optional<std::string> designImage;
    std::optional<std::array<float, 4>> defaultColor; // red, green, blue, alpha
    std::optional<std::string> statusKey;
    bool isMasaicPattern = false;
    // The sticker and shape lists of the shape brush.
    bool hasShapeLists = false;
    // The few definitions that are never asked for a stamp keep the base
    // stamp drawing (which raises); every other draws a blank stamp.
    bool keepsBaseStamp = false;
    BrushPass dry;
    BrushPass wet;
    BrushPass wetScreen;
    BrushPass noise;
};

// Shorthand for writing passes.
namespace brushrow {

using enum BrushField;

constexpr BrushAssignment set(BrushField field, double value) { return {field, value}; }
constexpr BrushAssignment on(BrushField flag) { return {flag, 1}; }
constexpr BrushAssignment off(BrushField flag) { return {flag, 0}; }
constexpr BrushAssignment from(BrushField field, BrushSource source) { return {field, 0, source}; }

constexpr BrushAssignment intensity(double v) { return set(Intensity, v); }
constexpr BrushAssignment angle(double v) { return set(Angle, v); }
constexpr BrushAssignment spacing(double v) { return set(Spacing, v); }
constexpr BrushAssignment jitter(double v) { return set(RotationalScatter, v); }
constexpr BrushAssignment scatter(double v) { return set(PositionalScatter, v); }
constexpr BrushAssignment sizeScatter(double v) { return set(SizeScatter, v); }
constexpr BrushAssignment angleDynamics(double v) { return set(AngleDynamics, v); }
constexpr BrushAssignment weightDynamics(double v) { return set(WeightDynamics, v); }
constexpr BrushAssignment intensityDynamics(double v) { return set(IntensityDynamics, v); }
constexpr BrushAssignment limitPaintWeight(double v) { return set(LimitPaintWeight, v); }
constexpr BrushAssignment endingWeightDynamics(double v) { return set(EndingWeightDynamics, v); }
constexpr BrushAssignment spaceDynamics(double v) { return set(SpaceDynamics, v); }
constexpr BrushAssignment weight(double v) { return set(Weight, v); }
constexpr BrushAssignment weightIsSize() { return from(Weight, BrushSource::Size); }
constexpr BrushAssignment weightIsSizeScale1() {
    return from(Weight, BrushSource::SizeTimesScale1);
}
constexpr BrushAssignment weightIsSizeScale2() {
    return from(Weight, BrushSource::SizeTimesScale2);
}
constexpr BrushAssignment alpha(double v) { return set(Alpha, v); }
constexpr BrushAssignment wet(double v) { return set(Wet, v); }
constexpr BrushAssignment configureWeight(double v) { return set(ConfigureWeight, v); }
constexpr BrushAssignment weightScale1(double v) { return set(WeightScale1, v); }
constexpr BrushAssignment weightScale2(double v) { return set(WeightScale2, v); }
constexpr BrushAssignment dryEdge(double v) { return set(DryEdge, v); }
constexpr BrushAssignment edgeMode(double v) { return set(EdgeMode, v); }
constexpr BrushAssignment maskWet(double v) { return set(MaskWet, v); }
constexpr BrushAssignment oilMode0(double v) { return set(OilMode0, v); }
constexpr BrushAssignment oilMode1(double v) { return set(OilMode1, v); }
constexpr BrushAssignment weightIsConfigureWeightScale1() {
    return from(Weight, BrushSource::ConfigureWeightTimesScale1);
}
constexpr BrushAssignment spacingIsOpacity() { return from(Spacing, BrushSource::Opacity); }
constexpr BrushAssignment spacingMinimum(double v) { return set(SpacingMinimum, v); }
constexpr BrushAssignment spacingMaximum(double v) { return set(SpacingMaximum, v); }
constexpr BrushAssignment pressLimitMinimum(double v) { return set(PressLimitMinimum, v); }
constexpr BrushAssignment pressLimitMaximum(double v) { return set(PressLimitMaximum, v); }
constexpr BrushAssignment brushTypeFromGenerator() { return {BrushTypeFromGenerator, 0}; }
constexpr BrushAssignment chalkColours() { return {ChalkColours, 0}; }

constexpr std::array<float, 4> rgba(float red, float green, float blue, float alpha) {
    return {red, green, blue, alpha};
}

} // namespace brushrow
