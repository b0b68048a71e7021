#pragma once

// The main screen's floating tools for a person to look at, drawn after the
// fresh start in the same process: the text tool with its font list open
// (text-DEVICE.png), the sticker and shape chooser (chooser-DEVICE.png), the
// first help page (help-DEVICE.png) and the reference image in its three
// forms (reference-DEVICE.png).

#include "platform/ui/Screen.h"

#include <filesystem>
#include <functional>
#include <string>

class PXCanvasViewController;
namespace host {
class HeadlessHost;
}

// Draws the frame the host shows into a PNG file and checks that it reads
// back at the screen's size; answers whether it did.
using FrameWriter = std::function<bool(const std::filesystem::path& file)>;

// Answers 0 when every picture was written.
int shootToolScenes(host::HeadlessHost& host, PXCanvasViewController& screen,
                    const std::filesystem::path& folder, const std::string& device,
                    const FrameWriter& write);
