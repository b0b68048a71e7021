#pragma once

// Choosing a picture through the desktop's file chooser while the screen
// shows that it waits: the desktop may take a moment to answer (a portal
// started on first use, or one that never speaks), and a screen that
// showed nothing meanwhile would look as if the tap was lost.

#include "platform/ui/PortalFileChooser.h"
#include "platform/ui/View.h"

#include <string>

// What a screen says when the desktop's chooser failed and its own picker
// shows instead.
inline constexpr const char* kPictureChooserFailedTip =
    "The desktop's file chooser did not open, so your pictures folder is shown.";

// The longest the waiting panel shows: by then the desktop's chooser is up
// in a window of its own, or it is not coming.
inline constexpr double kPictureChooserWaitSeconds =
    ui::PortalFileChooser::kChooserShownWithinMs / 1000.0;

// Asks as ui::PortalFileChooser::choosePicture does. While the desktop is
// asked, a waiting panel covers the view, for kPictureChooserWaitSeconds at
// most: the person sees that something is under way, and taps meanwhile
// reach the panel. A request while the panel shows is dropped, and its
// handler never called. A request after the panel went while the desktop
// still has not answered gives that ask up (the desktop closes its chooser,
// if it showed one, and the old handler is never called) and is answered
// Failed at once: the desktop's chooser did not come, so the screen's own
// picker serves. Main thread only.
void choosePictureShowingWait(const ui::ViewPtr& view, const std::string& title,
                              ui::PortalFileChooser::Handler handler);
