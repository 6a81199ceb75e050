// Remote configuration of the desktop SDK: the shipped values of Config/remote-config, overridden key by key by
// remote-config.json in the data directory; keys that neither has answer the caller's default.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

class DesktopRemoteConfig {
public:
    static constexpr const char* kAssetPath = "Config/remote-config";
    static constexpr const char* kFileName = "remote-config.json";

    // The shipped asset, then the data directory's file over it; unreadable files are logged and skipped.
    static DesktopRemoteConfig Load(const std::filesystem::path& pDataDir);
    // Applies an object's keys over the values held; a value that is no object is logged and ignored.
    void Apply(const nlohmann::json& pValues, const std::string& pSource);

    // The value when it reads as the asked type, else (a warning, once per key) the default.
    int GetInt(const std::string& pKey, int pDefault);
    std::string GetString(const std::string& pKey, const std::string& pDefault);
    bool GetBool(const std::string& pKey, bool pDefault);
    bool Has(const std::string& pKey) const { return mValues.contains(pKey); }

private:
    void WarnOnce(const std::string& pKey, const char* pType);

    std::map<std::string, nlohmann::json> mValues;
    std::set<std::string> mWarned;
};
