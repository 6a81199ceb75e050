/*
 * Picks the channel's properties file, has ORVProperties load it and returns the entries as pairs
 * holding text. The path goes through ResolveRelative first, so a refused path never reaches the
 * loader. The full path built beside it serves only the log lines.
 */
#include "sdk/config/ORVLoadPropertiesConfig.h"

#include <optional>

#include "sdk/ORVDebugger.h"
#include "sdk/config/ORVFileTools.h"
#include "sdk/config/ORVProperties.h"

std::string ORVLoadPropertiesConfig::ConfigPath(AppChannel pChannel) {
    return std::string("Configs/") + (pChannel == AppChannel::GooglePlay ? "GB/" : "CN/") + "orv_config" +
           ".properties";
}

std::vector<PlayerPrefPair> ORVLoadPropertiesConfig::GetOrvikConfig(AppChannel pChannel) {
    return GetAllFromProperties(ConfigPath(pChannel));
}

std::vector<PlayerPrefPair> ORVLoadPropertiesConfig::GetAllFromProperties(std::string_view pConfigPath) {
    std::optional<std::filesystem::path> file = ORVFileTools::ResolveRelative(pConfigPath);
    if (!file) return {};
    std::string fullPath = ORVFileTools::DataDirectory().string() + "/" + std::string(pConfigPath);
    ORVDebugger::LogDebug("GetAllFromProperties path : " + fullPath + " , _configPath : " + std::string(pConfigPath));
    std::optional<ORVProperties::Table> table = ORVProperties::Load(*file);
    // A file that does not load and one without entries end alike, so a caller cannot tell them
    // apart by the empty list.
    if (!table || table->empty()) {
        ORVDebugger::LogDebug("Config is null, path : " + fullPath);
        return {};
    }
    std::vector<PlayerPrefPair> pairs;
    pairs.reserve(table->size());
    for (auto& [key, value] : *table)
        pairs.emplace_back(key, std::any(value));
    return pairs;
}
