// The device identifier the reward server client builds its user id from, read once per process.
#pragma once

#include <string>

class UUIDTool {
public:
    // The platform's device identifier, read on first use and cached.
    static const std::string& DeviceID();
    // Forgets the cached identifier (a fresh process, for tests).
    static void ResetCache() { sDeviceID.clear(); }

private:
    inline static std::string sDeviceID;
};
