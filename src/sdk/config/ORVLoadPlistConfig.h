// Loads the property-list form of the SDK configuration into key/value pairs.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "foundation/PlayerPrefPair.h"
#include "sdk/config/ORVPlist.h"

class ORVLoadPlistConfig {
public:
    // Reads data directory + "/Configs/" + region + "/" + configFile + ".plist".
    static std::vector<PlayerPrefPair> GetOrvikConfig(std::string_view pConfigFile, std::string_view pRegion);
    // One pair per entry of the root dictionary, in its order, reals as 32-bit floats; none (with an error line)
    // for a missing or unreadable file or a root that is not a dictionary.
    static std::vector<PlayerPrefPair> GetAllFromPlist(const std::filesystem::path& pPath);
    // The same for the XML property list data directory + "/" + configPath + ".xml".
    static std::vector<PlayerPrefPair> GetAllFromXML(std::string_view pConfigPath);

    // The pairs of a root dictionary; throws PlistError for any other root.
    static std::vector<PlayerPrefPair> ToPairs(const PlistValue& pRoot);
};
