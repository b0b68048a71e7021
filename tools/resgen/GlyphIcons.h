#pragma once

// The interface's glyph icons, family by family; each family is drawn in
// a file of its own.

#include "tools/resgen/ResourceSet.h"

#include <vector>

namespace resgen {

// The assist tools' off and on pairs (compasses, fill bucket, roller
// paint, cutter, gradient, text), 120 × 120 like the ruler's.
[[nodiscard]] std::vector<Resource> assistToolIcons();

// The colour tools' pictures: the hue ring's and the hue strip's tracks,
// the colour slider's frame, the palette's remove badge and the gradient
// editor's opacity handle.
[[nodiscard]] std::vector<Resource> colourToolImages();

// The text box's handles, white on a disc, and the help card's close
// button.
[[nodiscard]] std::vector<Resource> handleIcons();

// The layers panel's glyphs, the transform buttons, and the gallery's and
// sharing's.
[[nodiscard]] std::vector<Resource> layerPanelIcons();

// The selection and pen-path menus' glyphs and the effects panel's cancel
// and done.
[[nodiscard]] std::vector<Resource> menuIcons();

// The tool bars' other buttons: the eraser's mode switch, the text
// buttons, the dry and wet marks of the brushes that have both.
[[nodiscard]] std::vector<Resource> toolBarExtraIcons();

// The more menu's glyphs, the orientation switch and the application's
// icon.
[[nodiscard]] std::vector<Resource> moreMenuIcons();

// The older interface's glyphs: its bar images (with their landscape and
// newer looks), check marks, export and file kinds, stylus marks, layer row
// switches and the like.
[[nodiscard]] std::vector<Resource> olderInterfaceIcons();

// The older interface's grounds, masks and stretchable frames.
[[nodiscard]] std::vector<Resource> olderInterfaceBackgrounds();

// Every family, in a fixed order.
void addGlyphIcons(std::vector<Resource>& all);

} // namespace resgen
