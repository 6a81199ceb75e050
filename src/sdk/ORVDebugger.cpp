/*
 * Reads StaticOtherConfig::IsDebugLog on each debug or warning call, so a change applies at once;
 * errors bypass it, and SetEngineLogger(true) means SetQuiet(false).
 */
#include "sdk/ORVDebugger.h"

#include <string>

#include "engine/core/Log.h"
#include "foundation/StaticOtherConfig.h"

void ORVDebugger::LogDebug(std::string_view pContent) {
    if (StaticOtherConfig::IsDebugLog) engine::Log::Info(pContent);
}

void ORVDebugger::LogWarning(std::string_view pContent) {
    if (StaticOtherConfig::IsDebugLog) engine::Log::Warning(pContent);
}

void ORVDebugger::LogError(std::string_view pContent) { engine::Log::Error("[Error] " + std::string(pContent)); }

void ORVDebugger::SetEngineLogger(bool pEnable) { engine::Log::SetQuiet(!pEnable); }
