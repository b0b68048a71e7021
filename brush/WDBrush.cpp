// The brush model: creation, parameters, identity and change reporting.
// Copying, equality and the stored form are in WDBrushCoding.cpp.

#include "brush/WDBrush.h"

#include "base/Identifiers.h"
#include "base/RandomNumbers.h"
#include "base/WDColor.h"
#include "brush/BrushLibrarySeam.h"
#include "brush/WDStampGenerator.h"
#include "platform/sys/Localized.h"
#include "platform/sys/NotificationCenter.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<WDBrush> WDBrush::brushWithGenerator(std::shared_ptr<WDStampGenerator> generator) {
    auto brush = std::make_shared<WDBrush>();
    // initWithGenerator needs shared_from_this for the delegates, so it runs only after
    // make_shared has built the object.
    brush->initWithGenerator(std::move(generator));
    return brush;
}

std::shared_ptr<WDBrush> WDBrush::create() {
    auto brush = std::make_shared<WDBrush>();
    brush->buildProperties();
    return brush;
}

void WDBrush::initWithGenerator(std::shared_ptr<WDStampGenerator> generator) {
    setGenerator(generator);
    buildProperties();
    // A brush built on a generator takes its types, size, alpha, name, colours and preview name
    // from it; without a generator these keep their defaults.
    if (generator) takeIdentityOf(*generator);
}

void WDBrush::takeIdentityOf(WDStampGenerator& generator) {
    toolType_ = generator.toolType();
    brushType_ = generator.brushType();
    subType_ = generator.subType();
    // Size and alpha are copies, so later edits on the brush do not reach the generator's own
    // properties.
    sizeProperty_ = generator.brushSizeProperty()->copyProperty();
    alphaProperty_ = generator.brushAlphaProperty()->copyProperty();
    name_ = generator.name();
    defaultColor_ = generator.defaultColor();
    selectedColor_ = generator.selectedColor();
    previewName_ = generator.previewName();
}

void WDBrush::takeTip(std::shared_ptr<WDStampGenerator> generator, float size) {
    if (!generator) return;
    // What the tip sets up at that size: a brush made on a copy of it and
    // configured by it, whose size is held in the tip's range.
    const auto probe = brushWithGenerator(generator->copyGenerator());
    probe->sizeProperty()->setValue(size);
    probe->generator()->configureBrush(*probe);
    // Nothing is reported until the brush is whole again: listeners see the
    // new tip with the size and spacing it paints at.
    suppressNotifications(true);
    generator_ = std::move(generator);
    generator_->setDelegate(self());
    // Tap stamps are pictures of the old tip.
    tapStamps_.clear();
    takeMediumOf(*probe);
    sizeProperty_ = probe->sizeProperty()->copyProperty();
    weight_->setValue(probe->weight()->value());
    spacing_->setValue(probe->spacing()->value());
    // Those two are the tip's now; what else the person set stays theirs.
    uint32_t personal = personalParameters_;
    // Clears the personal bit of weight and spacing when parameterBit gives one. For example, a
    // mask of 0b1010 with spacing on bit 3 becomes 0b0010.
    for (const auto& taken : {weight_, spacing_})
        if (const auto bit = parameterBit(*taken)) personal &= ~(1u << *bit);
    personalParameters_ = personal;
    suppressNotifications(false);
    // Property changes collected during suppression are discarded; the single
    // WDBrushGeneratorReplaced notice below stands for all of them.
    changedProperties_.reset();
    // The uuid and stroke preview are dropped, so the next uuid() call draws a fresh identifier
    // and the next preview request renders again.
    clearIdentity();
    post(WDBrushGeneratorReplaced, {{"generator", sys::Value(generator_)}});
}

void WDBrush::takeMediumOf(const WDBrush& other) {
    // Copies only the medium and rendering flags and scales. Properties such as size, weight and
    // spacing are taken separately by the caller.
    isPencil_ = other.isPencil_;
    isShuiCaiBrush_ = other.isShuiCaiBrush_;
    isWetBrush_ = other.isWetBrush_;
    isColorBrush_ = other.isColorBrush_;
    isCrayon_ = other.isCrayon_;
    isNoiseBrush_ = other.isNoiseBrush_;
    isOilBrush_ = other.isOilBrush_;
    smudge_ = other.smudge_;
    maskAlpha_ = other.maskAlpha_;
    trueBlit_ = other.trueBlit_;
    isTapStamps_ = other.isTapStamps_;
    isuAngle_ = other.isuAngle_;
    isuWeight_ = other.isuWeight_;
    isDip_ = other.isDip_;
    wet_ = other.wet_;
    configureWeight_ = other.configureWeight_;
    weightScale1_ = other.weightScale1_;
    weightScale2_ = other.weightScale2_;
    alpha_ = other.alpha_;
    dryEdge_ = other.dryEdge_;
    edgeMode_ = other.edgeMode_;
    maskWet_ = other.maskWet_;
    oilMode0_ = other.oilMode0_;
    oilMode1_ = other.oilMode1_;
    startAngle_ = other.startAngle_;
    uAngle_ = other.uAngle_;
    uWeight_ = other.uWeight_;
}

std::shared_ptr<WDProperty> WDBrush::makeParameter(const char* title, float minimum, float maximum,
                                                   float factor, bool percentage) {
    auto property = WDProperty::property();
    property->setTitle(sys::localized(title));
    property->setMinimumValue(minimum);
    property->setMaximumValue(maximum);
    property->setConversionFactor(factor);
    property->setPercentage(percentage);
    // The delegate is set last, so the setup values above report nothing through propertyChanged.
    property->setDelegate(self());
    return property;
}

void WDBrush::buildProperties() {
    // The weight holds 0, below its range, until a generator configures it.
    weight_ = WDProperty::property();
    weight_->setTitle(sys::localized("Weight"));
    weight_->setConversionFactor(1);
    weight_->setMinimumValue(1);
    weight_->setMaximumValue(512);
    weight_->setDelegate(self());

    intensity_ = makeParameter("Intensity", 0, 1, 100, false);
    angle_ = makeParameter("Angle", 0, 360, 1, false);
    spacing_ = makeParameter("Spacing", 0, 1, 100, true);
    rotationalScatter_ = makeParameter("Jitter", 0, 1, 100, false);
    positionalScatter_ = makeParameter("Scatter", 0, 1, 100, false);
    sizeScatter_ = makeParameter("Size Scatter", 0, 1, 100, false);
    angleDynamics_ = makeParameter("Dynamic Angle", -1, 1, 100, false);
    weightDynamics_ = makeParameter("Dynamic Weight", -10, 10, 100, false);
    intensityDynamics_ = makeParameter("Dynamic Intensity", -10, 10, 100, false);
    limitPaintWeight_ = makeParameter("Limit Weight", 0, 1, 100, true);
    endingWeightDynamics_ = makeParameter("Ending Weight Dynamics", -10, 10, 100, true);

    // Set before the delegate, so the build value is not reported.
    spaceDynamics_ = WDProperty::property();
    spaceDynamics_->setTitle(sys::localized("Space Dynamics"));
    spaceDynamics_->setConversionFactor(100);
    spaceDynamics_->setPercentage(true);
    spaceDynamics_->setValue(1);
    spaceDynamics_->setDelegate(self());

    // Resets the medium flags and scales to their neutral values: alpha, scales and maskWet to 1,
    // edge and dry edge to 0.
    resetKind();
    selected_ = false;
}

void WDBrush::resetKind() {
    isPencil_ = isShuiCaiBrush_ = isWetBrush_ = isColorBrush_ = isDip_ = false;
    isCrayon_ = isNoiseBrush_ = isOilBrush_ = smudge_ = maskAlpha_ = false;
    trueBlit_ = isTapStamps_ = false;
    alpha_ = 1;
    weightScale1_ = 1;
    weightScale2_ = 1;
    dryEdge_ = 0;
    edgeMode_ = 0;
    maskWet_ = 1;
}

std::shared_ptr<WDBrush> WDBrush::self() {
    return std::static_pointer_cast<WDBrush>(shared_from_this());
}

WDPropertyList WDBrush::allProperties() const {
    return {weight_,
            intensity_,
            angle_,
            spacing_,
            rotationalScatter_,
            positionalScatter_,
            sizeScatter_,
            angleDynamics_,
            weightDynamics_,
            intensityDynamics_,
            limitPaintWeight_,
            endingWeightDynamics_};
}

// The radius is half the weight. A weight of 40 gives 20, and a brush without a weight property
// gives 0.
float WDBrush::radius() const { return weight_ ? weight_->value() * 0.5f : 0.0f; }

std::optional<WDPropertyList> WDBrush::propertiesForGroupAtIndex(uint64_t index) const {
    // Group 0 is the generator's own parameters, or an empty list without a generator. Groups 1
    // and 2 are the fixed stamp and dynamics groups, and any other index returns nullopt.
    switch (index) {
    case 0:
        return generator_ ? generator_->properties() : WDPropertyList{};
    case 1:
        return WDPropertyList{intensity_, angle_, spacing_, rotationalScatter_, positionalScatter_};
    case 2:
        return WDPropertyList{angleDynamics_, weightDynamics_, intensityDynamics_,
                              limitPaintWeight_, endingWeightDynamics_};
    default:
        return std::nullopt;
    }
}

void WDBrush::setGenerator(std::shared_ptr<WDStampGenerator> generator) {
    generator_ = std::move(generator);
    if (generator_) generator_->setDelegate(self());
    clearIdentity();
    // The replacement is announced only when a generator was set; clearing it to null still resets
    // the identity but posts nothing.
    if (generator_) post(WDBrushGeneratorReplaced, {{"generator", sys::Value(generator_)}});
}

const std::string& WDBrush::uuid() const {
    // The identifier is created lazily and stays until clearIdentity() resets it, so edits that
    // clear identity give the brush a new uuid.
    if (!uuid_) uuid_ = shortUUIDString();
    return *uuid_;
}

sys::Dictionary WDBrush::dictionary() const {
    const auto& source = generator_;
    // The generator's types take precedence over the brush's stored fields; the fields are used
    // only when there is no generator.
    return {{"toolType", source ? source->toolType() : toolType_},
            {"brushType", source ? source->brushType() : brushType_},
            {"subType", source ? source->subType() : subType_}};
}

void WDBrush::clearIdentity() {
    uuid_.reset();
    strokePreview_.reset();
}

void WDBrush::post(const char* name, sys::Dictionary userInfo) {
    sys::NotificationCenter::defaultCenter().post(name, self(), std::move(userInfo));
}

void WDBrush::propertyChanged(const std::shared_ptr<WDProperty>& property) {
    // While suppressed, each changed property is recorded once, compared by pointer, and nothing
    // is posted.
    if (suppressNotifications_ > 0) {
        if (!changedProperties_) changedProperties_.emplace();
        auto& changed = *changedProperties_;
        if (property && std::find(changed.begin(), changed.end(), property) == changed.end())
            changed.push_back(property);
        return;
    }
    // Outside suppression each change invalidates the uuid and preview, then posts one
    // notification for that single property.
    clearIdentity();
    post(WDBrushPropertyChanged, {{"property", sys::Value(property)}});
}

void WDBrush::generatorChanged(const std::shared_ptr<WDStampGenerator>& generator) {
    clearIdentity();
    if (generator) post(WDBrushGeneratorChanged, {{"generator", sys::Value(generator)}});
}

void WDBrush::suppressNotifications(bool suppress) {
    // Works as a nesting counter: each true needs a matching false, and extra falls stop at zero
    // instead of wrapping.
    if (suppress)
        ++suppressNotifications_;
    else if (suppressNotifications_ > 0)
        --suppressNotifications_;
}

void WDBrush::restoreDefaults() {
    setPersonalParameters(0);
    // Emplaced before configuring, so the changes made under suppression are collected here rather
    // than posted one at a time.
    changedProperties_.emplace();
    suppressNotifications(true);
    if (generator_) generator_->configureBrush(*this);
    suppressNotifications(false);
    // All changed properties go out in one notification. If configureBrush changed nothing,
    // nothing is posted and the identity is kept.
    if (!changedProperties_->empty()) {
        clearIdentity();
        sys::Array changed;
        for (const auto& property : *changedProperties_)
            changed.emplace_back(property);
        post(WDBrushPropertyChanged, {{"properties", sys::Value(std::move(changed))}});
    }
    changedProperties_.reset();
}

void WDBrush::updateUse() {
    // Counts a use on the generator, not on the brush; a brush without a generator records
    // nothing.
    if (generator_) generator_->setUseNumber(generator_->useNumber() + 1);
}

gfx::ImagePtr WDBrush::previewImageWithSize(gfx::Size size) {
    // The cached preview is reused only at the same size; any other size renders anew and replaces
    // the cache.
    if (strokePreview_ && strokePreview_->size() == size) return strokePreview_;
    strokePreview_ = BrushLibrarySeam::previewImage(self(), size);
    return strokePreview_;
}

gfx::ImagePtr WDBrush::vellPreviewImageWithSize(gfx::Size size) {
    // Shares the single preview cache with previewImageWithSize, so alternating between the two
    // kinds at the same size returns whichever was rendered last.
    if (strokePreview_ && strokePreview_->size() == size) return strokePreview_;
    strokePreview_ = BrushLibrarySeam::vellPreviewImage(self(), size);
    return strokePreview_;
}

std::shared_ptr<WDColor> WDBrush::defaultColor() const {
    // Falls back to black; selectedColor() falls back in turn to this default colour.
    return defaultColor_ ? defaultColor_ : WDColor::blackColor();
}

std::shared_ptr<WDColor> WDBrush::selectedColor() const {
    return selectedColor_ ? selectedColor_ : defaultColor();
}

namespace {

std::shared_ptr<WDBrush> brushOnCanonicalGenerator(uint64_t index, bool randomIndex) {
    const auto generators = BrushLibrarySeam::canonicalGenerators();
    if (generators.empty()) return nullptr;
    // The count is clamped to the int32_t range accepted by randomIntInRange.
    const auto count = static_cast<int32_t>(std::min<size_t>(generators.size(), INT32_MAX));
    // An index past the end is replaced by a random one, just as a random index is requested.
    if (randomIndex || index >= generators.size())
        index = static_cast<uint64_t>(randomIntInRange(0, count));
    const auto& canonical = generators[index];
    if (!canonical) return nullptr;
    // The brush is built on a copy taken before randomize(), and the canonical generator then
    // configures the new brush after randomizing itself.
    auto brush = WDBrush::brushWithGenerator(canonical->copyGenerator());
    canonical->randomize();
    canonical->configureBrush(*brush);
    return brush;
}

} // namespace

std::shared_ptr<WDBrush> WDBrush::randomBrush() {
    auto brush = brushOnCanonicalGenerator(0, true);
    if (!brush) return nullptr;
    // The weight is 56 × r + 44 for a random r; for example, r = 0.5 gives 72.
    brush->weight()->setValue(std::fmaf(56.0f, randomFloat(), 44.0f));
    brush->intensity()->setValue(0.15f);
    brush->spacing()->setValue(0.02f);
    return brush;
}

std::shared_ptr<WDBrush> WDBrush::buildBrushAtIndex(uint64_t index) {
    // Returns null when the library has no canonical generators or the chosen entry is empty.
    return brushOnCanonicalGenerator(index, false);
}
