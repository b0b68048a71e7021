#pragma once

// A brush definition: a stamp generator whose identity and configure passes
// come from one data row. One class serves all 208 definitions; each
// instance answers its row's class name, so a stored painting names the
// definition and a copy of a brush keeps it.

#include "brush/WDStampGenerator.h"
#include "brushlib/BrushRow.h"

#include <memory>
#include <string>
#include <string_view>

class PXBrushDefinition : public WDStampGenerator {
public:
    // Use generatorWithRow(): the constructor alone leaves the generator unbuilt.
    explicit PXBrushDefinition(const BrushRow& row) : row_(&row) {}

    // A built generator of the row: the base defaults, then the identity.
    static std::shared_ptr<PXBrushDefinition> generatorWithRow(const BrushRow& row);
    // The same for the definition of that class name; nullptr for a name
    // no definition has.
    static std::shared_ptr<PXBrushDefinition> generatorWithClassName(std::string_view className);

    [[nodiscard]] const BrushRow& row() const { return *row_; }

    [[nodiscard]] std::string className() const override { return row_->className; }
    void buildProperties() override;
    // Blank: the brush's stamps come from its images. The few rows that keep
    // the base drawing raise, as the base does.
    void renderStamp(gfx::Context& context, WDRandom& randomizer) override;
    // The tip picture the brush's strokes lay, as the black figure and the
    // white one; the drawn stamp's when no image of the row loads.
    [[nodiscard]] gfx::ImagePtr preview() override;
    [[nodiscard]] gfx::ImagePtr bigPreview() override;
    // A pass the row lacks changes nothing.
    void configureBrush(WDBrush& brush) override;
    void configureWetBrush(WDBrush& brush) override;
    void configureWetScreenBrush(WDBrush& brush) override;
    void configureNoiseBrush(WDBrush& brush) override;

private:
    void applyPass(const BrushPass& pass, WDBrush& brush);
    void apply(const BrushAssignment& assignment, WDBrush& brush);
    [[nodiscard]] std::string nameOfRow() const;

    const BrushRow* row_;
};
