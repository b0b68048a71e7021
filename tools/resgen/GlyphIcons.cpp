/*
 * Gathers every glyph family's resources into one list, moving each family's in turn in the order
 * the loop lists them.
 */
#include "tools/resgen/GlyphIcons.h"

namespace resgen {

void addGlyphIcons(std::vector<Resource>& all) {
    for (auto* family :
         {assistToolIcons, colourToolImages, handleIcons, layerPanelIcons, menuIcons,
          toolBarExtraIcons, moreMenuIcons, olderInterfaceIcons, olderInterfaceBackgrounds})
        for (auto& resource : family())
            all.push_back(std::move(resource));
}

} // namespace resgen
