#pragma once

// Registers the interface files of the layer panel (once): "Layers" and its
// phone variant, and the row files "LayerCell" and "LayerCell~iphone" (the
// phone row carries its own blend-mode button). The panel owns them all.
void registerLayerInterfaceFiles();
