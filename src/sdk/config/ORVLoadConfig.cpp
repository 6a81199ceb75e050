/*
 * Loads configuration pairs from one of the two file forms and copies the recognised values into
 * the fields that the key table points to. The Parse functions that return pairs also publish them
 * through ParseConfigsInner, and the returned list still holds the keys the table does not know.
 * Fields are not cleared first, so a key absent from a later file keeps its earlier value.
 */
#include "sdk/config/ORVLoadConfig.h"

#include <algorithm>
#include <cctype>

#include "sdk/ORVDebugger.h"
#include "sdk/config/ConfigKeys.h"
#include "sdk/config/ORVLoadPlistConfig.h"
#include "sdk/config/ORVLoadPropertiesConfig.h"

namespace {
std::string Lower(std::string_view pText) {
    std::string lower(pText);
    // The parameter is unsigned char because std::tolower is undefined for negative char values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}
} // namespace

void ORVLoadConfig::LoadSDKConfig() { ParseAndroidConfig(); }

std::vector<PlayerPrefPair> ORVLoadConfig::ParseAndroidConfig() { return ParseAndroidConfig(AppChannel::GW002); }

std::vector<PlayerPrefPair> ORVLoadConfig::ParseAndroidConfig(AppChannel pChannel) {
    std::vector<PlayerPrefPair> pairs = ORVLoadPropertiesConfig::GetOrvikConfig(pChannel);
    ParseConfigsInner(pairs);
    return pairs;
}

std::vector<PlayerPrefPair> ORVLoadConfig::ParseiOSConfig() {
    std::vector<PlayerPrefPair> pairs = ORVLoadPlistConfig::GetOrvikConfig(kConfigFileName, kRegionCN);
    ParseConfigsInner(pairs);
    return pairs;
}

std::string ORVLoadConfig::GetConfigByKey(std::string_view pKey, AppChannel pChannel) {
    for (const PlayerPrefPair& pair : ParseAndroidConfig(pChannel))
        if (pair.Key() == pKey) return ConfigValueText(pair.Value());
    return "";
}

void ORVLoadConfig::ParseConfigsInner(const std::vector<PlayerPrefPair>& pPairs) {
    ORVDebugger::LogDebug("----------- config content begin-----------");
    for (const PlayerPrefPair& pair : pPairs) {
        std::string key = Lower(pair.Key());
        for (const ConfigKeyField& row : ConfigKeyTable()) {
            // Pairs whose keys differ only in case fill the same field, and the later pair wins.
            if (key != Lower(row.key)) continue;
            std::string value = ConfigValueText(pair.Value());
            *row.field = value;
            ORVDebugger::LogDebug(pair.Key() + "   -   " + ConfigKeys::LoggableValue(pair.Key(), value));
            break;
        }
    }
    ORVDebugger::LogDebug("----------- config content end -----------");
}
