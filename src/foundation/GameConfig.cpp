#include "foundation/GameConfig.h"

#ifndef QB_DEBUG_GAME
#define QB_DEBUG_GAME 0
#endif

namespace {
bool& DebugBuild() {
    static bool sDebugBuild = QB_DEBUG_GAME != 0;
    return sDebugBuild;
}
} // namespace

GameConfig* GameConfig::Instance() {
    GameConfig* config = ConfigBase<GameConfig>::Instance();
    if (config && DebugBuild()) config->IsDebug = true;
    return config;
}

void GameConfig::SetDebugBuild(bool pDebug) { DebugBuild() = pDebug; }
bool GameConfig::IsDebugBuild() { return DebugBuild(); }
bool GameConfig::DefaultDebugBuild() { return QB_DEBUG_GAME != 0; }
