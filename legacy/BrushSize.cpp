/*
 * Chooses which brush property the older screens treat as the brush size, and reads, sets, steps
 * and displays it. weightFollowsSize decides the choice, and every other function routes through
 * it. Setting always writes the weight, and writes the size property first when the weight follows
 * it.
 */
#include "legacy/BrushSize.h"

#include "brush/WDBrush.h"
#include "brush/WDProperty.h"
#include "brushlib/PXBrushDefinition.h"
#include "legacy/widgets/WDBarSlider.h"

// Only a PXBrushDefinition generator with a size property counts. Any of the four passes assigning
// the weight from the size, or from either scaled size, is enough.
bool weightFollowsSize(const WDBrush& brush) {
    const auto* definition = dynamic_cast<const PXBrushDefinition*>(brush.generator().get());
    if (!definition || !brush.sizeProperty()) return false;
    const BrushRow& row = definition->row();
    for (const BrushPass* pass : {&row.dry, &row.wet, &row.wetScreen, &row.noise})
        for (const BrushAssignment& assignment : *pass)
            if (assignment.field == BrushField::Weight &&
                (assignment.source == BrushSource::Size ||
                 assignment.source == BrushSource::SizeTimesScale1 ||
                 assignment.source == BrushSource::SizeTimesScale2))
                return true;
    return false;
}

std::shared_ptr<WDProperty> chosenSizeProperty(const WDBrush& brush) {
    // When the weight does not follow the size, or the brush has no size property, the weight is
    // used instead.
    return weightFollowsSize(brush) ? brush.sizeProperty() : brush.weight();
}

float chosenBrushSize(const WDBrush& brush) {
    const auto property = chosenSizeProperty(brush);
    // A brush with no such property reads as size 0.
    return property ? property->value() : 0;
}

void setChosenBrushSize(WDBrush& brush, float size) {
    // The size first: the weight's change is what the brush announces.
    if (weightFollowsSize(brush)) brush.sizeProperty()->setValue(size);
    if (const auto& weight = brush.weight()) weight->setValue(size);
}

void stepChosenBrushSize(WDBrush& brush, bool up) {
    const auto property = chosenSizeProperty(brush);
    // Stepping needs both the chosen property and the weight, because the step is taken on a copy
    // of the weight.
    if (!property || !brush.weight()) return;
    // A step of the weight's grid (one pixel), within the chosen size's range.
    const auto step = brush.weight()->copyProperty();
    step->setMinimumValue(property->minimumValue());
    step->setMaximumValue(property->maximumValue());
    step->setValue(property->value());
    if (up)
        step->increment();
    else
        step->decrement();
    setChosenBrushSize(brush, step->value());
}

// Without a chosen property the slider keeps its current range and value.
void showChosenBrushSize(WDBarSlider& slider, const WDBrush& brush) {
    const auto property = chosenSizeProperty(brush);
    if (!property) return;
    slider.setMinimumValue(property->minimumValue());
    slider.setMaximumValue(property->maximumValue());
    slider.setValue(property->value());
}
