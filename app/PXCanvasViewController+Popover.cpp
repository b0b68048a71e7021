// The one popover of the screen on a pad; full-screen presentation on a
// phone.

#include "app/PXCanvasViewController.h"

void PXCanvasViewController::hidePopovers() {}
