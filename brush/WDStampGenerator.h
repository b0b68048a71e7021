#pragma once

// The base of every brush tip. A generator holds a seed, the stamp size, its
// own bounded parameters (keyed, each with the generator as delegate), the
// brush's size, alpha and press-limit parameters, its image and program
// names and its brush codes. It renders the brush's 8-bit grey stamp (white
// ink on black, drawn in a 512-unit y-up base square) from its seed and
// caches it; the configure passes write a medium's defaults into a brush.
//
// Generators are made in two phases: create<T>() constructs and then runs
// init(), which calls the virtual buildProperties() last, so a concrete
// class's settings override every default. The class registry
// (registerBrushClasses) makes them the same way by name.

#include "brush/WDGeneratorDelegate.h"
#include "brush/WDProperty.h"
#include "brush/WDPropertyDelegate.h"
#include "document/WDCoding.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/sys/Value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gfx {
class Context;
}
class WDBrush;
class WDColor;
class WDPath;
class WDRandom;

class WDStampGenerator : public sys::Object, public WDCoding, public WDPropertyDelegate {
public:
    // Use create<T>(): the constructor alone leaves the generator unbuilt.
    WDStampGenerator() = default;

    template <typename T = WDStampGenerator> static std::shared_ptr<T> create() {
        auto generator = std::make_shared<T>();
        generator->init();
        return generator;
    }
    static std::shared_ptr<WDStampGenerator> generator() { return create<WDStampGenerator>(); }

    // Bounds of a generator read from a file, applied before any buffer is
    // made from them.
    static constexpr double kLargestStampSide = 4096;
    static constexpr uint8_t kLargestBlurRadius = 64;

    // The scale of the screen that previews and the small stamp are made
    // for; 1 until the interface sets it.
    static void setScreenScale(double scale);
    [[nodiscard]] static double screenScale();

    // --- Behaviour concrete generators override ----------------------------

    [[nodiscard]] virtual bool canRandomize() const { return true; }
    // Adds the class's own parameters (addProperty) and sets its names,
    // codes, images, colours and ranges. Empty in the base class.
    virtual void buildProperties() {}
    // Draws the stamp in white on black in the 512-unit base square, origin
    // at the lower left, y up. The base raises "Unimplemented method".
    virtual void renderStamp(gfx::Context& context, WDRandom& randomizer);
    // The general defaults: intensity 1, everything else 0, weight unchanged;
    // clears the wet, watercolour and noise flags.
    virtual void configureBrush(WDBrush& brush);
    virtual void configureWetBrush(WDBrush& brush);
    virtual void configureWetScreenBrush(WDBrush& brush);
    virtual void configureNoiseBrush(WDBrush& brush);

    // --- Seed and parameters ------------------------------------------------

    [[nodiscard]] uint32_t seed() const { return seed_; }
    // A different seed drops the stamp caches and tells the delegate.
    void setSeed(uint32_t seed);
    // A new seed from random().
    void resetSeed();
    // Randomizes each of `properties` in key order.
    void randomize();

    // The class's own parameters by key.
    [[nodiscard]] const std::map<std::string, std::shared_ptr<WDProperty>>& rawProperties() const {
        return rawProperties_;
    }
    [[nodiscard]] std::shared_ptr<WDProperty> propertyForKey(const std::string& key) const;
    // The own parameters ordered by key, case-insensitively.
    [[nodiscard]] std::vector<std::shared_ptr<WDProperty>> properties() const;

    [[nodiscard]] std::shared_ptr<WDProperty> brushSizeProperty();
    [[nodiscard]] std::shared_ptr<WDProperty> brushAlphaProperty();
    [[nodiscard]] const std::shared_ptr<WDProperty>& pressLimit() const { return pressLimit_; }
    void setPressLimit(std::shared_ptr<WDProperty> limit) { pressLimit_ = std::move(limit); }

    void propertyChanged(const std::shared_ptr<WDProperty>& property) override;

    [[nodiscard]] std::shared_ptr<WDGeneratorDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<WDGeneratorDelegate>& delegate) { delegate_ = delegate; }

    // --- Geometry and stamps -------------------------------------------------

    [[nodiscard]] static float baseDimension() { return 512.0f; }
    [[nodiscard]] static gfx::Rect baseBounds() { return {0, 0, 512, 512}; }
    // size.width ÷ 512, single precision.
    [[nodiscard]] float scale() const;
    [[nodiscard]] gfx::Rect bounds() const { return {0, 0, size_.width, size_.height}; }
    [[nodiscard]] gfx::Size size() const { return size_; }
    // A new size drops the stamp caches.
    void setSize(gfx::Size size);
    [[nodiscard]] uint8_t blurRadius() const { return blurRadius_; }
    void setBlurRadius(uint8_t radius);

    // Renders a new stamp: black ground, renderStamp from a WDRandom of the
    // seed (scaled to the size), then the tent blur. Propagates the
    // "Unimplemented method" exception of a class that draws nothing.
    [[nodiscard]] gfx::ImagePtr generateStamp();
    // The cached stamp, rendered on first use. A class that cannot render
    // logs the failure and gets a black stamp instead.
    [[nodiscard]] gfx::ImagePtr stamp();
    void setStamp(gfx::ImagePtr stamp) { stamp_ = std::move(stamp); }
    // The stamp reduced to a longest side of 64 × screen scale pixels.
    [[nodiscard]] gfx::ImagePtr smallStamp();
    void setSmallStamp(gfx::ImagePtr stamp) { smallStamp_ = std::move(stamp); }

    // A colour image of the image's point size at screen scale: the image as
    // a mask filled with the grey level (white becomes the grey, black
    // transparent).
    [[nodiscard]] static gfx::ImagePtr previewWithImage(const gfx::Image& image, float brightness);
    // The small stamp as a black figure, made anew on every call. A
    // generator whose strokes lay pictures instead of its stamp shows those.
    [[nodiscard]] virtual gfx::ImagePtr preview();
    // The stamp as a white figure.
    [[nodiscard]] virtual gfx::ImagePtr bigPreview();

    // --- Drawing aids --------------------------------------------------------

    // A grey image of the generator's size, white inside radius
    // hardness × 0.99 × width/2 and black beyond width/2. One image is
    // cached for the whole process, keyed by hardness alone; safe from any
    // thread.
    [[nodiscard]] gfx::ImagePtr radialFadeWithHardness(float hardness) const;
    // A randomly dented oval inside the rectangle.
    [[nodiscard]] std::shared_ptr<WDPath> splatInRect(const gfx::Rect& rect, float maxDeviation,
                                                      WDRandom& randomizer) const;
    // A random square inside the base bounds whose half side is a fraction
    // (minPercentage..maxPercentage) of the room around its centre.
    [[nodiscard]] gfx::Rect randomRect(WDRandom& randomizer, float minPercentage,
                                       float maxPercentage) const;

    // --- Descriptive fields --------------------------------------------------

    [[nodiscard]] bool isMasaicPattern() const { return isMasaicPattern_; }
    void setIsMasaicPattern(bool pattern) { isMasaicPattern_ = pattern; }
    [[nodiscard]] int32_t toolType() const { return toolType_; }
    void setToolType(int32_t type) { toolType_ = type; }
    [[nodiscard]] int32_t brushType() const { return brushType_; }
    void setBrushType(int32_t type) { brushType_ = type; }
    [[nodiscard]] int32_t subType() const { return subType_; }
    void setSubType(int32_t type) { subType_ = type; }
    [[nodiscard]] const std::optional<std::string>& statusKey() const { return statusKey_; }
    void setStatusKey(std::optional<std::string> key) { statusKey_ = std::move(key); }
    [[nodiscard]] int64_t useNumber() const { return useNumber_; }
    void setUseNumber(int64_t number) { useNumber_ = number; }
    [[nodiscard]] const std::optional<std::string>& name() const { return name_; }
    void setName(std::optional<std::string> name) { name_ = std::move(name); }
    [[nodiscard]] const std::optional<std::string>& iconImageName() const { return iconImageName_; }
    void setIconImageName(std::optional<std::string> name) { iconImageName_ = std::move(name); }
    [[nodiscard]] const std::optional<std::string>& iconImageSelectedName() const {
        return iconImageSelectedName_;
    }
    void setIconImageSelectedName(std::optional<std::string> name) {
        iconImageSelectedName_ = std::move(name);
    }
    [[nodiscard]] const std::optional<std::string>& designImage() const { return designImage_; }
    void setDesignImage(std::optional<std::string> name) { designImage_ = std::move(name); }
    [[nodiscard]] const std::vector<std::string>& imageNames() const { return imageNames_; }
    void setImageNames(std::vector<std::string> names) { imageNames_ = std::move(names); }
    [[nodiscard]] const sys::Array& allShapes() const { return allShapes_; }
    void setAllShapes(sys::Array shapes) { allShapes_ = std::move(shapes); }
    [[nodiscard]] const sys::Array& shapeTypes() const { return shapeTypes_; }
    void setShapeTypes(sys::Array types) { shapeTypes_ = std::move(types); }
    [[nodiscard]] const std::optional<std::string>& imageType() const { return imageType_; }
    void setImageType(std::optional<std::string> type) { imageType_ = std::move(type); }
    [[nodiscard]] const std::shared_ptr<WDColor>& defaultColor() const { return defaultColor_; }
    void setDefaultColor(std::shared_ptr<WDColor> color) { defaultColor_ = std::move(color); }
    [[nodiscard]] const std::shared_ptr<WDColor>& selectedColor() const { return selectedColor_; }
    void setSelectedColor(std::shared_ptr<WDColor> color) { selectedColor_ = std::move(color); }
    [[nodiscard]] const std::optional<std::string>& previewName() const { return previewName_; }
    void setPreviewName(std::optional<std::string> name) { previewName_ = std::move(name); }
    [[nodiscard]] const std::optional<std::string>& shaderName() const { return shaderName_; }
    void setShaderName(std::optional<std::string> name) { shaderName_ = std::move(name); }
    [[nodiscard]] const sys::Dictionary& shaderValues() const { return shaderValues_; }
    [[nodiscard]] sys::Dictionary& shaderValues() { return shaderValues_; }
    void setShaderValues(sys::Dictionary values) { shaderValues_ = std::move(values); }
    [[nodiscard]] const std::vector<std::string>& tapImageNames() const { return tapImageNames_; }
    void setTapImageNames(std::vector<std::string> names) { tapImageNames_ = std::move(names); }

    // --- Object and coding -----------------------------------------------------

    [[nodiscard]] std::string className() const override { return "WDStampGenerator"; }
    // A new built generator of the same class with the seed, the own
    // parameter values (matched in key order), the program name and a copy
    // of the uniform values.
    [[nodiscard]] std::shared_ptr<sys::Object> copy() const override;
    [[nodiscard]] std::shared_ptr<WDStampGenerator> copyGenerator() const;
    // Same class or a subclass, same seed, equal own parameters.
    [[nodiscard]] bool isEqual(const sys::Object& other) const override;
    [[nodiscard]] std::size_t hash() const override;

    void encodeWithWDCoder(WDCoder& coder, bool deep) const override;
    void updateWithWDDecoder(WDDecoder& decoder, bool deep) override;

protected:
    // The defaults, then buildProperties().
    void init();
    // A parameter under `key` with the generator as its delegate.
    std::shared_ptr<WDProperty> addProperty(const std::string& key, const std::string& titleKey,
                                            float minimum, float maximum, float conversionFactor,
                                            bool percentage);

private:
    [[nodiscard]] gfx::ImagePtr blankStamp() const;
    void dropStamps();
    void notifyDelegate();

    uint8_t blurRadius_ = 0;
    bool isMasaicPattern_ = false;
    uint32_t seed_ = 0;
    int32_t toolType_ = 0;
    int32_t brushType_ = -1;
    int32_t subType_ = 0;
    gfx::ImagePtr stamp_;
    gfx::ImagePtr smallStamp_;
    std::map<std::string, std::shared_ptr<WDProperty>> rawProperties_;
    std::weak_ptr<WDGeneratorDelegate> delegate_;
    std::optional<std::string> statusKey_;
    int64_t useNumber_ = 0;
    std::optional<std::string> name_;
    std::shared_ptr<WDProperty> brushSizeProperty_;
    std::shared_ptr<WDProperty> brushAlphaProperty_;
    std::optional<std::string> iconImageName_;
    std::optional<std::string> iconImageSelectedName_;
    std::optional<std::string> designImage_;
    std::vector<std::string> imageNames_;
    sys::Array allShapes_;
    sys::Array shapeTypes_;
    std::optional<std::string> imageType_;
    std::shared_ptr<WDColor> defaultColor_;
    std::shared_ptr<WDColor> selectedColor_;
    std::optional<std::string> previewName_;
    std::optional<std::string> shaderName_;
    sys::Dictionary shaderValues_;
    std::vector<std::string> tapImageNames_;
    std::shared_ptr<WDProperty> pressLimit_;
    gfx::Size size_{512, 512};
};
