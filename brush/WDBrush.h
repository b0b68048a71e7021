#pragma once

// What the user paints with: one stamp generator (the tip) plus thirteen
// bounded painting parameters, the brush codes, the kind flags and medium
// values the painting reads, and a short identifier. Every change of a
// parameter or of the generator is posted and clears the identifier, so a
// changed brush gets a new one the next time it is asked for.
//
// Brushes are made in two phases (brushWithGenerator) because a brush is
// the weak delegate of its parameters and its generator. Containers of
// brushes must not key on the identifier: it changes with every edit. The
// hash therefore does not depend on it.

#include "brush/WDGeneratorDelegate.h"
#include "brush/WDProperty.h"
#include "brush/WDPropertyDelegate.h"
#include "document/WDCoding.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/sys/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class WDColor;
class WDStampGenerator;
class WDTexture;

inline constexpr const char* WDBrushPropertyChanged = "WDBrushPropertyChanged";
inline constexpr const char* WDBrushGeneratorChanged = "WDBrushGeneratorChanged";
inline constexpr const char* WDBrushGeneratorReplaced = "WDBrushGeneratorReplaced";

using WDPropertyList = std::vector<std::shared_ptr<WDProperty>>;

class WDBrush : public sys::Object,
                public WDCoding,
                public WDPropertyDelegate,
                public WDGeneratorDelegate {
public:
    // Use brushWithGenerator() or create(): the constructor alone leaves the
    // brush without parameters.
    WDBrush() = default;

    // A brush on the generator, which is shared, not copied.
    static std::shared_ptr<WDBrush> brushWithGenerator(std::shared_ptr<WDStampGenerator> generator);
    // A brush without a generator and with built parameters: what the reader
    // fills in.
    static std::shared_ptr<WDBrush> create();
    // A brush on a copy of a random canonical generator, configured by that
    // generator after it is randomized, with weight 44..99.99, intensity 0.15
    // and spacing 0.02. None while no canonical generators are installed.
    static std::shared_ptr<WDBrush> randomBrush();
    // The same on the canonical generator at the index (a random one when
    // the index is past the end), without the three final values.
    static std::shared_ptr<WDBrush> buildBrushAtIndex(uint64_t index);

    // --- Parameters --------------------------------------------------------

    [[nodiscard]] const std::shared_ptr<WDProperty>& weight() const { return weight_; }
    [[nodiscard]] const std::shared_ptr<WDProperty>& intensity() const { return intensity_; }
    [[nodiscard]] const std::shared_ptr<WDProperty>& angle() const { return angle_; }
    [[nodiscard]] const std::shared_ptr<WDProperty>& spacing() const { return spacing_; }
    [[nodiscard]] const std::shared_ptr<WDProperty>& rotationalScatter() const {
        return rotationalScatter_;
    }
    [[nodiscard]] const std::shared_ptr<WDProperty>& positionalScatter() const {
        return positionalScatter_;
    }
    [[nodiscard]] const std::shared_ptr<WDProperty>& sizeScatter() const { return sizeScatter_; }
    [[nodiscard]] const std::shared_ptr<WDProperty>& angleDynamics() const {
        return angleDynamics_;
    }
    [[nodiscard]] const std::shared_ptr<WDProperty>& weightDynamics() const {
        return weightDynamics_;
    }
    [[nodiscard]] const std::shared_ptr<WDProperty>& intensityDynamics() const {
        return intensityDynamics_;
    }
    [[nodiscard]] const std::shared_ptr<WDProperty>& limitPaintWeight() const {
        return limitPaintWeight_;
    }
    [[nodiscard]] const std::shared_ptr<WDProperty>& endingWeightDynamics() const {
        return endingWeightDynamics_;
    }
    [[nodiscard]] const std::shared_ptr<WDProperty>& spaceDynamics() const {
        return spaceDynamics_;
    }
    // The first twelve parameters (not spaceDynamics), in declaration order.
    [[nodiscard]] WDPropertyList allProperties() const;
    // Half the weight value.
    [[nodiscard]] float radius() const;
    [[nodiscard]] static uint64_t numberOfPropertyGroups() { return 3; }
    // Group 0 the generator's own parameters, 1 and 2 the brush's; nothing
    // for any other index.
    [[nodiscard]] std::optional<WDPropertyList> propertiesForGroupAtIndex(uint64_t index) const;

    // --- Generator and identity ----------------------------------------------

    [[nodiscard]] const std::shared_ptr<WDStampGenerator>& generator() const { return generator_; }
    // Becomes the generator's delegate, clears the identifier and posts
    // "WDBrushGeneratorReplaced". The parameters are not rebuilt.
    void setGenerator(std::shared_ptr<WDStampGenerator> generator);
    // Paints with another generator (a tip) and takes from it only what
    // painting with it as its previews show needs: its size range, the size
    // given held in that range (and the weight the tip sets up for it), the
    // tip's spacing, and the kind and medium its set-up gives (which every
    // stroke set-up, copy and preview takes from the tip again). The name,
    // codes, colours, opacity and every other parameter stay the brush's,
    // as do the parameter objects. Posts "WDBrushGeneratorReplaced" once,
    // when all of it is done.
    void takeTip(std::shared_ptr<WDStampGenerator> generator, float size);
    // Made on first read, kept until a change clears it.
    [[nodiscard]] const std::string& uuid() const;
    void setUuid(std::optional<std::string> uuid) { uuid_ = std::move(uuid); }
    // {"toolType", "brushType", "subType"} of the generator.
    [[nodiscard]] sys::Dictionary dictionary() const;

    // --- Change reporting ------------------------------------------------------

    void propertyChanged(const std::shared_ptr<WDProperty>& property) override;
    void generatorChanged(const std::shared_ptr<WDStampGenerator>& generator) override;
    // YES adds one to the suppression counter, NO takes one away.
    void suppressNotifications(bool suppress);
    // Lets the generator configure the brush again, reported as one change;
    // forgets which parameters the person set.
    void restoreDefaults();

    // --- Parameters the person set -------------------------------------------
    //
    // A parameter set by hand in the brush editor keeps its value through
    // every later pass of the generator (the painting sets a brush up again
    // at each stroke piece), until restoreDefaults. Copies and the stored
    // form carry the record.

    // Records one of the twelve parameters as the person's.
    void propertySetByPerson(const std::shared_ptr<WDProperty>& property) override;
    [[nodiscard]] bool isSetByPerson(const WDProperty& property) const;
    // The generator's passes, each holding the person's parameters at the
    // values they had before it; with none set, exactly the generator's pass.
    void runDryPass();
    void runWetPass();
    void runWetScreenPass();
    void runNoisePass();
    // Counts one use of the brush on its generator.
    void updateUse();
    // An image of a stroke of this brush, cached per size until any change.
    [[nodiscard]] gfx::ImagePtr previewImageWithSize(gfx::Size size);
    // The same painted through a preview painting with the painting engine.
    [[nodiscard]] gfx::ImagePtr vellPreviewImageWithSize(gfx::Size size);

    // --- Descriptive fields ------------------------------------------------------

    [[nodiscard]] const std::optional<std::string>& name() const { return name_; }
    void setName(std::optional<std::string> name) { name_ = std::move(name); }
    [[nodiscard]] int32_t toolType() const { return toolType_; }
    void setToolType(int32_t type) { toolType_ = type; }
    [[nodiscard]] int32_t brushType() const { return brushType_; }
    void setBrushType(int32_t type) { brushType_ = type; }
    [[nodiscard]] int32_t subType() const { return subType_; }
    void setSubType(int32_t type) { subType_ = type; }
    [[nodiscard]] const std::optional<std::string>& previewName() const { return previewName_; }
    void setPreviewName(std::optional<std::string> name) { previewName_ = std::move(name); }
    // Black when absent.
    [[nodiscard]] std::shared_ptr<WDColor> defaultColor() const;
    void setDefaultColor(std::shared_ptr<WDColor> color) { defaultColor_ = std::move(color); }
    // The default colour when absent.
    [[nodiscard]] std::shared_ptr<WDColor> selectedColor() const;
    void setSelectedColor(std::shared_ptr<WDColor> color) { selectedColor_ = std::move(color); }
    [[nodiscard]] bool selected() const { return selected_; }
    void setSelected(bool selected) { selected_ = selected; }
    [[nodiscard]] const std::shared_ptr<WDProperty>& sizeProperty() const { return sizeProperty_; }
    void setSizeProperty(std::shared_ptr<WDProperty> p) { sizeProperty_ = std::move(p); }
    [[nodiscard]] const std::shared_ptr<WDProperty>& alphaProperty() const {
        return alphaProperty_;
    }
    void setAlphaProperty(std::shared_ptr<WDProperty> p) { alphaProperty_ = std::move(p); }

    // --- Kind flags ----------------------------------------------------------------

    [[nodiscard]] bool isPencil() const { return isPencil_; }
    void setIsPencil(bool on) { isPencil_ = on; }
    [[nodiscard]] bool isShuiCaiBrush() const { return isShuiCaiBrush_; }
    void setIsShuiCaiBrush(bool on) { isShuiCaiBrush_ = on; }
    [[nodiscard]] bool isWetBrush() const { return isWetBrush_; }
    void setIsWetBrush(bool on) { isWetBrush_ = on; }
    [[nodiscard]] bool isColorBrush() const { return isColorBrush_; }
    void setIsColorBrush(bool on) { isColorBrush_ = on; }
    [[nodiscard]] bool isCrayon() const { return isCrayon_; }
    void setIsCrayon(bool on) { isCrayon_ = on; }
    [[nodiscard]] bool isNoiseBrush() const { return isNoiseBrush_; }
    void setIsNoiseBrush(bool on) { isNoiseBrush_ = on; }
    [[nodiscard]] bool isOilBrush() const { return isOilBrush_; }
    void setIsOilBrush(bool on) { isOilBrush_ = on; }
    [[nodiscard]] bool smudge() const { return smudge_; }
    void setSmudge(bool on) { smudge_ = on; }
    [[nodiscard]] bool maskAlpha() const { return maskAlpha_; }
    void setMaskAlpha(bool on) { maskAlpha_ = on; }
    [[nodiscard]] bool trueBlit() const { return trueBlit_; }
    void setTrueBlit(bool on) { trueBlit_ = on; }
    [[nodiscard]] bool isTapStamps() const { return isTapStamps_; }
    void setIsTapStamps(bool on) { isTapStamps_ = on; }
    [[nodiscard]] bool isuAngle() const { return isuAngle_; }
    void setIsuAngle(bool on) { isuAngle_ = on; }
    [[nodiscard]] bool isuWeight() const { return isuWeight_; }
    void setIsuWeight(bool on) { isuWeight_ = on; }
    [[nodiscard]] bool isDip() const { return isDip_; }
    void setIsDip(bool on) { isDip_ = on; }

    // --- Medium values ---------------------------------------------------------------

    [[nodiscard]] float wet() const { return wet_; }
    void setWet(float value) { wet_ = value; }
    [[nodiscard]] float configureWeight() const { return configureWeight_; }
    void setConfigureWeight(float value) { configureWeight_ = value; }
    [[nodiscard]] float weightScale1() const { return weightScale1_; }
    void setWeightScale1(float value) { weightScale1_ = value; }
    [[nodiscard]] float weightScale2() const { return weightScale2_; }
    void setWeightScale2(float value) { weightScale2_ = value; }
    [[nodiscard]] double alpha() const { return alpha_; }
    void setAlpha(double value) { alpha_ = value; }
    [[nodiscard]] float dryEdge() const { return dryEdge_; }
    void setDryEdge(float value) { dryEdge_ = value; }
    [[nodiscard]] int32_t edgeMode() const { return edgeMode_; }
    void setEdgeMode(int32_t mode) { edgeMode_ = mode; }
    [[nodiscard]] float maskWet() const { return maskWet_; }
    void setMaskWet(float value) { maskWet_ = value; }
    [[nodiscard]] int32_t oilMode0() const { return oilMode0_; }
    void setOilMode0(int32_t mode) { oilMode0_ = mode; }
    [[nodiscard]] int32_t oilMode1() const { return oilMode1_; }
    void setOilMode1(int32_t mode) { oilMode1_ = mode; }
    [[nodiscard]] float startAngle() const { return startAngle_; }
    void setStartAngle(float value) { startAngle_ = value; }
    [[nodiscard]] float uAngle() const { return uAngle_; }
    void setUAngle(float value) { uAngle_ = value; }
    [[nodiscard]] float uWeight() const { return uWeight_; }
    void setUWeight(float value) { uWeight_ = value; }

    // --- Working state ------------------------------------------------------------------

    [[nodiscard]] const std::vector<gfx::Point>& flattenedPoints() const {
        return flattenedPoints_;
    }
    void setFlattenedPoints(std::vector<gfx::Point> points) {
        flattenedPoints_ = std::move(points);
    }
    [[nodiscard]] std::vector<std::shared_ptr<WDTexture>>& tapStamps() { return tapStamps_; }
    [[nodiscard]] const gfx::ImagePtr& strokePreview() const { return strokePreview_; }
    void setStrokePreview(gfx::ImagePtr image) { strokePreview_ = std::move(image); }

    // --- Object and coding ------------------------------------------------------------

    [[nodiscard]] std::string className() const override { return "WDBrush"; }
    // A brush on a copy of the generator with the twelve values and this
    // brush's identifier.
    [[nodiscard]] std::shared_ptr<sys::Object> copy() const override;
    [[nodiscard]] std::shared_ptr<WDBrush> copyBrush() const;
    // A second brush that paints as this one does now: the copy above, with
    // this brush's size, opacity and space dynamics, the press-limit range of
    // its generator and the kind and medium its set-up gave it.
    [[nodiscard]] std::shared_ptr<WDBrush> duplicateBrush() const;
    // Same identifier, equal generators, equal twelve parameters.
    [[nodiscard]] bool isEqual(const sys::Object& other) const override;
    // Stable for the brush's whole life, whatever is edited.
    [[nodiscard]] std::size_t hash() const override;

    void encodeWithWDCoder(WDCoder& coder, bool deep) const override;
    void updateWithWDDecoder(WDDecoder& decoder, bool deep) override;
    // The float under key; an older file's parameter object under the key
    // (the weight's under "noise"); else the default.
    [[nodiscard]] static float decodeValue(const std::string& key, const WDDecoder& decoder,
                                           float defaultValue);

private:
    void initWithGenerator(std::shared_ptr<WDStampGenerator> generator);
    // The codes, size and opacity controls, name and colours of the generator.
    void takeIdentityOf(WDStampGenerator& generator);
    void buildProperties();
    // The kind flags and medium values a build leaves (not `selected`).
    void resetKind();
    // The kind flags and medium values of another brush.
    void takeMediumOf(const WDBrush& other);
    [[nodiscard]] std::shared_ptr<WDProperty>
    makeParameter(const char* title, float minimum, float maximum, float factor, bool percentage);
    [[nodiscard]] std::shared_ptr<WDBrush> self();
    void clearIdentity();
    void post(const char* name, sys::Dictionary userInfo);
    // One pass of the generator, holding the person's parameters.
    void runPass(void (WDStampGenerator::*pass)(WDBrush&));
    // The bit of a parameter among allProperties(); none for another object.
    [[nodiscard]] std::optional<uint32_t> parameterBit(const WDProperty& property) const;
    void setPersonalParameters(uint32_t bits);

    std::shared_ptr<WDStampGenerator> generator_;
    mutable std::optional<std::string> uuid_;
    std::optional<std::string> name_;
    int32_t toolType_ = 0;
    int32_t brushType_ = 0;
    int32_t subType_ = 0;
    std::optional<std::string> previewName_;
    std::shared_ptr<WDColor> defaultColor_;
    std::shared_ptr<WDColor> selectedColor_;
    bool selected_ = false;
    std::shared_ptr<WDProperty> sizeProperty_;
    std::shared_ptr<WDProperty> alphaProperty_;

    std::shared_ptr<WDProperty> weight_;
    std::shared_ptr<WDProperty> intensity_;
    std::shared_ptr<WDProperty> angle_;
    std::shared_ptr<WDProperty> spacing_;
    std::shared_ptr<WDProperty> rotationalScatter_;
    std::shared_ptr<WDProperty> positionalScatter_;
    std::shared_ptr<WDProperty> sizeScatter_;
    std::shared_ptr<WDProperty> angleDynamics_;
    std::shared_ptr<WDProperty> weightDynamics_;
    std::shared_ptr<WDProperty> intensityDynamics_;
    std::shared_ptr<WDProperty> limitPaintWeight_;
    std::shared_ptr<WDProperty> endingWeightDynamics_;
    std::shared_ptr<WDProperty> spaceDynamics_;

    bool isPencil_ = false;
    bool isShuiCaiBrush_ = false;
    bool isWetBrush_ = false;
    bool isColorBrush_ = false;
    bool isCrayon_ = false;
    bool isNoiseBrush_ = false;
    bool isOilBrush_ = false;
    bool smudge_ = false;
    bool maskAlpha_ = false;
    bool trueBlit_ = false;
    bool isTapStamps_ = false;
    bool isuAngle_ = false;
    bool isuWeight_ = false;
    bool isDip_ = false;

    float wet_ = 0;
    float configureWeight_ = 0;
    float weightScale1_ = 1;
    float weightScale2_ = 1;
    double alpha_ = 1;
    float dryEdge_ = 0;
    int32_t edgeMode_ = 0;
    float maskWet_ = 1;
    int32_t oilMode0_ = 0;
    int32_t oilMode1_ = 0;
    float startAngle_ = 0;
    float uAngle_ = 0;
    float uWeight_ = 0;

    std::vector<gfx::Point> flattenedPoints_;
    std::vector<std::shared_ptr<WDTexture>> tapStamps_;
    gfx::ImagePtr strokePreview_;
    uint64_t suppressNotifications_ = 0;
    // Parameters changed while notifications were suppressed, each once.
    std::optional<WDPropertyList> changedProperties_;
    // One bit per parameter of allProperties(), in its order: set by the person.
    uint32_t personalParameters_ = 0;
};
