#pragma once

// Registers the interface files "HueSaturation" and "ColorBalance" (once).
void registerAdjustmentInterfaceFiles();
