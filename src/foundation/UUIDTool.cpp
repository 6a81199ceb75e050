/*
 * Caches the device identifier; while it is empty, each call reads it again.
 */
#include "foundation/UUIDTool.h"

#include "engine/io/Device.h"

const std::string& UUIDTool::DeviceID() {
    if (sDeviceID.empty()) sDeviceID = engine::Device::DeviceIdentifier();
    return sDeviceID;
}
