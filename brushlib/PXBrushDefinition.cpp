/*
 * Turns catalogue rows into brush generators and lets them set up brushes. generatorWithRow makes
 * a definition over a row. buildProperties copies the row's images, types, ranges, name, colours
 * and lists onto the generator. The configure hooks replay the row's dry, wet, wet-screen and
 * noise passes onto a brush, one assignment at a time, through apply. Previews come from the tip
 * picture when there is one, and from the base generator otherwise.
 */
#include "brushlib/PXBrushDefinition.h"

#include "base/ImageAdditions.h"
#include "base/WDColor.h"
#include "brush/WDBrush.h"
#include "brushlib/BrushDefinitionClasses.h"
#include "brushlib/BrushRows.h"
#include "brushlib/TipPicture.h"
#include "platform/sys/Localized.h"
#include "platform/sys/UserDefaults.h"

#include <cmath>

namespace {

// The stickers are named sticker0 to sticker135 by shapeLists.
constexpr int kStickerCount = 136;
constexpr const char* kShapeNames[] = {"shape_love",       "shape_loveFill",   "shape_line",
                                       "shape_arrow",      "shape_triangle",   "shape_triangleFill",
                                       "shape_square",     "shape_squareFill", "shape_circle",
                                       "shape_circleFill", "shape_star",       "shape_starFill"};

// A NaN in the row marks a bound or value it leaves unset, so the property keeps what it had.
void applyRange(WDProperty& property, const BrushRange& range) {
    // Minimum and maximum first, so that the value is clamped into the new range.
    if (!std::isnan(range.minimum)) property.setMinimumValue(static_cast<float>(range.minimum));
    if (!std::isnan(range.maximum)) property.setMaximumValue(static_cast<float>(range.maximum));
    if (!std::isnan(range.value)) property.setValue(static_cast<float>(range.value));
}

// Two lists, stickers then shapes, in the same order as the type titles buildProperties sets
// beside them.
sys::Array shapeLists() {
    sys::Array stickers;
    for (int number = 0; number < kStickerCount; ++number)
        stickers.emplace_back("sticker" + std::to_string(number));
    sys::Array shapes;
    for (const char* name : kShapeNames)
        shapes.emplace_back(name);
    return {sys::Value(std::move(stickers)), sys::Value(std::move(shapes))};
}

// The size the passes read; a brush read from a file has no size parameter,
// so its weight stands in.
float sizeOf(const WDBrush& brush) {
    if (const auto& size = brush.sizeProperty()) return size->value();
    return brush.weight()->value();
}

// A brush without an opacity parameter counts as fully opaque.
float opacityOf(const WDBrush& brush) {
    if (const auto& opacity = brush.alphaProperty()) return opacity->value();
    return 1;
}

} // namespace

std::shared_ptr<PXBrushDefinition> PXBrushDefinition::generatorWithRow(const BrushRow& row) {
    // Copies are made through the registry by class name.
    registerBrushDefinitionClasses();
    auto generator = std::make_shared<PXBrushDefinition>(row);
    generator->init();
    return generator;
}

std::shared_ptr<PXBrushDefinition>
PXBrushDefinition::generatorWithClassName(std::string_view className) {
    // Null when no catalogue row has that class name.
    const BrushRow* row = BrushRows::rowNamed(className);
    return row ? generatorWithRow(*row) : nullptr;
}

std::string PXBrushDefinition::nameOfRow() const {
    // Localized and Formatted both only look up the key. Numbered adds a one-based number, so
    // pattern number 0 gives the looked-up name followed by " 1".
    switch (row_->naming) {
    case BrushNaming::None:
        return {};
    case BrushNaming::Localized:
    case BrushNaming::Formatted:
        return sys::localized(row_->nameKey);
    case BrushNaming::Numbered:
        return sys::localized(row_->nameKey) + " " + std::to_string(row_->patternNumber + 1);
    case BrushNaming::Literal:
        return row_->nameKey;
    }
    // Reached only for a naming value outside the listed ones.
    return {};
}

gfx::ImagePtr PXBrushDefinition::preview() {
    const auto tip = tipPicture(*this);
    if (!tip) return WDStampGenerator::preview();
    // The tip is brought down to at most 64 points, e.g. 128 pixels at a screen scale of 2. A
    // failed downsample gives no preview rather than falling back to the base one.
    const auto small = downsampleWithMaxDimension(tip, static_cast<float>(64.0 * screenScale()));
    return small ? previewWithImage(*small, 0.0f) : nullptr;
}

gfx::ImagePtr PXBrushDefinition::bigPreview() {
    const auto tip = tipPicture(*this);
    // The big preview uses the tip at full size.
    return tip ? previewWithImage(*tip, 1.0f) : WDStampGenerator::bigPreview();
}

void PXBrushDefinition::buildProperties() {
    const BrushRow& row = *row_;
    setImageNames(row.imageNames);
    setImageType(row.imageType);
    setToolType(row.toolType);
    setBrushType(row.brushType);
    setSubType(row.subType);
    setTapImageNames(row.tapImageNames);
    setIconImageName(row.icon);
    setIconImageSelectedName(row.selectedIcon);
    applyRange(*brushSizeProperty(), row.size);
    applyRange(*brushAlphaProperty(), row.opacity);
    // A row that names nothing leaves the generator's existing name in place.
    if (row.naming != BrushNaming::None) setName(nameOfRow());
    setPreviewName(row.previewName);
    setDesignImage(row.designImage);
    if (row.defaultColor) {
        const auto& c = *row.defaultColor;
        setDefaultColor(WDColor::colorWithRed(c[0], c[1], c[2], c[3]));
    }
    // Any previous choice of colour is dropped, so the brush starts from its default colour.
    setSelectedColor(nullptr);
    if (row.shaderName) setShaderName(row.shaderName);
    setIsMasaicPattern(row.isMasaicPattern);
    if (row.hasShapeLists) {
        setAllShapes(shapeLists());
        setShapeTypes(
            {sys::Value(sys::localized("Stickers")), sys::Value(sys::localized("Shapes"))});
    }
    setStatusKey(row.statusKey);
    // A row with a status key reads its use count from the user defaults under that key.
    if (row.statusKey) setUseNumber(sys::UserDefaults::standard().integer64ForKey(*row.statusKey));
}

void PXBrushDefinition::renderStamp(gfx::Context& context, WDRandom& randomizer) {
    // Rows without the base stamp render nothing here, leaving the context as it came.
    if (row_->keepsBaseStamp) WDStampGenerator::renderStamp(context, randomizer);
}

// Each hook replays one of the row's passes onto the brush it is given.
void PXBrushDefinition::configureBrush(WDBrush& brush) { applyPass(row_->dry, brush); }
void PXBrushDefinition::configureWetBrush(WDBrush& brush) { applyPass(row_->wet, brush); }
void PXBrushDefinition::configureWetScreenBrush(WDBrush& brush) {
    applyPass(row_->wetScreen, brush);
}
void PXBrushDefinition::configureNoiseBrush(WDBrush& brush) { applyPass(row_->noise, brush); }

// Assignments apply in row order. A later one to the same field wins. An assignment reading the
// size sees an earlier weight change when the brush has no size parameter, since sizeOf then reads
// the weight.
void PXBrushDefinition::applyPass(const BrushPass& pass, WDBrush& brush) {
    for (const auto& assignment : pass)
        apply(assignment, brush);
}

void PXBrushDefinition::apply(const BrushAssignment& assignment, WDBrush& brush) {
    // Constant keeps the row's own value; every other source replaces it with a reading from the
    // brush. Example: size 20 with weight scale 1 of 0.5 gives 10 for SizeTimesScale1.
    double value = assignment.value;
    switch (assignment.source) {
    case BrushSource::Constant:
        break;
    case BrushSource::Size:
        value = sizeOf(brush);
        break;
    case BrushSource::SizeTimesScale1:
        value = sizeOf(brush) * brush.weightScale1();
        break;
    case BrushSource::SizeTimesScale2:
        value = sizeOf(brush) * brush.weightScale2();
        break;
    case BrushSource::ConfigureWeightTimesScale1:
        value = brush.configureWeight() * brush.weightScale1();
        break;
    case BrushSource::Opacity:
        value = opacityOf(brush);
        break;
    }
    const auto number = static_cast<float>(value);
    // Boolean fields are true for any non-zero value, negative ones included.
    const bool flag = value != 0;
    // Press-limit assignments change the limit of the brush's generator when it has one, and this
    // definition's own limit otherwise.
    auto& limit = brush.generator() ? brush.generator()->pressLimit() : pressLimit();

    switch (assignment.field) {
    case BrushField::Weight:
        brush.weight()->setValue(number);
        break;
    case BrushField::Intensity:
        brush.intensity()->setValue(number);
        break;
    case BrushField::Angle:
        brush.angle()->setValue(number);
        break;
    case BrushField::Spacing:
        brush.spacing()->setValue(number);
        break;
    case BrushField::RotationalScatter:
        brush.rotationalScatter()->setValue(number);
        break;
    case BrushField::PositionalScatter:
        brush.positionalScatter()->setValue(number);
        break;
    case BrushField::SizeScatter:
        brush.sizeScatter()->setValue(number);
        break;
    case BrushField::AngleDynamics:
        brush.angleDynamics()->setValue(number);
        break;
    case BrushField::WeightDynamics:
        brush.weightDynamics()->setValue(number);
        break;
    case BrushField::IntensityDynamics:
        brush.intensityDynamics()->setValue(number);
        break;
    case BrushField::LimitPaintWeight:
        brush.limitPaintWeight()->setValue(number);
        break;
    case BrushField::EndingWeightDynamics:
        brush.endingWeightDynamics()->setValue(number);
        break;
    case BrushField::SpaceDynamics:
        brush.spaceDynamics()->setValue(number);
        break;
    case BrushField::Alpha:
        // The alpha is the only field given the unconverted double.
        brush.setAlpha(value);
        break;
    case BrushField::Wet:
        brush.setWet(number);
        break;
    case BrushField::ConfigureWeight:
        brush.setConfigureWeight(number);
        break;
    case BrushField::WeightScale1:
        brush.setWeightScale1(number);
        break;
    case BrushField::WeightScale2:
        brush.setWeightScale2(number);
        break;
    case BrushField::DryEdge:
        brush.setDryEdge(number);
        break;
    case BrushField::EdgeMode:
        // Mode fields truncate toward zero, e.g. 2.7 becomes mode 2.
        brush.setEdgeMode(static_cast<int32_t>(value));
        break;
    case BrushField::MaskWet:
        brush.setMaskWet(number);
        break;
    case BrushField::OilMode0:
        brush.setOilMode0(static_cast<int32_t>(value));
        break;
    case BrushField::OilMode1:
        brush.setOilMode1(static_cast<int32_t>(value));
        break;
    case BrushField::IsWetBrush:
        brush.setIsWetBrush(flag);
        break;
    case BrushField::IsShuiCaiBrush:
        brush.setIsShuiCaiBrush(flag);
        break;
    case BrushField::IsPencil:
        brush.setIsPencil(flag);
        break;
    case BrushField::Smudge:
        brush.setSmudge(flag);
        break;
    case BrushField::IsOilBrush:
        brush.setIsOilBrush(flag);
        break;
    case BrushField::IsColorBrush:
        brush.setIsColorBrush(flag);
        break;
    case BrushField::IsNoiseBrush:
        brush.setIsNoiseBrush(flag);
        break;
    case BrushField::IsTapStamps:
        brush.setIsTapStamps(flag);
        break;
    case BrushField::TrueBlit:
        brush.setTrueBlit(flag);
        break;
    case BrushField::MaskAlpha:
        brush.setMaskAlpha(flag);
        break;
    case BrushField::IsDip:
        brush.setIsDip(flag);
        break;
    case BrushField::IsCrayon:
        brush.setIsCrayon(flag);
        break;
    case BrushField::IsuAngle:
        brush.setIsuAngle(flag);
        break;
    case BrushField::IsuWeight:
        brush.setIsuWeight(flag);
        break;
    case BrushField::PressLimitMinimum:
        // Changes the generator's limit, not a setting of the brush itself.
        limit->setMinimumValue(number);
        break;
    case BrushField::PressLimitMaximum:
        limit->setMaximumValue(number);
        break;
    case BrushField::SpacingMinimum:
        // Bounds of the spacing property; they are not clamped against each other here.
        brush.spacing()->setMinimumValue(number);
        break;
    case BrushField::SpacingMaximum:
        brush.spacing()->setMaximumValue(number);
        break;
    case BrushField::BrushTypeFromGenerator:
        // The brush takes this definition's brush type, whatever generator the brush is on.
        brush.setBrushType(brushType());
        break;
    case BrushField::ChalkColours:
        // The chalk's own colours change once its first brush is configured.
        setDefaultColor(WDColor::colorWithRed(1, 0.6f, 0, 1));
        setSelectedColor(nullptr);
        break;
    }
}
