#pragma once

// Colouring the text being edited: the open text box takes the colour and
// the keyboard bar's swatch shows it. Nothing happens without an open box.

#include "platform/ui/Colour.h"

class PXCanvasViewController;

void setTextToolColour(PXCanvasViewController& screen, const ui::Colour& colour);
