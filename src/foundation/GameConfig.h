// The game's configuration asset: level order, debug switch, puzzle tuning values.
#pragma once

#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/ConfigBase.h"

class GameConfig : public ConfigBase<GameConfig> {
public:
    static constexpr std::string_view kTypeName = "GameConfig";

    bool IsDebug = false;
    int TotalLevel = 0;
    std::vector<int> LevelList;
    float EraserSize = 0;
    float TipPointSize = 0;
    float TipPointAlpha = 0;

    // The loaded asset; in a debug build (--debug, or the QB_DEBUG_GAME build option) with IsDebug set.
    static GameConfig* Instance();
    static void SetDebugBuild(bool pDebug);
    static bool IsDebugBuild();
    // The build's own choice, which SetDebugBuild overrides for the process.
    static bool DefaultDebugBuild();
};

// Read strictly: a missing field keeps its default; a value of the wrong kind, or a number that does not fit its
// field (a level of 1e84), fails the asset instead of being cast.
void from_json(const nlohmann::json& pJson, GameConfig& pConfig);
void to_json(nlohmann::json& pJson, const GameConfig& pConfig);
