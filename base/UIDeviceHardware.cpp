/*
 * Forwards to DeviceModel, so the device profile alone decides the identifier.
 */
#include "base/UIDeviceHardware.h"

#include "base/DeviceModel.h"

std::string UIDeviceHardware::platform() { return DeviceModel::identifier(); }
