// Loads the SDK configuration (properties or property list) and publishes its values in StaticStringsKey.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/PlayerPrefPair.h"
#include "sdk/ORVEnums.h"

class ORVLoadConfig {
public:
    static constexpr const char* kConfigFileName = "orv_config";
    static constexpr const char* kRegionCN = "CN";
    static constexpr const char* kRegionGB = "GB";

    // Loads and publishes the configuration of channel GW002 (the "CN/" folder).
    static void LoadSDKConfig();
    static std::vector<PlayerPrefPair> ParseAndroidConfig();
    static std::vector<PlayerPrefPair> ParseAndroidConfig(AppChannel pChannel);
    // Loads and publishes the property-list configuration of region "CN".
    static std::vector<PlayerPrefPair> ParseiOSConfig();
    // Loads and publishes the channel's configuration, then the value of the pair whose key is exactly pKey.
    static std::string GetConfigByKey(std::string_view pKey, AppChannel pChannel);

    // Stores the value of every pair whose key matches a configuration key (ignoring case) in its field.
    static void ParseConfigsInner(const std::vector<PlayerPrefPair>& pPairs);
};
