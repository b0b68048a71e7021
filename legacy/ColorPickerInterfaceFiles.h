#pragma once

// Registers the interface files of the colour picker (once): "ColorPicker"
// for a tablet, its phone variant, and "ColorPicker~iphone5" for a phone
// whose screen is 568 points high.
void registerColorPickerInterfaceFiles();
