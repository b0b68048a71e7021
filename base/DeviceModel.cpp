/*
 * Reads the hardware model identifier from the main screen's device profile.
 */
#include "base/DeviceModel.h"

#include "platform/ui/Screen.h"

std::string DeviceModel::identifier() { return ui::Screen::main().model(); }
