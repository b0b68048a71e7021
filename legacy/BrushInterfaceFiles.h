#pragma once

// Registers the interface files of the brush list and the brush editor
// (once): "Brushes" and "BrushCell", owned by the list; "Brush",
// "PropertyCell" and "PropertyCell~iOS7", owned by the editor.
void registerBrushInterfaceFiles();
