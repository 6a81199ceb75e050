/*
 * Loads and saves the game configuration through one shared field list, and applies a process-wide
 * debug switch on top of the loaded asset. The switch starts from the build macro and can be
 * changed at run time.
 */
#include "foundation/GameConfig.h"

#include <stdexcept>

#include "common/JsonFields.h"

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
    // Applied on every access, so an asset reloaded after a resource unload gets the flag too.
    if (config && DebugBuild()) config->IsDebug = true;
    return config;
}

void GameConfig::SetDebugBuild(bool pDebug) { DebugBuild() = pDebug; }
bool GameConfig::IsDebugBuild() { return DebugBuild(); }
bool GameConfig::DefaultDebugBuild() { return QB_DEBUG_GAME != 0; }

namespace {
// Config deduces to a const type when writing, so one list serves both directions. A field left
// out here is neither read nor saved.
template <class Config, class Visitor> void VisitGameConfig(Config& pConfig, Visitor& pField) {
    pField("IsDebug", pConfig.IsDebug);
    pField("TotalLevel", pConfig.TotalLevel);
    pField("LevelList", pConfig.LevelList);
    pField("EraserSize", pConfig.EraserSize);
    pField("TipPointSize", pConfig.TipPointSize);
    pField("TipPointAlpha", pConfig.TipPointAlpha);
}
} // namespace

void from_json(const nlohmann::json& pJson, GameConfig& pConfig) {
    if (!pJson.is_object()) throw std::runtime_error("the game configuration is an object");
    // Reading into a temporary keeps pConfig unchanged if a field throws. Fields absent from the
    // JSON keep their defaults.
    GameConfig config;
    common::JsonFieldReader reader(pJson, common::JsonFieldReader::Missing::KeepDefault);
    try {
        VisitGameConfig(config, reader);
    } catch (const common::JsonFieldError& e) { throw std::runtime_error("field " + e.field + " " + e.what()); }
    pConfig = std::move(config);
}

void to_json(nlohmann::json& pJson, const GameConfig& pConfig) {
    pJson = nlohmann::json::object();
    common::JsonFieldWriter writer(pJson);
    VisitGameConfig(pConfig, writer);
}
