// The SDK layer's logger: debug and warning lines only while the debug-log switch is on, errors always.
#pragma once

#include <string_view>

class ORVDebugger {
public:
    static void LogDebug(std::string_view pContent);
    static void LogWarning(std::string_view pContent);
    // Always written, prefixed "[Error] ".
    static void LogError(std::string_view pContent);
    // Switches the engine's log output as a whole.
    static void SetEngineLogger(bool pEnable);
};
