// Loads the Android form of the SDK configuration: a properties file below the assets folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/PlayerPrefPair.h"
#include "sdk/ORVEnums.h"

class ORVLoadPropertiesConfig {
public:
    // "Configs/" + ("GB/" for GooglePlay, else "CN/") + "orv_config" + ".properties".
    static std::string ConfigPath(AppChannel pChannel);
    static std::vector<PlayerPrefPair> GetOrvikConfig(AppChannel pChannel);
    // Every entry of the file as a string pair; none for a missing, empty or refused file.
    static std::vector<PlayerPrefPair> GetAllFromProperties(std::string_view pConfigPath);
};
